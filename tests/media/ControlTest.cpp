/*
 * Runs the conversion engine end to end through its controls: the per-frame hook, the progress,
 * preview and terminate events, stop, pause, worker priority and destruction during a run. The
 * Engine fixture adds tasks for a 3 s, 320x240 clip into a temporary folder, and RunAndWait
 * returns the terminate events of a run: one per task that ran, then a final one with TaskIndex
 * -1. Callbacks are set before each run. The tests expect the hook to run off the main thread and
 * the progress, preview and terminate handlers to run on it. Outputs are checked by decoding them
 * again and comparing mean grey levels or raw bytes.
 */
#include "MediaTestUtil.h"

#include "media/Bitmap24.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    // The timeout is 1000 ms longer than the wait, so WaitUntil ends only because the predicate
    // turned true once `ms` had passed.
    WaitUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}

// Adds user and system CPU time for the whole process. The microsecond parts are summed before
// dividing, so 0.6 s plus 0.5 s gives 1.1 s. Callers use only the difference between two readings.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class Engine : public ::testing::Test {
protected:
    // One task from flv1_mp3.flv (3 s, 320x240) into `name` in the temporary folder.
    void AddTask(const QString& name, TOutputOptions o = {}, TInputOptions in = {})
    {
        // AddTask returns the new task's index, or a negative value with LastErrMsg set.
        const int task = engine.AddTask(ClipPath("flv1_mp3.flv"), in);
        ASSERT_GE(task, 0) << engine.LastErrMsg().toStdString();
        // An empty codec and a negative bit rate count as unset. They become mpeg4 at 2,000,000
        // b/s, so every fixture output has a known video encoder unless the caller chose one.
        if (o.VideoCodec.empty()) o.VideoCodec = "mpeg4";
        if (o.VideoBitRate < 0) o.VideoBitRate = 2000000;
        ASSERT_TRUE(engine.SetOutputFile(task, dir.filePath(name), o)) << engine.LastErrMsg().toStdString();
    }
    static TOutputOptions Hooked()
    {
        // Only the hook flag is set here; AddTask still fills in the codec and bit rate.
        TOutputOptions o;
        o.UseFrameHook = true;
        return o;
    }

    QTemporaryDir dir;
    TFFmpegVCL engine;
};

} // namespace

TEST_F(Engine, HookSeesSourceFramesAndItsDrawingIsEncoded)
{
    TOutputOptions o = Hooked();
    o.FrameSize = "160x120";
    TInputOptions in;
    // Starting 1 s into the 3 s clip leaves 2 s at 25 fps. That is about 50 hook calls, the first
    // near pts 0 and the last near 1,960,000 (49 frames × 40,000).
    in.StartPosition = 1000000;
    AddTask("hook.avi", o, in);
    std::vector<int64_t> pts;
    std::atomic<bool> offMainThread{true}, sourceSize{true};
    const auto mainThread = std::this_thread::get_id();
    engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo info) {
        offMainThread = offMainThread && std::this_thread::get_id() != mainThread;
        // The hook must see 320x240 even though the output is 160x120, so it draws before scaling.
        // The 80x80 square at (40,40) therefore lands at half size in the output.
        sourceSize = sourceSize && info->Bitmap->Width() == 320 && info->Bitmap->Height() == 240;
        EXPECT_EQ(info->TaskIndex, 0);
        EXPECT_TRUE(info->Update);
        EXPECT_FALSE(info->StopHook);
        pts.push_back(info->PTS);
        info->Bitmap->FillRect(40, 40, 80, 80, 0x00FFFFFF);
    };
    const auto events = RunAndWait(engine);
    ASSERT_EQ(events.size(), 2u);
    ASSERT_TRUE(events[0].Finished) << events[0].ExceptionMsg.toStdString();
    EXPECT_TRUE(offMainThread);
    EXPECT_TRUE(sourceSize);
    ASSERT_NEAR(double(pts.size()), 50, 1);
    EXPECT_LT(pts.front(), 40000); // time counts from the start of the converted range
    EXPECT_TRUE(std::is_sorted(pts.begin(), pts.end()));
    EXPECT_NEAR(double(pts.back()), 1960000, 40000);

    const QByteArray gray = GrayFrame(dir.filePath("hook.avi"), 0.5, 160, 120);
    ASSERT_FALSE(gray.isEmpty());
    EXPECT_GT(MeanOf(gray, 160, 22, 22, 36, 36), 225);  // the square, halved with the picture
    EXPECT_LT(MeanOf(gray, 160, 80, 70, 60, 40), 200);  // the rest is the test pattern
}

TEST_F(Engine, HookFailuresAndDeclinedUpdatesLeaveTheFrameAsDecoded)
{
    // The same run twice: once with a hook that throws, once with a hook that clears Update. Each
    // hook first paints the whole frame white, and an output mean below 200 shows that the paint
    // was discarded in both cases.
    for (const bool throws : {true, false}) {
        SCOPED_TRACE(throws);
        engine.ClearTasks();
        const QString name = throws ? "throws.avi" : "declines.avi";
        AddTask(name, Hooked());
        QStringList log;
        engine.OnLog = [&](TFFmpegVCL*, const QString& line) { log << line; };
        engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo info) {
            info->Bitmap->FillRect(0, 0, 320, 240, 0x00FFFFFF);
            if (throws) throw std::runtime_error("boom");
            info->Update = false;
        };
        const auto events = RunAndWait(engine);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_TRUE(events[0].Finished) << events[0].ExceptionMsg.toStdString();
        const QByteArray gray = GrayFrame(dir.filePath(name), 1.0, 320, 240);
        ASSERT_FALSE(gray.isEmpty());
        EXPECT_LT(MeanOf(gray, 320, 0, 0, 320, 240), 200);
        if (throws) {
            ASSERT_FALSE(log.isEmpty());
            // A thrown hook error reaches OnLog with this fixed prefix, while a declined update
            // logs nothing.
            EXPECT_EQ(log.first(), "Error occurs OnCustomHook: boom");
        } else {
            EXPECT_TRUE(log.isEmpty());
        }
    }
}

TEST_F(Engine, StopFlagEndsHookCallsForTheTask)
{
    AddTask("once.avi", Hooked());
    int calls = 0;
    engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo info) {
        ++calls;
        // StopHook stops only further hook calls: the single call is counted, yet all 75 frames (3
        // s at 25 fps) are still encoded.
        info->StopHook = true;
    };
    const auto events = RunAndWait(engine);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].Finished) << events[0].ExceptionMsg.toStdString();
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(FirstStream(FfprobeJson(dir.filePath("once.avi")), "video").value("nb_frames").toString().toInt(), 75, 1);
}

TEST_F(Engine, HookRunsOnlyForTasksThatAskForIt)
{
    AddTask("plain.avi");
    int calls = 0;
    // The handler is set but the task lacks UseFrameHook, so zero calls are expected.
    engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo) { ++calls; };
    const auto events = RunAndWait(engine);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].Finished);
    EXPECT_EQ(calls, 0);
}

TEST_F(Engine, EventsArriveOnTheOwnerThreadInOrder)
{
    AddTask("one.avi", Hooked());
    AddTask("two.avi", Hooked());
    engine.PreviewBitmap = true;
    engine.SetProgressInterval(10);
    // A requested interval of 10 reads back as 100.
    EXPECT_EQ(engine.ProgressInterval(), 100);
    // Sleeping 6 ms per frame stretches each 75-frame task past 450 ms, so several progress events
    // fall inside each task.
    engine.OnCustomHook = [](TFFmpegVCL*, PHookInfo) { std::this_thread::sleep_for(std::chrono::milliseconds(6)); };
    const auto mainThread = std::this_thread::get_id();
    std::vector<TProgressInfo> progress;
    std::vector<TPreviewInfo> previews;
    bool allOnMain = true, clearedAtEnd = false;
    engine.OnProgress = [&](TFFmpegVCL*, PProgressInfo info) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        progress.push_back(*info);
    };
    engine.OnPreviewBitmap = [&](TFFmpegVCL*, const TPreviewInfo& info) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        previews.push_back(info);
    };
    engine.OnTerminate = [&](TFFmpegVCL* sender, const TTerminateInfo& info) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        // Only the final event has a negative TaskIndex. By then Working is already false, which
        // is what lets the handler call ClearTasks without the refusal shown in the next test.
        if (info.TaskIndex < 0) {
            EXPECT_FALSE(sender->Working());
            sender->ClearTasks(); // the end-of-run handler may clear at once
            clearedAtEnd = true;
        }
    };
    const auto events = RunAndWait(engine);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].TaskIndex, 0);
    EXPECT_EQ(events[1].TaskIndex, 1);
    EXPECT_EQ(events[2].TaskIndex, -1);
    EXPECT_TRUE(events[0].Finished && events[1].Finished);
    EXPECT_TRUE(clearedAtEnd);
    EXPECT_EQ(engine.TaskCount(), 0);
    EXPECT_TRUE(allOnMain);

    ASSERT_GE(progress.size(), 4u);
    EXPECT_EQ(progress.front().TaskIndex, 0);
    EXPECT_EQ(progress.back().TaskIndex, 1);
    for (const auto& p : progress) {
        EXPECT_NEAR(double(p.TotalDuration), 3.0e6, 0.1e6);
        // CurrentDuration may run up to 0.1 s past TotalDuration without failing the check.
        EXPECT_LE(p.CurrentDuration, p.TotalDuration + 100000);
        EXPECT_GE(p.CurrentSize, 0);
    }
    ASSERT_FALSE(previews.empty());
    EXPECT_EQ(previews.front().Bitmap->Width(), 320);
    EXPECT_EQ(previews.front().Bitmap->Height(), 240);
}

TEST_F(Engine, OperationsAreRefusedWhileWorking)
{
    AddTask("busy.avi", Hooked());
    std::atomic<bool> release{false};
    engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    // StartTask must return while the task still runs, or the loop below would never be reached.
    engine.StartTask(1);
    const std::pair<std::function<void()>, std::string> calls[] = {
        {[&] { engine.AddTask(ClipPath("flv1_mp3.flv"), {}); }, "Cannot AddTask while working."},
        {[&] { engine.SetOutputFile(0, dir.filePath("x.avi"), {}); }, "Cannot SetOutputFile while working."},
        {[&] { engine.ClearTasks(); }, "Cannot ClearTasks while working."},
        {[&] { engine.RemoveTask(0); }, "Cannot RemoveTask while working."},
        {[&] { engine.StartTask(1); }, "Cannot StartTask while working."},
    };
    // Each call must throw FFmpegException with exactly this text. A call that returns normally is
    // recorded as a failure.
    for (const auto& [call, message] : calls) {
        try {
            call();
            ADD_FAILURE() << "no exception for " << message;
        } catch (const FFmpegException& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    release = true;
    bool ended = false;
    engine.OnTerminate = [&](TFFmpegVCL*, const TTerminateInfo& info) { ended = ended || info.TaskIndex < 0; };
    EXPECT_TRUE(WaitUntil([&] { return ended; }));
    // Once the final terminate event has arrived, ClearTasks is accepted again.
    EXPECT_NO_THROW(engine.ClearTasks());
}

TEST_F(Engine, StopLeavesNoPartialFileSkipsTheRestAndTheNextRunWorks)
{
    AddTask("first.avi", Hooked());
    AddTask("second.avi", Hooked());
    std::atomic<int> calls{0};
    engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo) {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    bool stopped = false;
    // The first progress event stops the run. Working must already read false inside this same
    // callback, right after StopConversion(true) returns. `stopped` makes later events ignore the
    // call.
    engine.OnProgress = [&](TFFmpegVCL* sender, PProgressInfo) {
        if (stopped) return;
        stopped = true;
        sender->StopConversion(true);
        EXPECT_FALSE(sender->Working());
    };
    const auto events = RunAndWait(engine);
    ASSERT_TRUE(stopped);
    // Two events only: the stopped first task and the final one. The second task never starts and
    // reports nothing.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].TaskIndex, 0);
    EXPECT_FALSE(events[0].Finished);
    EXPECT_FALSE(events[0].Exception);
    EXPECT_EQ(events[1].TaskIndex, -1);
    // Fewer than 75 hook calls shows the first task was cut short. An empty folder shows its
    // partial first.avi was removed.
    EXPECT_LT(calls.load(), 75);
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << FilesIn(dir.path()).join(",").toStdString();

    // OnProgress is cleared, or the next run would be stopped at its first progress event.
    engine.OnProgress = nullptr;
    engine.ClearTasks();
    AddTask("again.avi");
    const auto again = RunAndWait(engine);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(again[0].Finished) << again[0].ExceptionMsg.toStdString();
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"again.avi"});
}

TEST_F(Engine, PauseHaltsWorkUntilResume)
{
    AddTask("paused.avi", Hooked());
    std::atomic<int> calls{0};
    engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo) {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    };
    bool paused = false, ended = false;
    int progressWhilePaused = 0;
    engine.OnProgress = [&](TFFmpegVCL* sender, PProgressInfo) {
        // Counts progress events that arrive while paused. It is reset after the settling wait, so
        // only the 600 ms window counts.
        if (sender->Paused()) ++progressWhilePaused;
        if (!paused) {
            paused = true;
            sender->PauseConversion();
        }
    };
    engine.OnTerminate = [&](TFFmpegVCL*, const TTerminateInfo& info) { ended = ended || info.TaskIndex < 0; };
    engine.StartTask(1);
    ASSERT_TRUE(WaitUntil([&] { return paused; }));
    Pump(150); // let stages finish the frame in hand
    const int before = calls;
    progressWhilePaused = 0;
    const double cpu = CpuSeconds();
    Pump(600);
    EXPECT_EQ(calls.load(), before);
    EXPECT_EQ(progressWhilePaused, 0);
    // Under 0.15 s of CPU over 600 ms of waiting, with Working still true.
    EXPECT_LT(CpuSeconds() - cpu, 0.15); // asleep, not spinning
    EXPECT_TRUE(engine.Working());
    engine.ResumeConversion();
    ASSERT_TRUE(WaitUntil([&] { return ended; }));
    // After resuming, all 75 frames reach the hook, so the pause skipped none.
    EXPECT_EQ(calls.load(), 75);
}

TEST_F(Engine, WorkerRunsAtTheChosenPriority)
{
    // Each priority is paired with the nice value the worker's own thread must report: 15 for
    // tpLowest, 5 for tpLower and 0 for tpNormal.
    const std::pair<TThreadPriority, int> cases[] = {{tpLowest, 15}, {tpLower, 5}, {tpNormal, 0}};
    for (const auto& [priority, nice] : cases) {
        engine.ClearTasks();
        TOutputOptions o = Hooked();
        // RecordingTime 200000 keeps each of these runs short.
        o.RecordingTime = 200000;
        AddTask(QString("p%1.avi").arg(nice), o);
        engine.ThreadPriority = priority;
        // -100 lies outside the nice range, so a hook that never ran fails the comparison.
        int seen = -100;
        engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo) {
            seen = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
        };
        RunAndWait(engine);
        EXPECT_EQ(seen, nice);
    }
    engine.ClearTasks();
    TOutputOptions o = Hooked();
    o.RecordingTime = 200000;
    AddTask("idle.avi", o);
    engine.ThreadPriority = tpIdle;
    int policy = -1;
    // tpIdle is checked by scheduling policy instead of nice value; sched_getscheduler(0) reads
    // the policy of the calling thread.
    engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo) { policy = sched_getscheduler(0); };
    RunAndWait(engine);
    EXPECT_EQ(policy, SCHED_IDLE);
}

TEST(EngineLifetime, DestroyingARunningEngineStopsAndCleansUp)
{
    QTemporaryDir dir;
    std::atomic<int> calls{0};
    {
        TFFmpegVCL engine;
        ASSERT_EQ(engine.AddTask(ClipPath("flv1_mp3.flv"), {}), 0);
        TOutputOptions o;
        o.UseFrameHook = true;
        ASSERT_TRUE(engine.SetOutputFile(0, dir.filePath("gone.mp4"), o));
        engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo) {
            ++calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        engine.StartTask(1);
        while (calls < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Pump(50); // queued events of the destroyed engine must not run
    // Fewer than 75 calls shows the destructor stopped the task rather than letting it finish. The
    // empty folder shows gone.mp4 was removed.
    EXPECT_LT(calls.load(), 75);
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

TEST(Loader, LinkedLibrariesAreUsable)
{
    TFFmpegVCL engine;
    // Given "LibAV", LoadLibraries must succeed and leave LastLoadError empty.
    EXPECT_TRUE(engine.LoadLibraries("LibAV"));
    EXPECT_TRUE(engine.LastLoadError().isEmpty());
}

namespace {

// One picture of a file as 24-bit RGB, decoded by the ffmpeg command line.
QByteArray RgbFrame(const QString& path, double seconds, int width, int height)
{
    // `code` starts at -1 so that a run which never sets it counts as failed. The output is kept
    // only on exit code 0 with exactly width*height*3 bytes (230,400 for 320x240); anything else
    // gives an empty array.
    int code = -1;
    const QByteArray out = RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-ss", QString::number(seconds),
                                                 "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                      &code);
    return code == 0 && out.size() == width * height * 3 ? out : QByteArray();
}

} // namespace

// A hook that draws nothing must give back the picture the plain conversion
// gives, every frame of it, to within one level per colour.
TEST_F(Engine, NeutralHookPassKeepsEveryFrameAndItsColours)
{
    const QString clip = dir.filePath("flat.mkv");
    // A 2 s, 25 fps FFV1 clip with a grey upper half and a white lower half. Being lossless, it
    // keeps source differences out of the comparison.
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i",
                        "color=c=0x808080:size=320x240:rate=25:duration=2,"
                        "drawbox=x=0:y=120:w=320:h=120:color=white:t=fill",
                        "-pix_fmt", "yuv420p", "-c:v", "ffv1", clip}));
    // Two tasks on the same clip, plain and hooked, both encoded with ffv1. Any difference between
    // the outputs therefore comes from the hook path.
    for (const bool hooked : {false, true}) {
        TOutputOptions o;
        o.VideoCodec = "ffv1";
        o.UseFrameHook = hooked;
        const int task = engine.AddTask(clip, TInputOptions{});
        ASSERT_GE(task, 0);
        ASSERT_TRUE(engine.SetOutputFile(task, dir.filePath(hooked ? "hooked.mkv" : "plain.mkv"), o));
    }
    std::atomic<int> calls{0};
    engine.OnCustomHook = [&](TFFmpegVCL*, PHookInfo) { ++calls; };
    const auto events = RunAndWait(engine);
    ASSERT_EQ(events.size(), 3u);
    ASSERT_TRUE(events[0].Finished && events[1].Finished) << events[1].ExceptionMsg.toStdString();
    // 50 calls: one per source frame of the hooked task, none for the plain one.
    EXPECT_EQ(calls, 50);
    for (const char* name : {"plain.mkv", "hooked.mkv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(VideoFrameTimes(dir.filePath(name)).size(), 50);
    }
    const QByteArray plain = RgbFrame(dir.filePath("plain.mkv"), 1.0, 320, 240);
    const QByteArray hooked = RgbFrame(dir.filePath("hooked.mkv"), 1.0, 320, 240);
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_FALSE(hooked.isEmpty());
    int worst = 0;
    // Byte-by-byte over the whole RGB frame at 1 s. The largest difference in any channel of any
    // pixel must not exceed 1.
    for (qsizetype i = 0; i < plain.size(); ++i) worst = std::max(worst, std::abs(int(uint8_t(plain[i])) - int(uint8_t(hooked[i]))));
    EXPECT_LE(worst, 1);
    // Grey stays grey and white stays white.
    const auto pixel = [&](int x, int y, int c) { return int(uint8_t(hooked[(y * 320 + x) * 3 + c])); };
    for (int c = 0; c < 3; ++c) {
        // (160,60) lies in the grey half and (160,180) in the white half.
        EXPECT_NEAR(pixel(160, 60, c), 128, 1) << c;
        EXPECT_GE(pixel(160, 180, c), 254) << c;
    }
}
