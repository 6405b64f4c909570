/*
 * Tests ConversionRun by giving it checked rows, letting the engine convert them and checking what
 * the run reports through its event callbacks. The fixture stores the MP3 format and an output
 * folder in the converter ini, builds the run and points every callback at a map or vector. Each
 * test calls Prepare with (row, record) pairs, which returns how many tasks it queued. RunToEnd
 * then starts the engine and waits for runEnded. The last two tests build their own run or none,
 * to check how stored zoom defaults are read and how priority settings map.
 */
#include "conversion/ConversionRun.h"

#include "media/TFFmpegVCL.h"
#include "platform/IniFile.h"
#include "platform/SystemFolders.h"
#include "shell/Settings.h"
#include "shell/TlvFilesRecord.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <map>

namespace {

// A run of the sound-only MP3 format (quick to encode) into a test folder,
// recording everything the run reports.
class RunFixture : public ::testing::Test {
protected:
    // The output folder and format 200 go into the converter ini that the run is given, so every
    // test that keeps the defaults converts to MP3 in `out`.
    void SetUp() override
    {
        out = env.MakeFolder("out");
        ConverterSettings settings(env.converterIni());
        settings.SetOutPutDir(out);
        settings.SetFormat(200, "MP3 MPEG Layer-3 Audio (*.mp3)");
        run = std::make_unique<ConversionRun>(engine, env.converterIni(), InstalledDataFolder() + "/varnelformat.ini",
                                              env.dialogs);
        // status and skipped keep only the last text for each row because later calls overwrite
        // the map entry; progress, ended and destinations keep every call in order.
        run->events.rowStatus = [this](int row, const QString& text) { status[row] = text; };
        run->events.progress = [this](const RunEvents::Progress& p) { progress.push_back(p); };
        run->events.taskEnded = [this](int row, bool ok, const QString&, const QString& destination) {
            ended.push_back({row, ok});
            destinations.push_back(destination);
        };
        run->events.rowSkipped = [this](int row, const QString& message) { skipped[row] = message; };
        run->events.runEnded = [this] { runEnded = true; };
        // The run asks these when it finishes, and they answer with the fixture's flags: by
        // default the folder is opened and the machine is not shut down.
        run->events.openFolderAfterRun = [this] { return openFolder; };
        run->events.shutDownAfterRun = [this] { return shutDown; };
    }

    // Each record is owned through a unique_ptr, so growing the vector moves pointers and not
    // records, and references handed out earlier stay valid.
    TlvFilesRecord& Record(const QString& path)
    {
        records.push_back(std::make_unique<TlvFilesRecord>());
        records.back()->SourceFile = path;
        return *records.back();
    }

    // An ASSERT inside a void helper only leaves the helper, so the calling test still carries on
    // after a timeout of 120000 ms.
    void RunToEnd()
    {
        engine.StartTask(1);
        ASSERT_TRUE(WaitUntil([this] { return runEnded; }, 120000, "the end of the run"));
    }

    TestEnvironment env;
    QString out;
    TFFmpegVCL engine;
    std::unique_ptr<ConversionRun> run;
    std::vector<std::unique_ptr<TlvFilesRecord>> records;
    std::map<int, QString> status, skipped;
    std::vector<RunEvents::Progress> progress;
    std::vector<std::pair<int, bool>> ended;
    QStringList destinations;
    bool runEnded = false, openFolder = true, shutDown = false;
};

// Prepare receives only rows 0 and 2, and RowOfTask maps task indexes 0 and 1 back to those rows.
TEST_F(RunFixture, CheckedRowsBecomeTasksInListOrder)
{
    const QString clip = ClipPath("flv1_mp3.flv");
    // Rows 0 and 2 are checked; row 1 is not and never reaches the run.
    ASSERT_EQ(run->Prepare({{0, Record(clip)}, {2, Record(ClipPath("audio_only.flv"))}}), 2);
    EXPECT_EQ(run->RowOfTask(0), FileRowId(0));
    EXPECT_EQ(run->RowOfTask(1), FileRowId(2));
    RunToEnd();
    EXPECT_EQ(ended, (std::vector<std::pair<int, bool>>{{0, true}, {2, true}}));
    EXPECT_EQ(status[0], "100%");
    EXPECT_EQ(status[2], "100%");
    EXPECT_EQ(status.count(1), 0u);
    // Every progress report must lie in 0..100, and task index 1 must report at least once,
    // numbered "[2/2]" and carrying row 2.
    bool sawSecond = false;
    for (const auto& p : progress) {
        if (p.taskIndex == 1) {
            sawSecond = true;
            EXPECT_EQ(p.taskNumber, "[2/2]");
            EXPECT_EQ(p.row, 2);
        }
        EXPECT_GE(p.percent, 0);
        EXPECT_LE(p.percent, 100);
    }
    EXPECT_TRUE(sawSecond);
    // openFolder is true by default, so the output folder is opened exactly once and no shutdown
    // is requested.
    EXPECT_EQ(env.openedFolders, QStringList{out});
    EXPECT_EQ(env.shutdowns, 0);
    for (const QString& file : destinations) EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

TEST_F(RunFixture, ShutdownOnlyWhenAskedAndAfterTheLastTask)
{
    openFolder = false;
    shutDown = true;
    ASSERT_EQ(run->Prepare({{0, Record(ClipPath("audio_only.flv"))}, {1, Record(ClipPath("flv1_mp3.flv"))}}), 2);
    RunToEnd();
    EXPECT_EQ(env.shutdowns, 1);
    EXPECT_TRUE(env.openedFolders.isEmpty());
}

// Both sources are named flv1_mp3.flv but sit in different folders. Prepare gives the first
// "_(new)" and the second "_(new_1)" before anything runs, and two files end up in `out`.
TEST_F(RunFixture, SameFileNamesGetTheirOwnDestinations)
{
    const QString other = env.MakeFolder("other") + "/flv1_mp3.flv";
    ASSERT_TRUE(QFile::copy(ClipPath("flv1_mp3.flv"), other));
    ASSERT_EQ(run->Prepare({{0, Record(ClipPath("flv1_mp3.flv"))}, {1, Record(other)}}), 2);
    EXPECT_EQ(run->DestinationOfTask(0), out + "/flv1_mp3_(new).mp3");
    EXPECT_EQ(run->DestinationOfTask(1), out + "/flv1_mp3_(new_1).mp3");
    RunToEnd();
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 2);
}

// The file is copied and then removed after Record, so the record points at a path that no longer
// exists; text.flv is the other unusable source.
TEST_F(RunFixture, UnusableRowsAreMarkedAndTheRestRuns)
{
    const QString gone = env.root() + "/deleted.flv";
    ASSERT_TRUE(QFile::copy(ClipPath("flv1_mp3.flv"), gone));
    TlvFilesRecord& deleted = Record(gone);
    QFile::remove(gone);
    // Only row 2 becomes a task. Both bad rows get "Error", and only row 0's skip message is
    // checked.
    ASSERT_EQ(run->Prepare({{0, deleted}, {1, Record(ClipPath("text.flv"))}, {2, Record(ClipPath("flv1_mp3.flv"))}}),
              1);
    EXPECT_EQ(status[0], "Error");
    EXPECT_EQ(status[1], "Error");
    EXPECT_FALSE(skipped[0].isEmpty());
    EXPECT_EQ(run->RowOfTask(0), FileRowId(2));
    RunToEnd();
    EXPECT_EQ(status[2], "100%");
}

TEST_F(RunFixture, AVolumeThatIsNoNumberSkipsOnlyItsFile)
{
    // With a volume that is not an integer, Prepare queues nothing, marks the row "Error" and
    // shows a single error dialog.
    IniFile(env.converterIni()).WriteString("formatInfo200", "paraVolume", "loud");
    IniFile(env.converterIni()).WriteString("formatInfo200", "paraAudioEncoder", "libmp3lame");
    ASSERT_EQ(run->Prepare({{0, Record(ClipPath("flv1_mp3.flv"))}}), 0);
    EXPECT_EQ(status[0], "Error");
    ASSERT_EQ(env.dialogs.messages(), QStringList{"'loud' is not a valid integer value."});
    EXPECT_TRUE(env.dialogs.calls()[0].icon == MessageIcon::Error);
}

TEST_F(RunFixture, AStoredFormatCodeOfNoFormatSkipsTheRowsWithAMessage)
{
    // skipped is cleared and the engine's tasks are removed on each pass, so each code is checked
    // against a fresh Prepare; `out` must stay empty every time.
    for (const char* code : {"999", "-1", "150"}) {
        IniFile(env.converterIni()).WriteString("settings", "FormatCode", code);
        skipped.clear();
        ASSERT_EQ(run->Prepare({{0, Record(ClipPath("flv1_mp3.flv"))}}), 0) << code;
        EXPECT_TRUE(skipped[0].contains(QString("format code %1").arg(code))) << skipped[0].toStdString();
        EXPECT_TRUE(QDir(out).isEmpty());
        engine.ClearTasks();
    }
}

TEST_F(RunFixture, TrimStartAndLengthLimitTheOutput)
{
    TlvFilesRecord& record = Record(ClipPath("flv1_mp3.flv"));
    // The expected output length of 1.5 s matches TrimLength 1500000, so these values are in
    // microseconds and the output skips the first second.
    record.TrimStart = 1000000;
    record.TrimLength = 1500000;
    ASSERT_EQ(run->Prepare({{0, record}}), 1);
    RunToEnd();
    const double seconds =
        FfprobeJson(run->DestinationOfTask(0)).value("format").toObject().value("duration").toString().toDouble();
    EXPECT_NEAR(seconds, 1.5, 0.1);
}

TEST_F(RunFixture, AFileThatTakesTheNameMidRunStaysAndTheWrittenFileIsReported)
{
    ConverterSettings(env.converterIni()).SetFormat(104, "AVI Video (*.avi)");
    TlvFilesRecord& record = Record(ClipPath("flv1_mp3.flv"));
    record.Saturation = 100; // the frame hook runs while the task writes
    ASSERT_EQ(run->Prepare({{0, record}}), 1);
    const QString planned = run->DestinationOfTask(0);
    ASSERT_EQ(planned, out + "/flv1_mp3_(new).avi");
    // Another program saves a file under the planned name during the task.
    const auto draw = engine.OnCustomHook;
    bool saved = false;
    engine.OnCustomHook = [&](TFFmpegVCL* sender, PHookInfo info) {
        if (!saved) {
            QFile other(planned);
            saved = other.open(QIODevice::NewOnly) && other.write("someone else's") == 14;
        }
        draw(sender, info);
    };
    // The run must leave the other program's file untouched and write to the next free name,
    // "_(new_1).avi". It reports that name through taskEnded and DestinationOfTask.
    RunToEnd();
    ASSERT_TRUE(saved);
    const QString written = out + "/flv1_mp3_(new_1).avi";
    EXPECT_EQ(ended, (std::vector<std::pair<int, bool>>{{0, true}}));
    EXPECT_EQ(destinations, QStringList{written});
    EXPECT_EQ(run->DestinationOfTask(0), written);
    QFile other(planned);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "someone else's");
    EXPECT_EQ(DecodeErrors(written), "");
    // Hidden entries are counted too, so exactly the two files are in `out` and nothing else.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A copy cut off in the middle converts, is kept, and its row says where
// the source ends.
TEST_F(RunFixture, ACutOffSourceIsConvertedAndItsRowSaysWhereItEnds)
{
    ASSERT_EQ(run->Prepare({{0, Record(ClipPath("truncated.flv"))}, {1, Record(ClipPath("flv1_mp3.flv"))}}), 2);
    RunToEnd();
    EXPECT_EQ(ended, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}}));
    // The row keeps "100%" and adds where the cut-off source ends; only its prefix and the " of
    // 00:00:03;" part are fixed.
    EXPECT_TRUE(status[0].startsWith("100% - The source ends early at 00:0")) << status[0].toStdString();
    EXPECT_TRUE(status[0].contains(" of 00:00:03;")) << status[0].toStdString();
    EXPECT_EQ(status[1], "100%");
    ASSERT_EQ(destinations.size(), 2);
    EXPECT_EQ(DecodeErrors(destinations[0]), "");
}

TEST_F(RunFixture, AFailedTaskIsNotMarkedDone)
{
    // The folder lies under /proc, where creating it fails. Prepare still queues the task, so the
    // failure appears only as a false taskEnded, and no folder is opened.
    run->OverrideOutputFolder("/proc/varnel-out");
    ASSERT_EQ(run->Prepare({{0, Record(ClipPath("flv1_mp3.flv"))}}), 1);
    RunToEnd();
    EXPECT_EQ(ended, (std::vector<std::pair<int, bool>>{{0, false}}));
    EXPECT_NE(status[0], "100%");
    EXPECT_TRUE(env.openedFolders.isEmpty());
}

TEST(ConversionRun, TheFirstConversionOfAFormatUsesTheZoomItsDefaultsStore)
{
    // A format whose default zoom is not the reader's fallback ("lbox"): the
    // first run must not letterbox what every later run stretches.
    TestEnvironment env;
    const QString formatIni = env.root() + "/formats.ini";
    {
        QFile file(formatIni);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[formatInfo103]\nFormat=mp4\nFileExt=mp4\nVideoSize=640x480\nVideoEncoder=h264\n"
                   "AudioEncoder=aac\niZoom=2\n");
    }
    ConverterSettings(env.converterIni()).SetOutPutDir(env.MakeFolder("out"));
    TFFmpegVCL engine;
    ConversionRun run(engine, env.converterIni(), formatIni, env.dialogs);
    QStringList zooms;
    // Each pass prepares the same row from scratch and clears the engine, so both the first and
    // the second Prepare are compared; both must read "pan", and the converter ini must then store
    // "pan".
    for (int pass = 0; pass < 2; ++pass) {
        TlvFilesRecord record;
        record.SourceFile = ClipPath("h264_aac.flv");
        ASSERT_EQ(run.Prepare({RunRow{0, record}}), 1);
        zooms << run.RecordOfTask(0)->ZoomMode;
        engine.ClearTasks();
    }
    EXPECT_EQ(zooms, (QStringList{"pan", "pan"}));
    EXPECT_EQ(IniFile(env.converterIni()).ReadString("formatInfo103", "paraZoom", ""), "pan");
}

TEST(ConversionRun, PriorityFromSettings)
{
    const struct {
        int setting;
        bool applies;
        TThreadPriority priority;
    } cases[] = {{0, true, tpIdle}, {1, true, tpNormal}, {2, true, tpLower}, {3, true, tpLowest}, {7, false, tpNormal},
                 {-1, false, tpNormal}};
    for (const auto& c : cases) {
        TThreadPriority p = tpNormal;
        EXPECT_EQ(ConversionRun::PriorityFromSetting(c.setting, p), c.applies) << c.setting;
        if (c.applies) {
            EXPECT_EQ(p, c.priority) << c.setting;
        }
    }
}

} // namespace
