#include "media/H264Levels.h"

#include <gtest/gtest.h>

TEST(LowestH264Level, TheLeastLevelThatHoldsThePictureAndItsRate)
{
    struct Case {
        int width, height, fps, atLeast, level;
    };
    const Case cases[] = {
        {640, 480, 25, 30, 30},   // fits the stored level
        {640, 480, 25, 41, 41},   // a higher stored level stays
        {320, 240, 25, 0, 13},    // no floor: the least that decodes 7500 macroblocks a second
        {1280, 720, 25, 30, 31},  // 3600 macroblocks need 3.1
        {1280, 720, 60, 30, 32},  // and 3.2 at 60 frames/s
        {1920, 1080, 25, 30, 40}, // 1088 lines in macroblocks: 8160
        {1920, 1080, 60, 30, 42},
        {3840, 2160, 30, 30, 51},
        {17000, 16, 25, 10, 0},   // a side longer than any level allows
        {8192, 8192, 25, 10, 0},  // more macroblocks than any level holds
    };
    for (const Case& c : cases)
        EXPECT_EQ(LowestH264Level(c.width, c.height, AVRational{c.fps, 1}, c.atLeast), c.level)
            << c.width << "x" << c.height << "@" << c.fps << " from " << c.atLeast;
}
