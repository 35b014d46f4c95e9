// Files the tools are given: read whole, but only up to a size limit checked
// before reading, and never a directory. Every message is one line, with the
// control characters of names shown as \xNN.
#pragma once

#include <cstddef>
#include <string>

// Reads the file at path into *text. False with "cannot read WHAT PATH: ...",
// "WHAT PATH is a directory" or "WHAT PATH is N bytes, more than LIMIT" in
// *error (WHAT says what the file is for: "key script", "expected hashes").
bool InputFile_Read(const char* what, const std::string& path, size_t limit, std::string* text,
                    std::string* error);

// The text with every control character (and DEL) written as \xNN, to go in a
// one-line message.
std::string InputFile_Shown(const std::string& text);
