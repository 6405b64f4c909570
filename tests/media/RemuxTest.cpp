// Stream copy: packets reach the new container byte for byte, a stream the
// container cannot hold is re-encoded alone, a trim starts on a keyframe.
#include "MediaTestUtil.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// ffmpeg's checksum of every packet of each stream, by stream kind ("v", "a").
QMap<QString, QString> PacketHashes(const QString& path)
{
    int code = -1;
    const QByteArray out = RunProgram(
        "ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-map", "0", "-c", "copy", "-f", "streamhash", "-hash", "md5", "-"},
        &code);
    QMap<QString, QString> hashes;
    if (code != 0) return hashes;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(',');
        if (parts.size() == 3) hashes.insert(QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2]));
    }
    return hashes;
}

QString CodecOf(const QJsonObject& probe, const QString& kind)
{
    return FirstStream(probe, kind).value("codec_name").toString();
}

struct CopyCase {
    const char* name;
    const char* clip;
    const char* output;
    bool audioOnly;
    const char* video;       // expected codec, nullptr for none
    const char* audio;
    const char* sameVideo;   // "v" when the picture's packets must equal the source's
    const char* sameAudio;   // "a" when the sound's packets must equal the source's
    const char* messageHas;  // part of the task's message, "" for an empty message
};

const CopyCase kCopyCases[] = {
    {"H264AacToMp4", "h264_aac.flv", "out.mp4", false, "h264", "aac", "v", "a", ""},
    {"H264AacToMkv", "h264_aac.flv", "out.mkv", false, "h264", "aac", "v", "a", ""},
    {"Flv1VideoIsReencoded", "flv1_mp3.flv", "out.mp4", false, "h264", "mp3", nullptr, "a",
     "flv1 video cannot go into a mp4 file as it is; it was re-encoded to H.264."},
    {"NellymoserIsReencoded", "h264_nelly.flv", "out.mkv", false, "h264", "aac", "v", nullptr,
     "nellymoser audio cannot go into a matroska file as it is; it was re-encoded to AAC."},
    {"AacSoundToM4a", "h264_aac.flv", "out.m4a", true, nullptr, "aac", nullptr, "a", ""},
    {"Mp3SoundToMp3", "audio_only.flv", "out.mp3", true, nullptr, "mp3", nullptr, "a", ""},
    {"NothingCopyable", "video_only.flv", "out.mp4", false, "h264", nullptr, nullptr, nullptr,
     "flv1 video cannot go"},
};

class StreamCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(StreamCopy, CopiesWhatFitsAndReencodesTheRest)
{
    const CopyCase& c = GetParam();
    QTemporaryDir dir;
    const QString out = dir.filePath(c.output);
    TOutputOptions o;
    o.StreamCopy = true;
    o.VideoDisabled = c.audioOnly;
    const TTerminateInfo done = ConvertOne(ClipPath(c.clip), out, o);
    ASSERT_TRUE(done.Finished) << done.ExceptionMsg.toStdString();
    if (*c.messageHas) {
        EXPECT_TRUE(done.ExceptionMsg.contains(c.messageHas)) << done.ExceptionMsg.toStdString();
    } else {
        EXPECT_TRUE(done.ExceptionMsg.isEmpty()) << done.ExceptionMsg.toStdString();
    }
    EXPECT_EQ(FilesIn(dir.path()), QStringList{c.output}) << "no side files are left";

    const QJsonObject probe = FfprobeJson(out);
    EXPECT_EQ(CodecOf(probe, "video"), c.video ? c.video : "");
    EXPECT_EQ(CodecOf(probe, "audio"), c.audio ? c.audio : "");
    const QMap<QString, QString> source = PacketHashes(ClipPath(c.clip)), copy = PacketHashes(out);
    for (const char* kind : {c.sameVideo, c.sameAudio})
        if (kind) {
            EXPECT_EQ(copy.value(kind), source.value(kind)) << "packets of stream " << kind;
        }
    const double sourceLength = FormatDuration(FfprobeJson(ClipPath(c.clip)));
    EXPECT_NEAR(FormatDuration(probe), sourceLength, 0.045) << "within one frame (25 fps) of the source";
    EXPECT_EQ(DecodeErrors(out), QString());
}

INSTANTIATE_TEST_SUITE_P(Remux, StreamCopy, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

// Times of one stream's packets, from ffprobe: first start and last end, in seconds.
struct Span {
    double start = 1e9, end = -1e9;
};
Span PacketSpan(const QString& path, const QString& kind, bool keyframesOnly = false, QList<double>* keyframes = nullptr)
{
    const QByteArray out = RunProgram("ffprobe", {"-v", "error", "-select_streams", kind + ":0", "-show_entries",
                                                  "packet=pts_time,duration_time,flags", "-of", "csv=p=0", path});
    Span span;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        if (f.size() < 3 || (keyframesOnly && !f[2].startsWith('K'))) continue;
        const double pts = f[0].toDouble(), duration = f[1].toDouble();
        span.start = std::min(span.start, pts);
        span.end = std::max(span.end, pts + duration);
        if (keyframes && f[2].startsWith('K')) keyframes->append(pts);
    }
    return span;
}

double StartTime(const QString& path)
{
    return FfprobeJson(path).value("format").toObject().value("start_time").toString().toDouble();
}

// The H.264 clip has a keyframe every second: a trim from 1.4 s starts on the
// keyframe before, about 1 s (the sound's priming moves the file's start).
TEST(StreamCopyTrim, StartsOnTheKeyframeBeforeTheStartAndSaysSo)
{
    const QString clip = ClipPath("h264_aac.flv");
    const double start = StartTime(clip);
    QList<double> keyframes;
    PacketSpan(clip, "v", true, &keyframes);
    double keyframe = -1;
    for (double k : keyframes)
        if (k <= start + 1.4) keyframe = k;
    ASSERT_GT(keyframe, start + 0.5);

    QTemporaryDir dir;
    const QString out = dir.filePath("trim.mp4");
    TOutputOptions o;
    o.StreamCopy = true;
    o.RecordingTime = 1000000;
    TInputOptions in;
    in.StartPosition = 1400000;
    const TTerminateInfo done = ConvertOne(clip, out, o, in);
    ASSERT_TRUE(done.Finished) << done.ExceptionMsg.toStdString();
    const QString said = QString::asprintf("keyframe at %.3f s, %.3f s before the chosen start", keyframe - start,
                                           start + 1.4 - keyframe);
    EXPECT_TRUE(done.ExceptionMsg.contains(said)) << done.ExceptionMsg.toStdString() << " / " << said.toStdString();
    const QJsonObject probe = FfprobeJson(out);
    // From the keyframe to the chosen end, plus the frames decoded before it ends.
    EXPECT_GE(FormatDuration(probe), start + 2.4 - keyframe - 0.03);
    EXPECT_LE(FormatDuration(probe), start + 2.4 - keyframe + 0.2);
    EXPECT_EQ(CodecOf(probe, "video"), "h264");
    EXPECT_EQ(DecodeErrors(out), QString());
    // The first picture is the source's keyframe.
    EXPECT_LT(MeanAbsDiff(GrayFrame(out, 0.0, 640, 360), GrayFrame(clip, keyframe - start, 640, 360)), 1.0);
}

// A re-encoded sound joined to copied pictures starts where they start and
// ends with them, so the two stay together.
TEST(StreamCopyTrim, ReencodedStreamFollowsTheCopiedOnesCut)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("trim.mkv");
    TOutputOptions o;
    o.StreamCopy = true;
    o.RecordingTime = 800000;
    TInputOptions in;
    in.StartPosition = 1200000;
    const TTerminateInfo done = ConvertOne(ClipPath("h264_nelly.flv"), out, o, in);
    ASSERT_TRUE(done.Finished) << done.ExceptionMsg.toStdString();
    EXPECT_TRUE(done.ExceptionMsg.contains("re-encoded to AAC")) << done.ExceptionMsg.toStdString();
    EXPECT_EQ(CodecOf(FfprobeJson(out), "audio"), "aac");
    const Span video = PacketSpan(out, "v"), audio = PacketSpan(out, "a");
    // From the keyframe at 1.0 s to the end at 2.0 s.
    EXPECT_NEAR(video.end - video.start, 1.0, 0.15);
    EXPECT_NEAR(audio.start, video.start, 0.05);
    EXPECT_NEAR(audio.end, video.end, 0.1);
    EXPECT_EQ(DecodeErrors(out), QString());
}

TEST(StreamCopyErrors, AFileThatIsNoVideoFailsAndLeavesNothing)
{
    QTemporaryDir dir;
    TOutputOptions o;
    o.StreamCopy = true;
    TFFmpegVCL engine;
    // The probe refuses the file before a task exists; the remux's own open is
    // reached through a file that turns bad after it was added.
    const QString source = dir.filePath("clip.flv");
    ASSERT_TRUE(QFile::copy(ClipPath("h264_aac.flv"), source));
    const int task = engine.AddTask(source, {});
    ASSERT_GE(task, 0);
    ASSERT_TRUE(engine.SetOutputFile(task, dir.filePath("out.mp4"), o));
    QFile::remove(source);
    ASSERT_TRUE(QFile::copy(ClipPath("text.flv"), source));
    const auto events = RunAndWait(engine);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].Finished);
    EXPECT_TRUE(events[0].Exception);
    EXPECT_TRUE(events[0].ExceptionMsg.contains("clip.flv")) << events[0].ExceptionMsg.toStdString();
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"clip.flv"});
}

} // namespace
