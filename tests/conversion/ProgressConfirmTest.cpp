// A running conversion is not thrown away by a stray key: Escape and the
// title bar ask first, the Cancel button does not; a new run starts with
// clean "Progress" marks.
#include "conversion/MainWindowRun.h"
#include "conversion/TfrmProgress.h"
#include "media/TFFmpegVCL.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

QString MakeLongClip(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("long.flv");
    int code = -1;
    RunProgram("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                          "testsrc2=size=320x240:rate=25:duration=60", "-c:v", "flv1", path},
               &code);
    return code == 0 ? path : QString();
}

} // namespace

class ProgressConfirmTest : public QObject {
    Q_OBJECT

private:
    // Presses Start; act runs once, 20 ms after the progress window is up.
    static void StartAndThen(TfrmMain& window, MainWindowRun& run, const std::function<void(TfrmProgress&)>& act)
    {
        // The engine's thread outlives the end-of-run event for a moment.
        QTRY_VERIFY_WITH_TIMEOUT(!window.encoder->Working(), 30000);
        bool done = false;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            TfrmProgress* progress = run.ProgressWindow();
            if (!progress || !progress->isVisible()) return;
            // A run that went to its end waits in its summary to be closed.
            if (progress->SummaryShown()) progress->btnClose->click();
            if (done) return;
            done = true;
            act(*progress);
        });
        timer.start();
        window.btnStartLarge->click();
        QVERIFY(done);
    }

private slots:
    void escapeAndTheTitleBarAskTheCancelButtonDoesNot()
    {
        TestEnvironment env;
        const QString out = env.MakeFolder("out");
        env.WriteConverterIni(("[settings]\nOutPutDir=" + out + "\nFormatCode=102\n").toUtf8());
        QTemporaryDir dir;
        const QString clip = MakeLongClip(dir);
        QVERIFY(!clip.isEmpty());
        TfrmMain window;
        window.show();
        MainWindowRun run(window, env.dialogs);
        QSignalSpy added(&window, &TfrmMain::filesAdded);
        env.dialogs.ScriptFiles({clip, ClipPath("flv1_mp3.flv")});
        window.btnAddClick();
        QVERIFY(added.wait(20000));
        SourceFileList& files = window.Files();
        QCOMPARE(files.RowCount(), 2);

        // A first run of the short file alone marks it done.
        files.SetChecked(0, false);
        StartAndThen(window, run, [](TfrmProgress&) {});
        QCOMPARE(files.Text(1, SourceFileList::kProgress), QString("100%"));

        // The next run clears the marks of its rows before anything converts.
        files.SetChecked(0, true);
        QString secondRowAtStart = "not seen";
        bool stillRunningAfterNo = false;
        StartAndThen(window, run, [&](TfrmProgress& progress) {
            secondRowAtStart = files.Text(1, SourceFileList::kProgress);
            env.dialogs.ClearCalls();
            QTest::keyClick(&progress, Qt::Key_Escape); // unanswered: No
            stillRunningAfterNo = progress.isVisible() && window.encoder->Working();
            env.dialogs.ScriptButton(QMessageBox::Yes);
            progress.close();
        });
        QCOMPARE(secondRowAtStart, QString());
        QVERIFY(stillRunningAfterNo);
        QStringList asked = env.dialogs.messages();
        QCOMPARE(asked, (QStringList{"Cancel the conversion?", "Cancel the conversion?"}));
        QCOMPARE(env.dialogs.calls().front().caption, QString("Warning"));
        QVERIFY(!run.ProgressWindow()->isVisible());
        QVERIFY(!window.encoder->Working());
        // Stopped during the first task: the second row never began.
        QCOMPARE(files.Text(1, SourceFileList::kProgress), QString());

        // Started again straight after a cancel, the run is not ended by the
        // cancelled run's last reports; its button says what it does and asks nothing.
        env.dialogs.ClearCalls();
        StartAndThen(window, run, [](TfrmProgress& progress) { progress.btnCancel->click(); });
        QVERIFY(!run.ProgressWindow()->isVisible());
        QVERIFY(env.dialogs.calls().empty());
    }
};

QTEST_MAIN(ProgressConfirmTest)
#include "ProgressConfirmTest.moc"
