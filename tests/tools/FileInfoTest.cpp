// The file information window against ffprobe's view of the same files.
#include "media/TFFmpegVCL.h"
#include "platform/Themes.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "tools/MainWindowTools.h"
#include "tools/TfrmFileInfo.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Each test builds its own Fixture, so every test starts from a freshly shown main window whose
// file list is the one the info dialog reads.
struct Fixture {
    Fixture()
    {
        window.show();
        tools = new MainWindowTools(window);
        dialog = new TfrmFileInfo(&window, window.Files());
    }

    // Lists the file, selects it and shows the window for it.
    void ShowFor(const QString& path)
    {
        // The record carries only SourceFile; the dialog is expected to fill everything else from
        // the file itself. The row index returned by AppendRow is selected so the dialog reads
        // this file and not an earlier row.
        auto record = std::make_unique<TlvFilesRecord>();
        record->SourceFile = path;
        window.Files().SelectRow(window.Files().AppendRow(std::move(record)));
        // Qt does not send a new show event to a widget that is already visible, so the dialog is
        // hidden first to make it read the newly selected file again.
        dialog->hide();
        dialog->show();
    }

    QStringList Video() const
    {
        // The order here (format, resolution, bit rate, frame rate, total frames) is the order the
        // expected lists in the tests are built in.
        return {dialog->edtFormat->text(), dialog->edtResloution->text(), dialog->edtBitRate->text(),
                dialog->edtFrameRate->text(), dialog->edtTotalFrame->text()};
    }
    QStringList Audio() const
    {
        // The order is format, bit rate, sample rate, channels; a blank audio section is therefore
        // four empty strings.
        return {dialog->edtAudioForamt->text(), dialog->edtAudioBitRate->text(), dialog->edtSampleRate->text(),
                dialog->edtChannel->text()};
    }
    bool AllEmpty() const
    {
        // Joining the nine edit texts gives an empty string only if every one of them is empty, so
        // any single leftover value makes this false.
        return dialog->lblSourceName->text().isEmpty() && dialog->lblFileLength->text().isEmpty() &&
               (Video() + Audio()).join("").isEmpty();
    }

    TfrmMain window;
    MainWindowTools* tools;
    TfrmFileInfo* dialog;
};

// Returns the first stream whose codec_type matches, or an empty object when there is none; the
// tests use that emptiness to tell a clip without sound.
QJsonObject Stream(const QJsonObject& probe, const QString& type)
{
    for (const QJsonValue& s : probe["streams"].toArray())
        if (s["codec_type"].toString() == type) return s.toObject();
    return {};
}

QString NumberOrEmpty(const QJsonValue& value)
{
    // ffprobe writes bit_rate as a string. toLongLong gives 0 for a missing or non-numeric value,
    // so absent, zero and negative rates all expect a blank field; for example "128000" gives
    // "128000" and a missing key gives "".
    const qint64 n = value.toString().toLongLong();
    return n > 0 ? QString::number(n) : QString();
}

} // namespace

class FileInfoTest : public QObject {
    Q_OBJECT

private slots:
    void showsWhatFfprobeSees_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("frameRate");
        QTest::newRow("h264 aac") << "h264_aac.flv" << "25";
        QTest::newRow("flv1 mp3") << "flv1_mp3.flv" << "25";
        QTest::newRow("no sound") << "video_only.flv" << "25";
    }

    void showsWhatFfprobeSees()
    {
        QFETCH(QString, clip);
        QFETCH(QString, frameRate);
        TestEnvironment env;
        Fixture f;
        const QString path = ClipPath(clip);
        f.ShowFor(path);
        const QJsonObject probe = FfprobeJson(path);
        const QJsonObject video = Stream(probe, "video");
        const QJsonObject audio = Stream(probe, "audio");
        // Every clip in the table has a picture, so a missing video stream means the probe failed,
        // not that the dialog should be blank.
        QVERIFY(!video.isEmpty());

        QCOMPARE(f.dialog->windowTitle(), QString("File infomation"));
        QCOMPARE(f.dialog->size(), QSize(420, 460));
        // Only the first 40 characters are checked because longer paths are shortened;
        // longNamesAreShortened covers the cut-off itself.
        QVERIFY(f.dialog->lblSourceName->text().startsWith(path.left(40)));
        const double seconds = probe["format"]["duration"].toString().toDouble();
        // The duration is rounded to microseconds and then cut, not rounded, to milliseconds. For
        // example 10.0466 s gives 10046600, which shows as "10.046 Second".
        const qint64 micro = std::llround(seconds * 1e6);
        QCOMPARE(f.dialog->lblFileLength->text(),
                 QString::asprintf("%lld.%03lld Second", micro / 1000000, micro % 1000000 / 1000));
        QCOMPARE(f.Video(), (QStringList{probe["format"]["format_name"].toString(),
                                         QString("%1x%2").arg(video["width"].toInt()).arg(video["height"].toInt()),
                                         NumberOrEmpty(video["bit_rate"]), frameRate,
                                         QString::number(std::llround(seconds * 25))}));
        if (audio.isEmpty()) {
            QCOMPARE(f.Audio(), (QStringList{"", "", "", ""}));
        } else {
            // The codec's name as the report writes it, with its profile after it.
            QCOMPARE(f.Audio()[0].section(' ', 0, 0), audio["codec_name"].toString());
            // The sample rate is compared as ffprobe's own string and the channel count as a plain
            // number.
            QCOMPARE(f.Audio().mid(1), (QStringList{NumberOrEmpty(audio["bit_rate"]),
                                             audio["sample_rate"].toString(),
                                             QString::number(audio["channels"].toInt())}));
        }
        // Closing with OK must also leave CCAVC with no tasks still queued.
        f.dialog->btnOk->click();
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.dialog->CCAVC->TaskCount(), 0);
    }

    void nothingOfAnEarlierFileRemains_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("audio");
        // With video false, every field is expected to be blank, including the name and length
        // labels. Audio only matters for rows that have a picture.
        QTest::newRow("sound only") << "audio_only.flv" << false << false;
        QTest::newRow("not a video") << "text.flv" << false << false;
        QTest::newRow("empty") << "empty.flv" << false << false;
        QTest::newRow("cut off") << "truncated.flv" << true << true;
        QTest::newRow("picture and sound") << "flv1_mp3.flv" << true << true;
        QTest::newRow("picture only") << "video_only.flv" << true << false;
        QTest::newRow("gone") << "missing.flv" << false << false;
    }

    void nothingOfAnEarlierFileRemains()
    {
        QFETCH(QString, second);
        QFETCH(bool, video);
        QFETCH(bool, audio);
        TestEnvironment env;
        Fixture f;
        // The first clip has both picture and sound, so every field holds something that could
        // wrongly survive.
        f.ShowFor(ClipPath("h264_aac.flv"));
        const QStringList firstVideo = f.Video();
        const QStringList firstAudio = f.Audio();
        // Without this check, the blank-audio assertions below could pass trivially.
        QVERIFY(!firstAudio.join("").isEmpty());

        // The missing file is placed under the environment root rather than the clip folder, so it
        // is sure not to exist.
        f.ShowFor(second == "missing.flv" ? env.root() + "/missing.flv" : ClipPath(second));
        if (!video) {
            QVERIFY(f.AllEmpty());
            return;
        }
        QVERIFY(!f.dialog->lblSourceName->text().isEmpty());
        // The resolution must differ from the first clip's, which shows the field was refilled and
        // not left over.
        QVERIFY(f.Video()[1] != firstVideo[1]);
        if (!audio) QCOMPARE(f.Audio(), (QStringList{"", "", "", ""}));
        // The whole field must be exactly "mp3" here, so no profile text follows the codec name
        // for these clips.
        if (audio) QCOMPARE(f.Audio()[0], QString("mp3"));
    }

    void longNamesAreShortened_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("whole");
        // The two rows sit on the boundary: 45 characters are shown whole, 46 are shortened.
        QTest::newRow("45 characters") << 45 << true;
        QTest::newRow("46 characters") << 46 << false;
    }

    void longNamesAreShortened()
    {
        QFETCH(int, length);
        QFETCH(bool, whole);
        TestEnvironment env;
        // A short template under /tmp keeps the folder prefix small enough that a 45-character
        // path still leaves room for a name.
        QTemporaryDir dir("/tmp/fiXXXXXX");
        const QString folder = dir.path() + "/";
        // The name length is the total minus the folder and ".flv" (4). For example, the
        // 14-character folder "/tmp/fiabc123/" with length 46 gives 28 'n's.
        const int nameLength = length - int(folder.size()) - 4;
        QVERIFY(nameLength > 0);
        const QString path = folder + QString(nameLength, 'n') + ".flv";
        QCOMPARE(path.size(), length);
        QVERIFY(QFile::copy(ClipPath("video_only.flv"), path));

        Fixture f;
        f.ShowFor(path);
        // The shortened form is the first 40 characters followed by "...flv" and two trailing
        // spaces.
        QCOMPARE(f.dialog->lblSourceName->text(), whole ? path : path.left(40) + "...flv  ");
        // Shortening changes only the label; the file is still read and its resolution filled.
        QVERIFY(!f.dialog->edtResloution->text().isEmpty());
    }

    void opensFromThePopUpForTheSelectedRowInTheTheme()
    {
        TestEnvironment env;
        Fixture f;
        // Skin index 2 is picked so the dialog's palette can be checked against a theme other than
        // the starting one.
        f.window.actSkins[2]->trigger();
        for (const char* clip : {"flv1_mp3.flv", "h264_aac.flv"}) {
            auto record = std::make_unique<TlvFilesRecord>();
            record->SourceFile = ClipPath(clip);
            f.window.Files().AppendRow(std::move(record));
        }
        // Row 1 is the second clip appended, h264_aac.flv, whose resolution the test expects to be
        // 640x360.
        f.window.Files().SelectRow(1);
        // Opening the popup for the selected row is what enables popVideoInfo. The menu is hidden
        // straight away so it does not stay open while the action runs.
        f.window.PopupFileMenu(QPoint(0, 0));
        QVERIFY(f.window.popVideoInfo->isEnabled());
        f.window.popFiles->hide();

        QString resolution;
        QColor background;
        // The zero timer fires once an event loop runs. That happens inside the trigger below if
        // the dialog runs its own loop, so the lambda reads the fields while the dialog is up and
        // then clicks OK to end that loop.
        QTimer::singleShot(0, [&] {
            TfrmFileInfo* shown = f.tools->FileInfo();
            QVERIFY(shown && shown->isVisible());
            resolution = shown->edtResloution->text();
            background = shown->palette().color(QPalette::Window);
            shown->btnOk->click();
        });
        f.window.popVideoInfo->trigger();
        QCOMPARE(resolution, QString("640x360"));
        QCOMPARE(background, ThemeAt(2).window);
        // The theme index set above is reset so it does not carry over into later tests.
        SetCurrentThemeIndex(0);
    }
};

QTEST_MAIN(FileInfoTest)
#include "FileInfoTest.moc"
