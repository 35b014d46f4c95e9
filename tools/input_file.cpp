/*
 * Reads a file whole into a string under a size limit, and builds one-line error messages in which
 * the control characters of paths are escaped. A size known from fstat is checked before anything
 * is read; the loop then counts the bytes that really arrive, so a file that tells no size, or
 * grows meanwhile, meets the same limit. On each failure the text is left empty, and the file is
 * closed if it was opened.
 */
#include "tools/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string InputFile_Shown(const std::string& text) {
    std::string shown;
    // Taken as unsigned so that bytes from 0x80 up, as in UTF-8, are not negative and pass
    // unchanged; a newline becomes \x0A.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

bool InputFile_Read(const char* what, const std::string& path, size_t limit, std::string* text,
                    std::string* error) {
    const std::string name = std::string(what) + " " + InputFile_Shown(path);
    text->clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + name + ": " + std::strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fileno(f), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            std::fclose(f);
            *error = name + " is a directory";
            return false;
        }
        if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > limit) {
            std::fclose(f);
            *error = name + " is " + std::to_string(info.st_size) + " bytes, more than " +
                     std::to_string(limit);
            return false;
        }
    }
    // A device or a pipe tells no size: read no more than the limit allows.
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (text->size() + n > limit) {
            std::fclose(f);
            text->clear();
            *error = name + " is more than " + std::to_string(limit) + " bytes";
            return false;
        }
        text->append(buffer, n);
    }
    bool failed = std::ferror(f);
    // Saved before fclose, which may change errno.
    int readError = errno;
    std::fclose(f);
    if (failed) {
        text->clear();
        *error = "cannot read " + name + ": " + std::strerror(readError);
        return false;
    }
    return true;
}
