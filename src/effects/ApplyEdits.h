#pragma once

#include "effects/TWmRec.h"
#include "shell/TlvFilesRecord.h"

#include <QRect>
#include <QSize>

// Where an item of itemSize at `place` in a frame of fromFrame goes in a
// frame of toFrame, when the item takes itemSizeThere there: on each axis
// the spare room before the item keeps its share of the spare room, so an
// item in a corner stays in that corner and a centred item stays centred.
QRect PlaceRelative(const QRect& place, QSize fromFrame, QSize toFrame, QSize itemSizeThere);

// A watermark item moved to a frame of another size. Text grows or shrinks
// with the frame (its font and box by the smaller of the two axis ratios,
// so it keeps its shape and fits); a picture is drawn at its file's own size,
// so it keeps its size and only its place changes.
TWmRec ItemForFrame(const TWmRec& item, QSize fromFrame, QSize toFrame);

// Gives `to` the picture edits of `from`: zoom mode, crop, picture effects
// and watermark items, replacing its own. Trim, paths and duration stay.
// The frames' sizes place the crop and the items relative to each frame; an
// invalid size on either side copies them as they are.
void CopyPictureEdits(const TlvFilesRecord& from, QSize fromFrame, TlvFilesRecord& to, QSize toFrame);
