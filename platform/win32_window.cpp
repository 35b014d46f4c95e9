// The window system over Win32: the instruction box, the one borderless window
// BlankBackground with its picture area GameSCRN and the badge Image1, the
// invisible pointer, and the message step with the pauses.
#include <cstdio>
#include <cstdlib>

#include "platform/artwork.h"
#include "platform/screen_fit.h"
#include "platform/win32_internal.h"
#include "platform/win32_layer.h"

Win32Platform Win;

namespace {

const char* const WindowClass = "BlankBackground";
const char* const ScrnClass = "GameSCRN";
constexpr int IconResource = 1;

[[noreturn]] void FailNoWindow(const char* what) {
    std::fprintf(stderr, "quorix: cannot open a window: %s failed (error %lu)\n", what,
                 GetLastError());
    std::exit(1);
}

// Pixels are pixels: the window system must not scale the window on a screen
// set to more than 96 dots an inch.
void SetUpProcess() {
    static bool done = false;
    if (done) return;
    done = true;
    SetProcessDPIAware();
}

// 32 x 32, black everywhere but its transparent top-left pixel: over the black
// window it cannot be seen.
HCURSOR MakeBlankCursor() {
    BYTE andMask[32 * 4] = {};  // 0 with a 0 in the other mask: black
    BYTE xorMask[32 * 4] = {};
    andMask[0] = 0x80;  // 1 with 0: transparent
    return CreateCursor(GetModuleHandleA(nullptr), 0, 0, 32, 32, andMask, xorMask);
}

// Image1's picture as a device-independent bitmap (0xAARRGGBB is B, G, R, A in
// memory), each pixel `times` x `times`.
HBITMAP MakeImage1Bitmap(int times) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Image1Width * times;
    info.bmiHeader.biHeight = -Image1Height * times;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return bitmap;
    auto* pixels = static_cast<uint32_t*>(bits);
    const int width = Image1Width * times;
    for (int y = 0; y < Image1Height * times; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = Image1Pixels[(y / times) * Image1Width + x / times] & 0xFFFFFF;
    return bitmap;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:  // the window system's close: the unload handler decides
            Win32_RequestClose();
            return 0;
        case WM_ACTIVATE:
            Win.FocusLost = LOWORD(wParam) == WA_INACTIVE;
            return DefWindowProcA(window, message, wParam, lParam);
        default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK ScrnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Win32Present_Repaint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance) {
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    WNDCLASSEXA window = {};
    window.cbSize = sizeof window;
    window.lpfnWndProc = WindowProc;
    window.hInstance = instance;
    window.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IconResource));
    window.hCursor = Win.BlankCursor;
    window.hbrBackground = black;
    window.lpszClassName = WindowClass;
    if (!RegisterClassExA(&window)) FailNoWindow("RegisterClassEx");

    WNDCLASSEXA scrn = {};
    scrn.cbSize = sizeof scrn;
    scrn.style = CS_OWNDC;
    scrn.lpfnWndProc = ScrnProc;
    scrn.hInstance = instance;
    scrn.hCursor = Win.BlankCursor;
    scrn.hbrBackground = black;
    scrn.lpszClassName = ScrnClass;
    if (!RegisterClassExA(&scrn)) FailNoWindow("RegisterClassEx");
}

}  // namespace

void Win32_MessageBox(const char* text, const char* title) {
    SetUpProcess();
    MessageBoxA(nullptr, text, title, MB_OK | MB_SETFOREGROUND);
    // A quit posted to the program ends the box's own message loop, which
    // posts it again: the program was asked to end, not to start the game.
    MSG quit;
    if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) std::exit(0);
}

void Win32_WindowShow(int widthPx, int heightPx) {
    SetUpProcess();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    Win.BlankCursor = MakeBlankCursor();
    RegisterClasses(instance);
    int left = (Win32_ScreenWidthPx() - widthPx) / 2;
    int top = (Win32_ScreenHeightPx() - heightPx) / 2;
    // In the task bar and Alt+Tab, so that a paused game is found again; a
    // pop-up has no border or caption, and one that covers the screen is the
    // shell's full screen (its task bar goes behind it).
    Win.Window = CreateWindowExA(WS_EX_APPWINDOW, WindowClass, "Quorix", WS_POPUP | WS_CLIPCHILDREN,
                                 left, top, widthPx, heightPx, nullptr, nullptr, instance, nullptr);
    if (!Win.Window) FailNoWindow("CreateWindowEx");
    Win.GameScrn = CreateWindowExA(0, ScrnClass, "GameSCRN", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                   Win.Window, nullptr, instance, nullptr);
    if (!Win.GameScrn) FailNoWindow("CreateWindowEx");
    Win.ScrnDc = GetDC(Win.GameScrn);
    const int times = Fit_Multiple(Win32_ScreenWidthPx(), Win32_ScreenHeightPx());
    Win.Image1Bitmap = MakeImage1Bitmap(times);
    Win.Image1 = CreateWindowExA(0, "STATIC", "Image1", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0,
                                 Image1Width * times, Image1Height * times, Win.Window, nullptr,
                                 instance, nullptr);
    if (Win.Image1 && Win.Image1Bitmap)
        SendMessageA(Win.Image1, STM_SETIMAGE, IMAGE_BITMAP,
                     reinterpret_cast<LPARAM>(Win.Image1Bitmap));
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IconResource));
    if (icon) SendMessageA(Win.Window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (icon) SendMessageA(Win.Window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ShowWindow(Win.Window, SW_SHOW);
    SetForegroundWindow(Win.Window);
    UpdateWindow(Win.Window);
    Win32Clock_Begin();
}

void Win32_WindowMove(int leftPx, int topPx, int widthPx, int heightPx) {
    if (!Win.Window || Win.Destroyed) return;
    SetWindowPos(Win.Window, nullptr, leftPx, topPx, widthPx, heightPx,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32_GameScrnPlace(int leftPx, int topPx, int widthPx, int heightPx) {
    if (!Win.GameScrn || Win.Destroyed) return;
    SetWindowPos(Win.GameScrn, nullptr, leftPx, topPx, widthPx, heightPx,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int Win32_ScreenWidthPx() {
    SetUpProcess();
    return GetSystemMetrics(SM_CXSCREEN);
}

int Win32_ScreenHeightPx() {
    SetUpProcess();
    return GetSystemMetrics(SM_CYSCREEN);
}

namespace {

void HandlePendingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        bool repeat = (message.lParam & (1 << 30)) != 0;
        if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && !repeat)
            Win32Input_LatchKey(message.wParam);
        if (message.message == WM_KEYDOWN && !repeat &&
            (message.wParam == 'P' || message.wParam == VK_PAUSE) && !Win.FocusLost)
            Win.KeyPaused = !Win.KeyPaused;
        if (message.message == WM_LBUTTONDOWN) Win.KeyPaused = false;
        if (message.message == WM_QUIT) Win32_RequestClose();
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool Paused() {
    return (Win.FocusLost || Win.KeyPaused) && Win.Window && !Win.Destroyed && !Win.UnloadRan;
}

}  // namespace

// While the window is not the active one, or the player has pressed P (or
// Pause), the game waits here, asleep until a message comes: the machine does
// not run, the notes are ended, the pointer is free. Activation (P again, a
// click) ends the wait, and so does a close. P shows "PAUSED" over the picture.
void Win32_DoEvents() {
    HandlePendingMessages();
    if (!Paused()) return;
    Win32Midi_Silence();
    bool shown = false;
    while (Paused()) {
        if (Win.KeyPaused != shown) {
            shown = Win.KeyPaused;
            Win32Present_ShowPaused(shown);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        HandlePendingMessages();
    }
    if (shown && !Win.Destroyed) Win32Present_ShowPaused(false);
    Win32Input_IgnoreHeldKeys();
}

void Win32_SetUnloadHandler(void (*handler)()) {
    Win.UnloadHandler = handler;
}

void Win32_RequestClose() {
    if (Win.UnloadRan || Win.Destroyed) return;
    Win.UnloadRan = true;
    if (Win.UnloadHandler) Win.UnloadHandler();
}

void Win32_WindowDestroy() {
    if (Win.Destroyed) return;
    Win.Destroyed = true;
    Win32Clock_End();
    if (Win.ScrnDc) ReleaseDC(Win.GameScrn, Win.ScrnDc);
    Win.ScrnDc = nullptr;
    if (Win.Window) DestroyWindow(Win.Window);  // and its children
    Win.Window = Win.GameScrn = Win.Image1 = nullptr;
    if (Win.Image1Bitmap) DeleteObject(Win.Image1Bitmap);
    Win.Image1Bitmap = nullptr;
}
