// The picture over GDI: each frame stretched into GameSCRN's own device
// context, and drawn again from the same bits when the window system asks.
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

int Draw(HDC dc) {
    // One frame pixel to whole screen pixels, no blending: the frame's own colours.
    SetStretchBltMode(dc, COLORONCOLOR);
    return StretchDIBits(dc, Last.XDest, Last.YDest, Last.DestWidth, Last.DestHeight, Last.XSrc,
                         Last.YSrc, Last.SrcWidth, Last.SrcHeight, Last.Bits,
                         reinterpret_cast<const BITMAPINFO*>(&Last.Header), Last.Usage, Last.Rop);
}

}  // namespace

int Win32_StretchFrame(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                       int srcWidth, int srcHeight, const void* bits, const void* header,
                       uint32_t usage, uint32_t rop) {
    if (!Win.ScrnDc || Win.Destroyed || !bits || !header) return 0;
    Last = {true,
            xDest,
            yDest,
            destWidth,
            destHeight,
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
