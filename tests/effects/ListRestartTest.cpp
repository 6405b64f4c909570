// The source list outlives the program: every change is in "filelist.ini" at
// once, so a program killed without warning starts again with the same rows,
// checks and edits.
#include "effects/EditsFile.h"
#include "effects/FileListFile.h"
#include "effects/MainWindowListFile.h"
#include "effects/MainWindowWaterMark.h"
#include "effects/TfrmWaterMark.h"
#include "platform/ScriptedDialogs.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdio>

namespace {

const char kChildMode[] = "VARNEL_LIST_TEST_CHILD";

// What the trim, crop and watermark windows leave in a record on Ok.
void EditAsTheToolsDo(SourceFileList& files, int row)
{
    TlvFilesRecord& r = *files.Record(row);
    r.TrimStart = 1'000'000;
    r.TrimLength = 1'500'000;
    r.ZoomMode = QStringLiteral("pan");
    r.CropTop = 8, r.CropLeft = 4, r.CropBottom = 2, r.CropRight = 6;
    r.MarginUp = 5, r.MarginLeft = 3, r.MarginDown = 1, r.MarginRight = 4;
    r.Brightness = 300;
    TWmRec item = NewWatermarkItem(TWmRec::kText, 3);
    item.Text = QStringLiteral("kept");
    r.WaterMarks = {item};
    files.SetText(row, SourceFileList::kTrimmedLength, QStringLiteral("1"));
    files.RecordEdited(row);
}

// The program the crash test kills: lists the files given, unchecks the
// first, edits the second, says "ready" and waits.
int ChildMain(const QStringList& files)
{
    ScriptedDialogs dialogs;
    SetAppDialogs(&dialogs);
    TfrmMain window;
    new MainWindowListFile(window);
    window.show();
    QEventLoop loop;
    QObject::connect(&window, &TfrmMain::filesAdded, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    dialogs.ScriptFiles(files);
    window.btnAddClick();
    loop.exec();
    window.Files().SetChecked(0, false);
    EditAsTheToolsDo(window.Files(), 1);
    // The first thing the window does next, as it would take the next click.
    QTimer::singleShot(0, [&window] {
        std::printf("ready %d\n", window.Files().RowCount());
        std::fflush(stdout);
    });
    // Never returns on its own unless the test that started it is gone.
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    return qApp->exec();
}

} // namespace

class ListRestartTest : public QObject {
    Q_OBJECT

private slots:
    void killedProgramStartsAgainWithItsRowsChecksAndEdits()
    {
        TestEnvironment env;
        env.WriteConverterIni("[settings]\nFormatCode=102\n");
        QTemporaryDir sources;
        const QString first = sources.filePath("first.flv"), second = sources.filePath("second.flv"),
                      gone = sources.filePath("gone.flv");
        QVERIFY(QFile::copy(ClipPath("flv1_mp3.flv"), first));
        QVERIFY(QFile::copy(ClipPath("h264_aac.flv"), second));
        QVERIFY(QFile::copy(ClipPath("video_only.flv"), gone));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildMode, "1");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {first, second, gone});
        QVERIFY(child.waitForStarted(30000));
        QByteArray said;
        while (!said.contains('\n') && child.waitForReadyRead(60000)) said += child.readAllStandardOutput();
        QCOMPARE(said.trimmed(), QByteArray("ready 3"));
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::remove(gone));
        const QString listFile = env.configDir() + "/filelist.ini";

        TfrmMain window;
        new MainWindowListFile(window);
        window.show();
        SourceFileList& files = window.Files();
        QCOMPARE(files.RowCount(), 3);
        QCOMPARE(files.Caption(0), first);
        QCOMPARE(files.Caption(1), second);
        QCOMPARE(files.Caption(2), gone);
        QVERIFY(!files.IsChecked(0) && files.IsChecked(1) && files.IsChecked(2));
        QVERIFY(!files.Record(0)->HasEdits());
        const TlvFilesRecord& edited = *files.Record(1);
        QCOMPARE(edited.TrimStart, 1'000'000);
        QCOMPARE(edited.TrimLength, 1'500'000);
        QCOMPARE(edited.ZoomMode, QStringLiteral("pan"));
        QCOMPARE(edited.CropTop + edited.CropLeft * 10 + edited.CropBottom * 100 + edited.CropRight * 1000, 6248);
        QCOMPARE(edited.MarginUp + edited.MarginLeft * 10 + edited.MarginDown * 100 + edited.MarginRight * 1000, 4135);
        QCOMPARE(edited.Brightness, 300);
        QCOMPARE(edited.WaterMarks.size(), size_t(1));
        QCOMPARE(edited.WaterMarks[0].Text, QStringLiteral("kept"));
        QCOMPARE(edited.DurationSeconds, 3);
        QCOMPARE(files.Text(1, SourceFileList::kTrimmedLength), QStringLiteral("1"));
        QCOMPARE(files.Text(0, SourceFileList::kTrimmedLength), QStringLiteral("3"));
        QCOMPARE(files.Text(1, SourceFileList::kDestination), QStringLiteral("second_(new).mp4"));
        // The file that went away is still listed, marked, not dropped.
        QVERIFY(!files.IsMissing(1));
        QVERIFY(files.IsMissing(2));
        QCOMPARE(files.Text(2, SourceFileList::kProgress), QStringLiteral("Missing"));
        QVERIFY(window.btnStart->isEnabled() && window.btnRemove->isEnabled() && window.btnClear->isEnabled());

        // The restored list goes on being kept.
        env.dialogs.ScriptButton(QMessageBox::Yes);
        files.SelectRow(1);
        window.btnRemoveClick();
        QTRY_COMPARE(FileListFile(listFile).Read().size(), size_t(2));
        TfrmMain again;
        new MainWindowListFile(again);
        QCOMPARE(again.Files().RowCount(), 2);
        QCOMPARE(again.Files().Caption(1), gone);
    }

    void theWatermarkWindowsOkIsKept()
    {
        TestEnvironment env;
        TfrmMain main;
        auto* attachment = new MainWindowWaterMark(main, env.dialogs);
        new MainWindowListFile(main);
        main.show();
        QSignalSpy added(&main, &TfrmMain::filesAdded);
        env.dialogs.ScriptFiles({ClipPath("flv1_mp3.flv"), ClipPath("h264_aac.flv")});
        main.btnAddClick();
        QVERIFY(added.wait(20000));
        main.Files().SelectRow(1);
        // A value the list has not stored yet: the window opens with it and
        // writes it back on Ok; the list keeps it once the window closes.
        main.Files().Record(1)->Brightness = 321;
        main.actVideoEffect->setEnabled(true);
        main.actVideoEffect->trigger();
        QVERIFY(attachment->Window());
        attachment->Window()->btnOkClick();
        QCOMPARE(main.Files().Record(1)->Brightness, 321);
        const auto storedBrightness = [&] {
            const std::vector<FileRow> rows = FileListFile(env.configDir() + "/filelist.ini").Read();
            return rows.size() == 2 ? rows[1].record->Brightness : -1;
        };
        QTRY_COMPARE(storedBrightness(), 321);
        TfrmMain again;
        new MainWindowListFile(again);
        QCOMPARE(again.Files().RowCount(), 2);
        QCOMPARE(again.Files().Record(1)->Brightness, 321);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildMode)) return ChildMain(app.arguments().mid(1));
    ListRestartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ListRestartTest.moc"
