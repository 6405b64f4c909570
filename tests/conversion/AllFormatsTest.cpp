// Every format of the catalogue, with the profile a fresh installation gets,
// converts a generated clip into a file ffprobe recognises as that format.
#include "conversion/ConversionRun.h"

#include "media/TFFmpegVCL.h"
#include "platform/SystemFolders.h"
#include "profiles/FormatCatalogue.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One row per catalogue format. Width and height are 0 for sound-only formats, where they are not
// checked.
struct Expected {
    int code;
    const char* container; // a name in ffprobe's format_name list
    const char* video;     // nullptr: no video stream
    const char* audio;
    int width, height;
};

// TheTableCoversEveryFormat fails if a catalogue code has no row here or a row has no code in the
// catalogue.
const Expected kFormats[] = {
    {0, "mpeg", "mpeg1video", "mp2", 352, 288},
    {1, "mpeg", "mpeg2video", "ac3", 720, 576},
    {100, "mpeg", "mpeg1video", "mp2", 320, 240},
    {101, "mpeg", "mpeg2video", "mp2", 640, 480},
    {102, "mp4", "mpeg4", "aac", 640, 480},
    {103, "mp4", "h264", "aac", 640, 480},
    {104, "avi", "mpeg4", "mp3", 640, 480},
    {105, "asf", "wmv2", "wmav2", 640, 480},
    {106, "avi", "mpeg4", "mp3", 640, 480},
    {107, "avi", "mpeg4", "mp3", 640, 480},
    {108, "dv", "dvvideo", "pcm_s16le", 720, 480},
    {109, "dv", "dvvideo", "pcm_s16le", 720, 576},
    {200, "mp3", nullptr, "mp3", 0, 0},
    {201, "aac", nullptr, "aac", 0, 0},
    {202, "mp4", nullptr, "aac", 0, 0},
    {203, "asf", nullptr, "wmav2", 0, 0},
    {204, "wav", nullptr, "pcm_s16le", 0, 0},
    {205, "ogg", nullptr, "vorbis", 0, 0},
    {206, "ac3", nullptr, "ac3", 0, 0},
    // Added later. The copy formats re-encode the FLV1 picture and copy the MP3 sound.
    {110, "mp4", "h264", "mp3", 320, 240},
    {111, "matroska", "h264", "mp3", 320, 240},
    {112, "mp4", "hevc", "aac", 320, 240},
    {113, "webm", "vp9", "opus", 320, 240},
    {114, "matroska", "av1", "opus", 320, 240},
    {207, "mp3", nullptr, "mp3", 0, 0},
    {208, "ogg", nullptr, "opus", 0, 0},
    {209, "flac", nullptr, "flac", 0, 0},
};

// Returns the first stream of the given codec_type in ffprobe's JSON, or an empty object when
// there is none; the sound-only check relies on that empty object.
QJsonObject StreamOf(const QJsonObject& probe, const QString& type)
{
    for (const QJsonValue& s : probe.value("streams").toArray())
        if (s.toObject().value("codec_type").toString() == type) return s.toObject();
    return {};
}

class AllFormats : public ::testing::TestWithParam<Expected> {};

TEST_P(AllFormats, DefaultProfileGivesAPlayableFile)
{
    const Expected& e = GetParam();
    TestEnvironment env;
    const QString out = env.MakeFolder("out");
    TFFmpegVCL engine;
    ConversionRun run(engine, env.converterIni(), InstalledDataFolder() + "/varnelformat.ini", env.dialogs);
    run.OverrideFormatCode(e.code);
    run.OverrideOutputFolder(out);
    bool ended = false, finished = false;
    QString message;
    // The comma operator stores both the outcome and the message of the task.
    run.events.taskEnded = [&](int, bool ok, const QString& text, const QString&) { finished = ok, message = text; };
    run.events.runEnded = [&] { ended = true; };

    TlvFilesRecord record;
    record.SourceFile = ClipPath("flv1_mp3.flv");
    ASSERT_EQ(run.Prepare({RunRow{0, record}}), 1);
    engine.StartTask(1);
    // The run ends asynchronously, so the test waits up to 120000 ms for runEnded.
    ASSERT_TRUE(WaitUntil([&ended] { return ended; }, 120000, "the end of the run"));
    ASSERT_TRUE(finished) << message.toStdString();
    // A default profile must convert without asking the user anything.
    EXPECT_TRUE(env.dialogs.calls().empty());

    const QString file = run.DestinationOfTask(0);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    const QJsonObject probe = FfprobeJson(file);
    // ffprobe lists every name that fits the container, separated by commas, so membership is
    // checked instead of equality.
    const QStringList containers = probe.value("format").toObject().value("format_name").toString().split(',');
    EXPECT_TRUE(containers.contains(e.container)) << containers.join(',').toStdString();
    const QJsonObject video = StreamOf(probe, "video");
    if (e.video) {
        EXPECT_EQ(video.value("codec_name").toString(), e.video);
        EXPECT_EQ(video.value("width").toInt(), e.width);
        EXPECT_EQ(video.value("height").toInt(), e.height);
    } else {
        EXPECT_TRUE(video.isEmpty()) << "a sound file has no picture";
    }
    EXPECT_EQ(StreamOf(probe, "audio").value("codec_name").toString(), e.audio);
    EXPECT_GT(probe.value("format").toObject().value("duration").toString().toDouble(), 2.5);
}

// A white disc on black in a 16:9 picture with sound, made once for the run.
QString WideDiscClip()
{
    // The function-local statics make the clip once per test process; the temporary folder lasts
    // until exit.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString clip = dir.filePath("wide_disc.flv");
        int code = -1;
        // Draws a disc of radius 120 centred at 320,180 on a 640x360 picture, with a 3 s tone.
        RunProgram("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                              "color=black:size=640x360:rate=25:duration=3,format=yuv420p,"
                              "geq=lum='if(lt(hypot(X-320,Y-180),120),235,16)':cb=128:cr=128",
                              "-f", "lavfi", "-i",
                              "sine=frequency=440:sample_rate=44100:duration=3", "-c:v", "flv1", "-q:v", "3",
                              "-c:a", "libmp3lame", "-shortest", clip},
                   &code);
        // An empty path marks a failed ffmpeg run, and each test then stops at its ASSERT.
        return code == 0 ? clip : QString();
    }();
    return path;
}

class VideoFormats : public ::testing::TestWithParam<Expected> {};

TEST_P(VideoFormats, DefaultProfileKeepsAWidePictureInShape)
{
    const Expected& e = GetParam();
    const QString clip = WideDiscClip();
    ASSERT_FALSE(clip.isEmpty());
    TestEnvironment env;
    TFFmpegVCL engine;
    ConversionRun run(engine, env.converterIni(), InstalledDataFolder() + "/varnelformat.ini", env.dialogs);
    run.OverrideFormatCode(e.code);
    run.OverrideOutputFolder(env.MakeFolder("out"));
    bool ended = false, finished = false;
    run.events.taskEnded = [&](int, bool ok, const QString&, const QString&) { finished = ok; };
    run.events.runEnded = [&] { ended = true; };
    TlvFilesRecord record;
    record.SourceFile = clip;
    ASSERT_EQ(run.Prepare({RunRow{0, record}}), 1);
    engine.StartTask(1);
    ASSERT_TRUE(WaitUntil([&ended] { return ended; }, 120000, "the end of the run"));
    ASSERT_TRUE(finished);
    // As a player shows it, the disc is still round.
    const double aspect = DisplayedBrightAspect(run.DestinationOfTask(0));
    // A disc that comes out round within 0.04 shows that the zoom mode kept the 16:9 shape.
    EXPECT_NEAR(aspect, 1.0, 0.04) << "zoom " << run.RecordOfTask(0)->ZoomMode.toStdString();
}

// The names become Format0, Format103 and so on, so a failure names its catalogue code.
INSTANTIATE_TEST_SUITE_P(Catalogue, AllFormats, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             return "Format" + std::to_string(info.param.code);
                         });

// Picks the rows that have a video codec, since only those can show the disc.
std::vector<Expected> WithVideo()
{
    std::vector<Expected> formats;
    for (const Expected& e : kFormats)
        if (e.video) formats.push_back(e);
    return formats;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, VideoFormats, ::testing::ValuesIn(WithVideo()),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             return "Format" + std::to_string(info.param.code);
                         });

TEST(AllFormatsCatalogue, TheTableCoversEveryFormat)
{
    std::vector<int> codes;
    for (const Expected& e : kFormats) codes.push_back(e.code);
    // Sorting puts the codes in the order AllFormatCodes is compared with, so any missing or extra
    // code shows as a mismatch.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, AllFormatCodes());
}

} // namespace
