/*
 * Tests the drawing of watermark items and colour effects onto Bitmap24 frames. ItemVisibleAt
 * decides by whole seconds whether an item shows at a timestamp in microseconds. CompositeFrame
 * runs the effects and then blends the visible items in list order. CompositeAreas lists the
 * rectangles of a frame that compositing touches. ConversionCompositor does the same work from the
 * converter's per-frame hook: it looks up each task's record, keeps rendered items per task until
 * Reset, and through PlanFor can send brightness and contrast to a prefilter.
 */
#include "effects/BlendBitmap.h"
#include "effects/FrameCompositing.h"
#include "effects/FrameEffects.h"
#include "effects/WmGraphics.h"
#include "media/FFmpegException.h"
#include "shell/TlvFilesRecord.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

Bitmap24 Filled(int width, int height, uint32_t color)
{
    Bitmap24 bitmap(width, height);
    bitmap.FillRect(0, 0, width, height, color);
    return bitmap;
}

// The low byte is x times 3 and the second byte is y times 5, under a constant third byte.
// Neighbouring pixels then differ, so a stray write shows. For example, pixel (10,4) is 0x40141E.
Bitmap24 Gradient(int width, int height)
{
    Bitmap24 frame(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) frame.SetPixel(x, y, uint32_t((x * 3) & 0xFF) | uint32_t((y * 5) & 0xFF) << 8 | 0x400000);
    return frame;
}

// The box size comes from TextExtent for this text and font, so the box fits the text exactly.
// BackColor matters only when opaque is true. EndTime 100 keeps the item visible at every
// timestamp these tests use.
TWmRec TextItem(const QString& text, int left, int top, int alpha, bool opaque = false)
{
    TWmRec item;
    item.Kind = TWmRec::kText;
    item.Text = text;
    item.Font = MakeItemFont(QStringLiteral("DejaVu Sans"), 20, kFontBold);
    item.FontColor = Qt::white;
    const QSize size = TextExtent(text, item.Font);
    item.TextWidth = size.width();
    item.TextHeight = size.height();
    item.TextLeft = left;
    item.TextTop = top;
    item.TextAlpha = alpha;
    item.BackOpaque = opaque;
    item.BackColor = 0x0000FF; // red
    item.EndTime = 100;
    return item;
}

TWmRec ImageItem(const QString& path, int left, int top, int alpha)
{
    TWmRec item;
    item.Kind = TWmRec::kImage;
    item.ImageFile = path;
    item.ImageLeft = left;
    item.ImageTop = top;
    item.ImageAlpha = alpha;
    item.EndTime = 100;
    return item;
}

// QImage::save picks the file format from the suffix, so ".bmp" and ".png" names give different
// formats. A failed save is recorded, but the path is still returned.
QString SavePicture(const QTemporaryDir& dir, const QString& name, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(color);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// Each call starts with an empty overlay map. Nothing rendered in one call is reused by the next,
// so changing an item between calls takes effect.
void Composite(Bitmap24& frame, int64_t pts, const TlvFilesRecord& record)
{
    std::map<int, ItemOverlay> overlays;
    CompositeFrame(frame, pts, record, overlays);
}

} // namespace

TEST(ItemVisibleAt, WholeSecondsBothBoundsInclusive)
{
    struct Case {
        int start, end;
        int64_t pts;
        bool visible;
    };
    // Both bounds are whole seconds and inclusive. Second 5 covers 5'000'000 through 5'999'999, so
    // end 5 shows at 5'999'999 but not at 6'000'000. A start after the end, as in 3..2, shows at
    // no timestamp.
    const Case cases[] = {
        {0, 59, 59'999'999, true},   {60, 100, 59'999'999, false}, {60, 100, 60'000'000, true},
        {0, 5, 5'999'999, true},     {0, 5, 6'000'000, false},     {3, 2, 2'500'000, false},
        {3, 2, 3'000'000, false},    {0, 0, 0, true},              {1, 4, 999'999, false},
    };
    for (const Case& c : cases) {
        TWmRec item;
        item.StartTime = c.start;
        item.EndTime = c.end;
        EXPECT_EQ(ItemVisibleAt(item, c.pts), c.visible) << c.start << ".." << c.end << " at " << c.pts;
    }
}

TEST(CompositeFrame, TransparentBoxChangesOnlyGlyphPixels)
{
    TlvFilesRecord record;
    record.WaterMarks.push_back(TextItem(QStringLiteral("Varnel Ag"), 12, 9, 200));
    const TWmRec& item = record.WaterMarks[0];
    const QImage glyphs = RenderTextPicture(item);

    Bitmap24 frame = Gradient(200, 80);
    const Bitmap24 before = frame;
    Composite(frame, 1'000'000, record);

    int changed = 0;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            // The rendered text picture sits at TextLeft, TextTop. Shifting by that offset tells
            // whether a frame pixel falls on a glyph pixel with any coverage.
            const QPoint local(x - item.TextLeft, y - item.TextTop);
            const bool glyph = glyphs.rect().contains(local) && qAlpha(glyphs.pixel(local)) > 0;
            if (!glyph) {
                ASSERT_EQ(frame.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
            }
            if (frame.Pixel(x, y) != before.Pixel(x, y)) ++changed;
        }
    // Without this floor, a text drawing nothing would also pass the check above.
    EXPECT_GT(changed, 50) << "the text shows";
}

TEST(CompositeFrame, OpacityOfTextItems)
{
    TlvFilesRecord record;
    record.WaterMarks.push_back(TextItem(QStringLiteral("I"), 0, 0, 0));
    Bitmap24 frame = Filled(40, 40, 0);
    // With opacity 0, even a white glyph leaves the black frame unchanged.
    Composite(frame, 0, record);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(frame.Pixel(x, y), 0u) << "opacity 0 draws nothing";

    // Fully covered pixels of a white glyph over black at opacity 255 become 254.
    record.WaterMarks[0] = TextItem(QStringLiteral("IIII"), 0, 0, 255);
    const QImage glyphs = RenderTextPicture(record.WaterMarks[0]);
    // The frame is still all black here, because the opacity 0 pass above changed nothing.
    Composite(frame, 0, record);
    int solid = 0;
    for (int y = 0; y < glyphs.height(); ++y) {
        for (int x = 0; x < glyphs.width(); ++x) {
            if (qAlpha(glyphs.pixel(x, y)) == 255) {
                EXPECT_EQ(frame.Pixel(x, y), 0xFEFEFEu);
                ++solid;
            }
        }
    }
    EXPECT_GT(solid, 0);
}

TEST(CompositeFrame, OpaqueBoxCoversItsRectangleAndIsCutAtTheEdges)
{
    TlvFilesRecord record;
    // Left -5 puts frame column 0 on the box's sixth column. Top 30 in a 40-pixel-high frame cuts
    // the box off at the bottom edge.
    TWmRec item = TextItem(QStringLiteral("Box"), -5, 30, 255, true);
    record.WaterMarks.push_back(item);
    Bitmap24 frame = Filled(60, 40, 0);
    Composite(frame, 0, record);
    // Corner of the box, away from the glyphs: red 255 over black gives 254.
    EXPECT_EQ(frame.Pixel(0, 30), 0x0000FEu);
    EXPECT_EQ(frame.Pixel(0, 29), 0u);
    // Column TextWidth - 5 is the first column past the box, because the box starts 5 pixels left
    // of the frame.
    EXPECT_EQ(frame.Pixel(item.TextWidth - 5, 30), 0u) << "right of the box";
}

TEST(CompositeFrame, ItemsFarOutsideTheFrameDrawNothing)
{
    QTemporaryDir dir;
    const QString picture = SavePicture(dir, "p.bmp", QSize(8, 6), Qt::white);
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    // These extremes make left plus width or top plus height fall outside the int range. An item
    // there must still draw nothing and must not wrap into the frame.
    const QPoint places[] = {{kMin, kMin}, {kMax, kMax}, {kMin, 0}, {0, kMin}, {kMax, 0}, {kMin + 1, kMax - 1}};
    for (QPoint at : places) {
        const TWmRec items[] = {TextItem(QStringLiteral("Far"), at.x(), at.y(), 255),
                                TextItem(QStringLiteral("Far"), at.x(), at.y(), 255, true),
                                ImageItem(picture, at.x(), at.y(), 255)};
        for (const TWmRec& item : items) {
            TlvFilesRecord record;
            record.WaterMarks.push_back(item);
            const Bitmap24 before = Gradient(40, 30);
            Bitmap24 frame = before;
            Composite(frame, 0, record);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(frame.Pixel(x, y), before.Pixel(x, y)) << "item at " << at.x() << "," << at.y();
        }
    }
}

TEST(CompositeFrame, LaterItemsBlendOverEarlierOnes)
{
    QTemporaryDir dir;
    TlvFilesRecord record;
    record.WaterMarks.push_back(ImageItem(SavePicture(dir, "red.bmp", {10, 10}, Qt::red), 0, 0, 255));
    // The second picture overlaps the first on pixels 5 to 9 and is saved in another format, so
    // both readers are used.
    record.WaterMarks.push_back(ImageItem(SavePicture(dir, "blue.png", {10, 10}, Qt::blue), 5, 5, 128));
    Bitmap24 frame = Filled(20, 20, 0);
    Composite(frame, 0, record);
    EXPECT_EQ(frame.Pixel(2, 2), 0x0000FEu) << "red alone";
    // Blue at 128 over the red already there: red (128 * 254) >> 8, blue (128 * 255) >> 8.
    EXPECT_EQ(frame.Pixel(7, 7), 0x7F007Fu);
    // Pixel (12,12) lies outside the red picture, so only the half-opaque blue covers it.
    EXPECT_EQ(frame.Pixel(12, 12), 0x7F0000u) << "blue over black";
}

TEST(CompositeFrame, HiddenAndEmptyItemsDrawNothing)
{
    TlvFilesRecord record;
    TWmRec later = TextItem(QStringLiteral("Later"), 0, 0, 255, true);
    later.StartTime = 6;
    record.WaterMarks.push_back(later);
    // An empty text with a non-empty opaque box, and an image item with no file, must both draw
    // nothing.
    TWmRec blank = TextItem(QString(), 0, 0, 255, true);
    blank.TextWidth = blank.TextHeight = 20;
    record.WaterMarks.push_back(blank);
    record.WaterMarks.push_back(ImageItem(QString(), 0, 0, 255));
    Bitmap24 frame = Filled(50, 30, 0x123456);
    // At 5'999'999 the first item is still hidden, since its start second 6 begins at 6'000'000.
    Composite(frame, 5'999'999, record);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(frame.Pixel(x, y), 0x123456u);
    Composite(frame, 6'000'000, record);
    EXPECT_NE(frame.Pixel(1, 1), 0x123456u) << "shown from second 6";
}

TEST(CompositeFrame, EffectsRunBeforeItemsAndOnlyThoseOffNeutral)
{
    TlvFilesRecord record;
    // Only exposure is off neutral, so the result must equal ApplyExposure alone, with no other
    // colour pass run.
    record.Exposure = 100;
    Bitmap24 frame = Filled(4, 4, 0x806040);
    Bitmap24 exposureOnly = frame;
    ApplyExposure(exposureOnly, 100.0f);
    Composite(frame, 0, record);
    EXPECT_EQ(frame.Pixel(1, 1), exposureOnly.Pixel(1, 1)) << "no colour pass at brightness 255";

    record.Exposure = 0;
    record.Contrast = -100; // every byte 170
    QTemporaryDir dir;
    record.WaterMarks.push_back(ImageItem(SavePicture(dir, "white.bmp", {2, 2}, Qt::white), 0, 0, 128));
    Composite(frame, 0, record);
    // Pixel (3,3) lies outside the 2x2 picture, so it shows the contrast result alone.
    EXPECT_EQ(frame.Pixel(3, 3), 0xAAAAAAu);
    EXPECT_EQ(frame.Pixel(0, 0), 0xD4D4D4u) << "(128 * 170 + 128 * 255) >> 8: drawn after the effects";
}

TEST(ConversionCompositor, OverlaysAreKeptPerTaskUntilReset)
{
    QTemporaryDir dir;
    const QString picture = SavePicture(dir, "mark.bmp", {4, 4}, Qt::white);
    TlvFilesRecord record;
    record.WaterMarks.push_back(ImageItem(picture, 0, 0, 255));
    // The lookup returns the record for task 0 and nullptr for any other task. The hook must leave
    // frames of tasks without a record untouched.
    ConversionCompositor compositor([&](int task) { return task == 0 ? &record : nullptr; });

    // Each call builds a black 8x8 frame, runs the hook for the given task at timestamp 0 and
    // returns pixel (1,1).
    auto hook = [&](int task) {
        Bitmap24 frame = Filled(8, 8, 0);
        THookInfo info;
        info.TaskIndex = task;
        info.Bitmap = &frame;
        info.PTS = 0;
        compositor.CCAVCCustomHook(nullptr, &info);
        return frame.Pixel(1, 1);
    };
    EXPECT_EQ(hook(0), 0xFEFEFEu);
    EXPECT_EQ(hook(1), 0u) << "a task without a record is left alone";

    // The picture is read once per task, not per frame.
    SavePicture(dir, "mark.bmp", {4, 4}, Qt::black);
    EXPECT_EQ(hook(0), 0xFEFEFEu);
    // Reset drops the kept pictures, so the next frame reads the black file, and black over black
    // leaves 0.
    compositor.Reset();
    EXPECT_EQ(hook(0), 0u);
    // After Detach the hook draws nothing, even with a new white picture in the record.
    compositor.Detach();
    record.WaterMarks[0] = ImageItem(SavePicture(dir, "white.bmp", {4, 4}, Qt::white), 0, 0, 255);
    EXPECT_EQ(hook(0), 0u) << "detached";
}

TEST(ConversionCompositor, UnreadablePictureIsSkippedAndTheRestDraws)
{
    TlvFilesRecord record;
    // Brightness 0 darkens the frame. A pixel below 0x80 afterwards proves the effects still ran
    // while the missing picture was skipped.
    record.Brightness = 0;
    record.WaterMarks.push_back(ImageItem(QStringLiteral("/nonexistent/mark.bmp"), 0, 0, 255));
    EXPECT_EQ(UnreadablePictures(record), QStringList{"The picture /nonexistent/mark.bmp does not exist."});
    ConversionCompositor compositor([&](int) { return &record; });
    // Two frames run in turn, so skipping the picture must repeat without throwing.
    for (int n = 0; n < 2; ++n) {
        Bitmap24 frame = Filled(8, 8, 0x808080);
        THookInfo info;
        info.TaskIndex = 0;
        info.Bitmap = &frame;
        // The run named the picture when it started; every frame still
        // gets the effects.
        EXPECT_NO_THROW(compositor.CCAVCCustomHook(nullptr, &info));
        EXPECT_TRUE(info.Update);
        // ScanLine(4) is row 4, and the offset 4 * 3 selects the first of the three bytes of pixel
        // (4,4).
        EXPECT_LT(frame.ScanLine(4)[4 * 3], 0x80) << "frame " << n;
    }
}

// The plan's areas cover every pixel compositing changes, so a frame drawn
// piece by piece through them equals one drawn whole.
TEST(CompositeAreas, DrawingEachAreaAloneEqualsDrawingTheWholeFrame)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::vector<TWmRec> items;
        size_t areas;
    };
    // The expected counts show that overlapping boxes merge into one area. So do pictures two
    // pixels apart, which span columns 0 to 9 and 12 to 21. Items cut by the frame edges keep
    // their own areas, and items wholly outside give none.
    const std::vector<Case> cases = {
        {"far apart", {TextItem("A", 5, 5, 255, true), TextItem("Bq", 140, 50, 200)}, 2},
        {"overlapping", {TextItem("Over", 10, 10, 180), TextItem("lap", 30, 20, 255, true)}, 1},
        {"two pixels apart", {ImageItem(SavePicture(dir, "a.bmp", {10, 10}, Qt::red), 0, 0, 255),
                              ImageItem(SavePicture(dir, "b.bmp", {10, 10}, Qt::blue), 12, 0, 255)}, 1},
        {"cut by the edges", {TextItem("Edge", -20, -8, 255, true), TextItem("Edge", 180, 70, 255, true)}, 2},
        {"outside", {TextItem("Out", 400, 10, 255, true), TextItem("Out", -300, 10, 255, true)}, 0},
    };
    for (const Case& c : cases) {
        TlvFilesRecord record;
        record.WaterMarks = c.items;
        // The whole frame and the pieces share one overlay map, so both draw the same rendered
        // items.
        std::map<int, ItemOverlay> overlays;
        const std::vector<QRect> areas = CompositeAreas(1'000'000, 200, 80, record, overlays);
        EXPECT_EQ(areas.size(), c.areas) << c.name;

        Bitmap24 whole = Gradient(200, 80);
        CompositeFrame(whole, 1'000'000, record, overlays);
        Bitmap24 pieces = Gradient(200, 80);
        for (const QRect& area : areas) {
            // Each area is copied into its own bitmap at 3 bytes per pixel, composited, and copied
            // back. Passing the area's top-left corner places the items correctly relative to the
            // piece.
            Bitmap24 part(area.width(), area.height());
            for (int y = 0; y < area.height(); ++y)
                std::memcpy(part.ScanLine(y), pieces.ScanLine(area.y() + y) + area.x() * 3, size_t(area.width()) * 3);
            CompositeFrame(part, 1'000'000, record, overlays, area.topLeft());
            for (int y = 0; y < area.height(); ++y)
                std::memcpy(pieces.ScanLine(area.y() + y) + area.x() * 3, part.ScanLine(y), size_t(area.width()) * 3);
        }
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x) ASSERT_EQ(pieces.Pixel(x, y), whole.Pixel(x, y)) << c.name << " " << x << "," << y;
    }
}

TEST(CompositeAreas, EffectsCoverTheFrameUnlessDoneElsewhereAndHiddenItemsNothing)
{
    TlvFilesRecord record;
    TWmRec later = TextItem(QStringLiteral("Later"), 10, 10, 255, true);
    later.StartTime = 6;
    record.WaterMarks.push_back(later);
    std::map<int, ItemOverlay> overlays;
    // The only item is hidden until second 6 and the effects are neutral, so there is nothing to
    // draw.
    EXPECT_TRUE(CompositeAreas(5'999'999, 64, 48, record, overlays).empty());
    EXPECT_EQ(CompositeAreas(6'000'000, 64, 48, record, overlays).size(), 1u);
    record.Brightness = 300;
    // Brightness 300 is off neutral, so the effects make the whole frame one area.
    EXPECT_EQ(CompositeAreas(0, 64, 48, record, overlays), std::vector<QRect>{QRect(0, 0, 64, 48)});
    // With false, the effects are left out of the areas, and the hidden item adds none.
    EXPECT_TRUE(CompositeAreas(0, 64, 48, record, overlays, false).empty()) << "effects left to a filter";
}

// Brightness and contrast alone go to the plan's filter, and the hook then
// leaves them out; saturation or exposure keep the whole colour pass in the hook.
TEST(ConversionCompositor, PlanSendsLevelsAloneToTheFilter)
{
    TlvFilesRecord record;
    ConversionCompositor compositor([&](int) { return &record; });
    const auto hooked = [&] {
        Bitmap24 frame = Filled(4, 4, 0x806040);
        THookInfo info;
        info.TaskIndex = 0;
        info.Bitmap = &frame;
        compositor.CCAVCCustomHook(nullptr, &info);
        return frame.Pixel(1, 1);
    };
    record.Contrast = -100;
    // With only contrast off neutral, the plan's prefilter is a lutyuv filter. There are no items,
    // so its areas are empty and the hook leaves the frame as it was.
    HookPlan plan = compositor.PlanFor(0);
    EXPECT_NE(plan.prefilter.find("lutyuv"), std::string::npos);
    ASSERT_TRUE(plan.areas);
    EXPECT_TRUE(plan.areas(0, 64, 48).empty());
    EXPECT_EQ(hooked(), 0x806040u) << "the filter did the effects";

    // Saturation needs the hook's colour pass, so there is no prefilter, and the areas cover the
    // whole 64x48 frame.
    record.Saturation = 100;
    plan = compositor.PlanFor(0);
    EXPECT_TRUE(plan.prefilter.empty());
    EXPECT_EQ(plan.areas(0, 64, 48).size(), 1u);
    EXPECT_NE(hooked(), 0x806040u) << "the hook does the effects";
}
