// What the settings dialog stores is what gets converted: the batch program
// and Start on the main window both write the chosen format with the chosen
// values, as ffprobe reads them.
#include "ProfilesTestSupport.h"

#include "conversion/MainWindowRun.h"
#include "conversion/TfrmProgress.h"
#include "profiles/ParameterBoxes.h"
#include "profiles/TfrmSettings.h"
#include "shell/SourceFileList.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Returns the first stream of the given codec_type. If there is none it returns an empty object,
// whose fields read as empty text or 0 and so show up as mismatches.
QJsonObject StreamOf(const QJsonObject& probe, const QString& type)
{
    for (const QJsonValue& stream : probe["streams"].toArray())
        if (stream.toObject()["codec_type"].toString() == type) return stream.toObject();
    return {};
}

// Every value chosen in the dialog, read back from the file.
QString Mismatches(const QString& path)
{
    const QJsonObject probe = FfprobeJson(path);
    const QJsonObject video = StreamOf(probe, "video");
    const QJsonObject audio = StreamOf(probe, "audio");
    QStringList wrong;
    // Collects every differing value as "what got (expected want)", so one failed run reports all
    // the wrong values at once.
    const auto expect = [&](const QString& what, const QString& got, const QString& want) {
        if (got != want) wrong << what + " " + got + " (expected " + want + ")";
    };
    expect("container", probe["format"].toObject()["format_name"].toString(), "avi");
    expect("video codec", video["codec_name"].toString(), "mpeg4");
    // Numbers are turned into text so that all checks compare the same way. A missing video stream
    // gives width "0".
    expect("width", QString::number(video["width"].toInt()), "480");
    expect("height", QString::number(video["height"].toInt()), "320");
    // ffprobe gives the frame rate as a fraction, so the 15 chosen in the dialog reads back as
    // "15/1".
    expect("frame rate", video["r_frame_rate"].toString(), "15/1");
    expect("audio codec", audio["codec_name"].toString(), "mp3");
    expect("sample rate", audio["sample_rate"].toString(), "22050");
    expect("channels", QString::number(audio["channels"].toInt()), "1");
    // The "64" chosen in the dialog is in kbit/s, and ffprobe reports it in bit/s as "64000".
    expect("audio bit rate", audio["bit_rate"].toString(), "64000");
    // An empty string means every value matched, which is what the test compares against.
    return wrong.join("; ");
}

void Choose(QComboBox* box, const QString& text)
{
    // findText returns -1 for text that is not in the list, and that leaves the box with no item,
    // so a renamed item shows up later as a mismatch.
    box->setCurrentIndex(box->findText(text));
}

// Only regular files are listed, so each output folder must end up holding exactly one converted
// file.
QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files); }

} // namespace

class ProfileConversionTest : public QObject {
    Q_OBJECT

private slots:
    void dialogChoicesReachTheBatchProgramAndStart()
    {
        TestEnvironment env;
        const QString startOut = env.MakeFolder("start");
        // Start writes into startOut, while the batch program gets its own folder through
        // --output-dir further down.
        env.WriteConverterIni(("[settings]\nOutPutDir=" + startOut + "\n[lstformat]\n1=1\n").toUtf8());
        ProfilesWindow w(env);
        new MainWindowRun(w.window, env.dialogs);

        QString chosen;
        // Queued for the event loop that the settings button's click runs. The lambda fills in the
        // dialog and presses Ok, and the comparisons right after the click rely on it having run.
        QTimer::singleShot(0, [&] {
            TfrmSettings* d = w.profiles->SettingsDialog();
            // If no dialog is open the lambda does nothing, and the comparisons after the click
            // fail.
            if (!d) return;
            QListWidget* list = d->picker->lst1;
            QTest::mouseClick(d->imgbtn1, Qt::LeftButton);
            // x = 8 presses row 1 at its left edge, which lists that group's formats (AVI among
            // them) before the loop looks for the AVI row.
            const QPoint glyph(8, list->visualItemRect(list->item(1)).center().y());
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, glyph);
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->text() != "AVI Video (*.avi)") continue;
                QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            }
            // Read before Ok, this is the dialog's own choice; the check below shows that AVI is
            // code 104.
            chosen = d->CurrentFormatCode;
            ParameterBoxes& b = *d->boxes;
            Choose(b.cmbVideoSize, "480x320");
            Choose(b.cmbVideoEncoder, "mpeg-4");
            Choose(b.cmbFrameRate, "15");
            Choose(b.cmbAudioEncoder, "mp3");
            Choose(b.cmbSamplerate, "22050");
            Choose(b.cmbChannel, "mono 1 channel");
            Choose(b.cmbAudioBitRate, "64");
            d->btnOk->click();
        });
        w.window.btnFormatSettings->click();
        QCOMPARE(chosen, QString("104"));
        // Ok stored the code in [settings] of the config folder, the same folder passed to the
        // batch program with --config-dir.
        QCOMPARE(Stored(env, "settings", "FormatCode"), QString("104"));

        const QString cliOut = env.MakeFolder("cli");
        int exitCode = -1;
        const QByteArray printed = RunProgram(VARNEL_CLI_PATH,
                                              {"--config-dir", env.configDir(), "--output-dir", cliOut,
                                               ClipPath("flv1_mp3.flv")},
                                              &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(FilesIn(cliOut).size(), 1);
        const QString cliFile = cliOut + "/" + FilesIn(cliOut).first();
        QVERIFY2(cliFile.endsWith(".avi"), qPrintable(cliFile));
        QCOMPARE(Mismatches(cliFile), QString());

        // The spy is made before the files are added, so the signal cannot be missed. ScriptFiles
        // answers the add dialog that btnAddClick opens.
        QSignalSpy added(&w.window, &TfrmMain::filesAdded);
        env.dialogs.ScriptFiles({ClipPath("flv1_mp3.flv")});
        w.window.btnAddClick();
        QVERIFY(added.wait(20000));
        QCOMPARE(w.window.Files().RowCount(), 1);
        // The window stays up with the run's summary until closed.
        QTimer closer;
        closer.setInterval(20);
        // Polls every 20 ms and closes each progress window once its summary shows. Otherwise the
        // window would stay open and the run would never be seen to end.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (auto* progress : w.window.findChildren<TfrmProgress*>())
                if (progress->SummaryShown()) progress->btnClose->click();
        });
        closer.start();
        w.window.btnStartLarge->click();
        // The run is done when the row's progress column reads "100%". The test waits up to 60
        // seconds for it.
        QTRY_COMPARE_WITH_TIMEOUT(w.window.Files().Text(0, SourceFileList::kProgress), QString("100%"), 60000);
        QCOMPARE(FilesIn(startOut).size(), 1);
        const QString startFile = startOut + "/" + FilesIn(startOut).first();
        QVERIFY2(startFile.endsWith(".avi"), qPrintable(startFile));
        QCOMPARE(Mismatches(startFile), QString());
    }
};

QTEST_MAIN(ProfileConversionTest)
#include "ProfileConversionTest.moc"
