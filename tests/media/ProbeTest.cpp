/*
 * Checks TAVProbe against ffprobe and against its own error rules. Each test makes a fresh probe,
 * calls LoadFile, and then queries streams, duration, the text report or the cut-off flag;
 * CloseFile puts the probe back into its not-loaded state. Clips come from ClipPath, or are made
 * on the spot with ffmpeg or by writing the first bytes of a clip to a temporary folder. The
 * stream and duration facts are compared with the JSON that FfprobeJson returns for the same file.
 */
#include "MediaTestUtil.h"

#include "media/TAVProbe.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Turns ffprobe's "num/den" text into a number, e.g. "25/1" gives 25.0. Text without exactly one
// slash, or with a zero denominator such as "0/0", gives 0, so a stream with no known rate
// compares against 0.
double Fraction(const QString& text)
{
    const QStringList p = text.split('/');
    return p.size() == 2 && p[1].toDouble() != 0 ? p[0].toDouble() / p[1].toDouble() : 0;
}

} // namespace

// Every clip checked against ffprobe's reading of the same file.
TEST(Probe, StreamFactsAgreeWithFfprobe)
{
    for (const char* name : {"flv1_mp3.flv", "h264_aac.flv", "audio_only.flv", "video_only.flv", "odd_321x241.flv"}) {
        SCOPED_TRACE(name);
        const QString path = ClipPath(name);
        const QJsonObject oracle = FfprobeJson(path);
        ASSERT_FALSE(oracle.isEmpty());
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(path)) << probe.LastErrMsg().toStdString();
        EXPECT_EQ(probe.ProbeFileName(), path);
        EXPECT_EQ(probe.FormatName(), "flv");
        EXPECT_EQ(probe.StreamCount(), oracle.value("streams").toArray().size());
        EXPECT_EQ(probe.VideoStreamCount(), StreamCountOf(oracle, "video"));
        const TFileStreamInfo file = probe.GetFileStreamInfo();
        // Duration is divided by 1e6 before it is compared with ffprobe's seconds, with a 0.05 s
        // tolerance.
        EXPECT_NEAR(file.Duration / 1e6, FormatDuration(oracle), 0.05);

        const QJsonObject v = FirstStream(oracle, "video");
        TVideoStreamInfo vi;
        // Index -1 asks for the default video stream; the call must succeed exactly when ffprobe
        // found a video stream.
        EXPECT_EQ(probe.GetVideoStreamInfo(-1, vi), !v.isEmpty());
        if (!v.isEmpty()) {
            EXPECT_EQ(vi.StreamIndex, v.value("index").toInt());
            EXPECT_EQ(probe.DefaultVideoStream(), vi.StreamIndex);
            EXPECT_TRUE(probe.IsVideoStream(vi.StreamIndex));
            EXPECT_FALSE(probe.IsAudioStream(vi.StreamIndex));
            EXPECT_EQ(vi.Width, v.value("width").toInt());
            EXPECT_EQ(vi.Height, v.value("height").toInt());
            EXPECT_EQ(vi.CodecName, v.value("codec_name").toString().toStdString());
            EXPECT_NEAR(vi.FrameRate.Value(), Fraction(v.value("avg_frame_rate").toString()), 0.01);
        } else {
            EXPECT_EQ(probe.LastErrMsg(), "no video stream.");
            EXPECT_EQ(probe.DefaultVideoStream(), -1);
        }
        const QJsonObject a = FirstStream(oracle, "audio");
        TAudioStreamInfo ai;
        EXPECT_EQ(probe.GetAudioStreamInfo(-1, ai), !a.isEmpty());
        if (!a.isEmpty()) {
            EXPECT_EQ(ai.StreamIndex, a.value("index").toInt());
            // ffprobe reports sample_rate as a JSON string, so it is read as text and then
            // converted to an int.
            EXPECT_EQ(ai.SampleRate, a.value("sample_rate").toString().toInt());
            EXPECT_EQ(ai.Channels, a.value("channels").toInt());
            EXPECT_EQ(ai.CodecName, a.value("codec_name").toString().toStdString());
        } else {
            EXPECT_EQ(probe.LastErrMsg(), "no audio stream.");
        }
    }
}

TEST(Probe, InfoReportLinesComeFromTheCodecDescription)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("flv1_mp3.flv")));
    const QStringList lines = probe.InfoReport().split('\n');
    ASSERT_GE(lines.size(), 4);
    // The muxer wrote the sound first.
    EXPECT_EQ(lines[2], "Stream #0.0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s");
    // Only the start and the end of the video line are fixed; the text between them is not
    // checked.
    EXPECT_TRUE(lines[3].startsWith("Stream #0.1: Video: flv1, yuv420p, 320x240")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(", 25 fps")) << lines[3].toStdString();
}

TEST(Probe, BadStreamIndexesAreRefused)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("flv1_mp3.flv")));
    TVideoStreamInfo vi;
    TAudioStreamInfo ai;
    EXPECT_FALSE(probe.GetVideoStreamInfo(0, vi)); // stream 0 is the sound
    EXPECT_EQ(probe.LastErrMsg(), "stream index #0 is invalid.");
    EXPECT_FALSE(probe.GetAudioStreamInfo(7, ai));
    EXPECT_EQ(probe.LastErrMsg(), "stream index #7 is invalid.");
    // In this clip stream 0 is audio and stream 1 is video, so a negative index, the video index
    // for audio, and index 2 past both streams are all refused.
    EXPECT_FALSE(probe.IsVideoStream(-3));
    EXPECT_FALSE(probe.IsAudioStream(1));
    EXPECT_FALSE(probe.IsAudioStream(2));
}

// Every query on a probe with no file gives -1 or an empty value and sets "file not loaded.";
// after CloseFile the probe answers the same way.
TEST(Probe, QueriesWithoutAFileSayFileNotLoaded)
{
    TAVProbe probe;
    TVideoStreamInfo vi;
    EXPECT_FALSE(probe.GetVideoStreamInfo(-1, vi));
    EXPECT_EQ(probe.LastErrMsg(), "file not loaded.");
    EXPECT_EQ(probe.GetFileStreamInfo().Duration, -1);
    EXPECT_EQ(probe.StreamCount(), -1);
    EXPECT_EQ(probe.DefaultAudioStream(), -1);
    EXPECT_TRUE(probe.FormatName().empty());
    EXPECT_TRUE(probe.InfoReport().isEmpty());
    EXPECT_EQ(probe.LastErrMsg(), "file not loaded.");

    ASSERT_TRUE(probe.LoadFile(ClipPath("flv1_mp3.flv")));
    probe.CloseFile();
    EXPECT_EQ(probe.StreamCount(), -1);
    EXPECT_EQ(probe.LastErrMsg(), "file not loaded.");
}

TEST(Probe, BadFilesFailWithAClearMessage)
{
    struct Case {
        QString path;
        QString message;
    } cases[] = {
        {ClipPath("missing.flv"), ClipPath("missing.flv") + ": No such file or directory"},
        {ClipPath("empty.flv"), ClipPath("empty.flv") + ": file is empty"},
        {ClipPath("text.flv"), "Unknown input format: " + ClipPath("text.flv")},
        {ClipsDir(), ClipsDir() + ": "},
    };
    for (const auto& c : cases) {
        TAVProbe probe;
        // A failed load leaves the probe unloaded, which is why StreamCount is -1 afterwards.
        EXPECT_FALSE(probe.LoadFile(c.path)) << c.path.toStdString();
        EXPECT_TRUE(probe.LastErrMsg().startsWith(c.message)) << probe.LastErrMsg().toStdString();
        EXPECT_EQ(probe.StreamCount(), -1);
    }
    TAVProbe probe;
    // The second argument forces the input format by name: an unknown name is refused with its own
    // message, and "flv" is accepted for an FLV file.
    EXPECT_FALSE(probe.LoadFile(ClipPath("flv1_mp3.flv"), "nosuchformat"));
    EXPECT_EQ(probe.LastErrMsg(), "Unknown input format: nosuchformat");
    EXPECT_TRUE(probe.LoadFile(ClipPath("flv1_mp3.flv"), "flv"));
}

TEST(Probe, RawStreamHasNoKnownDuration)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath("raw.h264");
    // An elementary H.264 stream has no container that records a length, so Duration must be the
    // -1 "unknown" marker while the video stream is still counted.
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-c:v", "libx264", "-f",
                        "h264", raw}));
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(raw)) << probe.LastErrMsg().toStdString();
    EXPECT_EQ(probe.GetFileStreamInfo().Duration, -1);
    EXPECT_EQ(probe.VideoStreamCount(), 1);
}

// Containers other than Flash video are not judged by its layout: MJPEG,
// rawvideo and large FFV1 pictures in AVI all open.
TEST(Probe, ValidNonFlvSourcesAreNotTakenForTruncated)
{
    QTemporaryDir dir;
    const std::pair<QString, QStringList> cases[] = {
        {"mjpeg.avi", {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=2", "-c:v", "mjpeg"}},
        {"raw.avi", {"-f", "lavfi", "-i", "testsrc=s=160x120:r=25:d=2", "-c:v", "rawvideo", "-pix_fmt", "yuv420p"}},
        {"ffv1.avi", {"-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=1", "-c:v", "ffv1"}},
    };
    for (const auto& [name, arguments] : cases) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(Ffmpeg(arguments + QStringList{dir.filePath(name)}));
        TAVProbe probe;
        EXPECT_TRUE(probe.LoadFile(dir.filePath(name))) << probe.LastErrMsg().toStdString();
        // Truncated must stay false for well-formed files that are not Flash video.
        EXPECT_FALSE(probe.Truncated());
    }
}

namespace {

// The first bytes of a Flash video file up to the end of the first tag that
// ends past `share` of it (11-byte header, data, 4-byte size), or just the
// first `share` of its bytes.
QByteArray FlvHead(const QByteArray& bytes, double share, bool atATag)
{
    // Cut point in bytes, e.g. 0.34 of a 10000-byte file gives 3400.
    const qsizetype want = qsizetype(bytes.size() * share);
    if (!atATag) return bytes.left(want);
    // Tags start after the 9-byte file header and the 4-byte size that follows it, at offset 13.
    qsizetype end = 9 + 4;
    while (end < want) {
        // Bytes end+1 to end+3 of a tag header hold the 24-bit big-endian size of the tag's data.
        const int data = (uint8_t(bytes[end + 1]) << 16) | (uint8_t(bytes[end + 2]) << 8) | uint8_t(bytes[end + 3]);
        // Steps over the 11-byte header, the data and the 4-byte trailing size; with 100 data
        // bytes the next tag starts at 13 + 115 = 128. The loop stops at the first tag boundary at
        // or past want, so the cut falls exactly between two tags.
        end += 11 + data + 4;
    }
    return bytes.left(end);
}

} // namespace

// A Flash video file cut off, in the middle of a tag or exactly between two,
// opens with what it holds and is known to be cut; cut before any picture or
// sound, it fails and says so.
TEST(Probe, CutOffFlashVideoOpensAndIsKnownAsCut)
{
    // Whole clips must load and must not be flagged as cut.
    for (const char* name : {"flv1_mp3.flv", "h264_aac.flv", "audio_only.flv", "video_only.flv"}) {
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(name))) << name;
        EXPECT_FALSE(probe.Truncated()) << name;
    }
    QFile whole(ClipPath("flv1_mp3.flv"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"half.flv", FlvHead(bytes, 0.5, false)},
        {"ninety.flv", FlvHead(bytes, 0.9, false)},
        {"between-tags.flv", FlvHead(bytes, 0.34, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile cut(dir.filePath(c.name));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(c.bytes);
        cut.close();
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(cut.fileName())) << probe.LastErrMsg().toStdString();
        EXPECT_TRUE(probe.Truncated());
        // Both streams of the source must still be found in each cut file.
        EXPECT_EQ(probe.VideoStreamCount(), 1);
        EXPECT_EQ(probe.AudioStreamCount(), 1);
        probe.CloseFile();
        // CloseFile also clears the Truncated flag.
        EXPECT_FALSE(probe.Truncated());
    }

    QFile stub(dir.filePath("stub.flv"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    // The test expects these first 200 bytes to end before any picture or sound, so the load must
    // fail and Truncated must stay false.
    stub.write(bytes.left(200));
    stub.close();
    TAVProbe probe;
    EXPECT_FALSE(probe.LoadFile(stub.fileName()));
    EXPECT_EQ(probe.LastErrMsg(), stub.fileName() + ": the file is truncated before any picture or sound");
    EXPECT_FALSE(probe.Truncated());
}
