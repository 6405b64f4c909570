#pragma once

#include <QString>

// The engine reports a failed task in its own terms: the filter chain it
// could not build, an FFmpeg error code's text. These say it to the user:
// which file, and what is wrong with it, in words.

// "Cannot build the picture filters for clip.flv: the crop is larger than
// the frame (320x240)". Messages that already read well keep their words and
// gain the file's name when they lack it.
QString UserErrorText(const QString& sourceFile, const QString& engineMessage);

// The reason a crop of the given margins cannot apply to a width x height
// picture ("the crop is larger than the frame (320x240)"); empty when it can,
// or when the frame size is unknown.
QString CropFault(int top, int left, int bottom, int right, int width, int height);
