// The H.264 tuning values of a profile reach the encoder: checked in the
// written stream's own headers, with ffprobe and ffmpeg's header trace.
#include "conversion/ConversionRun.h"

#include "media/TFFmpegVCL.h"
#include "platform/IniFile.h"
#include "platform/SystemFolders.h"
#include "profiles/ProfileDefaults.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

// Format code 103, whose ini section is formatInfo103.
constexpr int kH264 = 103;

// finished is the ok flag from taskEnded and message is its text. file is the planned destination,
// which stays empty when Prepare does not accept the record.
struct Outcome {
    bool finished = false;
    QString message;
    QString file;
};

// Converts the 640x360 clip with the H.264 format's stored defaults, the
// given keys written over them.
Outcome Convert(TestEnvironment& env, const std::map<QString, QString>& keys)
{
    // The inner block ends conv before ConversionRun opens the same ini. The format's stored
    // defaults are copied first, so the given keys are written over them.
    const QString formatIni = InstalledDataFolder() + "/varnelformat.ini";
    {
        IniFile conv(env.converterIni());
        StoreFormatDefaults(IniFile(formatIni), conv, kH264);
        for (const auto& [key, value] : keys) conv.WriteString(QStringLiteral("formatInfo103"), key, value);
    }
    TFFmpegVCL engine;
    ConversionRun run(engine, env.converterIni(), formatIni, env.dialogs);
    run.OverrideFormatCode(kH264);
    run.OverrideOutputFolder(env.MakeFolder("out"));
    Outcome outcome;
    bool ended = false;
    run.events.taskEnded = [&](int, bool ok, const QString& text, const QString&) {
        outcome.finished = ok, outcome.message = text;
    };
    run.events.runEnded = [&] { ended = true; };
    TlvFilesRecord record;
    record.SourceFile = ClipPath("h264_aac.flv");
    // If the record is not accepted, finished stays false, so the caller's ASSERT on finished
    // fails with an empty message.
    if (run.Prepare({RunRow{0, record}}) != 1) return outcome;
    outcome.file = run.DestinationOfTask(0);
    engine.StartTask(1);
    // The wait allows up to 240 s for the run to end.
    EXPECT_TRUE(WaitUntil([&ended] { return ended; }, 240000, "the end of the run"));
    return outcome;
}

// Returns the first stream ffprobe reports with codec_type "video", or an empty object when there
// is none.
QJsonObject VideoStream(const QString& file)
{
    for (const QJsonValue& s : FfprobeJson(file).value("streams").toArray())
        if (s.toObject().value("codec_type").toString() == "video") return s.toObject();
    return {};
}

// The muxer's name for itself in the file's tags.
QString WriterTag(const QString& file)
{
    return FfprobeJson(file).value("format").toObject().value("tags").toObject().value("encoder").toString();
}

// entropy_coding_mode_flag of the first picture parameter set: 0 CAVLC, 1 CABAC.
int EntropyCodingFlag(const QString& file)
{
    // The trace goes to standard error.
    const QByteArray err = RunProgram("sh", {"-c",
                                             "ffmpeg -hide_banner -nostdin -i \"$1\" -map 0:v -c copy -bsf:v trace_headers "
                                             "-f null - 2>&1 | grep -m1 entropy_coding_mode_flag",
                                             "sh", file});
    // A trace line reads as the field name, its bits, "=" and the value. The single captured digit
    // is that value, and -1 means no such line was found. The file goes to sh as $1, so its path
    // is never quoted into the command text.
    const QRegularExpressionMatch m = QRegularExpression("entropy_coding_mode_flag\\s+\\S+\\s+=\\s+(\\d)").match(err);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The settings libx264 writes into its stream ("keyint=250 ... vbv_maxrate=10000").
QString EncoderSettings(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The whole file is read and searched for the text libx264 embeds. The setting string runs to
    // the next NUL byte. With no NUL, indexOf gives -1, the length is negative, and mid takes
    // everything to the end.
    const QByteArray data = f.readAll();
    const qsizetype at = data.indexOf("x264 - core");
    return at < 0 ? QString() : QString::fromLatin1(data.mid(at, data.indexOf('\0', at) - at));
}

// Distances in frames between the keyframes of the first video stream.
QList<int> KeyframeSpacing(const QString& file)
{
    const QByteArray csv = RunProgram("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                                  "frame=key_frame", "-of", "csv=p=0", file});
    QList<int> spacing;
    int sinceLast = -1;
    for (const QByteArray& line : csv.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        if (line.trimmed() == "1") {
            if (sinceLast >= 0) spacing << sinceLast;
            sinceLast = 0;
        }
        if (sinceLast >= 0) ++sinceLast;
    }
    return spacing;
}

TEST(H264Tuning, TheFormatsDefaultsMakeALevel3StreamWithCavlcAndARateCeiling)
{
    TestEnvironment env;
    const Outcome out = Convert(env, {});
    ASSERT_TRUE(out.finished) << out.message.toStdString();
    EXPECT_EQ(DecodeErrors(out.file), "");
    const QJsonObject video = VideoStream(out.file);
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    // level 30 is 3.0. A 0 flag together with cabac=0 shows CAVLC in both the stream and the
    // encoder settings.
    EXPECT_EQ(video.value("level").toInt(), 30);
    EXPECT_EQ(EntropyCodingFlag(out.file), 0);
    const QString settings = EncoderSettings(out.file);
    EXPECT_TRUE(settings.contains("cabac=0")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("keyint=250")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("vbv_maxrate=10000")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("vbv_bufsize=10000")) << settings.toStdString();
    EXPECT_TRUE(WriterTag(out.file).startsWith("Lavf")) << WriterTag(out.file).toStdString();
}

TEST(H264Tuning, StoredValuesReachTheStream)
{
    TestEnvironment env;
    // A level above what the picture needs, CABAC, short GOPs, a fixed
    // quantizer and bit-exact output.
    const Outcome out = Convert(env, {{"paraLevel", "41"},
                                      {"paraCoder", "1"},
                                      {"paraGop", "10"},
                                      {"paraQscale", "20"},
                                      {"paraBitExact", "TRUE"}});
    ASSERT_TRUE(out.finished) << out.message.toStdString();
    EXPECT_EQ(DecodeErrors(out.file), "");
    const QJsonObject video = VideoStream(out.file);
    // 41 is kept even though a 640x360 picture would fit a lower level.
    EXPECT_EQ(video.value("level").toInt(), 41);
    EXPECT_EQ(EntropyCodingFlag(out.file), 1);
    const QList<int> spacing = KeyframeSpacing(out.file);
    ASSERT_FALSE(spacing.isEmpty());
    // Every complete group, from one keyframe to the next, is exactly 10 frames.
    for (int frames : spacing) EXPECT_EQ(frames, 10);
    const QString settings = EncoderSettings(out.file);
    EXPECT_TRUE(settings.contains("rc=cqp") && settings.contains(" qp=20")) << settings.toStdString();
    // Bit-exact output leaves out the library versions.
    EXPECT_FALSE(WriterTag(out.file).contains("Lavf")) << WriterTag(out.file).toStdString();
}

TEST(H264Tuning, APictureTooLargeForTheStoredLevelGetsTheLevelThatHoldsIt)
{
    TestEnvironment env;
    const Outcome out = Convert(env, {{"paraVideoSize", "1280x720"}, {"iVideoSize", "6"}});
    ASSERT_TRUE(out.finished) << out.message.toStdString();
    const QJsonObject video = VideoStream(out.file);
    EXPECT_EQ(video.value("width").toInt(), 1280);
    // 1280x720 does not fit the stored level 3.0, so 3.1 is written instead, and the task's
    // message says so.
    EXPECT_EQ(video.value("level").toInt(), 31);
    EXPECT_TRUE(out.message.contains("level 3.1")) << out.message.toStdString();
    EXPECT_EQ(EntropyCodingFlag(out.file), 0);
}

} // namespace
