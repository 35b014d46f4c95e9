// quorix-run: the game's machine without a window, on the platform double's
// virtual clock, as fast as the host allows. For developers, replays and
// benchmarks.
//
// Frame F is the F-th presented frame, counting from 1: its picture is the
// RgbFrame presented at the F-th frame end. Shots, hashes, key scripts, the
// MIDI log and the trace all use this numbering. The runner acts in the window
// turn of each frame end, after the presentation and before the controller
// poll: it takes the frame's shots and hashes, then puts the script's keys for
// that frame in place, so the poll at the end of frame F sees them and the
// game reads them during frame F + 1.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/m6502.h"
#include "cpu/trace.h"
#include "gamedata/game_dat.h"
#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "tools/cart_file.h"
#include "tools/input_file.h"
#include "tools/key_script.h"
#include "tools/midi_file.h"
#include "tools/png_writer.h"
#ifdef QUORIX_HAVE_SYNTH
#include "platform/synth_render.h"
#endif

namespace {

constexpr int32_t DefaultFrames = 600;
constexpr int32_t MaxFrames = 100000000;
constexpr int ExitOk = 0;
constexpr int ExitMismatch = 1;
constexpr int ExitBadInput = 2;
constexpr int ExitNotAtPc = 3;

struct Shot {
    int32_t Frame;
    std::string Path;
};

struct RamRange {
    int32_t Address;
    int32_t Length;
};

struct FrameHash {
    int32_t Frame;
    uint64_t Picture;
    uint64_t Midi;
};

// Filled by ParseArguments and only read afterwards. An empty path means that the option was not
// given, which works because the parser refuses empty values.
struct Options {
    int32_t Frames = 0;  // 0: not given
    std::string InputPath;
    std::vector<Shot> Shots;
    int32_t ShotEvery = 0;
    std::string ShotDir;
    std::string MidiLogPath;
    std::string MidiPath;
    std::string WavPath;
    std::string ImagePath;
    bool UntilPc = false;
    int32_t UntilAddress = -1;  // -1: any
    std::string TracePath;
    std::vector<RamRange> Ram;
    std::vector<int32_t> HashAt;
    std::string ExpectPath;
    bool Bench = false;
    std::string WriteInesPath;
};

// What the hooks and the run's steps share. The hooks are plain functions without a context
// argument, so this lives in one global, and members without an initializer start as zero because
// it has static storage.
struct RunState {
    Options Opt;
    KeyScript Script;
    size_t NextLine;
    std::vector<FrameHash> Expected;
    int32_t LastFrame;
    bool Started;   // the start-up window turn has passed
    int32_t Frame;  // frames presented so far
    bool Stopped;
    bool Trapped;
    int32_t TrapPc;
    // The frame in progress at the trap, one more than the frames presented.
    int32_t TrapFrame;
    int32_t LastPc;
    std::FILE* Trace;
    std::FILE* MidiLog;
    bool KeepMidi;
    std::vector<LoggedMidiMessage> MidiMessages;
    // Covers every message since start-up, so the value taken at a frame stands for the whole MIDI
    // output up to there.
    uint64_t MidiHash;
    std::vector<FrameHash> Seen;
    std::string Error;  // an output that could not be written
};
RunState Run;

// --- Hashes -------------------------------------------------------------------

constexpr uint64_t FnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t FnvPrime = 0x100000001b3ull;

// FNV-1a over the bytes. Passing an earlier result as hash carries on from it, so hashing two
// pieces in turn equals hashing them joined; the MIDI hash grows message by message in this way.
uint64_t Fnv(uint64_t hash, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * FnvPrime;
    return hash;
}

// The picture hash covers each pixel as the four bytes B, G, R, 0: RgbFrame as
// it lies in memory on a little-endian host.
static_assert(std::endian::native == std::endian::little);
uint64_t PictureHash() {
    return Fnv(FnvOffset, Video.RgbFrame, sizeof Video.RgbFrame);
}

// The same form that LoadExpected reads, so printed lines can be kept and given to --expect.
std::string FormatHash(const FrameHash& h) {
    char line[96];
    std::snprintf(line, sizeof line, "hash frame=%d picture=%016" PRIx64 " midi=%016" PRIx64,
                  h.Frame, h.Picture, h.Midi);
    return line;
}

// --- Argument parsing -------------------------------------------------------------

bool ParseDecimal(const std::string& text, int32_t low, int32_t high, int32_t* value) {
    // Ten digits stay far inside an int64_t, so the range test below sees the true value instead
    // of a wrapped one. Leading zeros count towards the ten, and a sign is refused as a non-digit.
    if (text.empty() || text.size() > 10) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// Hex with an optional $ or 0x in front.
bool ParseHex(std::string text, int32_t low, int32_t high, int32_t* value) {
    // A lone '0x' keeps its prefix because of the size test and then fails on the 'x'; a lone '$'
    // leaves an empty text, refused below.
    if (!text.empty() && text[0] == '$')
        text.erase(0, 1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    if (text.empty() || text.size() > 6) return false;
    int64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * 16 + d;
    }
    if (v < low || v > high) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// Splits at the first separator, so a later one stays in the right part: '12=a=b.png' gives '12'
// and 'a=b.png'. Either part may come out empty, which callers have to check.
bool SplitAt(const std::string& text, char sep, std::string* left, std::string* right) {
    size_t at = text.find(sep);
    if (at == std::string::npos) return false;
    *left = text.substr(0, at);
    *right = text.substr(at + 1);
    return true;
}

// --- The options ------------------------------------------------------------------

// An option: its name, its value's form (nullptr: none), its help (lines
// after the first are indented under it) and what takes its value: false with
// the reason in *why when the value does not do.
struct OptionRule {
    const char* Name;
    const char* Value;
    const char* Help;
    bool (*Take)(const std::string& value, Options* opt, const char** why);
};

// ParseArguments looks names up here and PrintUsage lists the entries in this order, so one entry
// both parses and documents an option. An entry sets *why before each check that can fail, so on a
// failure it holds the reason of that check. An option given twice keeps the last value, unless it
// adds to a list.
const OptionRule OptionTable[] = {
    {"--frames", "N", "run N frames (default: the last frame another option\nnames, else 600)",
     [](const std::string& v, Options* opt, const char** why) {
         *why = "expected a frame count from 1 to 100000000";
         return ParseDecimal(v, 1, MaxFrames, &opt->Frames);
     }},
    {"--input", "FILE",
     "key script: lines 'FRAME KEY...' or 'FRAME none'; keys F2 Left\nRight Ctrl Esc JoyLeft "
     "JoyRight JoyUp JoyDown Joy1 Joy2",
     [](const std::string& v, Options* opt, const char**) {
         opt->InputPath = v;
         return true;
     }},
    {"--shot", "FRAME=FILE.png", "the presented frame as a PNG (repeatable)",
     [](const std::string& v, Options* opt, const char** why) {
         Shot shot;
         std::string left, right;
         *why = "expected FRAME=FILE.png";
         if (!SplitAt(v, '=', &left, &right) || right.empty()) return false;
         *why = "expected a frame number from 1 (frames count from 1)";
         if (!ParseDecimal(left, 1, MaxFrames, &shot.Frame)) return false;
         shot.Path = right;
         opt->Shots.push_back(shot);
         return true;
     }},
    {"--shot-every", "K=DIR", "every K-th frame as DIR/frame_NNNNNN.png",
     [](const std::string& v, Options* opt, const char** why) {
         std::string left, right;
         *why = "expected K=DIR";
         if (!SplitAt(v, '=', &left, &right) || right.empty()) return false;
         *why = "expected a frame interval of at least 1";
         if (!ParseDecimal(left, 1, MaxFrames, &opt->ShotEvery)) return false;
         opt->ShotDir = right;
         return true;
     }},
    {"--midi-log", "FILE", "one line per MIDI message: frame scanline bytes",
     [](const std::string& v, Options* opt, const char**) {
         opt->MidiLogPath = v;
         return true;
     }},
    {"--midi", "FILE.mid", "the MIDI messages as a Standard MIDI File (18 ms a frame)",
     [](const std::string& v, Options* opt, const char**) {
         opt->MidiPath = v;
         return true;
     }},
    {"--wav", "FILE.wav", "the MIDI messages rendered through FluidSynth",
     [](const std::string& v, Options* opt, const char**) {
         opt->WavPath = v;
         return true;
     }},
    {"--image", "FILE", "another cartridge: 25088-byte image or iNES mapper 0",
     [](const std::string& v, Options* opt, const char**) {
         opt->ImagePath = v;
         return true;
     }},
    {"--until-pc", "ADDR|any", "stop when the processor jumps to itself (at ADDR)",
     [](const std::string& v, Options* opt, const char** why) {
         opt->UntilPc = true;
         // Reset first, so that 'any' after an earlier address takes that address back.
         opt->UntilAddress = -1;
         *why = "expected a hex address $0000-$FFFF or 'any'";
         return v == "any" || ParseHex(v, 0, 0xFFFF, &opt->UntilAddress);
     }},
    {"--trace", "FILE", "one line per instruction",
     [](const std::string& v, Options* opt, const char**) {
         opt->TracePath = v;
         return true;
     }},
    {"--ram", "ADDR[:LEN]", "hex dump at the end (ADDR and LEN in hex; repeatable)",
     [](const std::string& v, Options* opt, const char** why) {
         // One byte unless a length follows: '0300' is one byte and '0300:10' sixteen, as both
         // numbers are hex.
         RamRange range = {0, 1};
         std::string address = v, left, right;
         if (SplitAt(v, ':', &left, &right)) {
             address = left;
             *why = "expected a hex length from 1 to 10000";
             if (!ParseHex(right, 1, 0x10000, &range.Length)) return false;
         }
         *why = "expected a hex address $0000-$FFFF";
         if (!ParseHex(address, 0, 0xFFFF, &range.Address)) return false;
         *why = "runs past $FFFF";
         // The end may equal 0x10000: FFF0:10 is accepted, FFF0:11 is not.
         if (range.Address + range.Length > 0x10000) return false;
         opt->Ram.push_back(range);
         return true;
     }},
    {"--hash-at", "FRAME", "print the picture and MIDI hashes of that frame (repeatable)",
     [](const std::string& v, Options* opt, const char** why) {
         int32_t frame;
         *why = "expected a frame number from 1";
         if (!ParseDecimal(v, 1, MaxFrames, &frame)) return false;
         opt->HashAt.push_back(frame);
         return true;
     }},
    {"--expect", "FILE", "compare with hashes recorded by --hash-at; exit 1 on a mismatch",
     [](const std::string& v, Options* opt, const char**) {
         opt->ExpectPath = v;
         return true;
     }},
    {"--bench", nullptr, "print 'frames=N seconds=S fps=F' as the last line",
     [](const std::string&, Options* opt, const char**) {
         opt->Bench = true;
         return true;
     }},
    {"--write-ines", "FILE", "write the cartridge as an iNES file and exit",
     [](const std::string& v, Options* opt, const char**) {
         opt->WriteInesPath = v;
         return true;
     }},
};

void PrintUsage() {
    constexpr size_t HelpColumn = 26;
    std::string text = "usage: quorix-run [options]\n";
    for (const OptionRule& o : OptionTable) {
        std::string head = std::string("  ") + o.Name + (o.Value ? std::string(" ") + o.Value : "");
        // Pads the option to the help column, with at least one space when it is longer: '
        // --frames N' has 12 characters and gets 14 spaces.
        head.resize(std::max(head.size() + 1, HelpColumn), ' ');
        std::string help = o.Help;
        // Indents the lines after the first. The step of HelpColumn + 1 passes the newline and the
        // spaces just put in; without it the search would find the same newline forever.
        for (size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += HelpColumn + 1)
            help.insert(at + 1, HelpColumn, ' ');
        text += head + help + "\n";
    }
    text +=
        "exit status: 0 done, 1 replay mismatch, 2 bad input, 3 not stopped at --until-pc ADDR\n";
    std::fputs(text.c_str(), stdout);
}

// Handles the arguments from left to right and stops at the first bad one. --help prints and ends
// the program as soon as it is met, so errors after it go unnoticed and errors before it win.
bool ParseArguments(int argc, char** argv, Options* opt, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i], value;
        bool inlineValue = false;
        // The first '=' ends the name, so '--shot=12=a.png' gives the value '12=a.png'.
        size_t eq = name.find('=');
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {  // --option=value
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        auto bad = [&](const char* why) {
            *error = InputFile_Shown(name) + " '" + InputFile_Shown(value) + "': " + why;
            return false;
        };
        if (name == "--help" || name == "-h") {
            if (inlineValue) return bad("takes no value");
            PrintUsage();
            std::exit(ExitOk);
        }
        const OptionRule* rule = nullptr;
        for (const OptionRule& o : OptionTable)
            if (name == o.Name) rule = &o;
        if (!rule) {
            *error = "unknown option '" + InputFile_Shown(name) + "' (see --help)";
            return false;
        }
        if (!rule->Value) {
            if (inlineValue) return bad("takes no value");
        } else if (!inlineValue) {
            if (i + 1 >= argc) {
                *error = InputFile_Shown(name) + ": missing value";
                return false;
            }
            value = argv[++i];
        }
        // Elsewhere an empty path means that the option is absent, so without this '--input='
        // would be silently ignored.
        if (rule->Value && value.empty()) return bad("empty value");
        const char* why = "";
        if (!rule->Take(value, opt, &why)) return bad(why);
    }
    return true;
}

// Lines "hash frame=N picture=H midi=H"; '#' starts a comment. A line a frame
// hashed: 16 MB is far more than any replay's.
constexpr size_t ExpectedMaxBytes = 16u << 20;
bool LoadExpected(const std::string& path, std::vector<FrameHash>* hashes, std::string* error) {
    std::string text;
    if (!InputFile_Read("expected hashes", path, ExpectedMaxBytes, &text, error)) return false;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        FrameHash h;
        char tail;
        // sscanf stops at a NUL byte, so text behind one would go unseen; such lines are refused
        // first. The count must be exactly 3: the space before %c skips trailing blanks and a
        // carriage return, and any further character fills tail and makes it 4.
        if (line.find('\0') != std::string::npos ||
            std::sscanf(line.c_str(), " hash frame=%d picture=%" SCNx64 " midi=%" SCNx64 " %c",
                        &h.Frame, &h.Picture, &h.Midi, &tail) != 3 ||
            h.Frame < 1 || h.Frame > MaxFrames) {
            *error = InputFile_Shown(path) + " line " + std::to_string(number) +
                     ": expected 'hash frame=N picture=HEX midi=HEX'";
            return false;
        }
        hashes->push_back(h);
    }
    // With no entries RunMain would skip the comparison and report success.
    if (hashes->empty()) {
        *error = InputFile_Shown(path) + ": no hashes in it";
        return false;
    }
    return true;
}

// --- The run --------------------------------------------------------------------------

void Stop() {
    // Ends the loop in RunMachine once the current Machine_RunFrame returns. Stopped also keeps
    // OnWindowTurn from counting or saving a frame that ends after this.
    Run.Stopped = true;
    Shell.EmulationRunning = false;
}

void ApplyScript(int32_t frame) {
    const std::vector<ScriptLine>& lines = Run.Script.Lines;
    bool changed = false;
    uint16_t keys = 0;
    // The cursor only moves forward, which relies on the rising frames of the script. With lines
    // at 10 and 20, the turn of frame 10 applies the first; the turns of 11 to 19 make no call,
    // which leaves its keys held.
    while (Run.NextLine < lines.size() && lines[Run.NextLine].Frame <= frame) {
        keys = lines[Run.NextLine++].Keys;
        changed = true;
    }
    if (changed) Double_HoldKeys(keys);
}

bool WriteShot(const std::string& path) {
    // The reason goes to Run.Error, since the hook that leads here returns nothing; FinishOutputs
    // reports it after the run.
    if (Png_WriteFrame(path.c_str(), Video.RgbFrame, FrameWidth, FrameHeight, &Run.Error))
        return true;
    Stop();
    return false;
}

// Saves and hashes a frame while its picture is still in RgbFrame. Once a shot fails the rest is
// skipped, as the run ends with an error anyway.
void TakeFrame(int32_t frame) {
    for (const Shot& shot : Run.Opt.Shots)
        if (shot.Frame == frame && !WriteShot(shot.Path)) return;
    // Zero means that the option was not given, and testing it first also avoids a division by
    // zero. The name has at least six digits, more when the frame needs them: frame 120 is
    // /frame_000120.png.
    if (Run.Opt.ShotEvery && frame % Run.Opt.ShotEvery == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06d.png", frame);
        if (!WriteShot(Run.Opt.ShotDir + name)) return;
    }
    bool printed = false, compared = false;
    // A frame may be named many times, but it is hashed, printed and recorded once.
    for (int32_t at : Run.Opt.HashAt) printed |= at == frame;
    for (const FrameHash& h : Run.Expected) compared |= h.Frame == frame;
    if (printed || compared) {
        FrameHash h = {frame, PictureHash(), Run.MidiHash};
        if (printed) std::printf("%s\n", FormatHash(h).c_str());
        if (compared) Run.Seen.push_back(h);
    }
}

// The window turn: once at start-up, then at every frame end.
void OnWindowTurn() {
    if (Run.Stopped) return;
    // The first turn belongs to start-up and presents no frame, so it must not raise the count;
    // all later numbering depends on this.
    if (!Run.Started) {
        Run.Started = true;
        if (Run.Trace) std::fprintf(Run.Trace, "# frame 1\n");
        ApplyScript(0);
        return;
    }
    int32_t frame = ++Run.Frame;
    TakeFrame(frame);
    ApplyScript(frame);
    // Written before the next frame's instructions; the last frame is followed by no header, as no
    // frame comes after it.
    if (frame < Run.LastFrame && Run.Trace) std::fprintf(Run.Trace, "# frame %d\n", frame + 1);
}

void OnMidiMessage(uint32_t message) {
    // Run.Frame counts finished frames, so the one in progress is one higher: after 5 presented
    // frames a message is logged in frame 6. Start-up messages get frame and scanline 0.
    LoggedMidiMessage m = {Run.Started ? Run.Frame + 1 : 0,
                           Run.Started ? Machine.CurrentScanline : 0, message};
    char line[48];
    int n = std::snprintf(line, sizeof line, "%d %d", m.Frame, m.Scanline);
    int length = Midi_MessageLength(message);
    // Low byte first, so the status leads: 0x403C90 in frame 6 at scanline 100 becomes '6 100 90
    // 3C 40'.
    for (int i = 0; i < length; ++i)
        n += std::snprintf(line + n, sizeof line - n, " %02X", (message >> (i * 8)) & 0xFF);
    line[n++] = '\n';
    // Hashes the text with frame and scanline, so a message that merely shifts in time changes the
    // hash too. This happens whether or not a log is written.
    Run.MidiHash = Fnv(Run.MidiHash, line, n);
    if (Run.MidiLog) std::fwrite(line, 1, n, Run.MidiLog);
    if (Run.KeepMidi) Run.MidiMessages.push_back(m);
}

// Installed only when a trace or --until-pc asks for it. The trace line comes before the trap
// test, so the instruction that ends the run is still logged.
void OnInstruction() {
    if (Run.Trace) {
        char line[128];
        int n = Cpu_FormatTrace(line, sizeof line);
        std::fwrite(line, 1, n, Run.Trace);
    }
    if (Run.Opt.UntilPc && !Run.Trapped) {
        // The instruction before this one jumped or branched to itself.
        if (Cpu.RegPC == Run.LastPc) {
            // A trap at any address stops the run here; ReportUntilPc decides whether it was the
            // right one. A loop that waits for an interrupt on a single instruction counts as a
            // trap too.
            Run.Trapped = true;
            Run.TrapPc = Cpu.RegPC & 0xFFFF;
            Run.TrapFrame = Run.Frame + 1;
            Stop();
        }
        Run.LastPc = Cpu.RegPC;
    }
}

// Reads the processor's address space as the bus does, without the side
// effects of reading $2002, $2007 or $4016: those reads are undone.
PpuState SavedPpu;
uint8_t PeekBus(int32_t address) {
    // Addresses outside $2000-$5FFF are read directly. Inside, the whole PPU state and the pad's
    // index are put back after the read, so each byte of a dump is read from the same state.
    if (address < 0x2000 || address >= 0x6000) return Bus_Read(address);
    SavedPpu = Ppu;
    int32_t padIndex = Bus.PadIndex;
    uint8_t value = Bus_Read(address);
    Ppu = SavedPpu;
    Bus.PadIndex = padIndex;
    return value;
}

void PrintRam(const RamRange& range) {
    // Rows start at the address asked for, not at a multiple of 16: 0305:12, which is 18 bytes,
    // prints 16 at 0305 and 2 at 0315.
    for (int32_t row = 0; row < range.Length; row += 16) {
        std::printf("%04X:", range.Address + row);
        for (int32_t i = row; i < range.Length && i < row + 16; ++i)
            std::printf(" %02X", PeekBus(range.Address + i));
        std::printf("\n");
    }
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "quorix-run: %s\n", message.c_str());
    return ExitBadInput;
}

std::FILE* OpenOutput(const std::string& path, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) *error = "cannot write " + InputFile_Shown(path) + ": " + std::strerror(errno);
    return f;
}

// --- The run's steps ------------------------------------------------------------------

// The image, the key script and the expected hashes.
bool LoadInputs(std::string* error) {
    // Runs before ChooseLastFrame and OpenOutputs, which need the expected frames and whether the
    // script uses the joystick.
    const Options& opt = Run.Opt;
    if (!opt.ImagePath.empty() && !CartFile_Load(opt.ImagePath.c_str(), error)) return false;
    if (!opt.InputPath.empty() && !KeyScript_Load(opt.InputPath.c_str(), &Run.Script, error))
        return false;
    if (!opt.ExpectPath.empty() && !LoadExpected(opt.ExpectPath, &Run.Expected, error))
        return false;
    return true;
}

// How long the run lasts: --frames, else the last frame another option names.
bool ChooseLastFrame(std::string* error) {
    const Options& opt = Run.Opt;
    // Only single shots, --hash-at and expected hashes count. --shot-every and the key script do
    // not, so a script's later lines may never be applied. A shot at 300 and a hash at 900 give a
    // run of 900 frames.
    int32_t named = 0;
    for (const Shot& s : opt.Shots) named = std::max(named, s.Frame);
    for (int32_t f : opt.HashAt) named = std::max(named, f);
    for (const FrameHash& h : Run.Expected) named = std::max(named, h.Frame);
    if (!opt.Frames) {
        Run.LastFrame = named ? named : DefaultFrames;
        return true;
    }
    // Refused before the run, since the frame would never come and its output would be missing.
    if (named > opt.Frames) {
        *error = "a shot or hash names frame " + std::to_string(named) + ", after the last frame " +
                 std::to_string(opt.Frames);
        return false;
    }
    Run.LastFrame = opt.Frames;
    return true;
}

// The outputs written while the machine runs, and the hooks that write them.
bool OpenOutputs(std::string* error) {
    // Checks before the run what the run's end would need, so that a long run is not lost for want
    // of a soundfont. The hooks go in last and must be in place before Form_StartUp, because
    // OnWindowTurn takes its first call for the start-up turn.
    const Options& opt = Run.Opt;
#ifdef QUORIX_HAVE_SYNTH
    if (!opt.WavPath.empty() && Synth_FindSoundfont().empty()) {
        *error = "--wav: no General MIDI soundfont found (install fluid-soundfont-gm)";
        return false;
    }
#else
    if (!opt.WavPath.empty()) {
        *error = "--wav: this build has no FluidSynth renderer";
        return false;
    }
#endif
    if (!opt.ShotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opt.ShotDir, ec);
        if (ec || !std::filesystem::is_directory(opt.ShotDir)) {
            *error = "--shot-every: cannot make directory " + InputFile_Shown(opt.ShotDir);
            return false;
        }
    }
    if (!opt.TracePath.empty()) {
        if (!(Run.Trace = OpenOutput(opt.TracePath, error))) return false;
        // Static because the stream uses it until FinishOutputs closes the file. setvbuf must come
        // before the first write, which is the header in the start-up turn or an earlier
        // instruction.
        static char traceBuffer[1 << 20];
        std::setvbuf(Run.Trace, traceBuffer, _IOFBF, sizeof traceBuffer);
    }
    if (!opt.MidiLogPath.empty() && !(Run.MidiLog = OpenOutput(opt.MidiLogPath, error)))
        return false;
    // Messages are kept in memory only for the two files written after the run; the log and the
    // hash take them as they come.
    Run.KeepMidi = !opt.MidiPath.empty() || !opt.WavPath.empty();
    Run.MidiHash = FnvOffset;
    // Outside $0000-$FFFF, so the first instruction cannot look like a repeat of one before it.
    Run.LastPc = -1;

    Double.RecordCalls = false;
    Double.JoystickPresent = Run.Script.UsesJoystick;
    Double.FrameHook = OnWindowTurn;
    Double.MidiHook = OnMidiMessage;
    if (Run.Trace || opt.UntilPc) Cpu_TraceHook = OnInstruction;
    return true;
}

struct RunTimes {
    double Seconds;
    double CpuSeconds;
};

// Start-up, then frames until the last one, a stop or the game's own end.
RunTimes RunMachine() {
    auto started = std::chrono::steady_clock::now();
    std::clock_t cpuStarted = std::clock();
    // OnWindowTurn raises Run.Frame while the machine runs, so the loop's frame limit depends on
    // the hook that OpenOutputs set.
    Form_StartUp();
    Machine_StartClock();
    while (Shell.EmulationRunning && !Run.Stopped && Run.Frame < Run.LastFrame) Machine_RunFrame();
    RunTimes times;
    times.CpuSeconds = static_cast<double>(std::clock() - cpuStarted) / CLOCKS_PER_SEC;
    times.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Taken out before FinishOutputs closes the trace file, so no later instruction can write to
    // it.
    Cpu_TraceHook = nullptr;
    return times;
}

// The trace and the MIDI log closed, the Standard MIDI File and the WAV written.
bool FinishOutputs(std::string* error) {
    const Options& opt = Run.Opt;
    // Both files are closed even if the first fails. fclose writes out what is still buffered, so
    // a full disk may show only here.
    bool failed = false;
    if (Run.Trace && std::fclose(Run.Trace) != 0) failed = true;
    if (Run.MidiLog && std::fclose(Run.MidiLog) != 0) failed = true;
    if (failed) {
        *error = "cannot finish writing the trace or the MIDI log";
        return false;
    }
    if (!Run.Error.empty()) {
        *error = Run.Error;
        return false;
    }
    if (!opt.MidiPath.empty() && !MidiFile_Write(opt.MidiPath.c_str(), Run.MidiMessages, error))
        return false;
#ifdef QUORIX_HAVE_SYNTH
    if (!opt.WavPath.empty()) {
        std::vector<TimedMidiMessage> timed;
        timed.reserve(Run.MidiMessages.size());
        for (const LoggedMidiMessage& m : Run.MidiMessages)
            timed.push_back({Midi_MessageSeconds(m), m.Message});
        double total = Run.Frame * FramePeriodSeconds + 1.0;  // a second for the last notes to fade
        if (!Synth_RenderWav(timed, total, opt.WavPath.c_str(), error)) {
            *error = "--wav: " + *error;
            return false;
        }
    }
#endif
    return true;
}

// --until-pc's line; false when the run did not stop where it was asked to.
bool ReportUntilPc() {
    const Options& opt = Run.Opt;
    // A negative address accepts a trap anywhere; with no trap at all the result is false either
    // way.
    bool atAddress = Run.Trapped && (opt.UntilAddress < 0 || Run.TrapPc == opt.UntilAddress);
    if (Run.Trapped)
        std::printf("until-pc: trapped at $%04X in frame %d%s\n", Run.TrapPc, Run.TrapFrame,
                    atAddress ? "" : " (not the address asked for)");
    else
        std::printf("until-pc: no trap within %d frames; PC=$%04X\n", Run.Frame,
                    Cpu.RegPC & 0xFFFF);
    return atAddress;
}

// The hashes seen against the expected ones; false on any difference.
bool CompareReplay() {
    int mismatches = 0;
    // Each entry is checked on its own, so a frame listed twice counts twice. A differing MIDI
    // message normally shows in all later frames too, because that hash runs on, while a differing
    // picture shows in its own frame only.
    for (const FrameHash& want : Run.Expected) {
        const FrameHash* got = nullptr;
        for (const FrameHash& h : Run.Seen)
            if (h.Frame == want.Frame) got = &h;
        // Seen holds only frames that were finished, so a gap means that the run ended early, for
        // example by a trap or by the game closing itself.
        if (!got) {
            std::printf("replay: frame %d was not reached (the run ended at frame %d)\n",
                        want.Frame, Run.Frame);
            ++mismatches;
            continue;
        }
        if (got->Picture != want.Picture || got->Midi != want.Midi) {
            std::printf("replay: frame %d differs\n  expected %s\n  got      %s\n", want.Frame,
                        FormatHash(want).c_str(), FormatHash(*got).c_str());
            ++mismatches;
        }
    }
    if (mismatches)
        std::printf("replay: %d of %zu frames differ\n", mismatches, Run.Expected.size());
    else
        std::printf("replay: %zu frames match\n", Run.Expected.size());
    return mismatches == 0;
}

int RunMain(int argc, char** argv) {
    const Options& opt = Run.Opt;
    std::string error;
    if (!ParseArguments(argc, argv, &Run.Opt, &error)) return Fail(error);
    // No machine runs here, so options other than --image are parsed but have no effect.
    if (!opt.WriteInesPath.empty()) {
        if (!opt.ImagePath.empty() && !CartFile_Load(opt.ImagePath.c_str(), &error))
            return Fail(error);
        return CartFile_WriteInes(opt.WriteInesPath.c_str(), &error) ? ExitOk : Fail(error);
    }
    if (!LoadInputs(&error) || !ChooseLastFrame(&error) || !OpenOutputs(&error)) return Fail(error);
    RunTimes times = RunMachine();
    if (!FinishOutputs(&error)) return Fail(error);
    if (Double.UnloadRan)
        std::fprintf(stderr, "quorix-run: the game closed its window at frame %d\n", Run.Frame);

    int status = ExitOk;
    // Both reports are printed whenever asked for. A missed trap decides the status over a replay
    // mismatch, since 1 is set only while the status is still 0.
    if (opt.UntilPc && !ReportUntilPc()) status = ExitNotAtPc;
    if (!Run.Expected.empty() && !CompareReplay() && status == ExitOk) status = ExitMismatch;
    for (const RamRange& range : opt.Ram) PrintRam(range);
    // The processor time too: on a busy host it shows what the machine costs.
    if (opt.Bench) {
        std::printf("cpu_seconds=%.3f cpu_fps=%.0f\n", times.CpuSeconds,
                    times.CpuSeconds > 0 ? Run.Frame / times.CpuSeconds : 0.0);
        // Kept as the last line of the output, as the help for --bench promises.
        std::printf("frames=%d seconds=%.3f fps=%.0f\n", Run.Frame, times.Seconds,
                    times.Seconds > 0 ? Run.Frame / times.Seconds : 0.0);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    int status = RunMain(argc, argv);
    std::fflush(stdout);
    return status;
}
