#include "render/dpi_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(DpiScale, MeasuresFollowTheDpiRoundedToTheNearestPixel) {
    const struct {
        int32_t measure;
        int32_t dpi;
        int32_t scaled;
    } cases[] = {
        {12, 96, 12},  {14, 96, 14},  {2, 96, 2},    {32, 96, 32},
        {12, 120, 15}, {14, 120, 18},  // 17.5 rounds up
        {2, 120, 3},   {32, 120, 40},  {12, 144, 18}, {14, 144, 21}, {2, 144, 3}, {32, 144, 48},
        {12, 192, 24}, {14, 192, 28}, {2, 192, 4},   {32, 192, 64}, {0, 144, 0}, {1, 72, 1},
        {12, 0, 12},  // no DPI known: the 96-DPI measure
        {12, -5, 12},
    };
    for (const auto& c : cases) EXPECT_EQ(ScaleForDpi(c.measure, c.dpi), c.scaled) << c.measure << " at " << c.dpi;
}

TEST(DpiScale, DialogAsksForTheBitmapFacesSizeAwayFrom96Dpi) {
    EXPECT_EQ(DialogPointSizeForDpi(96, 4), 4);  // the bitmap face turns 4 points into 8 itself
    EXPECT_EQ(DialogPointSizeForDpi(0, 4), 4);
    for (const int32_t dpi : {72, 120, 144, 168, 192, 288}) EXPECT_EQ(DialogPointSizeForDpi(dpi, 4), 8) << dpi;
    EXPECT_EQ(DialogPointSizeForDpi(144, 9), 9);  // a size the face honours anyway stays
}

}  // namespace
