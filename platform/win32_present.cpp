// The picture over GDI: each frame stretched into GameSCRN's own device
// context (within the bounds of a pixel's shape), and drawn again from the
// same bits when the window system asks.
#include "platform/screen_fit.h"
#include "platform/win32_internal.h"
#include "platform/win32_layer.h"

static_assert(sizeof(BITMAPINFOHEADER) == 40);

namespace {

struct LastFrame {
    bool Have;
    int XDest, YDest, DestWidth, DestHeight, XSrc, YSrc, SrcWidth, SrcHeight;
    const void* Bits;  // the program's frame buffer, which lives for the whole run
    BITMAPINFOHEADER Header;
    UINT Usage;
    DWORD Rop;
};
LastFrame Last;
bool PausedShown;

// "PAUSED" in white on a black band across the middle of the picture.
void DrawPaused(HDC dc) {
    int height = Last.DestHeight / 12;
    RECT band = {Last.XDest, Last.YDest + (Last.DestHeight - height) / 2,
                 Last.XDest + Last.DestWidth, Last.YDest + (Last.DestHeight + height) / 2};
    HFONT font = CreateFontA(height * 3 / 4, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                             FIXED_PITCH | FF_MODERN, nullptr);
    HGDIOBJ was = font ? SelectObject(dc, font) : nullptr;
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextA(dc, "PAUSED", -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (font) {
        SelectObject(dc, was);
        DeleteObject(font);
    }
}

int Draw(HDC dc) {
    // One frame pixel to whole screen pixels, no blending: the frame's own colours.
    SetStretchBltMode(dc, COLORONCOLOR);
    int lines =
        StretchDIBits(dc, Last.XDest, Last.YDest, Last.DestWidth, Last.DestHeight, Last.XSrc,
                      Last.YSrc, Last.SrcWidth, Last.SrcHeight, Last.Bits,
                      reinterpret_cast<const BITMAPINFO*>(&Last.Header), Last.Usage, Last.Rop);
    if (PausedShown) DrawPaused(dc);
    return lines;
}

}  // namespace

int Win32_StretchFrame(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                       int srcWidth, int srcHeight, const void* bits, const void* header,
                       uint32_t usage, uint32_t rop) {
    if (!Win.ScrnDc || Win.Destroyed || !bits || !header) return 0;
    FitRect fit = Fit_Picture(xDest, yDest, destWidth, destHeight);
    Last = {true,
            fit.X,
            fit.Y,
            fit.Width,
            fit.Height,
            xSrc,
            ySrc,
            srcWidth,
            srcHeight,
            bits,
            *static_cast<const BITMAPINFOHEADER*>(header),
            usage,
            rop};
    return Draw(Win.ScrnDc);
}

void Win32Present_Repaint(HDC dc) {
    if (Last.Have && !Win.Destroyed) Draw(dc);
}

void Win32Present_ShowPaused(bool shown) {
    PausedShown = shown;
    if (Last.Have && Win.ScrnDc && !Win.Destroyed) Draw(Win.ScrnDc);
}
