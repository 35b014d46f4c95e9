// The Win32 layer's side of tests/windows/key_table_wine.sh: shows the layer's
// window, then turns its message loop every 10 ms and prints, whenever the
// layer's key query answers for any of the game's keys, one line naming them
// ("keys Ctrl"), until it has run for the seconds given (default 60).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/declares.h"

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const struct {
        const char* Name;
        int Vk;
    } keys[] = {{"F2", VK_F2},
                {"Left", VK_LEFT},
                {"Right", VK_RIGHT},
                {"Ctrl", VK_CONTROL},
                {"Esc", VK_ESCAPE}};
    Window_Show(320, 240);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int turn = 0; turn < seconds * 100; ++turn) {
        DoEvents();
        char line[64] = "keys";
        bool any = false;
        for (const auto& k : keys)
            if (GetAsyncKeyState(k.Vk) != 0) {
                std::snprintf(line + std::strlen(line), sizeof line - std::strlen(line), " %s",
                              k.Name);
                any = true;
            }
        if (any) {
            std::printf("%s\n", line);
            std::fflush(stdout);
        }
        Sleep(10);
    }
    return 0;
}
