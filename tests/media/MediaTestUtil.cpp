/*
 * Helpers for the media tests. They read ffprobe JSON, run the ffmpeg command line to pull out raw
 * gray frames or mono 16-bit samples and measure them, and drive a TFFmpegVCL engine through one
 * run. RunAndWait wraps the engine's OnTerminate handler, starts the run, waits in the event loop
 * until the closing event, then restores the handler. ConvertOne builds a one-task engine on top
 * of it and turns setup failures into TTerminateInfo values with their own negative indexes.
 */
#include "MediaTestUtil.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTimer>

#include <cmath>
#include <cstring>

// Returns an empty object when no stream has the given codec_type.
QJsonObject FirstStream(const QJsonObject& probe, const QString& kind)
{
    for (const auto& s : probe.value("streams").toArray())
        if (s.toObject().value("codec_type").toString() == kind) return s.toObject();
    return {};
}

int StreamCountOf(const QJsonObject& probe, const QString& kind)
{
    int n = 0;
    for (const auto& s : probe.value("streams").toArray())
        if (s.toObject().value("codec_type").toString() == kind) ++n;
    return n;
}

double FormatDuration(const QJsonObject& probe)
{
    // ffprobe writes the duration as a string; a missing one converts to 0.
    return probe.value("format").toObject().value("duration").toString().toDouble();
}

bool Ffmpeg(const QStringList& arguments)
{
    int code = -1;
    RunProgram("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments, &code);
    return code == 0;
}

QByteArray GrayFrame(const QString& path, double seconds, int width, int height)
{
    int code = -1;
    const QByteArray out = RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-ss", QString::number(seconds),
                                                 "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"},
                                      &code);
    // A run that fails or yields a different size returns empty, so callers never index past a
    // short frame.
    if (code != 0 || out.size() != width * height) return {};
    return out;
}

double SoundLevel(const QString& path)
{
    int code = -1;
    const QByteArray out =
        RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-ac", "1", "-f", "s16le", "-"}, &code);
    // -1 marks failure, apart from any real level, which is never negative.
    if (code != 0 || out.size() < 2) return -1;
    const size_t n = size_t(out.size()) / 2;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int16_t s;
        std::memcpy(&s, out.constData() + 2 * i, 2);
        sum += double(s) * s;
    }
    // Root mean square of the samples: samples 3 and -4 give sqrt(25 / 2), about 3.54.
    return std::sqrt(sum / double(n));
}

double MeanOf(const QByteArray& gray, int width, int x, int y, int w, int h)
{
    double sum = 0;
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c) sum += uint8_t(gray[r * width + c]);
    // The caller keeps the rectangle inside a frame `width` pixels wide.
    return sum / (w * h);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        // Sleeps in the event loop rather than spinning, so the engine's
        // threads get the processors.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Checked once more, so a run that ends right at the deadline still counts.
    return done();
}

std::vector<TTerminateInfo> RunAndWait(TFFmpegVCL& engine, int timeoutMs)
{
    std::vector<TTerminateInfo> events;
    bool ended = false;
    auto previous = engine.OnTerminate;
    engine.OnTerminate = [&](TFFmpegVCL* sender, const TTerminateInfo& info) {
        if (previous) previous(sender, info);
        events.push_back(info);
        // The event with a negative TaskIndex closes the whole run; a one-task run sends the
        // task's event first, then that one.
        if (info.TaskIndex < 0) ended = true;
    };
    engine.StartTask(1);
    WaitUntil([&] { return ended; }, timeoutMs);
    // On timeout the run is stopped before the handler that captures these locals is replaced.
    if (!ended) engine.StopConversion(true);
    engine.OnTerminate = previous;
    return events;
}

TTerminateInfo ConvertOne(const QString& input, const QString& output, const TOutputOptions& options,
                          const TInputOptions& inputOptions)
{
    TFFmpegVCL engine;
    const int task = engine.AddTask(input, inputOptions);
    // -2, -3 and -4 tell which step failed: adding the task, setting the output, or the run's
    // events.
    if (task < 0) return TTerminateInfo{-2, false, true, engine.LastErrMsg(), {}};
    if (!engine.SetOutputFile(task, output, options)) return TTerminateInfo{-3, false, true, engine.LastErrMsg(), {}};
    const auto events = RunAndWait(engine);
    if (events.size() != 2) return TTerminateInfo{-4, false, true, "unexpected events", {}};
    return events[0];
}

QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

double MeanAbsDiff(const QByteArray& a, const QByteArray& b)
{
    // 255, the largest possible byte difference, stands for inputs that cannot be compared.
    if (a.size() != b.size() || a.isEmpty()) return 255;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i) sum += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
    return sum / double(a.size());
}
