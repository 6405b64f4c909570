#pragma once

#include "media/MediaRecords.h"

class IniFile;
class QString;

// Turns the H.264 tuning values of a profile into libx264 settings: the
// keyframe interval, level, entropy coder, rate ceiling and buffer, a fixed
// quantizer and bit-exact output. A value the profile store would not have
// copied (empty, not a number, out of range) is left out. Rates and buffer
// sizes are in kbit, as the bit-rate lists are.
void ApplyH264Tuning(const IniFile& converterIni, const QString& section, TOutputOptions& out);
