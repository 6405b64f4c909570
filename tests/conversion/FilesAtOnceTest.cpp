// Several files at once: how many, the run's times, the end-of-run summary,
// and two tasks converting together (names, pause, cancel).
#include "conversion/ConversionRun.h"
#include "conversion/FilesAtOnce.h"
#include "conversion/RunSummary.h"
#include "conversion/RunTimes.h"
#include "media/TFFmpegVCL.h"
#include "platform/SystemFolders.h"
#include "shell/Settings.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <map>

namespace {

// The table pins FilesAtOnce(setting, encoders, cores, tasks). A positive setting is used as it
// stands, capped at the task count: 4 with 2 tasks gives 2. With 0 (Automatic), the result is
// min(cores, tasks) while no listed encoder threads on its own: 2 cores and 10 tasks give 2, and 4
// cores and 3 tasks give 3. An empty encoder name does not force one at a time. The last row shows
// the result stays 1 even with zero tasks.
TEST(FilesAtOnce, SettingEncodersCoresAndTasks)
{
    // One row of the table: the stored setting, the encoder names of the run's tasks, the core
    // count, the task count and the expected number of files converted at once.
    struct Case {
        int setting;
        QStringList encoders;
        int cores, tasks, expected;
    };
    const Case cases[] = {
        {1, {"mpeg4", "mpeg4"}, 8, 2, 1},             // the default: one after another
        {3, {"libx264"}, 8, 10, 3},                   // a number is taken as it is
        {4, {"mpeg4"}, 8, 2, 2},                      // never more than there are tasks
        {0, {"mpeg4", "mpeg2video", ""}, 2, 10, 2},   // Automatic: a file a core for single-threaded encoders
        {0, {"flv", ""}, 4, 3, 3},
        {0, {"mpeg4", "libx264"}, 8, 10, 1},          // any encoder that threads on its own: one at a time
        {0, {"libvpx-vp9"}, 8, 4, 1},
        {0, {"LIBSVTAV1"}, 8, 4, 1},
        {0, {"mpeg4"}, 0, 4, 1},                      // an unknown core count counts as one
        {2, {}, 8, 0, 1},
    };
    // The failure text carries the setting, the encoders and the core count, so a failing row can
    // be told apart from the others.
    for (const Case& c : cases)
        EXPECT_EQ(FilesAtOnce(c.setting, c.encoders, c.cores, c.tasks), c.expected)
            << c.setting << " " << c.encoders.join(',').toStdString() << " cores " << c.cores;
}

// An empty key reads as 1 (one after another). Automatic is stored as 0.
TEST(FilesAtOnce, StoredSettingReadsOneWhenMissingOrBroken)
{
    TestEnvironment env;
    ConverterSettings settings(env.converterIni());
    EXPECT_EQ(settings.FilesAtOnce(), 1);
    settings.SetFilesAtOnce(settings::kFilesAtOnceAutomatic);
    // A second ConverterSettings on the same ini reads 0, so Automatic reached the file and was
    // not only held in the first object.
    EXPECT_EQ(ConverterSettings(env.converterIni()).FilesAtOnce(), 0);
    // WriteText stores raw text and skips SetFilesAtOnce, so these checks test the reader's own
    // handling: a negative or non-numeric value reads as 1.
    settings.WriteText("filesAtOnce", "-3");
    EXPECT_EQ(settings.FilesAtOnce(), 1);
    settings.WriteText("filesAtOnce", "two");
    EXPECT_EQ(settings.FilesAtOnce(), 1);
}

// RunTimes reads the time from the function it is given. Because now is captured by reference, the
// test moves the clock by changing now. Lengths and positions go in as microseconds (10000000 is
// 10 s), and times come out in milliseconds.
TEST(RunTimes, TimesFollowTheClock)
{
    int64_t now = 1000;
    RunTimes times([&] { return now; });
    // Two files of 10 s and a third of 20 s: 40 s of source.
    times.Start({10000000, 10000000, 20000000});
    // With no progress reported yet, there is no speed and no time left: the optionals are empty.
    EXPECT_FALSE(times.RunLeftMs());
    EXPECT_FALSE(times.TaskSpeed(0));
    times.TaskStarted(0);
    times.TaskStarted(1);
    now += 2000;
    times.TaskProgress(0, 4000000, 0);  // 4 s in 2 s: 2x
    times.TaskProgress(1, 2000000, 0);  // 2 s in 2 s: 1x
    EXPECT_EQ(times.ElapsedMs(), 2000);
    EXPECT_DOUBLE_EQ(*times.TaskSpeed(0), 2.0);
    EXPECT_DOUBLE_EQ(*times.TaskSpeed(1), 1.0);
    // Task 0 has 10 - 4 = 6 s of source left at 2x, which is 3000 ms. Task 1 has 10 - 2 = 8 s left
    // at 1x, which is 8000 ms.
    EXPECT_EQ(*times.TaskLeftMs(0), 3000); // 6 s of source at 2x
    EXPECT_EQ(*times.TaskLeftMs(1), 8000);
    // The run did 6 s of source in 2 s (3x); 34 s remain.
    EXPECT_DOUBLE_EQ(*times.RunSpeed(), 3.0);
    // 34000 ms of source at 3x is 11333.3 ms, reported as 11333.
    EXPECT_EQ(*times.RunLeftMs(), 11333);
    // The fraction is source done over planned source: 4 + 2 = 6 s of 40 s.
    EXPECT_DOUBLE_EQ(times.RunFraction(), 6.0 / 40.0);

    now += 3000;
    times.TaskEnded(0);
    times.TaskStarted(2);
    now += 1000;
    // Task 0 ran from 1000 to 6000 on the clock, so its elapsed time stays at 5000 while the clock
    // goes on to 7000.
    EXPECT_EQ(times.TaskElapsedMs(0), 5000); // stops at its end
    EXPECT_EQ(times.TaskElapsedMs(2), 1000);
    EXPECT_EQ(times.ElapsedMs(), 6000);
    // A length the engine reports replaces the planned one.
    times.TaskProgress(2, 1000000, 5000000);
    // The reported 5000000 (5 s) replaces task 2's planned 20 s, so the total becomes 10 + 10 + 5
    // = 25 s. The ended task 0 counts as its whole 10 s, even though it last reported only 4 s. A
    // second argument of 0, as in the earlier calls, keeps the planned length.
    EXPECT_DOUBLE_EQ(times.RunFraction(), (10.0 + 2.0 + 1.0) / 25.0);
    // Task 2 did 1 s of source in 1 s (1x), so its 5 - 1 = 4 s left take 4000 ms.
    EXPECT_EQ(*times.TaskLeftMs(2), 4000);
}

// A planned length of 0 stands for an unknown length. Task 0 still gets a speed (3 s in 4 s), but
// no time left can be given for it or for the run, because the source remaining cannot be
// measured.
TEST(RunTimes, UnknownLengthsGiveNoTimeLeft)
{
    int64_t now = 0;
    RunTimes times([&] { return now; });
    times.Start({0, 5000000});
    times.TaskStarted(0);
    now += 4000;
    times.TaskProgress(0, 3000000, 0);
    EXPECT_TRUE(times.TaskSpeed(0));
    EXPECT_FALSE(times.TaskLeftMs(0));
    EXPECT_FALSE(times.RunLeftMs());
    times.TaskEnded(0); // once ended, its length no longer matters
    // Task 1's planned 5 s is known, so once the unknown task has ended its report is enough for a
    // run estimate.
    times.TaskProgress(1, 1000000, 0);
    EXPECT_TRUE(times.RunLeftMs());
}

// Below an hour the text is m:ss, and from an hour on it is h:mm:ss. For example, 3723000 ms is 1
// h, 2 min and 3 s.
TEST(RunTimes, DurationText)
{
    EXPECT_EQ(DurationText(0), "0:00");
    EXPECT_EQ(DurationText(59499), "0:59");
    EXPECT_EQ(DurationText(61000), "1:01");
    EXPECT_EQ(DurationText(3723000), "1:02:03");
}

// The four outcomes are source, destination, converted flag and message. A line names the source
// by file name only and the destination by full path. A converted file's message goes in
// parentheses, and a failed file's message follows a colon. A failed file with no message reads
// "stopped".
TEST(RunSummary, ListsConvertedAndFailedFilesWithReasons)
{
    const std::vector<FileOutcome> outcomes = {
        {"/in/a.flv", "/out/a_(new).avi", true, {}},
        {"/in/b.flv", {}, false, "Invalid data found when processing input"},
        {"/in/c.flv", "/out/c_(new).avi", true, "The source ends early."},
        {"/in/d.flv", {}, false, {}},
    };
    EXPECT_EQ(RunSummaryHeadline(outcomes), "2 converted, 2 failed");
    EXPECT_EQ(RunSummaryLines(outcomes),
              (QStringList{"Converted: a.flv -> /out/a_(new).avi",
                           "Failed: b.flv: Invalid data found when processing input",
                           "Converted: c.flv -> /out/c_(new).avi (The source ends early.)", "Failed: d.flv: stopped"}));
    // With nothing failed, the headline leaves out the failed count.
    EXPECT_EQ(RunSummaryHeadline({outcomes[0]}), "1 converted");
}

// Two clips of the same name in two folders, converted two at a time to AVI.
class TwoAtOnce : public ::testing::Test {
protected:
    // The output folder, format code and files-at-once count go into the converter ini before
    // ConversionRun is built from that ini. The handlers record the order of task starts, a count
    // of progress reports per task, and each row's result and message. A flag marks the end of the
    // run. openFolderAfterRun answers false for every run.
    void SetUp() override
    {
        out = env.MakeFolder("out");
        ConverterSettings settings(env.converterIni());
        settings.SetOutPutDir(out);
        settings.SetFormat(kAvi, "AVI Video (*.avi)");
        settings.SetFilesAtOnce(2);
        run = std::make_unique<ConversionRun>(engine, env.converterIni(), InstalledDataFolder() + "/varnelformat.ini",
                                              env.dialogs);
        run->events.taskStarted = [this](FileRowId, int task) { started.push_back(task); };
        run->events.progress = [this](const RunEvents::Progress& p) { ++progress[p.taskIndex]; };
        run->events.taskEnded = [this](FileRowId row, bool ok, const QString& message, const QString&) {
            // Rows are keyed by their id as an int. Prepare below gives the ids 0 and 1.
            ended[int(row)] = ok;
            messages[int(row)] = message;
        };
        run->events.runEnded = [this] { runEnded = true; };
        run->events.openFolderAfterRun = [] { return false; };
    }

    // Writes an FLV of the given length from ffmpeg's lavfi test source into its own folder. Every
    // clip is named clip.flv, which lets destination names collide. Returns an empty string when
    // ffmpeg exits non-zero, so the callers can assert on it.
    QString Clip(const QString& folder, int seconds)
    {
        const QString path = env.MakeFolder(folder) + "/clip.flv";
        int code = -1;
        RunProgram("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                              QString("testsrc2=size=320x240:rate=25:duration=%1").arg(seconds), "-c:v", "flv1",
                              "-q:v", "4", path},
                   &code);
        return code == 0 ? path : QString();
    }

    void Prepare(const QString& first, const QString& second)
    {
        for (const QString& path : {first, second}) {
            // Each record is held by its own unique_ptr, so the references handed to Prepare stay
            // valid when the vector grows.
            records.push_back(std::make_unique<TlvFilesRecord>());
            records.back()->SourceFile = path;
        }
        // Prepare returns how many rows it accepted. With two tasks and a stored 2, the run must
        // convert both at once.
        ASSERT_EQ(run->Prepare({{0, *records[0]}, {1, *records[1]}}), 2);
        ASSERT_EQ(run->FilesAtOnce(), 2);
    }

    // Hidden and system files are listed too, so any leftover temporary file in the output folder
    // is counted.
    QStringList Written() const { return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    static constexpr int kAvi = 104;
    TestEnvironment env;
    QString out;
    TFFmpegVCL engine;
    std::unique_ptr<ConversionRun> run;
    std::vector<std::unique_ptr<TlvFilesRecord>> records;
    std::vector<int> started;
    std::map<int, int> progress;
    std::map<int, bool> ended;
    std::map<int, QString> messages;
    bool runEnded = false;
};

TEST_F(TwoAtOnce, SameNamesGetTheirOwnFilesAndPauseHoldsBoth)
{
    const QString a = Clip("a", 4), b = Clip("b", 4);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    Prepare(a, b);
    // Both sources end in clip.flv, so the second destination is given the _1 suffix instead of
    // sharing the first name.
    const QString first = run->DestinationOfTask(0), second = run->DestinationOfTask(1);
    EXPECT_EQ(first, out + "/clip_(new).avi");
    EXPECT_EQ(second, out + "/clip_(new_1).avi");

    // Paused before a packet is read: both tasks start, neither gets anywhere.
    engine.SetProgressInterval(100);
    // The pause follows StartTask at once, so the tasks are held before their first packet.
    engine.StartTask(run->FilesAtOnce());
    engine.PauseConversion();
    // TasksAtRest counts the tasks held by the pause. The wait allows up to 60 s for both to get
    // there.
    ASSERT_TRUE(WaitUntil([&] { return started.size() == 2 && engine.TasksAtRest() == 2; }, 60000,
                          "both tasks started and at rest"));
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    // Nothing can be seen to happen, only to stay undone: a span of several
    // progress intervals in which no report may arrive.
    QElapsedTimer span;
    span.start();
    while (span.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(engine.TasksAtRest(), 2);

    engine.ResumeConversion();
    ASSERT_TRUE(WaitUntil([&] { return runEnded; }, 120000, "the end of the run"));
    // If either task failed, the output shows both tasks' messages.
    EXPECT_EQ(ended, (std::map<int, bool>{{0, true}, {1, true}})) << messages[0].toStdString() << messages[1].toStdString();
    EXPECT_EQ(Written(), (QStringList{"clip_(new).avi", "clip_(new_1).avi"}));
    for (const QString& file : {first, second}) {
        // An empty DecodeErrors means the output decodes without error. The duration must be
        // within 0.2 s of the 4 s source.
        EXPECT_EQ(DecodeErrors(file), QString()) << file.toStdString();
        const QJsonObject format = FfprobeJson(file)["format"].toObject();
        EXPECT_NEAR(format["duration"].toString().toDouble(), 4.0, 0.2) << file.toStdString();
    }
}

TEST_F(TwoAtOnce, CancelStopsBothAndLeavesNoFile)
{
    // 120 s clips keep both tasks busy long enough for the cancel to catch them mid-file.
    const QString a = Clip("a", 120), b = Clip("b", 120);
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    Prepare(a, b);
    engine.SetProgressInterval(100);
    engine.StartTask(run->FilesAtOnce());
    ASSERT_TRUE(WaitUntil([&] { return progress[0] > 0 && progress[1] > 0; }, 60000, "both tasks under way"));
    ASSERT_TRUE(ended.empty()) << "a task ended before the cancel";
    engine.StopConversion(true);
    ASSERT_TRUE(WaitUntil([&] { return runEnded; }, 30000, "the end of the run"));
    EXPECT_EQ(ended, (std::map<int, bool>{{0, false}, {1, false}}));
    // A cancelled task must not leave a partial output behind, not even a hidden one.
    EXPECT_EQ(Written(), QStringList());
}

} // namespace
