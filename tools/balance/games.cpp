// Many games of a level, each in a child process from power-on.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/balance/balance.h"

namespace balance {

// Turns a level's text into a Skill and plays its games in parallel child processes. Each child
// plays one game from power-on, so no machine state carries over, and sends its GameResult back as
// raw bytes through its own pipe. The parent keeps up to opt.Jobs children in a queue and collects
// them oldest first, storing each result under its game number.
bool ParseLevel(const std::string& text, Skill* level) {
    if (text == "still") {
        *level = Skill{"a still ship", 18, false, false, true};
        return true;
    }
    size_t i = 0;
    int ms = 0;
    // The cap keeps ms from overflowing: 1000000 stops at 100000 with one digit unread, which the
    // suffix loop then rejects.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && ms < 100000)
        ms = ms * 10 + (text[i++] - '0');
    if (i == 0 || ms < FramePeriodMs) return false;
    level->DelayMs = ms;
    level->Sloppy = level->Anticipate = level->Still = false;
    for (; i < text.size(); ++i) {
        if (text[i] == 's')
            level->Sloppy = true;
        else if (text[i] == 'a')
            level->Anticipate = true;
        else
            return false;
    }
    level->Name = std::to_string(ms) + " ms" + (level->Sloppy ? ", sloppy" : "") +
                  (level->Anticipate ? ", anticipation" : "");
    return true;
}

bool PlayLevel(const Options& opt, const Skill& level, std::vector<GameResult>* results) {
    results->assign(opt.Games, GameResult{});
    struct Child {
        pid_t Pid;
        int Fd;
        int Game;
    };
    std::vector<Child> running;
    int next = 0;
    bool ok = true;
    while (next < opt.Games || !running.empty()) {
        while (next < opt.Games && static_cast<int>(running.size()) < opt.Jobs) {
            int fds[2];
            if (pipe(fds) != 0) return false;
            // Text still buffered would be copied into the child and could be printed twice.
            std::fflush(stdout);
            pid_t pid = fork();
            if (pid < 0) return false;
            if (pid == 0) {
                close(fds[0]);
                static GameResult r;
                // The child's copy of next is still this game's number; the parent advances its
                // own only after the fork.
                PlayGame(level, opt.Seed + next, opt.MaxFrames, &r);
                const char* p = reinterpret_cast<const char*>(&r);
                size_t left = sizeof r;
                while (left) {
                    ssize_t n = write(fds[1], p, left);
                    if (n <= 0) _exit(1);
                    p += n;
                    left -= static_cast<size_t>(n);
                }
                _exit(0);
            }
            // With the parent's write end closed, a child that dies early gives end of file below
            // instead of a read that waits forever.
            close(fds[1]);
            running.push_back({pid, fds[0], next++});
        }
        // the oldest child: read its result, then reap it
        Child c = running.front();
        running.erase(running.begin());
        GameResult& r = (*results)[c.Game];
        char* p = reinterpret_cast<char*>(&r);
        size_t got = 0;
        // A read may return only part of the struct, so the pieces are gathered until it is full.
        while (got < sizeof r) {
            ssize_t n = read(c.Fd, p + got, sizeof r - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        close(c.Fd);
        int status = 0;
        waitpid(c.Pid, &status, 0);
        // A failed game makes the return value false, but the remaining games are still played.
        if (got != sizeof r || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "quorix-balance: game %d (seed %d) failed\n", c.Game,
                         opt.Seed + c.Game);
            ok = false;
        }
    }
    return ok;
}

}  // namespace balance
