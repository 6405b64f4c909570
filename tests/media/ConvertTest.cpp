/*
 * Converts test clips with particular TOutputOptions and TInputOptions and checks what comes out:
 * codecs, sizes, frame rates, durations, cropping, volume, start and length limits, encoder-name
 * fallback, disc targets, odd, raw and cut-off sources, muxer details, and failures that must
 * leave no file. The Convert fixture's Run calls ConvertOne into a temporary folder, expects a
 * finished task without exception, keeps the terminate info in `last` for message checks and
 * returns the ffprobe JSON. Tests that expect failure call ConvertOne directly. Pictures are
 * checked against the source run through an equivalent ffmpeg filter, by mean absolute grey-level
 * difference.
 */
#include "MediaTestUtil.h"

#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Convert : public ::testing::Test {
protected:
    QString Out(const QString& name) const { return dir.filePath(name); }

    // Converts and returns ffprobe's view of the result (empty on failure).
    QJsonObject Run(const QString& clip, const QString& outName, const TOutputOptions& o,
                    const TInputOptions& in = {})
    {
        // `last` is kept even on success, because some tests read notes in ExceptionMsg from tasks
        // that finished.
        last = ConvertOne(ClipPath(clip), Out(outName), o, in);
        EXPECT_TRUE(last.Finished) << last.ExceptionMsg.toStdString();
        EXPECT_FALSE(last.Exception) << last.ExceptionMsg.toStdString();
        return FfprobeJson(Out(outName));
    }

    QTemporaryDir dir;
    TTerminateInfo last;
};

// Source picture at `seconds` through an ffmpeg filter, for comparing with ours.
QByteArray SourceFrame(const QString& clip, double seconds, const QString& filter, int w, int h)
{
    int code = -1;
    const QByteArray out = RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-i", ClipPath(clip), "-ss",
                                                 QString::number(seconds), "-frames:v", "1", "-vf", filter, "-f",
                                                 "rawvideo", "-pix_fmt", "gray", "-"},
                                      &code);
    // Grey output is one byte per pixel, so a 250x210 crop must give exactly 52,500 bytes. A
    // failed run or any other size gives an empty array.
    return code == 0 && out.size() == w * h ? out : QByteArray();
}

} // namespace

TEST_F(Convert, IpodPresetGivesBaselineH264WithLetterbox)
{
    TOutputOptions o;
    o.OutputFormat = "ipod";
    o.VideoCodec = "libx264";
    o.VideoPreset = "libx264-ipod";
    o.VideoBitRate = 768000;
    // Scaled to 320x180, then padded to 320x240 with 30 rows on top. That leaves bars over rows
    // 0–29 and 210–239. The checks below read 28-row bands at 0 and 212, and a 160-row picture
    // band from row 40.
    o.FrameSize = "320x180";
    o.AspectRatio = "320:180";
    o.VideoFilters = "pad=320:240:0:30";
    o.FrameRate = "25";
    o.AudioCodec = "libfaac";
    o.AudioBitRate = 128000;
    o.AudioChannels = 2;
    o.AudioSampleRate = 44100;
    const QJsonObject probe = Run("h264_aac.flv", "clip.m4v", o);
    const QJsonObject v = FirstStream(probe, "video");
    EXPECT_EQ(v.value("codec_name").toString(), "h264");
    EXPECT_TRUE(v.value("profile").toString().contains("Baseline")) << v.value("profile").toString().toStdString();
    EXPECT_LE(v.value("level").toInt(), 30);
    EXPECT_EQ(v.value("pix_fmt").toString(), "yuv420p");
    EXPECT_EQ(v.value("width").toInt(), 320);
    EXPECT_EQ(v.value("height").toInt(), 240);
    EXPECT_EQ(v.value("sample_aspect_ratio").toString(), "1:1");
    EXPECT_EQ(FirstStream(probe, "audio").value("codec_name").toString(), "aac");
    EXPECT_NEAR(FormatDuration(probe), 3.0, 0.15);

    // Black bars above and below the picture, picture in between.
    const QByteArray gray = GrayFrame(Out("clip.m4v"), 1.0, 320, 240);
    ASSERT_FALSE(gray.isEmpty());
    EXPECT_LT(MeanOf(gray, 320, 0, 0, 320, 28), 20);
    EXPECT_LT(MeanOf(gray, 320, 0, 212, 320, 28), 20);
    EXPECT_GT(MeanOf(gray, 320, 0, 40, 320, 160), 40);
}

TEST_F(Convert, DiscTargetsFollowFfmpegPresets)
{
    struct Case {
        int type, norm;
        QString codec, rate, audio;
        int width, height, sampleRate;
    } cases[] = {
        {3, 1, "mpeg2video", "25/1", "ac3", 720, 576, 48000},
        {1, 2, "mpeg1video", "30000/1001", "mp2", 352, 240, 44100},
        {2, 1, "mpeg2video", "25/1", "mp2", 480, 576, 44100},
    };
    // Each case sets only TargetType and TargetNorm. Codec, size, frame rate, audio codec and
    // sample rate must all follow from that pair.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TOutputOptions o;
        o.TargetType = c.type;
        o.TargetNorm = c.norm;
        const QString name = QString("disc%1.mpg").arg(c.type);
        const QJsonObject probe = Run("flv1_mp3.flv", name, o);
        EXPECT_TRUE(probe.value("format").toObject().value("format_name").toString().startsWith("mpeg"));
        const QJsonObject v = FirstStream(probe, "video");
        EXPECT_EQ(v.value("codec_name").toString(), c.codec);
        EXPECT_EQ(v.value("width").toInt(), c.width);
        EXPECT_EQ(v.value("height").toInt(), c.height);
        EXPECT_EQ(v.value("r_frame_rate").toString(), c.rate);
        const QJsonObject a = FirstStream(probe, "audio");
        EXPECT_EQ(a.value("codec_name").toString(), c.audio);
        EXPECT_EQ(a.value("sample_rate").toString().toInt(), c.sampleRate);
        EXPECT_NEAR(FormatDuration(probe), 3.0, 0.3);
    }
}

TEST_F(Convert, SoundOnlyWithVnHasNoVideoStream)
{
    TOutputOptions o;
    o.AudioCodec = "libmp3lame";
    o.AudioChannels = 1;
    o.AudioSampleRate = 22050;
    o.AudioBitRate = 64000;
    o.VideoDisabled = true;
    o.SubtitlesDisabled = true;
    TInputOptions in;
    // Video is turned off twice: in the output options and with the input option vn=1.
    in.ExtraOptions = "vn=1";
    const QJsonObject probe = Run("flv1_mp3.flv", "sound.mp3", o, in);
    EXPECT_EQ(StreamCountOf(probe, "video"), 0);
    const QJsonObject a = FirstStream(probe, "audio");
    EXPECT_EQ(a.value("codec_name").toString(), "mp3");
    EXPECT_EQ(a.value("sample_rate").toString().toInt(), 22050);
    EXPECT_EQ(a.value("channels").toInt(), 1);
    EXPECT_NEAR(FormatDuration(probe), 3.0, 0.15);
}

TEST_F(Convert, CropFieldsRemoveRowsAndColumnsOfTheSource)
{
    TOutputOptions o;
    o.VideoCodec = "mpeg4";
    o.VideoBitRate = 2000000;
    o.CropTop = 10;
    o.CropBottom = 20;
    o.CropLeft = 30;
    o.CropRight = 40;
    const QJsonObject probe = Run("flv1_mp3.flv", "crop.avi", o);
    const QJsonObject v = FirstStream(probe, "video");
    // 320 − 30 − 40 = 250 wide and 240 − 10 − 20 = 210 high. The reference crop=250:210:30:10 cuts
    // the same region, with left 30 and top 10.
    EXPECT_EQ(v.value("width").toInt(), 250);
    EXPECT_EQ(v.value("height").toInt(), 210);
    const QByteArray ours = GrayFrame(Out("crop.avi"), 1.0, 250, 210);
    const QByteArray theirs = SourceFrame("flv1_mp3.flv", 1.0, "crop=250:210:30:10", 250, 210);
    EXPECT_LT(MeanAbsDiff(ours, theirs), 6);
}

// The letterbox chain with a crop refers to the uncropped source; together with
// the crop fields it must still crop once.
TEST_F(Convert, CropFieldsAndLeadingCropFilterCropOnce)
{
    TOutputOptions o;
    o.VideoCodec = "mpeg4";
    o.VideoBitRate = 2000000;
    o.CropLeft = 10;
    o.CropTop = 20;
    o.CropRight = 10;
    o.CropBottom = 20;
    // The crop fields leave 300x200 at offset (10,20), the region of the reference
    // crop=300:200:10:20. With the crop in the filter chain as well, the output matches only if
    // that region is cut once and then scaled to 320x240.
    o.AspectRatio = "320:240";
    o.VideoFilters = "crop=10:20:300:200,scale=320:240,pad=320:240:0:0";
    Run("flv1_mp3.flv", "lbox.avi", o);
    const QByteArray ours = GrayFrame(Out("lbox.avi"), 1.0, 320, 240);
    const QByteArray theirs = SourceFrame("flv1_mp3.flv", 1.0, "crop=300:200:10:20,scale=320:240", 320, 240);
    EXPECT_LT(MeanAbsDiff(ours, theirs), 6);
}

TEST_F(Convert, VolumeIsOutOf256)
{
    TOutputOptions o;
    o.AudioCodec = "libmp3lame";
    o.VideoDisabled = true;
    // Volume counts out of 256: 256 keeps the level and 128 must give half of it, within 0.03.
    o.Volume = 256;
    Run("flv1_mp3.flv", "full.mp3", o);
    o.Volume = 128;
    Run("flv1_mp3.flv", "half.mp3", o);
    const double full = SoundLevel(Out("full.mp3")), half = SoundLevel(Out("half.mp3"));
    ASSERT_GT(full, 1000);
    EXPECT_NEAR(half / full, 0.5, 0.03);
}

TEST_F(Convert, StartPositionIsFrameAccurateAndStartsAtZero)
{
    TOutputOptions o;
    o.VideoCodec = "mpeg4";
    o.VideoBitRate = 2000000;
    TInputOptions in;
    // 1,000,000 µs into the 3 s clip leaves about 2 s. The first output frame must be nearer the
    // source at 1.0 s than the frames 40 ms either side, which at 25 fps are its neighbours.
    in.StartPosition = 1000000;
    const QJsonObject probe = Run("flv1_mp3.flv", "late.avi", o, in);
    EXPECT_NEAR(FormatDuration(probe), 2.0, 0.12);
    const QByteArray first = GrayFrame(Out("late.avi"), 0, 320, 240);
    // Closer to the source frame at 1 s than to its neighbours.
    const double at = MeanAbsDiff(first, SourceFrame("flv1_mp3.flv", 1.0, "null", 320, 240));
    EXPECT_LT(at, 6);
    EXPECT_LT(at, MeanAbsDiff(first, SourceFrame("flv1_mp3.flv", 0.96, "null", 320, 240)));
    EXPECT_LT(at, MeanAbsDiff(first, SourceFrame("flv1_mp3.flv", 1.04, "null", 320, 240)));
}

TEST_F(Convert, RecordingTimeLimitsTheOutput)
{
    TOutputOptions o;
    o.RecordingTime = 1500000;
    const QJsonObject probe = Run("flv1_mp3.flv", "short.mp4", o);
    EXPECT_NEAR(FormatDuration(probe), 1.5, 0.1);
    // 1.5 s at 25 fps is 37.5 frames, accepted as 37 ± 1.
    EXPECT_NEAR(FirstStream(probe, "video").value("nb_frames").toString().toInt(), 37, 1);
}

TEST_F(Convert, EncoderNamesMapOrFallBack)
{
    // Known encoder names map to a usable encoder without a note. An unknown name falls back to
    // the mp4 default, aac, and the task message must name the rejected codec.
    struct Case {
        const char* codec;
        QString file;
        QString expected;
        bool noted;
    } cases[] = {
        {"libfaac", "a.mp4", "aac", false},
        {"libflac", "b.mkv", "flac", false},
        {"vorbis", "c.ogg", "vorbis", false},
        {"nosuchcodec", "d.mp4", "aac", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codec);
        TOutputOptions o;
        o.AudioCodec = c.codec;
        o.VideoDisabled = true;
        o.RecordingTime = 1000000;
        const QJsonObject probe = Run("flv1_mp3.flv", c.file, o);
        EXPECT_EQ(FirstStream(probe, "audio").value("codec_name").toString(), c.expected);
        EXPECT_EQ(last.ExceptionMsg.contains(c.codec), c.noted) << last.ExceptionMsg.toStdString();
    }
}

TEST_F(Convert, OddSourceSizeBecomesEvenForSubsampledEncoders)
{
    TOutputOptions o;
    o.VideoCodec = "mpeg4"; // takes 4:2:0 pictures only
    // 321x241 becomes 320x240 for an encoder that takes 4:2:0 pictures.
    const QJsonObject probe = Run("odd_321x241.flv", "odd.mp4", o);
    const QJsonObject v = FirstStream(probe, "video");
    EXPECT_EQ(v.value("width").toInt(), 320);
    EXPECT_EQ(v.value("height").toInt(), 240);
}

TEST_F(Convert, SourceOfUnknownDurationConverts)
{
    const QString raw = Out("raw.h264");
    // A bare H.264 stream carries no container duration. ConvertOne is called directly, and all 50
    // frames must still arrive.
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-c:v", "libx264", "-f",
                        "h264", raw}));
    last = ConvertOne(raw, Out("raw.avi"), TOutputOptions{});
    ASSERT_TRUE(last.Finished) << last.ExceptionMsg.toStdString();
    const QJsonObject v = FirstStream(FfprobeJson(Out("raw.avi")), "video");
    EXPECT_EQ(v.value("width").toInt(), 160);
    EXPECT_NEAR(v.value("nb_frames").toString().toInt(), 50, 1);
}

// A copy cut off in the middle converts what it holds, and the task says
// where the source ends against the length its header states; a whole file
// says nothing of the kind.
TEST_F(Convert, CutOffSourceConvertsWhatItHoldsAndSaysWhereItEnds)
{
    // The time of the last picture actually present in the cut file. The output's duration must
    // land within 0.2 s of it.
    const QList<double> held = VideoFrameTimes(ClipPath("truncated.flv"));
    ASSERT_GE(held.size(), 5);
    const double lastHeld = *std::max_element(held.begin(), held.end());
    const QJsonObject probe = Run("truncated.flv", "cut.mp4", TOutputOptions{});
    EXPECT_TRUE(last.ExceptionMsg.startsWith("The source ends early at 00:0")) << last.ExceptionMsg.toStdString();
    EXPECT_TRUE(last.ExceptionMsg.contains(" of 00:00:03; converted what could be read."))
        << last.ExceptionMsg.toStdString();
    EXPECT_EQ(DecodeErrors(Out("cut.mp4")), "");
    EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), lastHeld, 0.2);

    Run("flv1_mp3.flv", "whole.mp4", TOutputOptions{});
    EXPECT_FALSE(last.ExceptionMsg.contains("ends early")) << last.ExceptionMsg.toStdString();
}

TEST_F(Convert, ExistingFilesAreNeverOverwritten)
{
    // The destination already exists. Its bytes must stay untouched, and the output goes to
    // "clip_(new_1).mp4", with the number placed inside the parentheses. Mp4 with default options
    // is expected to use h264.
    const QString dest = Out("clip_(new).mp4");
    {
        QFile f(dest);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    TOutputOptions o;
    o.RecordingTime = 500000;
    last = ConvertOne(ClipPath("flv1_mp3.flv"), dest, o);
    ASSERT_TRUE(last.Finished) << last.ExceptionMsg.toStdString();
    QFile f(dest);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious");
    EXPECT_EQ(FirstStream(FfprobeJson(Out("clip_(new_1).mp4")), "video").value("codec_name").toString(), "h264");
    EXPECT_EQ(FilesIn(dir.path()), QStringList({"clip_(new).mp4", "clip_(new_1).mp4"}));
}

TEST_F(Convert, UnwritableOrMissingFolderFailsTheTask)
{
    // One path in a folder that cannot be written and one in a missing subfolder. Both must fail
    // task 0 with a message and create nothing, not even the missing folder.
    for (const QString& dest : {QString("/proc/out.mp4"), Out("missing/out.mp4")}) {
        SCOPED_TRACE(dest.toStdString());
        last = ConvertOne(ClipPath("flv1_mp3.flv"), dest, TOutputOptions{});
        EXPECT_EQ(last.TaskIndex, 0);
        EXPECT_FALSE(last.Finished);
        EXPECT_TRUE(last.Exception);
        EXPECT_FALSE(last.ExceptionMsg.isEmpty());
    }
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

TEST(AddTask, BadSourcesAreRefusedWithAMessage)
{
    const std::pair<QString, QString> cases[] = {
        {"missing.flv", "No such file or directory"},
        {"empty.flv", "file is empty"},
        {"text.flv", "Unknown input format"},
    };
    TFFmpegVCL engine;
    for (const auto& [name, words] : cases) {
        // Each refusal returns -1 with a message giving both the reason and the file name. Refused
        // sources add no task, so the next good source gets index 0.
        EXPECT_EQ(engine.AddTask(ClipPath(name), TInputOptions{}), -1) << name.toStdString();
        EXPECT_TRUE(engine.LastErrMsg().contains(words)) << engine.LastErrMsg().toStdString();
        EXPECT_TRUE(engine.LastErrMsg().contains(name)) << engine.LastErrMsg().toStdString();
    }
    EXPECT_EQ(engine.TaskCount(), 0);
    EXPECT_EQ(engine.AddTask(ClipPath("flv1_mp3.flv"), TInputOptions{}), 0);
    EXPECT_EQ(engine.InputProbe(0)->ProbeFileName(), ClipPath("flv1_mp3.flv"));
}

TEST(SetOutputFile, RefusesValuesTheEngineCannotUse)
{
    TFFmpegVCL engine;
    ASSERT_EQ(engine.AddTask(ClipPath("flv1_mp3.flv"), TInputOptions{}), 0);
    // Builds default TOutputOptions with a single field changed by the lambda.
    const auto with = [](auto change) {
        TOutputOptions o;
        change(o);
        return o;
    };
    const std::pair<TOutputOptions, QString> bad[] = {
        {with([](TOutputOptions& o) { o.FrameSize = "320x"; }), "Invalid frame size: 320x"},
        {with([](TOutputOptions& o) { o.FrameRate = "fast"; }), "Invalid frame rate: fast"},
        {with([](TOutputOptions& o) { o.OutputFormat = "nosuchmuxer"; }), "Unknown output format: nosuchmuxer"},
        {with([](TOutputOptions& o) { o.VideoFilters = "nosuchfilter=1"; }), "Invalid filter chain"},
    };
    // Each bad value is refused when the output is set, before any run, and the message starts
    // with the text shown.
    for (const auto& [options, message] : bad) {
        EXPECT_FALSE(engine.SetOutputFile(0, "/tmp/x.mp4", options));
        EXPECT_TRUE(engine.LastErrMsg().startsWith(message)) << engine.LastErrMsg().toStdString();
    }
    EXPECT_FALSE(engine.SetOutputFile(0, "/tmp/x.unknownextension", TOutputOptions{}));
    EXPECT_FALSE(engine.SetOutputFile(3, "/tmp/x.mp4", TOutputOptions{}));
    EXPECT_TRUE(engine.SetOutputFile(0, "/tmp/x.mp4", TOutputOptions{}));
    // A task takes only one output file: the second call fails with this exact message.
    EXPECT_FALSE(engine.SetOutputFile(0, "/tmp/y.mp4", TOutputOptions{}));
    EXPECT_EQ(engine.LastErrMsg(), "max output files 1 reached");
}

namespace {

// A picture-only clip of 2 s at 25 fps: exactly 50 pictures.
QString FiftyFrameClip(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("fifty.flv");
    // Generated only if the folder does not already hold it.
    if (!QFile::exists(path)) {
        EXPECT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-c:v", "flv1", "-q:v", "3",
                            path}));
    }
    return path;
}

} // namespace

TEST_F(Convert, EveryFrameOfTheSourceArrives)
{
    const struct {
        const char* codec;
        const char* rate;
        QString file;
    } cases[] = {
        {"mpeg4", "25", "a.avi"},       {"mpeg4", "", "b.mp4"},       {"libx264", "25", "c.mp4"},
        {"mpeg1video", "25", "d.mpg"}, {"wmv2", "25", "e.wmv"},      {"flv", "25", "f.flv"},
    };
    const QString clip = FiftyFrameClip(dir);
    // Every codec must keep all 50 frames, spanning 1.96 s (49 × 0.04), and decode without errors.
    // One case leaves the frame rate empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TOutputOptions o;
        o.VideoCodec = c.codec;
        o.FrameRate = c.rate;
        o.VideoBitRate = 1000000;
        last = ConvertOne(clip, Out(c.file), o);
        ASSERT_TRUE(last.Finished) << last.ExceptionMsg.toStdString();
        const QList<double> times = VideoFrameTimes(Out(c.file));
        ASSERT_EQ(times.size(), 50);
        EXPECT_NEAR(times.last() - times.first(), 1.96, 0.001);
        EXPECT_EQ(DecodeErrors(Out(c.file)), "");
    }
}

TEST_F(Convert, JpegEncodersGetAPixelFormatTheyTake)
{
    const std::pair<const char*, const char*> cases[] = {{"mjpeg", "MJPG"}, {"ljpeg", "LJPG"}};
    for (const auto& [codec, tag] : cases) {
        SCOPED_TRACE(codec);
        TOutputOptions o;
        o.VideoCodec = codec;
        o.AudioDisabled = true;
        const QString file = Out(QString(codec) + ".avi");
        last = ConvertOne(ClipPath("flv1_mp3.flv"), file, o);
        ASSERT_TRUE(last.Finished) << last.ExceptionMsg.toStdString();
        const QJsonObject v = FirstStream(FfprobeJson(file), "video");
        EXPECT_EQ(v.value("codec_tag_string").toString(), tag);
        // 75 frames, the whole 3 s clip at 25 fps, with the AVI tag of each JPEG encoder.
        EXPECT_EQ(VideoFrameTimes(file).size(), 75);
        EXPECT_EQ(DecodeErrors(file), "");
    }
}

TEST_F(Convert, AStreamTheOutputCannotCarryFailsTheTask)
{
    const struct {
        const char* source;
        QString file;
        const char* format;
        const char* audio;
        const char* words;
    } cases[] = {
        // No AMR encoder in this build, and 3GP's own sound is AMR.
        {"flv1_mp3.flv", "phone.3gp", "3gp", "libopencore_amrnb", "libopencore_amrnb"},
        {"audio_only.flv", "sound.dv", "dv", "", "DV needs a picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TOutputOptions o;
        o.OutputFormat = c.format;
        // The 3gp case gets mpeg4 video, so only its sound stream is at issue. The DV case gets no
        // video codec.
        o.VideoCodec = std::string(c.format) == "3gp" ? "mpeg4" : "";
        o.AudioCodec = c.audio;
        last = ConvertOne(ClipPath(c.source), Out(c.file), o);
        EXPECT_FALSE(last.Finished);
        EXPECT_TRUE(last.Exception);
        EXPECT_TRUE(last.ExceptionMsg.contains(c.words)) << last.ExceptionMsg.toStdString();
    }
    // Both failures must leave the folder empty.
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << FilesIn(dir.path()).join(' ').toStdString();
}

namespace {

// The buffer size bound (bytes) that an MPEG program stream's system header
// declares for one stream, or -1 when the file has none for it.
int SystemHeaderBufferBound(const QByteArray& file, uint8_t streamId)
{
    // Tries each occurrence of the 4-byte start code. At least 12 bytes must follow it, the fixed
    // part read before the stream entries.
    for (qsizetype at = file.indexOf(QByteArray("\x00\x00\x01\xBB", 4)); at >= 0 && at + 12 <= file.size();
         at = file.indexOf(QByteArray("\x00\x00\x01\xBB", 4), at + 4)) {
        // A big-endian 16-bit length counting the bytes after the length field. The entries
        // therefore end at at + 6 + length.
        const int length = (uint8_t(file[at + 4]) << 8) | uint8_t(file[at + 5]);
        // Entries are 3 bytes each: the stream id, then a byte whose bit 5 is the scale flag and
        // whose low 5 bits start a 13-bit bound, then the bound's low byte.
        for (qsizetype e = at + 12; e + 3 <= at + 6 + length && e + 3 <= file.size(); e += 3) {
            if (uint8_t(file[e]) != streamId) continue;
            const int scale = (uint8_t(file[e + 1]) >> 5) & 1;
            const int bound = ((uint8_t(file[e + 1]) & 0x1F) << 8) | uint8_t(file[e + 2]);
            // Scale 1 counts 1024-byte units and scale 0 counts 128-byte units. A bound of 46 with
            // scale 1 gives 47,104, the 46 * 1024 expected below.
            return bound * (scale ? 1024 : 128);
        }
    }
    return -1;
}

} // namespace

TEST_F(Convert, MuxersGetTheEncoderBufferModelAndMp4ItsIndexFirst)
{
    TOutputOptions vcd;
    vcd.TargetType = 1;
    vcd.TargetNorm = 1;
    vcd.RecordingTime = 1000000;
    Run("flv1_mp3.flv", "disc.mpg", vcd);
    QFile disc(Out("disc.mpg"));
    ASSERT_TRUE(disc.open(QIODevice::ReadOnly));
    // The VCD preset's 40 KiB video buffer plus the muxer's 6 KiB, not its
    // 230 KiB guess for a stream whose buffer it was not told.
    EXPECT_EQ(SystemHeaderBufferBound(disc.readAll(), 0xE0), 46 * 1024);

    TOutputOptions mp4;
    mp4.RecordingTime = 1000000;
    Run("flv1_mp3.flv", "clip.mp4", mp4);
    QFile clip(Out("clip.mp4"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    const QByteArray bytes = clip.readAll();
    ASSERT_GT(bytes.indexOf("mdat"), 0);
    // In MP4 the index must come first: the first "moov" appears before the first "mdat".
    EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat"));
}

// A full disk ends the task with its message at once, and leaves nothing.
TEST_F(Convert, AWriteErrorEndsTheTaskPromptly)
{
    // Uses its own engine rather than ConvertOne, so the file-size limit wraps only RunAndWait.
    // The limit holds while `full` is in scope and ends before the checks below.
    TFFmpegVCL engine;
    const int task = engine.AddTask(ClipPath("h264_aac.flv"), TInputOptions{});
    ASSERT_GE(task, 0);
    TOutputOptions o;
    o.VideoCodec = "mpeg4";
    o.VideoBitRate = 4000000;
    ASSERT_TRUE(engine.SetOutputFile(task, Out("full.avi"), o));
    std::vector<TTerminateInfo> events;
    {
        const FileSizeLimit full(64 * 1024);
        events = RunAndWait(engine, 30000);
    }
    ASSERT_EQ(events.size(), 2u) << "the task did not end";
    EXPECT_FALSE(events[0].Finished);
    EXPECT_TRUE(events[0].Exception);
    EXPECT_TRUE(events[0].ExceptionMsg.startsWith("Writing the output failed")) << events[0].ExceptionMsg.toStdString();
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << FilesIn(dir.path()).join(' ').toStdString();
}

TEST_F(Convert, AStartAfterTheEndFailsAndLeavesNoFile)
{
    for (const char* clip : {"flv1_mp3.flv", "audio_only.flv", "video_only.flv"}) {
        TInputOptions input;
        // 100 s, far past the end of each 3 s clip. Sources with sound and picture, sound only and
        // picture only must each fail with "Nothing to convert" and leave no file.
        input.StartPosition = 100 * 1000000LL;
        TOutputOptions o;
        o.VideoCodec = "mpeg4";
        const TTerminateInfo end = ConvertOne(ClipPath(clip), Out("late.avi"), o, input);
        EXPECT_FALSE(end.Finished) << clip;
        EXPECT_TRUE(end.ExceptionMsg.startsWith("Nothing to convert")) << clip << ": " << end.ExceptionMsg.toStdString();
        EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << clip << ": " << FilesIn(dir.path()).join(' ').toStdString();
    }
}

TEST_F(Convert, SoundWhoseTimestampsStepBackConvertsInOrder)
{
    // From the 41st packet on, the sound's timestamps are one second earlier.
    const QString source = dir.filePath("back.flv");
    ASSERT_TRUE(Ffmpeg({"-i", ClipPath("flv1_mp3.flv"), "-c", "copy", "-bsf:a",
                        "setts=ts=if(gt(N\\,40)\\,TS-1000\\,TS)", source}));
    TOutputOptions o;
    o.VideoCodec = "mpeg4";
    const TTerminateInfo end = ConvertOne(source, Out("back.mp4"), o);
    ASSERT_TRUE(end.Finished) << end.ExceptionMsg.toStdString();
    const QJsonObject probe = FfprobeJson(Out("back.mp4"));
    // Despite the step back, the output keeps one audio stream that decodes without errors.
    EXPECT_EQ(StreamCountOf(probe, "audio"), 1);
    EXPECT_EQ(DecodeErrors(Out("back.mp4")), QString());
}
