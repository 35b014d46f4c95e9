// Colour tables and frame presentation, through the recording double.
#include <gtest/gtest.h>

#include <cstring>

#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "shell/blank_background.h"
#include "tests/ppu_fixture.h"

TEST(Video, ColourTable) {
    struct Case {
        int index;
        uint32_t colour;
    };
    const Case cases[] = {
        {0x01, 0x000C26A2}, {0x41, 0x000C26A2}, {0x81, 0x000C26A2}, {0xC1, 0x000C26A2},
        {0x0D, 0x00000000}, {0x0F, 0x00020202}, {0x16, 0x00D43721}, {0x20, 0x00F5F6F8},
        {0x2A, 0x0050DE44}, {0x3C, 0x00A6F0F2}, {0xFF, 0x00050505},
    };
    PpuPowerOn();
    for (const Case& c : cases) EXPECT_EQ(Video.ColourTable[c.index], c.colour) << c.index;
}

TEST(Video, PresentResolvesThePaletteAtPresentation) {
    PpuPowerOn();
    VramWrite(0x3F10, {0x21});  // the backdrop, shared with $3F00
    VramWrite(0x3F01, {0x41});
    VramWrite(0x3F1B, {0x16});
    std::memset(Render.IndexFrame, 16, FramePixels);
    Render.IndexFrame[255] = 1;
    Render.IndexFrame[61184] = 27;
    Render.IndexFrame[61439] = 0;

    Video_PresentFrame();
    EXPECT_EQ(Video.RgbFrame[0], 0x0049B2F8u);
    EXPECT_EQ(Video.RgbFrame[30000], 0x0049B2F8u);
    EXPECT_EQ(Video.RgbFrame[255], 0x000C26A2u);    // top-right
    EXPECT_EQ(Video.RgbFrame[61184], 0x00D43721u);  // bottom-left
    EXPECT_EQ(Video.RgbFrame[61439], 0x0049B2F8u);

    VramWrite(0x3F01, {0x0D});
    Video_PresentFrame();
    EXPECT_EQ(Video.RgbFrame[255], 0u);
    EXPECT_EQ(Double.StretchCount, 2);
}

TEST(Video, WholeFrameIsScaledToThePictureArea) {
    struct Case {
        const char* screen;
        float scrnWidth, scrnHeight;  // GameSCRN in twips
        int width, height;
    };
    const Case cases[] = {
        {"1024 x 768", 10240.0f, static_cast<float>(11520 / 1.1), 683, 698},
        {"1920 x 1080", 19200.0f, static_cast<float>(16200 / 1.1), 1280, 982},
        {"halves go to even", 10237.5f, 9007.5f, 682, 600},
        {"halves go to even, upwards", 10252.5f, 9022.5f, 684, 602},
    };
    for (const Case& c : cases) {
        PpuPowerOn();
        Form.GameScrnWidth = c.scrnWidth;
        Form.GameScrnHeight = c.scrnHeight;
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
        EXPECT_EQ(s.bits, Video.RgbFrame);
        EXPECT_EQ(s.info, &Form.FrameBitmapInfo);
        EXPECT_EQ(s.usage, DIB_RGB_COLORS);
        EXPECT_EQ(s.rop, SRCCOPY);
    }
}
