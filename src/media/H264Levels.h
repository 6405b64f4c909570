#pragma once

extern "C" {
#include <libavutil/rational.h>
}

// The lowest H.264 level, numbered as the standard does (30 for 3.0), that is
// at least `atLeast` and holds a width x height picture at the given frame
// rate; 0 when even the highest level cannot.
int LowestH264Level(int width, int height, AVRational frameRate, int atLeast);
