/* Asks an X window to close the way a window manager's close button does: a
 * WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
 *   wm_close WINDOW_ID      that window (decimal or 0x hex)
 *   wm_close --first CLASS TITLE
 *                           the first top-level window of that class and title
 *                           to be mapped from now on, as soon as it has stayed
 *                           up for 30 ms (a toolkit may replace a new window at
 *                           once; it may also map untitled helper windows of
 *                           its own); prints "watching" once it watches, then
 *                           the window's size at the moment of the close
 * DISPLAY names the server. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

static int SendClose(Display* display, Window window) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return sent ? 0 : 1;
}

/* A window that went away meanwhile is not an error worth dying of. */
static int IgnoreError(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

static int HasClassAndTitle(Display* display, Window window, const char* name, const char* title) {
    XClassHint hint;
    if (!XGetClassHint(display, window, &hint)) return 0;
    int match = hint.res_class && strcmp(hint.res_class, name) == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    char* shown = NULL;
    if (!XFetchName(display, window, &shown)) return 0;
    match = match && shown && strcmp(shown, title) == 0;
    XFree(shown);
    return match;
}

int main(int argc, char** argv) {
    int first = argc == 4 && strcmp(argv[1], "--first") == 0;
    if (argc != 2 && !first) {
        fprintf(stderr, "usage: wm_close WINDOW_ID | --first CLASS TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "wm_close: cannot open the display\n");
        return 1;
    }
    int status = 1;
    if (!first) {
        status = SendClose(display, (Window)strtoul(argv[1], NULL, 0));
    } else {
        XSetErrorHandler(IgnoreError);
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
        printf("watching\n");
        fflush(stdout);
        Window window = 0;
        for (;;) {
            if (window && !XPending(display)) {
                fd_set fds;
                FD_ZERO(&fds);
                FD_SET(ConnectionNumber(display), &fds);
                struct timeval wait = {0, 30000};
                if (select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &wait) == 0) break;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify &&
                HasClassAndTitle(display, event.xmap.window, argv[2], argv[3]))
                window = event.xmap.window;
            if (event.type == DestroyNotify && event.xdestroywindow.window == window) window = 0;
        }
        status = SendClose(display, window);
        XWindowAttributes at;
        if (XGetWindowAttributes(display, window, &at)) printf("%dx%d\n", at.width, at.height);
    }
    XCloseDisplay(display);
    return status;
}
