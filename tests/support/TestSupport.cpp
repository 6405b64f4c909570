/*
 * Helpers shared by the test programs. They find generated clips, run external programs with a
 * 120-second limit, and ask ffprobe and ffmpeg about media files. They also read permission bits
 * and hold a scoped umask. A run that does not finish in time is killed and reported as failure:
 * -1, an empty result, NaN or a message. A namespace-scope initializer marks the process as
 * testing and makes shutdown a no-op before main runs; RunProgram refers to it.
 */
#include "support/TestSupport.h"

#include "platform/ShellActions.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Every test program links this file: make sure none of them can ever power
// the machine off, whatever it calls.
const bool kMachineStaysOn = [] {
    // The last argument 1 overwrites any value already set.
    setenv("VARNEL_TESTING", "1", 1);
    SetShutdownAction([] {});
    return true;
}();

} // namespace

QString ClipsDir()
{
    const QByteArray dir = qgetenv("VARNEL_CLIPS_DIR");
    // An empty or unset VARNEL_CLIPS_DIR falls back to the folder built in as
    // VARNEL_TEST_CLIPS_DIR.
    return dir.isEmpty() ? QStringLiteral(VARNEL_TEST_CLIPS_DIR) : QString::fromLocal8Bit(dir);
}

QString ClipPath(const QString& name) { return QDir(ClipsDir()).filePath(name); }

QByteArray RunProgram(const QString& program, const QStringList& arguments, int* exitCode)
{
    (void)kMachineStaysOn;
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program could not start, so a missing program is
    // reported like a hang: exit code -1 and no output.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed process before the QProcess goes out of scope.
        process.waitForFinished();
        if (exitCode) *exitCode = -1;
        return {};
    }
    // A crash counts as -1 whatever exit code was read.
    if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

QJsonObject FfprobeJson(const QString& path)
{
    int code = 0;
    const QByteArray out = RunProgram(QStringLiteral("ffprobe"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                       QStringLiteral("json"), QStringLiteral("-show_format"),
                                       QStringLiteral("-show_streams"), path},
                                      &code);
    // A failed run gives an empty object, and output that is not JSON also ends as an empty
    // object.
    if (code != 0) return {};
    return QJsonDocument::fromJson(out).object();
}

QList<double> VideoFrameTimes(const QString& path)
{
    int code = -1;
    const QByteArray out = RunProgram(QStringLiteral("ffprobe"),
                                      {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "frame=best_effort_timestamp_time", "-of", "json", path},
                                      &code);
    QList<double> times;
    if (code != 0) return times;
    for (const QJsonValue& frame : QJsonDocument::fromJson(out).object().value("frames").toArray())
        times << frame.toObject().value("best_effort_timestamp_time").toString().toDouble();
    return times;
}

QString DecodeErrors(const QString& path)
{
    QProcess process;
    // Decodes into the null muxer, so only error lines are printed.
    process.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", path, "-f", "null", "-"});
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("ffmpeg did not finish decoding %1").arg(path);
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // A failing run with no error text still returns a message, so an empty result always means a
    // clean decode.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return errors.isEmpty() ? QStringLiteral("ffmpeg failed on %1").arg(path) : errors;
    return errors;
}

ScopedUmask::ScopedUmask(unsigned mask) : saved_(::umask(mode_t(mask))) {}

ScopedUmask::~ScopedUmask() { ::umask(mode_t(saved_)); }

int PermissionBits(const QString& path)
{
    struct stat info {};
    // Keeps the permission bits with setuid, setgid and sticky; for example, mode 0100644 gives
    // 0644.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return int(info.st_mode & 07777);
}

double DisplayedBrightAspect(const QString& path)
{
    QJsonObject video;
    // If several streams are video, the last one wins.
    for (const QJsonValue& stream : FfprobeJson(path).value(QStringLiteral("streams")).toArray())
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == QLatin1String("video"))
            video = stream.toObject();
    const int width = video.value(QStringLiteral("width")).toInt();
    const int height = video.value(QStringLiteral("height")).toInt();
    if (width <= 0 || height <= 0) return -1;
    double sar = 1.0;
    const QStringList ratio = video.value(QStringLiteral("sample_aspect_ratio")).toString().split(QLatin1Char(':'));
    // The aspect comes as "num:den"; a missing ratio or a zero part leaves 1.0.
    if (ratio.size() == 2 && ratio[0].toInt() > 0 && ratio[1].toInt() > 0) sar = ratio[0].toDouble() / ratio[1].toDouble();
    // Width as displayed, rounded to an even number, at least 2. For example, 720 with 4:3 gives
    // 720 * 4 / 3 / 2 = 480, then 960.
    const int shownWidth = std::max(2, int(std::lround(width * sar / 2.0)) * 2);
    int code = -1;
    // One frame near one second, scaled to the displayed shape and written as raw 8-bit gray to
    // standard output.
    const QByteArray gray = RunProgram(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-ss"),
         QStringLiteral("1"), QStringLiteral("-i"), path, QStringLiteral("-frames:v"), QStringLiteral("1"),
         QStringLiteral("-vf"), QStringLiteral("scale=%1:%2,format=gray").arg(shownWidth).arg(height),
         QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")},
        &code);
    // Exactly one byte per pixel must arrive, or the frame cannot be scanned.
    if (code != 0 || gray.size() != qsizetype(shownWidth) * height) return -1;
    int left = shownWidth, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < shownWidth; ++x)
            if (uchar(gray[qsizetype(y) * shownWidth + x]) > 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // No bright pixel leaves the bounds inverted.
    if (right < left || bottom < top) return -1;
    // Bounds are inclusive: columns 80 to 559 and rows 0 to 479 give 480 / 480 = 1.0.
    return double(right - left + 1) / double(bottom - top + 1);
}

double MeanVolumeDb(const QString& path)
{
    QProcess process;
    // volumedetect reports on standard error, so the channels are merged for readAll.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                                             QStringLiteral("-i"), path, QStringLiteral("-af"),
                                             QStringLiteral("volumedetect"), QStringLiteral("-vn"),
                                             QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return std::nan("");
    }
    // Static, so the pattern is compiled once.
    static const QRegularExpression mean(QStringLiteral("mean_volume: (-?[0-9.]+) dB"));
    const QRegularExpressionMatch m = mean.match(QString::fromUtf8(process.readAll()));
    // NaN when no mean_volume line appears, as with a file without sound.
    return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}
