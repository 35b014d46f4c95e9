// libFuzzer target for the files the tools read: any bytes as quorix-run's key
// script (--input), cartridge (--image: the own layout or an iNES file) or
// recorded hashes (--expect), and as quorix-balance's debug file (--dbg). Every
// input must end in one clear error or a clean run: quorix-run exits 0 or 1
// (2 frames played), or 2 with exactly one line "quorix-run: ..." on standard
// error; the debug-file reader returns true, or false with a one-line reason.
// The key-script parser alone is held to its contract too: frames rising
// strictly, an error "line N: ...".
//
// Input: one selector byte (0 key script, 1 cartridge, 2 hashes, 3 debug
// file; the value modulo 4), then the file's bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/power_on.h"
#include "tools/balance/balance.h"

#define main QuorixRunMain
#include "tools/quorix_run.cpp"
#undef main

extern "C" void __sanitizer_set_report_fd(void* fd);

namespace {

std::string Dir;
std::string Captured;  // standard error while quorix-run ran
int RealStderr = -1;

[[noreturn]] void Fault(const std::string& what) {
    dprintf(RealStderr, "parse_fuzz: %s\n", what.c_str());
    std::abort();
}

std::string WriteInput(const char* name, const uint8_t* data, size_t size) {
    std::string path = Dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        Fault("cannot write " + path);
    return path;
}

int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines + (!text.empty() && text.back() != '\n');
}

// quorix-run with these arguments, its standard error kept in Captured.
int RunQuorixRun(std::vector<std::string> args) {
    ResetAllModules();
    Run = {};
    std::vector<char*> argv;
    std::string name = "quorix-run";
    argv.push_back(name.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string errPath = Dir + "/stderr";
    int err = open(errPath.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
    if (err < 0) Fault("cannot open " + errPath);
    std::fflush(stderr);
    dup2(err, 2);
    int status = QuorixRunMain(static_cast<int>(argv.size()) - 1, argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(RealStderr, 2);
    Captured.clear();
    char buffer[4096];
    lseek(err, 0, SEEK_SET);
    for (ssize_t n; (n = read(err, buffer, sizeof buffer)) > 0;) Captured.append(buffer, n);
    close(err);
    return status;
}

void CheckRun(const char* option, const std::string& path) {
    int status = RunQuorixRun({"--frames", "2", option, path});
    if (status == ExitBadInput) {
        if (LineCount(Captured) != 1 || Captured.rfind("quorix-run: ", 0) != 0)
            Fault(std::string(option) + ": status 2 with standard error \"" + Captured + "\"");
    } else if (status == ExitOk || status == ExitMismatch) {
        if (LineCount(Captured) > 1)
            Fault(std::string(option) + ": a clean run wrote \"" + Captured + "\"");
    } else {
        Fault(std::string(option) + ": status " + std::to_string(status));
    }
}

void CheckScriptParser(const uint8_t* data, size_t size) {
    KeyScript script;
    std::string error;
    if (KeyScript_Parse(std::string(reinterpret_cast<const char*>(data), size), &script, &error)) {
        int32_t last = -1;
        for (const ScriptLine& line : script.Lines) {
            if (line.Frame <= last) Fault("key script: frames do not rise");
            last = line.Frame;
        }
    } else if (error.rfind("line ", 0) != 0 || error.find('\n') != std::string::npos) {
        Fault("key script: error \"" + error + "\"");
    }
}

void CheckDebugFile(const std::string& path) {
    std::string error;
    if (!balance::LoadSymbols(path, &error) && (error.empty() || LineCount(error) != 1))
        Fault("debug file: error \"" + error + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/parse_fuzz.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    Dir = pattern;
    std::atexit([] { std::filesystem::remove_all(Dir); });
    RealStderr = dup(2);
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(RealStderr)));
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;
    switch (data[0] & 3) {
        case 0:
            CheckScriptParser(file, fileSize);
            CheckRun("--input", WriteInput("keys", file, fileSize));
            break;
        case 1: CheckRun("--image", WriteInput("image", file, fileSize)); break;
        case 2: CheckRun("--expect", WriteInput("expected", file, fileSize)); break;
        case 3: CheckDebugFile(WriteInput("game.dbg", file, fileSize)); break;
    }
    return 0;
}
