/*
 * Tests how a row's picture edits are carried to another row whose frame may have another size.
 * CopyPictureEdits keeps the target's own file, duration and trim fields and takes the zoom mode
 * and effects. It rescales the crop and the crop window's margins, and replaces the target's
 * watermark items with moved and resized copies. PlaceRelative is the rule that places a box in
 * the new frame; Edited and Other build the source and target rows, and the helpers build and read
 * items.
 */
#include "effects/ApplyEdits.h"
#include "effects/WmGraphics.h"
#include "tools/CropGeometry.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Text item in the system font at the given point size, shown from time 1 to 4; the box is passed
// in so a test can draw it tight around the words or leave it loose.
TWmRec TextItem(QRect box, int pointSize, const QString& text = {})
{
    TWmRec item;
    item.Kind = TWmRec::kText;
    item.Text = text;
    item.Font = MakeItemFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), pointSize, 0);
    item.TextLeft = box.left();
    item.TextTop = box.top();
    item.TextWidth = box.width();
    item.TextHeight = box.height();
    item.TextAlpha = 200;
    item.StartTime = 1;
    item.EndTime = 4;
    return item;
}

// Image item with a fixed file and alpha 128; its times are left at their defaults.
TWmRec ImageItem(QRect box)
{
    TWmRec item;
    item.Kind = TWmRec::kImage;
    item.ImageFile = "/pictures/logo.bmp";
    item.ImageLeft = box.left();
    item.ImageTop = box.top();
    item.ImageWidth = box.width();
    item.ImageHeight = box.height();
    item.ImageAlpha = 128;
    return item;
}

// Gather an item's separate position and size fields into one rectangle, so a box compares in a
// single check.
QRect TextBox(const TWmRec& item) { return QRect(item.TextLeft, item.TextTop, item.TextWidth, item.TextHeight); }
QRect ImageBox(const TWmRec& item) { return QRect(item.ImageLeft, item.ImageTop, item.ImageWidth, item.ImageHeight); }

// The edited file: 320x240 with a crop made in the crop window, effects and
// a caption in the top left corner and a logo in the bottom right corner.
TlvFilesRecord Edited()
{
    TlvFilesRecord record;
    record.SourceFile = "/v/edited.flv";
    record.ZoomMode = "full";
    // Margins are in Up, Left, Down, Right order; the crop is derived from them against the
    // preview size, so the stored crop and margins agree as the crop window would store them.
    const CropMargins margins{9, 24, 12, 15};
    const SourceCrop crop = SourceCropOf(margins, 320, 240, PreviewRect(320, 240).size());
    record.CropTop = crop.Top;
    record.CropLeft = crop.Left;
    record.CropBottom = crop.Bottom;
    record.CropRight = crop.Right;
    record.MarginUp = margins.Up;
    record.MarginLeft = margins.Left;
    record.MarginDown = margins.Down;
    record.MarginRight = margins.Right;
    record.Brightness = 300;
    record.Contrast = 20;
    record.Saturation = 100;
    record.Exposure = -5;
    // ProcessText is set and ProcessImage is left at its default, and the copy is expected to
    // carry both as they are, even with an image item present.
    record.ProcessText = true;
    record.WaterMarks = {TextItem(QRect(10, 10, 100, 30), 26), ImageItem(QRect(240, 180, 64, 48))};
    return record;
}

// A file that has edits of its own, which the copy replaces.
TlvFilesRecord Other()
{
    TlvFilesRecord record;
    record.SourceFile = "/v/other.flv";
    record.DestFile = "/out/other.mp4";
    record.DurationSeconds = 42;
    // The names, duration and trim belong to this row and must survive the copy; its crop of 100
    // and its two image items must be replaced.
    record.TrimStart = 5'000'000;
    record.TrimLength = 2'000'000;
    record.CropTop = 100;
    record.WaterMarks = {ImageItem(QRect(0, 0, 10, 10)), ImageItem(QRect(5, 5, 10, 10))};
    return record;
}

} // namespace

TEST(CopyPictureEdits, PlacesCropAndItemsForEachFrame)
{
    // The caption scales by the smaller of the width and height ratios and is then placed by
    // PlaceRelative. For 640x360 the scale is min(2, 1.5) = 1.5, giving 150x45 at point size 39,
    // with x = 10 / (320 - 100) of the free room 640 - 150 = 490, about 22. The logo keeps 64x48:
    // its x is 240 / (320 - 64) = 0.9375 of the room, so 0.9375 x 576 = 540, and y is 0.9375 x 312
    // = 292.5, rounded to 293.
    const struct {
        const char* name;
        QSize to;
        QRect text;     // where the caption lands
        int fontSize;
        QRect image;    // where the logo lands
    } cases[] = {
        // Same frame: everything as it was.
        {"same size", {320, 240}, {10, 10, 100, 30}, 26, {240, 180, 64, 48}},
        // Twice the frame: the caption doubles, the logo keeps its pixels and its corner.
        {"twice the size", {640, 480}, {20, 20, 200, 60}, 52, {540, 405, 64, 48}},
        // Wider shape: the caption grows by the smaller ratio (1.5) so it keeps its shape.
        {"other aspect", {640, 360}, {22, 15, 150, 45}, 39, {540, 293, 64, 48}},
        {"smaller", {160, 120}, {5, 5, 50, 15}, 13, {90, 68, 64, 48}},
    };
    const TlvFilesRecord from = Edited();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TlvFilesRecord to = Other();
        // The source frame size is passed separately from the target's, because the scale comes
        // from the two sizes and not from the rows.
        CopyPictureEdits(from, QSize(320, 240), to, c.to);

        // What belongs to the file itself stays.
        EXPECT_EQ(to.SourceFile, "/v/other.flv");
        EXPECT_EQ(to.DestFile, "/out/other.mp4");
        EXPECT_EQ(to.DurationSeconds, 42);
        EXPECT_EQ(to.TrimStart, 5'000'000);
        EXPECT_EQ(to.TrimLength, 2'000'000);
        // The picture edits come over.
        EXPECT_EQ(to.ZoomMode, "full");
        EXPECT_EQ(to.Brightness, 300);
        EXPECT_EQ(to.Contrast, 20);
        EXPECT_EQ(to.Saturation, 100);
        EXPECT_EQ(to.Exposure, -5);
        EXPECT_TRUE(to.ProcessText);
        EXPECT_FALSE(to.ProcessImage);

        // The items are the source row's, in its order; none of Other's images remain.
        ASSERT_EQ(to.WaterMarks.size(), 2u);
        const TWmRec& text = to.WaterMarks[0];
        const TWmRec& image = to.WaterMarks[1];
        EXPECT_EQ(TextBox(text), c.text);
        EXPECT_EQ(text.Font.pointSize(), c.fontSize);
        EXPECT_EQ(ImageBox(image), c.image);
        EXPECT_EQ(image.ImageFile, "/pictures/logo.bmp");
        EXPECT_EQ(text.TextAlpha, 200);
        EXPECT_EQ(image.ImageAlpha, 128);
        EXPECT_EQ(text.StartTime, 1);
        EXPECT_EQ(text.EndTime, 4);
        // Even after rounding, no item may reach past the target frame.
        const QRect frame(QPoint(0, 0), c.to);
        EXPECT_TRUE(frame.contains(TextBox(text)));
        EXPECT_TRUE(frame.contains(ImageBox(image)));

        // The crop cuts the same share of each side, in even pixels, and the
        // crop window would show the margins stored for it.
        const double sx = double(c.to.width()) / 320, sy = double(c.to.height()) / 240;
        // Each side pairs the new cut with the old one and the scale along its axis; at twice the
        // size a cut of 12, for example, should become about 24, even and within 2 pixels.
        for (auto [cut, was, scale] : {std::tuple{to.CropTop, from.CropTop, sy}, {to.CropBottom, from.CropBottom, sy},
                                       {to.CropLeft, from.CropLeft, sx}, {to.CropRight, from.CropRight, sx}}) {
            EXPECT_EQ(cut % 2, 0);
            EXPECT_LE(std::abs(cut - was * scale), 2.0) << cut << " from " << was;
        }
        // Turning the copied margins back into a crop for the new frame must land near the copied
        // crop, allowing for even rounding at both scales.
        const SourceCrop shown = SourceCropOf({to.MarginUp, to.MarginLeft, to.MarginDown, to.MarginRight}, c.to.width(),
                                              c.to.height(), PreviewRect(c.to.width(), c.to.height()).size());
        EXPECT_LE(std::abs(shown.Top - to.CropTop), 2 * sy + 2);
        EXPECT_LE(std::abs(shown.Bottom - to.CropBottom), 2 * sy + 2);
        EXPECT_LE(std::abs(shown.Left - to.CropLeft), 2 * sx + 2);
        EXPECT_LE(std::abs(shown.Right - to.CropRight), 2 * sx + 2);
    }
}

TEST(CopyPictureEdits, SameSizeCopiesEverythingExactly)
{
    // At the same size nothing is rounded, so crop, margins and font must match exactly.
    const TlvFilesRecord from = Edited();
    TlvFilesRecord to = Other();
    CopyPictureEdits(from, QSize(320, 240), to, QSize(320, 240));
    EXPECT_EQ(to.CropTop, from.CropTop);
    EXPECT_EQ(to.CropLeft, from.CropLeft);
    EXPECT_EQ(to.CropBottom, from.CropBottom);
    EXPECT_EQ(to.CropRight, from.CropRight);
    EXPECT_EQ(to.MarginUp, from.MarginUp);
    EXPECT_EQ(to.MarginLeft, from.MarginLeft);
    EXPECT_EQ(to.MarginDown, from.MarginDown);
    EXPECT_EQ(to.MarginRight, from.MarginRight);
    EXPECT_EQ(to.WaterMarks[0].Font, from.WaterMarks[0].Font);
}

TEST(CopyPictureEdits, NoItemsLeavesNoItems)
{
    // A source without items clears the target's items and its crop of 100, while effects such as
    // brightness still come over.
    TlvFilesRecord from;
    from.Brightness = 280;
    TlvFilesRecord to = Other();
    CopyPictureEdits(from, QSize(320, 240), to, QSize(640, 360));
    EXPECT_TRUE(to.WaterMarks.empty());
    EXPECT_EQ(to.CropTop, 0);
    EXPECT_EQ(to.Brightness, 280);
    EXPECT_FALSE(to.HasCrop());
}

TEST(CopyPictureEdits, ScaledTextKeepsRoomForItsLetters)
{
    TlvFilesRecord from;
    // A box drawn tight around the words.
    TWmRec item = TextItem({}, 20, "Varnel Summer 2026");
    const QSize extent = TextExtent(item.Text, item.Font);
    item.TextWidth = extent.width();
    item.TextHeight = extent.height();
    from.WaterMarks = {item};
    for (const QSize to : {QSize(480, 360), QSize(200, 150), QSize(1280, 720)}) {
        TlvFilesRecord copy;
        CopyPictureEdits(from, QSize(320, 240), copy, to);
        const TWmRec& moved = copy.WaterMarks.front();
        const QSize needed = TextExtent(moved.Text, moved.Font);
        EXPECT_GE(moved.TextWidth, needed.width()) << to.width();
        EXPECT_GE(moved.TextHeight, needed.height()) << to.width();
    }
}

TEST(PlaceRelative, KeepsCornersAndCentres)
{
    // PlaceRelative keeps an item's offset as a share of the free room, which is the frame minus
    // the item. In the last case y = 10 / (100 - 20) = 0.125, and 0.125 x (300 - 40) = 32.5 rounds
    // to 33; with no free room across, x stays 0.
    const QSize from(100, 100), to(200, 300);
    // Top left corner, bottom right corner, centre, and an item as wide as the frame.
    EXPECT_EQ(PlaceRelative({0, 0, 20, 20}, from, to, {20, 20}), QRect(0, 0, 20, 20));
    EXPECT_EQ(PlaceRelative({80, 80, 20, 20}, from, to, {20, 20}), QRect(180, 280, 20, 20));
    EXPECT_EQ(PlaceRelative({40, 40, 20, 20}, from, to, {40, 40}), QRect(80, 130, 40, 40));
    EXPECT_EQ(PlaceRelative({0, 10, 100, 20}, from, to, {200, 40}), QRect(0, 33, 200, 40));
}

TEST(CopyPictureEdits, UnknownFrameSizeCopiesAsItIs)
{
    const TlvFilesRecord from = Edited();
    TlvFilesRecord to = Other();
    // An empty QSize target leaves the frame unknown, and the boxes and crop are copied unscaled.
    CopyPictureEdits(from, QSize(320, 240), to, QSize());
    EXPECT_EQ(TextBox(to.WaterMarks[0]), TextBox(from.WaterMarks[0]));
    EXPECT_EQ(to.CropLeft, from.CropLeft);
}
