#include "media/H264Levels.h"

#include <cmath>
#include <cstdint>

namespace {

struct Level {
    int idc;
    int64_t maxFrameMbs;  // macroblocks in one picture
    int64_t maxMbsPerSec; // macroblocks decoded per second
};

// Table A-1 of the H.264 standard; 1b is left out, as libx264 writes it as 1.1.
constexpr Level kLevels[] = {
    {10, 99, 1485},       {11, 396, 3000},      {12, 396, 6000},      {13, 396, 11880},
    {20, 396, 11880},     {21, 792, 19800},     {22, 1620, 20250},    {30, 1620, 40500},
    {31, 3600, 108000},   {32, 5120, 216000},   {40, 8192, 245760},   {41, 8192, 245760},
    {42, 8704, 522240},   {50, 22080, 589824},  {51, 36864, 983040},  {52, 36864, 2073600},
    {60, 139264, 4177920}, {61, 139264, 8355840}, {62, 139264, 16711680},
};

} // namespace

int LowestH264Level(int width, int height, AVRational frameRate, int atLeast)
{
    const int64_t frameMbs = int64_t((width + 15) / 16) * ((height + 15) / 16);
    const double fps = frameRate.num > 0 && frameRate.den > 0 ? double(frameRate.num) / frameRate.den : 0.0;
    const double mbsPerSec = double(frameMbs) * fps;
    for (const Level& level : kLevels) {
        if (level.idc < atLeast) continue;
        // A picture's side may not pass sqrt(8 * MaxFS) macroblocks either.
        const double side = std::sqrt(8.0 * double(level.maxFrameMbs));
        if (frameMbs <= level.maxFrameMbs && (width + 15) / 16 <= side && (height + 15) / 16 <= side &&
            mbsPerSec <= double(level.maxMbsPerSec))
            return level.idc;
    }
    return 0;
}
