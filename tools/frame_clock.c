// Loaded with LD_PRELOAD into the game: appends the monotonic time (SDL's
// performance counter) in
// nanoseconds, one line each, to the file named by QUORIX_FRAME_LOG once a
// frame: where the picture is drawn into the window's surface, whose pointer
// the game asks for on every frame (it sends only what changed, maybe
// nothing), and where a renderer presents it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static int LogFd = -2;

static void Stamp(void) {
    if (LogFd == -2) {
        const char* path = getenv("QUORIX_FRAME_LOG");
        LogFd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (LogFd < 0) return;
    // SDL's own monotonic counter, from the game's copy of SDL.
    static unsigned long long (*counter)(void), (*frequency)(void);
    if (!counter) {
        counter = (unsigned long long (*)(void))dlsym(RTLD_DEFAULT, "SDL_GetPerformanceCounter");
        frequency =
            (unsigned long long (*)(void))dlsym(RTLD_DEFAULT, "SDL_GetPerformanceFrequency");
        if (!counter || !frequency) {
            LogFd = -1;
            return;
        }
    }
    unsigned long long ticks = counter(), hz = frequency();
    long long ns = (long long)(ticks / hz * 1000000000ULL + ticks % hz * 1000000000ULL / hz);
    char line[32];
    int n = snprintf(line, sizeof line, "%lld\n", ns);
    if (write(LogFd, line, (size_t)n) != n) LogFd = -1;
}

void* SDL_GetWindowSurface(void* window) {
    static void* (*next)(void*);
    if (!next) next = (void* (*)(void*))dlsym(RTLD_NEXT, __func__);
    Stamp();
    return next(window);
}

void SDL_RenderPresent(void* renderer) {
    static void (*next)(void*);
    if (!next) next = (void (*)(void*))dlsym(RTLD_NEXT, __func__);
    next(renderer);
    Stamp();
}
