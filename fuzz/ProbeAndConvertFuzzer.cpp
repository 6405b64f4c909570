// Fuzz target: arbitrary bytes as a source file, probed and then converted for
// at most one second of media. Built by -DVARNEL_FUZZ=ON with clang; see
// fuzz/README.md.
#include "media/TAVProbe.h"
#include "media/TFFmpegVCL.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/log.h>
}

namespace {

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "varnel-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

const QTemporaryDir& Scratch()
{
    static const QTemporaryDir dir;
    return dir;
}

bool WriteSource(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

void Probe(const QString& path)
{
    TAVProbe probe;
    if (!probe.LoadFile(path)) return;
    probe.GetFileStreamInfo();
    probe.InfoReport();
    TVideoStreamInfo video;
    probe.GetVideoStreamInfo(-1, video);
    TAudioStreamInfo audio;
    probe.GetAudioStreamInfo(-1, audio);
}

// A small MPEG-4 AVI of the first second; the run must end by itself.
void Convert(const QString& source, const QString& output)
{
    TFFmpegVCL engine;
    TInputOptions input;
    input.InputFileName = source;
    const int task = engine.AddTask(source, input);
    if (task < 0) return;
    TOutputOptions options;
    ResetOutputOptions(options);
    options.VideoCodec = "mpeg4";
    options.AudioCodec = "libmp3lame";
    options.FrameSize = "64x48";
    options.FrameRate = "10";
    options.AudioSampleRate = 22050;
    options.AudioChannels = 1;
    options.RecordingTime = 1000000;
    if (!engine.SetOutputFile(task, output, options)) return;

    bool ended = false;
    engine.OnTerminate = [&](TFFmpegVCL*, const TTerminateInfo& info) {
        if (info.TaskIndex < 0) ended = true;
    };
    engine.StartTask(1);
    QElapsedTimer timer;
    timer.start();
    while (!ended) {
        // A conversion of one second of 64x48 that runs this long has hung.
        if (timer.elapsed() > 20000) __builtin_trap();
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    App();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = Scratch().filePath(QStringLiteral("source.flv"));
    const QString outputs = Scratch().filePath(QStringLiteral("out"));
    if (!WriteSource(source, data, size)) return 0;
    Probe(source);
    QDir(outputs).removeRecursively();
    QDir().mkpath(outputs);
    Convert(source, outputs + QStringLiteral("/out.avi"));
    return 0;
}
