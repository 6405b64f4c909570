#pragma once

#include "media/MediaRecords.h"

#include <QString>

#include <optional>

// The encoders of the formats made after the first nineteen (H.265, VP9,
// AV1). Each comes with the settings that make its output play and its speed
// usable: the tag Apple players want for H.265 in MP4, row threading for VP9,
// a fast preset for AV1.
bool IsModernVideoEncoder(const QString& encoder);
void ApplyModernVideoEncoder(const QString& encoder, TOutputOptions& out);

// Constant quality instead of a bit rate, for encoders that have it.
void ApplyConstantQuality(int crf, TOutputOptions& out);
