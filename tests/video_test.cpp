// Colour tables and frame presentation, through the recording double.
#include <gtest/gtest.h>

#include <cstring>

#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "tests/ppu_fixture.h"

// Entry i must equal colour i & 63, so the 64 colours repeat four times over the 256 palette byte
// values and the two high bits of a byte never matter: 0x41 gives the same colour as 0x01.
TEST(Video, ColourTable) {
    // The 64 colours as 0x00RRGGBB; every palette byte value i shows colour i mod 64.
    // clang-format off
    const uint32_t colours[64] = {
        0x797B79, 0x0C26A2, 0x2810AE, 0x5E0BA1, 0x890176, 0x93052A, 0x92100B, 0x6F2604,  // $00-$07
        0x474104, 0x145704, 0x075E0B, 0x02532E, 0x05476D, 0x000000, 0x020202, 0x020202,  // $08-$0F
        0xBFC0BF, 0x1669DF, 0x4B41EE, 0x8E27E2, 0xC419BA, 0xD42063, 0xD43721, 0xB55A0D,  // $10-$17
        0x8A7A04, 0x3A9207, 0x149A18, 0x09995A, 0x098BA9, 0x2D2F2D, 0x030303, 0x030303,  // $18-$1F
        0xF5F6F8, 0x49B2F8, 0x8994FD, 0xC279FA, 0xEA6FED, 0xF475BA, 0xF7836C, 0xEEA245,  // $20-$27
        0xD7C022, 0x99D420, 0x50DE44, 0x3DDD94, 0x2BD8DE, 0x636664, 0x040404, 0x040404,  // $28-$2F
        0xF8F9FA, 0xB4DEFA, 0xCCD1FD, 0xDFC6FB, 0xF2C0F7, 0xF6C3E3, 0xF7CCC3, 0xF5DAAD,  // $30-$37
        0xECE699, 0xD2ED9C, 0xB8F1B4, 0xB0F2D9, 0xA6F0F2, 0xC8C7C8, 0x050505, 0x050505,  // $38-$3F
    };
    // clang-format on
    PpuPowerOn();
    EXPECT_EQ(Video.ColourTable[0x01], 0x000C26A2u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Video.ColourTable[i], colours[i & 63]) << i;
}

// Pixels hold palette indices, and colours are looked up only when a frame is presented: index,
// then the byte at $3F00 + index, then ColourTable.
TEST(Video, PresentResolvesThePaletteAtPresentation) {
    PpuPowerOn();
    VramWrite(0x3F10, {0x21});  // the backdrop, shared with $3F00
    VramWrite(0x3F01, {0x41});
    VramWrite(0x3F1B, {0x16});
    // Index 16 reads $3F10, whose 0x21 gives 0x49B2F8. Index 0 must give the same colour through
    // $3F00, which was never written directly.
    std::memset(Render.IndexFrame, 16, FramePixels);
    Render.IndexFrame[255] = 1;
    // 61184 is 239 * 256, the start of the last row. Index 27 is 0x1B, so it takes the 0x16
    // written to $3F1B and shows 0xD43721.
    Render.IndexFrame[61184] = 27;
    Render.IndexFrame[61439] = 0;

    Video_PresentFrame();
    EXPECT_EQ(Video.RgbFrame[0], 0x0049B2F8u);
    EXPECT_EQ(Video.RgbFrame[30000], 0x0049B2F8u);
    EXPECT_EQ(Video.RgbFrame[255], 0x000C26A2u);    // top-right
    EXPECT_EQ(Video.RgbFrame[61184], 0x00D43721u);  // bottom-left
    EXPECT_EQ(Video.RgbFrame[61439], 0x0049B2F8u);

    // Only the palette changes here, not IndexFrame, so pixel 255 turns black only if the second
    // presentation looks its colour up again.
    VramWrite(0x3F01, {0x0D});
    Video_PresentFrame();
    EXPECT_EQ(Video.RgbFrame[255], 0u);
    // One stretch per presentation, counting the one where only the palette differed.
    EXPECT_EQ(Double.StretchCount, 2);
}

TEST(Video, WholeFrameIsScaledToThePictureArea) {
    struct Case {
        const char* screen;
        int screenWidth, screenHeight;
        int width, height;  // the picture area the shell lays out
    };
    // The expected sizes are two thirds of the screen width and 10/11 of its height, rounded: 1366
    // * 2 / 3 = 910.7 gives 911, and 768 * 10 / 11 = 698.2 gives 698. Width and height scale
    // separately, so the picture's proportions follow the screen's.
    const Case cases[] = {
        {"1024 x 768", 1024, 768, 683, 698},
        {"1920 x 1080", 1920, 1080, 1280, 982},
        {"1366 x 768", 1366, 768, 911, 698},
    };
    for (const Case& c : cases) {
        ResetAllModules();
        // The screen size has to be in place before Form_StartUp, which lays out the picture area
        // from it.
        Double.ScreenWidth = c.screenWidth;
        Double.ScreenHeight = c.screenHeight;
        Form_StartUp();
        Video_PresentFrame();
        const StretchCall& s = Double.LastStretch;
        EXPECT_EQ(s.destWidth, c.width) << c.screen;
        EXPECT_EQ(s.destHeight, c.height) << c.screen;
        EXPECT_EQ(s.xDest, 0);
        EXPECT_EQ(s.yDest, 0);
        EXPECT_EQ(s.xSrc, 0);
        EXPECT_EQ(s.ySrc, 0);
        EXPECT_EQ(s.srcWidth, 256);
        EXPECT_EQ(s.srcHeight, 240);
        // Compares addresses, not contents: the stretch must be given RgbFrame itself, not a copy.
        EXPECT_EQ(s.bits, Video.RgbFrame);
        EXPECT_EQ(s.info, &Form.FrameBitmapInfo);
        EXPECT_EQ(s.usage, DIB_RGB_COLORS);
        EXPECT_EQ(s.rop, SRCCOPY);
    }
}
