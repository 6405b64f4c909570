/*
 * Carries one file's picture edits over to a file whose frame has another size. CopyPictureEdits
 * copies the plain values first. It then rescales the crop in source pixels, the margins by the
 * ratio of the two preview boxes from PreviewRect, and each watermark item through ItemForFrame.
 * ItemForFrame scales a text item's font and box by the smaller axis ratio and hands each box to
 * PlaceRelative, which keeps the share of spare room before the item on each axis. A picture item
 * keeps its size and only moves.
 */
#include "effects/ApplyEdits.h"

#include "effects/WmGraphics.h"
#include "tools/CropGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest whole number; from must not be zero, which the callers keep. For example,
// 100 scaled from 1920 to 1280 is 66.67, which gives 67.
int Scaled(int value, int to, int from) { return int(std::lround(double(value) * to / from)); }

// Crops are cut in even numbers of source pixels.
int ScaledEven(int value, int to, int from) { return int(std::floor(double(value) * to / from / 2.0)) * 2; }

// Example: an item at 100 with length 200 in a 1000 frame has 800 spare before it. In a 500 frame
// where the item takes 100, there is 400 spare, so it starts at 100*400/800 = 50.
int PlaceOnAxis(int start, int length, int fromFrame, int toFrame, int lengthThere)
{
    const int spareBefore = fromFrame - length;
    // An item that fills or overflows the frame leaves no spare room to share, so its start scales
    // with the frame alone; this also keeps the division off zero.
    if (spareBefore <= 0) return Scaled(start, toFrame, fromFrame);
    return Scaled(start, toFrame - lengthThere, spareBefore);
}

} // namespace

QRect PlaceRelative(const QRect& place, QSize fromFrame, QSize toFrame, QSize itemSizeThere)
{
    const int left = PlaceOnAxis(place.left(), place.width(), fromFrame.width(), toFrame.width(), itemSizeThere.width());
    const int top = PlaceOnAxis(place.top(), place.height(), fromFrame.height(), toFrame.height(), itemSizeThere.height());
    return QRect(QPoint(left, top), itemSizeThere);
}

TWmRec ItemForFrame(const TWmRec& item, QSize fromFrame, QSize toFrame)
{
    TWmRec moved = item;
    // Equal frames leave the item untouched, and no ratio is computed.
    if (fromFrame == toFrame) return moved;
    // The smaller ratio keeps text inside both axes: 1920x1080 to 1280x1024 gives min(0.667,
    // 0.948) = 0.667.
    const double ratio = std::min(double(toFrame.width()) / fromFrame.width(),
                                  double(toFrame.height()) / fromFrame.height());

    QSize textSize(int(std::lround(item.TextWidth * ratio)), int(std::lround(item.TextHeight * ratio)));
    // A font sized in pixels reports a point size of -1 and keeps its size; only its box is
    // scaled.
    if (item.Font.pointSize() > 0) {
        // The font is never scaled below 1 point, so a tiny target frame cannot give a zero-size
        // font.
        moved.Font.setPointSize(std::max(1, int(std::lround(item.Font.pointSize() * ratio))));
        // Rounding the font may make the text a little wider than the box.
        if (!item.Text.isEmpty()) textSize = textSize.expandedTo(TextExtent(item.Text, moved.Font));
    }
    const QRect text = PlaceRelative(QRect(item.TextLeft, item.TextTop, item.TextWidth, item.TextHeight), fromFrame,
                                     toFrame, textSize);
    moved.TextLeft = text.left();
    moved.TextTop = text.top();
    moved.TextWidth = text.width();
    moved.TextHeight = text.height();

    // The same size goes into PlaceRelative as the size there, so only the picture's left and top
    // change; its width and height are not written back.
    const QSize imageSize(item.ImageWidth, item.ImageHeight);
    const QRect image = PlaceRelative(QRect(QPoint(item.ImageLeft, item.ImageTop), imageSize), fromFrame, toFrame, imageSize);
    moved.ImageLeft = image.left();
    moved.ImageTop = image.top();
    return moved;
}

void CopyPictureEdits(const TlvFilesRecord& from, QSize fromFrame, TlvFilesRecord& to, QSize toFrame)
{
    to.ZoomMode = from.ZoomMode;
    to.Brightness = from.Brightness;
    to.Contrast = from.Contrast;
    to.Saturation = from.Saturation;
    to.Exposure = from.Exposure;
    to.ProcessText = from.ProcessText;
    to.ProcessImage = from.ProcessImage;

    // An invalid or empty size on either side leaves no ratio to scale by, so crop, margins and
    // items are copied as they stand.
    const bool sized = fromFrame.isValid() && toFrame.isValid() && !fromFrame.isEmpty() && !toFrame.isEmpty();
    if (!sized || fromFrame == toFrame) {
        to.CropTop = from.CropTop;
        to.CropLeft = from.CropLeft;
        to.CropBottom = from.CropBottom;
        to.CropRight = from.CropRight;
        to.MarginUp = from.MarginUp;
        to.MarginLeft = from.MarginLeft;
        to.MarginDown = from.MarginDown;
        to.MarginRight = from.MarginRight;
        to.WaterMarks = from.WaterMarks;
        return;
    }

    const int fromW = fromFrame.width(), fromH = fromFrame.height();
    const int toW = toFrame.width(), toH = toFrame.height();
    // Vertical crops scale by the height ratio and horizontal crops by the width ratio, each
    // rounded down to even: CropTop 101 from 1080 to 720 is 67.33, which gives floor(33.67)*2 =
    // 66.
    to.CropTop = ScaledEven(from.CropTop, toH, fromH);
    to.CropBottom = ScaledEven(from.CropBottom, toH, fromH);
    to.CropLeft = ScaledEven(from.CropLeft, toW, fromW);
    to.CropRight = ScaledEven(from.CropRight, toW, fromW);
    // The crop window shows each source fitted into its preview box.
    const QRect fromPreview = PreviewRect(fromW, fromH);
    const QRect toPreview = PreviewRect(toW, toH);
    // Margins are measured in the preview box, so they scale by the ratio of the preview boxes and
    // not of the frames.
    to.MarginUp = Scaled(from.MarginUp, toPreview.height(), fromPreview.height());
    to.MarginDown = Scaled(from.MarginDown, toPreview.height(), fromPreview.height());
    to.MarginLeft = Scaled(from.MarginLeft, toPreview.width(), fromPreview.width());
    to.MarginRight = Scaled(from.MarginRight, toPreview.width(), fromPreview.width());

    // Cleared first so that the target's own items do not stay beside the moved ones.
    to.WaterMarks.clear();
    for (const TWmRec& item : from.WaterMarks) to.WaterMarks.push_back(ItemForFrame(item, fromFrame, toFrame));
}
