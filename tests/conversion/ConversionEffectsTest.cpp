// Runs of the main window's conversion with effects and watermark items,
// checked by decoding the output's pixels with the ffmpeg command line.
#include "conversion/ConversionRun.h"

#include "effects/FrameCompositing.h"
#include "effects/FrameEffects.h"
#include "effects/WmGraphics.h"
#include "media/TFFmpegVCL.h"
#include "platform/SystemFolders.h"
#include "shell/Settings.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 640, kHeight = 480; // the H.264 profile's default size: no scaling

// A picture-only clip from one of ffmpeg's generated sources, made once per program.
QString LavfiClip(const QTemporaryDir& dir, const QString& name, const QString& source, const QStringList& more = {})
{
    // The clip is made only when its file is not there yet, so tests sharing one folder reuse it;
    // a name reused with other parameters would return the old clip.
    const QString path = dir.filePath(name);
    if (QFile::exists(path)) return path;
    int code = -1;
    // ffmpeg's lavfi input renders the source expression; more carries extra arguments such as a
    // filter, and the picture is stored as FLV1 at quality 2.
    RunProgram("ffmpeg", QStringList{"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", source} + more +
                             QStringList{"-c:v", "flv1", "-q:v", "2", path},
               &code);
    // A failed ffmpeg call fails the test, but the path is still returned.
    EXPECT_EQ(code, 0);
    return path;
}

// A mid-grey clip.
QString GreyClip(const QTemporaryDir& dir, int seconds)
{
    // The duration is part of the file name, so the 2, 8 and 40 second clips are made separately.
    return LavfiClip(dir, QStringLiteral("grey%1.flv").arg(seconds),
                     QStringLiteral("color=c=0x808080:size=%1x%2:rate=25:duration=%3").arg(kWidth).arg(kHeight).arg(seconds));
}

// The output's picture at a time, as 8-bit grey, decoded by ffmpeg.
QByteArray GreyFrameAt(const QString& path, double seconds)
{
    // With -ss before -i ffmpeg seeks the input to that time, and only one frame is written to
    // stdout as 8-bit grey.
    int code = -1;
    const QByteArray out = RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-ss", QString::number(seconds), "-i", path,
                                                 "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"},
                                      &code);
    // Empty unless ffmpeg succeeded and delivered exactly one 640x480 frame.
    return code == 0 && out.size() == kWidth * kHeight ? out : QByteArray();
}

// QRect's right() and bottom() are inclusive, so the loops cover width() by height() pixels,
// matching the divisor; the buffer is read as rows of kWidth bytes.
double MeanOf(const QByteArray& grey, QRect area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) sum += uint8_t(grey[y * kWidth + x]);
    return sum / (area.width() * area.height());
}

TWmRec Box(QRect area, uint32_t color, int start, int end)
{
    // An opaque box whose text is a space: the box alone is drawn.
    TWmRec item;
    item.Kind = TWmRec::kText;
    item.Text = QStringLiteral(" ");
    item.Font = MakeItemFont(QStringLiteral("DejaVu Sans"), 12, 0);
    item.TextLeft = area.left();
    item.TextTop = area.top();
    item.TextWidth = area.width();
    item.TextHeight = area.height();
    item.TextAlpha = 255;
    item.BackOpaque = true;
    item.BackColor = color;
    item.StartTime = start;
    item.EndTime = end;
    return item;
}

// Runs the main window's conversion path: ConversionRun prepares the record, the engine converts
// it, and the run's events report the result back into the fields below.
class EffectsRun : public ::testing::Test {
protected:
    // One folder for the whole suite, so generated clips are made once and shared by its tests.
    static void SetUpTestSuite() { clips = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete clips;
        clips = nullptr;
    }

    // Each test gets a fresh output folder and settings choosing format 103, the H.264 MP4
    // profile, written before the run is created from the same converter file.
    void SetUp() override
    {
        out = env.MakeFolder("out");
        ConverterSettings settings(env.converterIni());
        settings.SetOutPutDir(out);
        settings.SetFormat(103, "H.264/MPEG-4 AVC Video (*.mp4)");
        run = std::make_unique<ConversionRun>(engine, env.converterIni(), InstalledDataFolder() + "/varnelformat.ini",
                                              env.dialogs);
        // Count the frames that pass through the hook the run installed.
        ASSERT_TRUE(engine.OnCustomHook);
        // The run's own hook is kept and called from the wrapper, so counting changes nothing it
        // does; this has to come after the run is made, since the assertion above expects the run
        // to have set a hook.
        auto installed = engine.OnCustomHook;
        engine.OnCustomHook = [this, installed](TFFmpegVCL* sender, PHookInfo info) {
            ++hookCalls;
            installed(sender, info);
        };
        // Only the last task's outcome is kept: success, output path and message.
        run->events.taskEnded = [this](int, bool ok, const QString& text, const QString& destination) {
            finished = ok;
            output = destination;
            message = text;
        };
        // Convert waits on this flag, set once the whole run is over.
        run->events.runEnded = [this] { runEnded = true; };
    }

    // Prepares the one record as row 0, starts the engine and waits up to two minutes for the run
    // to end; an empty result means preparing, waiting or converting failed.
    QString Convert(TlvFilesRecord& record)
    {
        // Prepare returns how many tasks were set up; anything but one stops here.
        if (run->Prepare({{0, record}}) != 1) return {};
        engine.StartTask(1);
        if (!WaitUntil([this] { return runEnded; }, 120000, "the end of the run")) return {};
        return finished ? output : QString();
    }

    static QTemporaryDir* clips;
    TestEnvironment env;
    QString out;
    TFFmpegVCL engine;
    std::unique_ptr<ConversionRun> run;
    // Counts each call of the hook through SetUp's wrapper.
    std::atomic<int> hookCalls{0};
    bool runEnded = false, finished = false;
    QString output, message;
};
QTemporaryDir* EffectsRun::clips = nullptr;

// The test box is 120x80 at 100,100; checks shrink it by 8 on each side so its edges stay out of
// the mean.
const QRect kBoxArea(100, 100, 120, 80);

// A record with no effects or items must convert without the hook, and the 0x808080 grey clip must
// come out near 128.
TEST_F(EffectsRun, NeutralRecordRunsNoHook)
{
    TlvFilesRecord record;
    record.SourceFile = GreyClip(*clips, 2);
    const QString result = Convert(record);
    ASSERT_FALSE(result.isEmpty());
    EXPECT_EQ(hookCalls, 0);
    EXPECT_NEAR(MeanOf(GreyFrameAt(result, 1.0), QRect(0, 0, kWidth, kHeight)), 128, 4);
}

TEST_F(EffectsRun, EffectsReachEveryFrame)
{
    TlvFilesRecord record;
    record.SourceFile = GreyClip(*clips, 2);
    record.Contrast = -100; // every byte becomes 170
    const QString result = Convert(record);
    ASSERT_FALSE(result.isEmpty());
    // Every frame, decoded small: its mean is the picture's.
    int code = -1;
    const QByteArray frames = RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-i", result, "-vf", "scale=16:12",
                                                    "-f", "rawvideo", "-pix_fmt", "gray", "-"},
                                         &code);
    ASSERT_EQ(code, 0);
    // Two seconds at 25 frames per second give 50 frames, each 16x12 bytes after the scale.
    ASSERT_EQ(frames.size(), 50 * 16 * 12);
    for (int f = 0; f < 50; ++f) {
        double sum = 0;
        for (int i = 0; i < 16 * 12; ++i) sum += uint8_t(frames[f * 16 * 12 + i]);
        EXPECT_NEAR(sum / (16 * 12), 170, 4) << "frame " << f;
    }
}

// The item spans 0 to 5; it still shows at 5.9 and is gone at 6.5, so the end value covers the
// whole of second 5.
TEST_F(EffectsRun, ItemShowsDuringItsRangeOnly)
{
    TlvFilesRecord record;
    record.SourceFile = GreyClip(*clips, 8);
    record.WaterMarks.push_back(Box(kBoxArea, 0xFFFFFF, 0, 5));
    const QString result = Convert(record);
    ASSERT_FALSE(result.isEmpty());
    for (double at : {0.0, 2.5, 5.9}) EXPECT_GT(MeanOf(GreyFrameAt(result, at), kBoxArea.adjusted(8, 8, -8, -8)), 240) << at;
    const QByteArray later = GreyFrameAt(result, 6.5);
    EXPECT_NEAR(MeanOf(later, kBoxArea.adjusted(8, 8, -8, -8)), 128, 6) << "gone in second 6";
    EXPECT_NEAR(MeanOf(GreyFrameAt(result, 2.5), QRect(400, 300, 100, 100)), 128, 6) << "elsewhere untouched";
}

// A first item with empty text must not stop the items after it from being drawn.
TEST_F(EffectsRun, ItemsAfterABlankFirstItemAreDrawn)
{
    TlvFilesRecord record;
    record.SourceFile = GreyClip(*clips, 2);
    TWmRec blank = Box(kBoxArea, 0x000000, 0, 10);
    blank.Text.clear();
    record.WaterMarks.push_back(blank);
    record.WaterMarks.push_back(Box(kBoxArea, 0xFFFFFF, 0, 10));
    const QString result = Convert(record);
    ASSERT_FALSE(result.isEmpty());
    EXPECT_GT(hookCalls, 0);
    EXPECT_GT(MeanOf(GreyFrameAt(result, 1.0), kBoxArea.adjusted(8, 8, -8, -8)), 240);
}

// Item times count from the start of the trimmed output, not of the source: the 0 to 5 item shows
// at output seconds 1 and 5.5 and is gone by 7.
TEST_F(EffectsRun, TrimmedRunCountsItemTimesFromItsStart)
{
    TlvFilesRecord record;
    record.SourceFile = GreyClip(*clips, 40);
    record.TrimStart = 30'000'000;
    record.WaterMarks.push_back(Box(kBoxArea, 0xFFFFFF, 0, 5));
    const QString result = Convert(record);
    ASSERT_FALSE(result.isEmpty());
    const QRect inner = kBoxArea.adjusted(8, 8, -8, -8);
    EXPECT_GT(MeanOf(GreyFrameAt(result, 1.0), inner), 240) << "first seconds of the output";
    EXPECT_GT(MeanOf(GreyFrameAt(result, 5.5), inner), 240);
    EXPECT_NEAR(MeanOf(GreyFrameAt(result, 7.0), inner), 128, 6);
}

// The white box spans 100..219 by 100..179 and the black one, moved by 60,40, spans 160..279 by
// 140..219. The three sample areas lie in white only, in the overlap and in black only, and the
// overlap must be black, the later item lying on top.
TEST_F(EffectsRun, LaterItemsLieOnTop)
{
    TlvFilesRecord record;
    record.SourceFile = GreyClip(*clips, 2);
    record.WaterMarks.push_back(Box(kBoxArea, 0xFFFFFF, 0, 10));
    record.WaterMarks.push_back(Box(kBoxArea.translated(60, 40), 0x000000, 0, 10));
    const QString result = Convert(record);
    ASSERT_FALSE(result.isEmpty());
    const QByteArray grey = GreyFrameAt(result, 1.0);
    EXPECT_GT(MeanOf(grey, QRect(108, 108, 40, 24)), 240) << "white alone";
    EXPECT_LT(MeanOf(grey, QRect(168, 148, 40, 24)), 12) << "black over white";
    EXPECT_LT(MeanOf(grey, QRect(236, 196, 30, 16)), 12) << "black alone";
}

// An image item whose file does not exist must not stop the conversion: the contrast and the next
// item still apply, and both the task's message and the last row status name the missing file.
TEST_F(EffectsRun, MissingPictureIsNamedAndTheRestStillDraws)
{
    TlvFilesRecord record;
    record.SourceFile = GreyClip(*clips, 2);
    record.Contrast = -100;
    TWmRec missing;
    missing.Kind = TWmRec::kImage;
    missing.ImageFile = clips->filePath("missing.bmp");
    missing.EndTime = 10;
    record.WaterMarks.push_back(missing);
    record.WaterMarks.push_back(Box(kBoxArea, 0xFFFFFF, 0, 10));
    QString lastStatus;
    run->events.rowStatus = [&lastStatus](int, const QString& text) { lastStatus = text; };
    const QString result = Convert(record);
    ASSERT_FALSE(result.isEmpty()) << "the conversion still completes";
    const QByteArray grey = GreyFrameAt(result, 1.0);
    // The contrast moves the grey more than 20 away from 128.
    EXPECT_GT(std::abs(MeanOf(grey, QRect(400, 300, 100, 100)) - 128), 20) << "the contrast is applied";
    EXPECT_GT(MeanOf(grey, QRect(108, 108, 40, 24)), 240) << "the other item is drawn";
    EXPECT_TRUE(message.contains(missing.ImageFile)) << message.toStdString();
    // The final row status starts with 100% and still names the missing file.
    EXPECT_TRUE(lastStatus.startsWith("100%") && lastStatus.contains(missing.ImageFile)) << lastStatus.toStdString();
}

// Straight through the engine into a lossless file, so that every pixel the
// hook leaves alone can be compared exactly.
// With `planned` the compositor tells the engine where it draws, as the main
// window's run does; without, the hook gets every whole frame.
QString LosslessCopy(const QString& source, const QString& target, const TlvFilesRecord& record, bool planned = false)
{
    // A fresh engine per copy, apart from any fixture, with its own compositor that returns the
    // one record for every task.
    TFFmpegVCL engine;
    ConversionCompositor compositor([&record](int) { return &record; });
    engine.OnCustomHook = [&compositor](TFFmpegVCL* sender, PHookInfo info) { compositor.CCAVCCustomHook(sender, info); };
    // Only in planned mode does the engine ask the compositor for a hook plan.
    if (planned) engine.OnHookPlan = [&compositor](TFFmpegVCL*, int task) { return compositor.PlanFor(task); };
    bool ended = false;
    // A terminate event with a negative TaskIndex marks the end; once set, ended stays true.
    engine.OnTerminate = [&ended](TFFmpegVCL*, const TTerminateInfo& info) { ended = ended || info.TaskIndex < 0; };
    TInputOptions input;
    ResetInputOptions(input);
    const int task = engine.AddTask(source, input);
    TOutputOptions options;
    ResetOutputOptions(options);
    // FFV1 keeps every pixel exactly, and audio is left out.
    options.VideoCodec = "ffv1";
    options.AudioDisabled = true;
    // Planned copies use the hook only when the record needs it; unplanned ones always do.
    options.UseFrameHook = record.NeedsFrameHook() || !planned;
    // Empty if the task could not be added or its output set, or, below, if the run does not end
    // within a minute.
    if (task < 0 || !engine.SetOutputFile(task, target, options)) return {};
    engine.StartTask(1);
    return WaitUntil([&ended] { return ended; }, 60000, "the end of the hooked conversion") ? target : QString();
}

QImage RgbFrameAt(const QString& path, double seconds, QSize size)
{
    int code = -1;
    const QByteArray out = RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-ss", QString::number(seconds), "-i", path,
                                                 "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                      &code);
    if (code != 0 || out.size() != size.width() * size.height() * 3) return {};
    // QImage pads each scanline to a multiple of four bytes, so rows are copied one by one: a
    // width of 321 gives 963 bytes of RGB per row but a longer scanline.
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(y), out.constData() + y * size.width() * 3, size_t(size.width()) * 3);
    return image;
}

// Compares a copy with a text item against one whose hook draws nothing: any pixel that differs
// must lie where the item's rendered text picture has some alpha, and more than half of those
// glyph pixels must differ.
TEST(EffectsEngine, TransparentTextBoxChangesOnlyGlyphPixels)
{
    QTemporaryDir dir;
    TlvFilesRecord plain; // the hook runs but draws nothing
    TlvFilesRecord marked;
    TWmRec item;
    item.Text = QStringLiteral("Watermark");
    item.Font = MakeItemFont(QStringLiteral("DejaVu Sans"), 18, kFontBold);
    item.FontColor = Qt::yellow;
    const QSize extent = TextExtent(item.Text, item.Font);
    item.TextWidth = extent.width();
    item.TextHeight = extent.height();
    item.TextLeft = 30;
    item.TextTop = 50;
    item.TextAlpha = 230;
    item.EndTime = 10;
    marked.WaterMarks.push_back(item);

    // A 4:4:4 source keeps a lossless copy 4:4:4, so colour is not shared
    // between neighbouring pixels.
    const QString clip = ClipPath("odd_321x241.flv");
    const QString a = LosslessCopy(clip, dir.filePath("plain.mkv"), plain);
    const QString b = LosslessCopy(clip, dir.filePath("marked.mkv"), marked);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    const QImage glyphs = RenderTextPicture(item);
    for (double at : {0.4, 1.6}) {
        const QImage before = RgbFrameAt(a, at, {321, 241});
        const QImage after = RgbFrameAt(b, at, {321, 241});
        ASSERT_FALSE(before.isNull());
        ASSERT_FALSE(after.isNull());
        int changed = 0, glyphPixels = 0;
        for (int y = 0; y < 241; ++y)
            for (int x = 0; x < 321; ++x) {
                const QPoint local(x - item.TextLeft, y - item.TextTop);
                // A pixel counts as glyph when its position, shifted by the item's left and top,
                // falls inside the rendered picture with nonzero alpha.
                const bool glyph = glyphs.rect().contains(local) && qAlpha(glyphs.pixel(local)) > 0;
                glyphPixels += glyph;
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    ++changed;
                    ASSERT_TRUE(glyph) << "pixel " << x << "," << y << " changed outside the glyphs";
                }
            }
        EXPECT_GT(changed, glyphPixels / 2) << "the text shows at " << at;
    }
}

// Every decoded frame of a file, as raw 24-bit RGB.
QByteArray RgbFrames(const QString& path)
{
    int code = -1;
    const QByteArray out =
        RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, &code);
    return code == 0 ? out : QByteArray();
}

// An item whose time lies after the clip's end makes the run use the hook,
// which then has nothing to draw: every frame must come out as it would
// without the item.
TEST(EffectsEngine, AnItemOutsideItsTimeLeavesEveryFrameAsWithoutIt)
{
    // The item spans 60 to 70, after the last of the clip's 75 frames.
    QTemporaryDir dir;
    TlvFilesRecord plain;
    TlvFilesRecord late;
    TWmRec item;
    item.Text = QStringLiteral("Later");
    item.Font = MakeItemFont(QStringLiteral("DejaVu Sans"), 18, kFontBold);
    const QSize extent = TextExtent(item.Text, item.Font);
    item.TextWidth = extent.width();
    item.TextHeight = extent.height();
    item.StartTime = 60;
    item.EndTime = 70;
    late.WaterMarks.push_back(item);
    // The item alone makes the record need the hook, so the late copy really goes through it.
    ASSERT_TRUE(late.NeedsFrameHook());

    const QString clip = ClipPath("flv1_mp3.flv");
    // Both copies run planned, as the main window does; the plain one then skips the hook.
    const QString a = LosslessCopy(clip, dir.filePath("plain.mkv"), plain, true);
    const QString b = LosslessCopy(clip, dir.filePath("late.mkv"), late, true);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    const QByteArray before = RgbFrames(a), after = RgbFrames(b);
    // 75 frames of 320x240 RGB.
    ASSERT_EQ(before.size(), 75 * 320 * 240 * 3);
    EXPECT_TRUE(before == after) << "the frames differ";
}

// Brightness and contrast alone are done before the hook in the frame's own
// YUV; decoded, the colours are those the colour pass gives to the source's.
TEST(EffectsEngine, BrightnessAndContrastInYuvGiveTheColourPassesColours)
{
    // Builds a 320x240 clip of eight bars, reads its decoded colours, and for each brightness and
    // contrast pair checks that each bar's centre in the output is within 6 of what
    // ApplyColorAdjust gives for the source colour.
    QTemporaryDir dir;
    // Eight flat bars: greys, pale and middling colours, one strong colour.
    const char* colours[] = {"0x202020", "0x808080", "0xD0D0D0", "0x3060A0",
                             "0xC09040", "0xC08060", "0x40A040", "0x6040C0"};
    QString boxes;
    // Bar i covers x from 40*i to 40*i+39; a comma joins each drawbox filter after the first.
    for (int i = 0; i < 8; ++i)
        boxes += QStringLiteral("%1drawbox=x=%2:y=0:w=40:h=240:color=%3@1:t=fill")
                     .arg(i ? "," : "")
                     .arg(i * 40)
                     .arg(colours[i]);
    const QString clip = dir.filePath("bars.flv");
    int code = -1;
    RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "color=c=black:size=320x240:rate=25:duration=1",
                          "-vf", boxes, "-c:v", "flv1", "-q:v", "2", clip},
               &code);
    ASSERT_EQ(code, 0);
    const QImage source = RgbFrameAt(clip, 0.5, {320, 240});
    ASSERT_FALSE(source.isNull());

    struct Case {
        int brightness, contrast;
    };
    // Brightness above, below and at 255, contrast above, below and at 0, in mixed pairs.
    for (const Case c : {Case{300, 15}, Case{200, -30}, Case{255, 40}, Case{330, 0}}) {
        TlvFilesRecord record;
        record.Brightness = c.brightness;
        record.Contrast = c.contrast;
        const QString name = dir.filePath(QStringLiteral("levels_%1_%2.mkv").arg(c.brightness).arg(c.contrast));
        ASSERT_FALSE(LosslessCopy(clip, name, record, true).isEmpty());
        const QImage output = RgbFrameAt(name, 0.5, {320, 240});
        ASSERT_FALSE(output.isNull());
        for (int bar = 0; bar < 8; ++bar) {
            // The middle of each bar at mid-height, away from the bar edges.
            const QPoint at(bar * 40 + 20, 120);
            const QColor in = source.pixelColor(at);
            Bitmap24 pixel(1, 1);
            // Red is packed into the low byte and blue into bits 16 to 23, and unpacked the same
            // way below.
            pixel.SetPixel(0, 0, uint32_t(in.red()) | uint32_t(in.green()) << 8 | uint32_t(in.blue()) << 16);
            ApplyColorAdjust(pixel, c.brightness, c.contrast, kNeutralSaturation);
            const uint32_t v = pixel.Pixel(0, 0);
            const QColor expected(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF));
            const QColor got = output.pixelColor(at);
            // The largest channel difference is compared, so one channel off by more than 6 fails
            // the bar.
            const int distance = std::max({std::abs(got.red() - expected.red()), std::abs(got.green() - expected.green()),
                                           std::abs(got.blue() - expected.blue())});
            EXPECT_LE(distance, 6) << c.brightness << "/" << c.contrast << " bar " << bar << ": got "
                                   << got.name().toStdString() << ", expected " << expected.name().toStdString();
        }
    }
}

// Two flat colours side by side.
QString TwoColourClip(const QTemporaryDir& dir)
{
    // The left half is 0x3060A0, and a filled box paints x 320 to 639 as 0xC09040.
    return LavfiClip(dir, QStringLiteral("two_colours.flv"),
                     QStringLiteral("color=c=0x3060A0:size=%1x%2:rate=25:duration=2").arg(kWidth).arg(kHeight),
                     {"-vf", "drawbox=x=320:y=0:w=320:h=480:color=0xC09040@1:t=fill"});
}

// The record's four values, as the watermark window's OK stores them, reach
// every pixel of the output: the source's decoded colours, adjusted by the
// routines with those values, are what the output decodes to.
TEST_F(EffectsRun, TheRecordsFourEffectValuesReachTheOutput)
{
    TlvFilesRecord record;
    record.SourceFile = TwoColourClip(*clips);
    record.Brightness = 290;
    record.Contrast = 50;
    record.Saturation = 170;
    record.Exposure = 40;
    const QImage source = RgbFrameAt(record.SourceFile, 1.0, {kWidth, kHeight});
    ASSERT_FALSE(source.isNull());
    // The expected colour: the decoded source pixel passed through ApplyColorAdjust and then
    // ApplyExposure, in that order.
    const auto adjusted = [&source](QPoint at, int brightness, int contrast, int saturation, int exposure) {
        const QColor c = source.pixelColor(at);
        Bitmap24 pixel(1, 1);
        pixel.SetPixel(0, 0, uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16);
        ApplyColorAdjust(pixel, brightness, contrast, saturation);
        ApplyExposure(pixel, float(exposure));
        const uint32_t v = pixel.Pixel(0, 0);
        return QColor(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF));
    };
    const auto distance = [](QColor a, QColor b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    // The middles of the left and right halves.
    const QPoint places[] = {{160, 240}, {480, 240}};
    // Each value on its own moves some colour well beyond the tolerance, so
    // a value left out would show.
    for (int left = 0; left < 4; ++left) {
        int furthest = 0;
        for (QPoint at : places) {
            const QColor all = adjusted(at, 290, 50, 170, 40);
            // One value at a time is set back to 255, 0, 255 or 0 while the others keep their
            // settings.
            const QColor without = adjusted(at, left == 0 ? 255 : 290, left == 1 ? 0 : 50, left == 2 ? 255 : 170,
                                            left == 3 ? 0 : 40);
            furthest = std::max(furthest, distance(all, without));
        }
        // Checks the check: unless leaving a value out moves some colour by more than 20, a run
        // that ignored that value could still pass the tolerance of 8 below.
        ASSERT_GT(furthest, 20) << "value " << left;
    }

    const QString result = Convert(record);
    ASSERT_FALSE(result.isEmpty());
    const QImage output = RgbFrameAt(result, 1.0, {kWidth, kHeight});
    ASSERT_FALSE(output.isNull());
    for (QPoint at : places) {
        const QColor expected = adjusted(at, 290, 50, 170, 40);
        // A tolerance of 8 for the full run through the window's path, against 6 in the brightness
        // and contrast test.
        EXPECT_LE(distance(output.pixelColor(at), expected), 8)
            << at.x() << ": got " << output.pixelColor(at).name().toStdString() << ", expected "
            << expected.name().toStdString();
    }
}

} // namespace
