// Whole conversions through the run controller with stored profiles, judged by
// the ffmpeg command line: every frame kept, pictures shown at the right
// shape, sound in its place, and nothing swapped without a word.
#include "conversion/ConversionRun.h"

#include "media/TFFmpegVCL.h"
#include "platform/IniFile.h"
#include "platform/SystemFolders.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/ProfileDefaults.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/parseutils.h>
#include <libavutil/rational.h>
}

namespace {

using Keys = QMap<QString, QString>;

struct Outcome {
    bool finished = false;
    QString message;
    QString status; // the row's last "Progress" text
    QString file;
};

class Acceptance : public ::testing::Test {
protected:
    // Converts `record` with format `code`, whose stored profile is the
    // format's default with `overrides` on top.
    Outcome Convert(int code, TlvFilesRecord record, const Keys& overrides = {})
    {
        const QString formatIni = InstalledDataFolder() + "/varnelformat.ini";
        {
            IniFile formats(formatIni);
            IniFile converter(env.converterIni());
            StoreFormatDefaults(formats, converter, code);
            for (auto it = overrides.begin(); it != overrides.end(); ++it)
                converter.WriteString(FormatSection(code), it.key(), it.value());
        }
        const QString out = env.MakeFolder(QStringLiteral("out%1").arg(++runs_));
        TFFmpegVCL engine;
        ConversionRun run(engine, env.converterIni(), formatIni, env.dialogs);
        run.OverrideFormatCode(code);
        run.OverrideOutputFolder(out);
        Outcome outcome;
        bool ended = false;
        run.events.rowStatus = [&](FileRowId, const QString& text) { outcome.status = text; };
        run.events.rowSkipped = [&](FileRowId, const QString& text) { outcome.message = text; };
        run.events.taskEnded = [&](FileRowId, bool ok, const QString& text, const QString& destination) {
            outcome.finished = ok;
            outcome.message = text;
            outcome.file = destination;
        };
        run.events.runEnded = [&] { ended = true; };
        if (run.Prepare({RunRow{0, record}}) != 1) return outcome;
        engine.StartTask(1);
        QElapsedTimer clock;
        clock.start();
        while (!ended && clock.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(env.dialogs.calls().empty());
        return outcome;
    }

    // A clip made by the ffmpeg command line into the test's folder.
    QString Clip(const QString& name, const QStringList& arguments)
    {
        const QString path = QDir(env.root()).filePath(name);
        int code = -1;
        RunProgram("ffmpeg", QStringList{"-v", "error", "-nostdin", "-y"} + arguments + QStringList{path}, &code);
        EXPECT_EQ(code, 0) << name.toStdString();
        return path;
    }

    static TlvFilesRecord Row(const QString& source)
    {
        TlvFilesRecord record;
        record.SourceFile = source;
        return record;
    }

    TestEnvironment env;

private:
    int runs_ = 0;
};

QJsonObject VideoOf(const QString& file)
{
    for (const QJsonValue& s : FfprobeJson(file).value("streams").toArray())
        if (s.toObject().value("codec_type").toString() == "video") return s.toObject();
    return {};
}

// One picture of a file as 8-bit grey, decoded by the ffmpeg command line.
QByteArray GreyAt(const QString& file, double seconds, int width, int height)
{
    int code = -1;
    const QByteArray out = RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-ss", QString::number(seconds), "-i", file,
                                                 "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"},
                                      &code);
    return code == 0 && out.size() == width * height ? out : QByteArray();
}

double Ratio(const QString& text)
{
    const QStringList parts = text.split(':');
    return parts.size() == 2 && parts[1].toDouble() > 0 ? parts[0].toDouble() / parts[1].toDouble() : 0;
}

double RowsMean(const QByteArray& grey, int width, int from, int to)
{
    double sum = 0;
    for (int y = from; y < to; ++y)
        for (int x = 0; x < width; ++x) sum += uint8_t(grey[y * width + x]);
    return to > from ? sum / (double(to - from) * width) : 0;
}

// Seconds into the file where its sound first comes near its loudest,
// decoded by ffmpeg; -1 for silence.
double SoundOnset(const QString& file)
{
    int code = -1;
    const QByteArray pcm = RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-i", file, "-vn", "-ac", "1", "-ar", "8000",
                                                 "-f", "s16le", "-"},
                                      &code);
    if (code != 0) return -1;
    std::vector<int> samples(size_t(pcm.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i) {
        int16_t s;
        std::memcpy(&s, pcm.constData() + 2 * i, 2);
        samples[i] = std::abs(int(s));
    }
    const int loudest = samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
    if (loudest < 100) return -1;
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] > loudest / 2) return double(i) / 8000.0;
    return -1;
}

struct FrameCase {
    int code;
    int frames;       // in the source and, at the same rate, in the output
    const char* rate; // the profile's default rate
};

class FrameCounts : public Acceptance, public ::testing::WithParamInterface<FrameCase> {};

// Every video format's default profile, fed a source at the profile's own
// rate, gives back every picture and the source's length to within a frame.
TEST_P(FrameCounts, EveryFrameInIsAFrameOut)
{
    const FrameCase& c = GetParam();
    const QString source = Clip("source.flv", {"-f", "lavfi", "-i", QString("testsrc2=size=320x240:rate=%1").arg(c.rate),
                                               "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
                                               "-frames:v", QString::number(c.frames), "-c:v", "flv1", "-q:v", "3",
                                               "-c:a", "libmp3lame", "-shortest"});
    const Outcome outcome = Convert(c.code, Row(source));
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
    AVRational rate{};
    ASSERT_EQ(av_parse_video_rate(&rate, c.rate), 0);
    const double frame = av_q2d(av_inv_q(rate));
    const QList<double> times = VideoFrameTimes(outcome.file);
    ASSERT_EQ(times.size(), c.frames);
    // The pictures follow each other on a steady clock, so the picture
    // lasts as long as the source's.
    for (int i = 1; i < times.size(); ++i) ASSERT_NEAR(times[i] - times[i - 1], frame, 0.002) << "frame " << i;
    EXPECT_NEAR(times.last() - times.first() + frame, c.frames * frame, frame);
    EXPECT_EQ(DecodeErrors(outcome.file), "");
}

const FrameCase kVideoFormats[] = {
    {0, 50, "25"},   {1, 50, "25"},   {100, 50, "25"}, {101, 50, "25"}, {102, 50, "25"},
    {103, 50, "25"}, {104, 50, "25"}, {105, 50, "25"}, {106, 50, "25"}, {107, 50, "25"},
    {108, 60, "30000/1001"},          {109, 50, "25"},
    {110, 50, "25"}, {111, 50, "25"}, {112, 50, "25"}, {113, 50, "25"}, {114, 50, "25"},
};

INSTANTIATE_TEST_SUITE_P(VideoFormats, FrameCounts, ::testing::ValuesIn(kVideoFormats),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return "Format" + std::to_string(info.param.code);
                         });

TEST(FrameCountsTable, CoversEveryVideoFormat)
{
    std::vector<int> codes;
    for (const FrameCase& c : kVideoFormats) codes.push_back(c.code);
    std::vector<int> video;
    for (int code : AllFormatCodes())
        if (code < 200) video.push_back(code);
    EXPECT_EQ(codes, video);
}

TEST_F(Acceptance, CenterZoomPadsTheSourceThenScales)
{
    const struct {
        int ws, hs;
        const char* size;
        int width, height;
    } cases[] = {
        {360, 480, "640x480", 360, 480},   // taller source, target as high
        {854, 480, "1024x768", 1024, 768}, // wider source, target larger
        {640, 480, "320x240", 320, 240},   // same shape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QString source = Clip(QString("src%1x%2.flv").arg(c.ws).arg(c.hs),
                                    {"-f", "lavfi", "-i", QString("testsrc2=size=%1x%2:rate=25:duration=1").arg(c.ws).arg(c.hs),
                                     "-c:v", "flv1", "-q:v", "3"});
        const Outcome outcome = Convert(104, Row(source), {{"paraZoom", "center"}, {"paraVideoSize", c.size}});
        ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
        const QJsonObject v = VideoOf(outcome.file);
        EXPECT_EQ(v.value("width").toInt(), c.width);
        EXPECT_EQ(v.value("height").toInt(), c.height);
        EXPECT_EQ(v.value("display_aspect_ratio").toString(), "4:3");
    }
}

TEST_F(Acceptance, LetterboxWithACropHasSquarePixels)
{
    const QString source = Clip("wide.flv", {"-f", "lavfi", "-i", "testsrc2=size=854x480:rate=25:duration=1", "-c:v", "flv1",
                                             "-q:v", "3"});
    TlvFilesRecord record = Row(source);
    record.CropLeft = record.CropRight = 100;
    const Outcome outcome = Convert(104, record, {{"paraZoom", "lbox"}, {"paraVideoSize", "320x240"}});
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
    const QJsonObject v = VideoOf(outcome.file);
    EXPECT_EQ(v.value("width").toInt(), 320);
    EXPECT_EQ(v.value("height").toInt(), 240);
    EXPECT_EQ(v.value("sample_aspect_ratio").toString(), "1:1");
}

// Disc and DV players show every frame at the device's shape; the letterbox
// is worked out on the picture as shown.
TEST_F(Acceptance, DeviceFormatsShowTheDeviceShape)
{
    const QString source = Clip("white169.flv", {"-f", "lavfi", "-i", "color=c=white:size=640x360:rate=25:duration=1",
                                                 "-c:v", "flv1", "-q:v", "2"});
    const struct {
        int code;
        const char* aspect;
        int width, height, bars; // rows of black above (and below) the picture
    } cases[] = {
        {0, "4:3", 352, 288, 36},
        {1, "16:9", 720, 576, 0},
        {108, "4:3", 720, 480, 60},
        {109, "4:3", 720, 576, 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Outcome outcome = Convert(c.code, Row(source), {{"paraZoom", "lbox"}});
        ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
        const QJsonObject v = VideoOf(outcome.file);
        ASSERT_EQ(v.value("width").toInt(), c.width);
        ASSERT_EQ(v.value("height").toInt(), c.height);
        // The devices' own pixel shapes (MPEG-1's table, DV's 10:11 and
        // 59:54) come within a few hundredths of the shape shown.
        EXPECT_NEAR(Ratio(v.value("display_aspect_ratio").toString()), Ratio(c.aspect), 0.04)
            << v.value("display_aspect_ratio").toString().toStdString();
        const QByteArray grey = GreyAt(outcome.file, 0.5, c.width, c.height);
        ASSERT_FALSE(grey.isEmpty());
        if (c.bars > 0) {
            EXPECT_LT(RowsMean(grey, c.width, 0, c.bars - 4), 40);
            EXPECT_LT(RowsMean(grey, c.width, c.height - c.bars + 4, c.height), 40);
        }
        EXPECT_GT(RowsMean(grey, c.width, c.bars + 4, c.height - c.bars - 4), 200);
    }
}

TEST_F(Acceptance, ASwappedEncoderIsReportedWithTheRow)
{
    const Outcome outcome = Convert(103, Row(ClipPath("flv1_mp3.flv")), {{"paraAudioEncoder", "nosuchcodec"}});
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("nosuchcodec") && outcome.message.contains("aac")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.status.startsWith("100%") && outcome.status.contains("nosuchcodec"))
        << outcome.status.toStdString();
}

// AVI and DV keep no start time per stream: pictures run from 0 on a steady
// clock and the sound starts where the source's sound starts.
TEST_F(Acceptance, SoundAndPictureKeepTheirPlaceInAviAndDv)
{
    const QString plain = ClipPath("flv1_mp3.flv");
    const Outcome avi = Convert(104, Row(plain));
    ASSERT_TRUE(avi.finished) << avi.message.toStdString();
    const QList<double> times = VideoFrameTimes(avi.file);
    ASSERT_EQ(times.size(), 75);
    for (int i = 0; i < times.size(); ++i) ASSERT_NEAR(times[i], i * 0.04, 0.001) << "frame " << i;

    const QString late = Clip("late.flv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-itsoffset",
                                           "0.47", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2.5",
                                           "-c:v", "flv1", "-q:v", "3", "-c:a", "libmp3lame"});
    for (int code : {104, 109}) {
        SCOPED_TRACE(code);
        const Outcome outcome = Convert(code, Row(late));
        ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
        EXPECT_NEAR(SoundOnset(outcome.file), 0.47, 0.05);
        EXPECT_EQ(DecodeErrors(outcome.file), "");
    }
}

} // namespace
