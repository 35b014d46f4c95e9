// Where the frame goes in the picture area on screens of every shape, and how
// many times the corner picture and the box grow.
#include "platform/screen_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The picture area as start-up places it: two thirds of the width, 1/1.1 of
// the height, centred (in whole pixels, as the window gets it).
FitRect AreaOf(int width, int height) {
    int w = static_cast<int>(std::nearbyint(width / 1.5));
    int h = static_cast<int>(std::nearbyint(height / 1.1));
    return {(width - w) / 2, (height - h) / 2, w, h};
}

double PixelShape(const FitRect& r) {
    return (r.Width / 256.0) / (r.Height / 240.0);
}

TEST(ScreenFit, CommonScreensUseTheWholeArea) {
    for (auto [w, h] : {std::pair{1024, 768},
                        {1280, 800},
                        {1920, 1080},
                        {1920, 1200},
                        {2560, 1440},
                        {3840, 2160},
                        {1366, 768}}) {
        FitRect area = AreaOf(w, h);
        FitRect fit = Fit_Picture(area.X, area.Y, area.Width, area.Height);
        EXPECT_EQ(fit.X, area.X) << w << "x" << h;
        EXPECT_EQ(fit.Y, area.Y) << w << "x" << h;
        EXPECT_EQ(fit.Width, area.Width) << w << "x" << h;
        EXPECT_EQ(fit.Height, area.Height) << w << "x" << h;
    }
}

TEST(ScreenFit, OddScreensKeepThePixelInBoundsCentred) {
    struct Case {
        int Width, Height;
        FitRect Want;
    } cases[] = {
        {768, 1024, {128, 46 + 201, 512, 528}},    // portrait: 1:1.1
        {3840, 1080, {640 + 625, 49, 1309, 982}},  // double wide: 5:4
        {1280, 1024, {213, 46 + 25, 853, 880}},    // 5:4 screen: 1:1.1
    };
    for (const Case& c : cases) {
        FitRect area = AreaOf(c.Width, c.Height);
        FitRect fit = Fit_Picture(area.X, area.Y, area.Width, area.Height);
        EXPECT_EQ(fit.X, c.Want.X) << c.Width << "x" << c.Height;
        EXPECT_EQ(fit.Y, c.Want.Y) << c.Width << "x" << c.Height;
        EXPECT_EQ(fit.Width, c.Want.Width) << c.Width << "x" << c.Height;
        EXPECT_EQ(fit.Height, c.Want.Height) << c.Width << "x" << c.Height;
    }
}

TEST(ScreenFit, EveryAreaGivesABoundedPixelInsideIt) {
    for (int w = 200; w <= 8000; w += 37) {
        for (int h = 200; h <= 8000; h += 41) {
            FitRect fit = Fit_Picture(10, 20, w, h);
            ASSERT_GE(fit.X, 10);
            ASSERT_GE(fit.Y, 20);
            ASSERT_LE(fit.X + fit.Width, 10 + w);
            ASSERT_LE(fit.Y + fit.Height, 20 + h);
            // Within a pixel's rounding of the bounds, and as large as they allow.
            double shape = PixelShape(fit);
            ASSERT_LE(shape, 1.25 * (1 + 1.0 / fit.Width)) << w << "x" << h;
            ASSERT_GE(shape, (1 / 1.1) * (1 - 1.0 / fit.Height)) << w << "x" << h;
            ASSERT_TRUE(fit.Width == w || fit.Height == h) << w << "x" << h;
            ASSERT_LE(std::abs((fit.X - 10) - (w - fit.Width - (fit.X - 10))), 1);
            ASSERT_LE(std::abs((fit.Y - 20) - (h - fit.Height - (fit.Y - 20))), 1);
        }
    }
}

TEST(ScreenFit, BigScreensGrowByWholeMultiples) {
    struct Case {
        int Width, Height, Times;
    } cases[] = {{1024, 768, 1},  {1920, 1080, 1}, {2560, 1440, 1}, {3840, 1080, 1},
                 {3840, 2160, 2}, {5120, 2880, 2}, {7680, 4320, 4}, {800, 600, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Fit_Multiple(c.Width, c.Height), c.Times) << c.Width << "x" << c.Height;
}

}  // namespace
