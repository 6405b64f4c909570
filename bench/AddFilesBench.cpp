// Time from confirming the open dialog with 100 files to seeing them all
// listed, and the longest time the window's event loop was kept from running
// meanwhile (how long the window would not answer input). With argument 1 the
// list is kept in "filelist.ini", written again at every added row.
#include "effects/MainWindowListFile.h"
#include "platform/ScriptedDialogs.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs ffmpeg to write a three-second 320x240 test picture at 25 frames a second with a 440 Hz
// sine tone, as FLV1 video with MP3 sound, and returns the path it asked for.
QString MakeClip(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("source.flv");
    QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=44100:duration=3", "-c:v", "flv1", "-c:a",
                                 "libmp3lame", "-shortest", path});
    return path;
}

void AddHundredFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    // Both variables point into the temporary directory before any window exists, so the window's
    // settings, including the list file checked below, land there and not in the user's own
    // folders.
    qputenv("VARNEL_CONFIG_DIR", dir.filePath("config").toLocal8Bit());
    qputenv("HOME", dir.path().toLocal8Bit());
    const QString clip = MakeClip(dir);
    QStringList files;
    // The hundred copies are made once, before the timed loop, so copying never counts toward an
    // iteration's time.
    for (int i = 0; i < 100; ++i) {
        const QString copy = dir.filePath(QString("file%1.flv").arg(i));
        QFile::copy(clip, copy);
        files << copy;
    }
    ScriptedDialogs dialogs;
    SetAppDialogs(&dialogs);
    double worstStallMs = 0;
    const QString listFile = dir.filePath("config/filelist.ini");
    for (auto _ : state) {
        // Removing the list first means only this iteration's window can make the list-file check
        // pass.
        QFile::remove(listFile);
        TfrmMain window;
        if (state.range(0) == 1) new MainWindowListFile(window);
        window.show();
        QEventLoop loop;
        QObject::connect(&window, &TfrmMain::filesAdded, &loop, &QEventLoop::quit);
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        // With a 5 ms interval a free event loop records gaps of about 5 ms, while a gap of 200 ms
        // means the loop was blocked that long; the worst gap over all iterations of one argument
        // is kept.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worstStallMs = std::max(worstStallMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        dialogs.ScriptFiles(files);
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        ticker.start();
        window.btnAddClick();
        loop.exec();
        // With manual time, the seconds from the click until filesAdded quits the loop become the
        // reported iteration time.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (window.Files().RowCount() != 100) state.SkipWithError("not every file was listed");
        if (state.range(0) == 1 && !QFile::exists(listFile)) state.SkipWithError("the list file was not written");
    }
    state.counters["worst_stall_ms"] = worstStallMs;
    SetAppDialogs(nullptr);
}
BENCHMARK(AddHundredFiles)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
