// The formats added after the first nineteen, run through the whole chain
// (profile defaults, option builder, engine) on clips of every shape.
#include "conversion/ConversionRun.h"

#include "media/TFFmpegVCL.h"
#include "platform/SystemFolders.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

QJsonObject StreamOf(const QJsonObject& probe, const QString& type)
{
    for (const QJsonValue& s : probe.value("streams").toArray())
        if (s.toObject().value("codec_type").toString() == type) return s.toObject();
    return {};
}

// Width over height as shown: the stored size times the sample aspect ratio.
double DisplayRatio(const QJsonObject& video)
{
    double ratio = video.value("width").toDouble() / video.value("height").toDouble();
    const QStringList sar = video.value("sample_aspect_ratio").toString().split(':');
    if (sar.size() == 2 && sar[0].toDouble() > 0 && sar[1].toDouble() > 0) ratio *= sar[0].toDouble() / sar[1].toDouble();
    return ratio;
}

struct Outcome {
    bool finished = false;
    QString message;
    QString file;
};

// Converts one row with the format's default profile.
Outcome ConvertRow(TestEnvironment& env, int code, TlvFilesRecord& record)
{
    const QString out = env.MakeFolder("out");
    TFFmpegVCL engine;
    ConversionRun run(engine, env.converterIni(), InstalledDataFolder() + "/varnelformat.ini", env.dialogs);
    run.OverrideFormatCode(code);
    run.OverrideOutputFolder(out);
    Outcome outcome;
    bool ended = false;
    run.events.taskEnded = [&](int, bool ok, const QString& text, const QString&) {
        outcome.finished = ok, outcome.message = text;
    };
    run.events.runEnded = [&] { ended = true; };
    if (run.Prepare({RunRow{0, record}}) != 1) return outcome;
    outcome.file = run.DestinationOfTask(0);
    engine.StartTask(1);
    EXPECT_TRUE(WaitUntil([&ended] { return ended; }, 240000, "the end of the run"));
    return outcome;
}

struct ShapeCase {
    int code;
    const char* clip;
    double ratio; // the source's shown width over height; 0 for a clip without picture
    bool audio;   // the clip has sound
};

// 16:9, 4:3 (in the catalogue test), an odd size, sound only, picture only.
const ShapeCase kShapes[] = {
    {112, "h264_aac.flv", 16.0 / 9, true},  {112, "odd_321x241.flv", 321.0 / 241, false},
    {112, "audio_only.flv", 0, true},       {112, "video_only.flv", 4.0 / 3, false},
    {113, "h264_aac.flv", 16.0 / 9, true},  {113, "odd_321x241.flv", 321.0 / 241, false},
    {113, "audio_only.flv", 0, true},       {113, "video_only.flv", 4.0 / 3, false},
    {114, "h264_aac.flv", 16.0 / 9, true},  {114, "odd_321x241.flv", 321.0 / 241, false},
    {114, "audio_only.flv", 0, true},       {114, "video_only.flv", 4.0 / 3, false},
    {208, "h264_aac.flv", 0, true},         {209, "h264_aac.flv", 0, true},
};

class NewFormatShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(NewFormatShapes, DefaultProfileKeepsThePicturesShapeAndDecodesCleanly)
{
    const ShapeCase& c = GetParam();
    TestEnvironment env;
    TlvFilesRecord record;
    record.SourceFile = ClipPath(c.clip);
    const Outcome outcome = ConvertRow(env, c.code, record);
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
    EXPECT_TRUE(env.dialogs.calls().empty()) << "the default profile asks nothing";
    const QJsonObject probe = FfprobeJson(outcome.file);
    const QJsonObject video = StreamOf(probe, "video");
    if (c.ratio > 0) {
        ASSERT_FALSE(video.isEmpty());
        // H.265 in MP4 carries the tag Apple's players look for.
        if (c.code == 112) {
            EXPECT_EQ(video.value("codec_tag_string").toString(), "hvc1");
        }
        // An odd size loses at most its last column and row.
        EXPECT_NEAR(DisplayRatio(video), c.ratio, 0.01);
    } else {
        EXPECT_TRUE(video.isEmpty());
    }
    EXPECT_EQ(!StreamOf(probe, "audio").isEmpty(), c.audio);
    EXPECT_EQ(DecodeErrors(outcome.file), QString());
}

INSTANTIATE_TEST_SUITE_P(Shapes, NewFormatShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                             QString clip = QString(info.param.clip).section('.', 0, 0);
                             return "Format" + std::to_string(info.param.code) + "_" + clip.toStdString();
                         });

// A copy format on a cropped row converts with the H.264 profile instead and
// says so; the crop is applied.
TEST(StreamCopyRows, CroppedRowIsReencodedWithTheH264Profile)
{
    TestEnvironment env;
    TlvFilesRecord record;
    record.SourceFile = ClipPath("h264_aac.flv");
    record.CropLeft = record.CropRight = 80; // 640x360 becomes 480x360, 4:3
    const Outcome outcome = ConvertRow(env, 110, record);
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("\"H.264/MPEG-4 AVC Video (*.mp4)\"")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.file.endsWith(".mp4"));
    const QJsonObject video = StreamOf(FfprobeJson(outcome.file), "video");
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    // The H.264 profile's 640x480 frame; copied packets would still be 640x360.
    EXPECT_EQ(video.value("height").toInt(), 480);
    EXPECT_EQ(DecodeErrors(outcome.file), QString());
}

TEST(StreamCopyRows, OriginalAudioPicksTheFileTypeOfTheSourcesSound)
{
    const struct {
        const char* clip;
        const char* suffix;
        const char* codec;
    } cases[] = {{"audio_only.flv", ".mp3", "mp3"}, {"h264_aac.flv", ".m4a", "aac"}};
    for (const auto& c : cases) {
        TestEnvironment env;
        TlvFilesRecord record;
        record.SourceFile = ClipPath(c.clip);
        const Outcome outcome = ConvertRow(env, 207, record);
        ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.file.endsWith(c.suffix)) << outcome.file.toStdString();
        const QJsonObject probe = FfprobeJson(outcome.file);
        EXPECT_EQ(StreamOf(probe, "audio").value("codec_name").toString(), c.codec);
        EXPECT_TRUE(StreamOf(probe, "video").isEmpty());
    }
}

} // namespace
