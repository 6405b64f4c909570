// The desktop session ending while the main window converts: the application
// quits, and the run is cancelled as Cancel cancels it.
#include "conversion/MainWindowRun.h"
#include "conversion/SessionEnd.h"
#include "conversion/TfrmProgress.h"
#include "media/TFFmpegVCL.h"
#include "shell/TfrmMain.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class SessionEndTest : public QObject {
    Q_OBJECT

private slots:
    void quittingCancelsTheRunAndLeavesNoFile()
    {
        TestEnvironment env;
        const QString out = env.MakeFolder("out");
        env.WriteConverterIni(("[settings]\nOutPutDir=" + out + "\nFormatCode=103\n").toUtf8());
        QTemporaryDir dir;
        const QString clip = dir.filePath("long.flv");
        int code = -1;
        RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=120",
                              "-c:v", "flv1", "-q:v", "5", clip},
                   &code);
        QCOMPARE(code, 0);

        TfrmMain window;
        window.show();
        auto* run = new MainWindowRun(window, env.dialogs);
        auto* sessionEnd = new SessionEnd(window, *run);
        QSignalSpy added(&window, &TfrmMain::filesAdded);
        env.dialogs.ScriptFiles({clip});
        window.btnAddClick();
        QVERIFY(added.wait(20000));

        // The watch quits once the file is being written; Start returns when
        // the progress window has closed.
        bool quitWhileWriting = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (quitWhileWriting || !run->ProgressWindow() || !run->ProgressWindow()->isVisible()) return;
            if (QDir(out).entryList({".long_*.part"}, QDir::Files | QDir::Hidden).isEmpty()) return;
            quitWhileWriting = true;
            // What QCoreApplication::exec() sends when a session's end makes the loop quit.
            QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        });
        watch.start();
        window.btnStartLarge->click();
        watch.stop();

        QVERIFY(quitWhileWriting);
        QVERIFY(!run->ProgressWindow()->isVisible());
        QVERIFY(!window.encoder->Working());
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(sessionEnd->ExitStatus(7), 7);
    }
};

QTEST_MAIN(SessionEndTest)
#include "SessionEndTest.moc"
