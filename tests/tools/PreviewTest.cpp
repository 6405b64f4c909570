// The main window's preview: the Play, Pause and Stop states, the end of a
// file, seeking, sound settings, snapshots and everything that stops it.
#include "media/player/TFFPlayer.h"
#include "platform/SystemFolders.h"
#include "platform/Themes.h"
#include "shell/Settings.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"
#include "support/TestEnvironment.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"
#include "tools/MainWindowPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QStatusBar>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

// Lets addColumn and QFETCH carry each row's action in everythingThatStopsThePreview as a
// std::function taking the window.
Q_DECLARE_METATYPE(std::function<void(TfrmMain&)>)

namespace {

// Enabled state of the five preview controls. It is compared as a whole against the kStopped,
// kPlaying and kPaused patterns below.
struct Controls {
    bool play, pause, stop, snapshot, bar;
};

Controls Shown(const TfrmMain& window)
{
    // Reads Play, Pause, Stop, Snapshot and the position bar in the same order as the fields of
    // Controls.
    return {window.imgbtnPlay->isEnabled(), window.imgbtnPAuse->isEnabled(), window.imgbtnStop->isEnabled(),
            window.imgbtnSnap->isEnabled(), window.trcPreview->isEnabled()};
}

QString Describe(const Controls& c)
{
    // Turns the state into text so a failing QCOMPARE prints which control differs; kPaused, for
    // example, reads "play 1 pause 0 stop 1 snap 1 bar 1".
    return QString("play %1 pause %2 stop %3 snap %4 bar %5")
        .arg(int(c.play))
        .arg(int(c.pause))
        .arg(int(c.stop))
        .arg(int(c.snapshot))
        .arg(int(c.bar));
}

// Stopped allows only Play. Playing allows everything except Play. Paused allows everything except
// Pause, so the bar and Snapshot stay usable while paused.
constexpr Controls kStopped{true, false, false, false, false};
constexpr Controls kPlaying{false, true, true, true, true};
constexpr Controls kPaused{true, false, true, true, true};

// A main window with its preview attached the way the program does it.
struct Fixture {
    // The preview is attached before the window is shown. The player is taken from the preview, so
    // tests observe the same TFFPlayer the buttons drive.
    Fixture()
    {
        preview = new MainWindowPreview(window);
        window.show();
        player = preview->FFPlayer;
    }

    void AddRow(const QString& path)
    {
        // The row gets only a path and a fixed three-second length; the file is not probed, so a
        // missing path can be listed too.
        auto record = std::make_unique<TlvFilesRecord>();
        record->SourceFile = path;
        record->DurationSeconds = 3;
        window.Files().AppendRow(std::move(record));
    }

    // Empty while paused or idle, otherwise the name the player's probe opened, so one comparison
    // checks both whether and what is playing.
    QString Playing() const { return player->IsPausedOrIdle() ? QString() : player->AVProbe()->ProbeFileName(); }

    TfrmMain window;
    MainWindowPreview* preview;
    TFFPlayer* player;
};

// A clip of unknown duration: Matroska written to a pipe cannot go back to
// note its length.
QString MakeClipWithoutDuration(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("streamed.mkv");
    int code = -1;
    // Four seconds of 320x240 test pattern, encoded as MPEG-4 and sent to standard output, then
    // written to the file from the captured bytes.
    const QByteArray bytes =
        RunProgram("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-f", "lavfi", "-i",
                              "testsrc2=size=320x240:rate=25:duration=4", "-c:v", "mpeg4", "-f", "matroska", "pipe:1"},
                   &code);
    QFile file(path);
    // A nonzero exit, no output, an unopenable file or a short write all give an empty path, which
    // the caller's QVERIFY rejects.
    if (code != 0 || bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

class PreviewTest : public QObject {
    Q_OBJECT

private slots:
    void playPauseStopStates()
    {
        TestEnvironment env;
        Fixture f;
        const QString first = ClipPath("flv1_mp3.flv");
        const QString second = ClipPath("h264_aac.flv");
        f.AddRow(first);
        f.AddRow(second);
        // With no row selected, the first Play covers the case where the preview has to pick the
        // row itself.
        f.window.lvFiles->clearSelection();

        // Each step relies on the state left by the step before, so the order of the table
        // matters.
        const struct {
            const char* step;
            std::function<void()> action;
            Controls controls;
            QString playing; // the file playing, empty when paused or idle
        } steps[] = {
            {"shown", [] {}, kStopped, ""},
            // No row selected: the first is selected and played.
            {"play", [&] { f.window.imgbtnPlay->click(); }, kPlaying, first},
            {"pause", [&] { f.window.imgbtnPAuse->click(); }, kPaused, ""},
            {"pause again", [&] { f.preview->imgbtnPAuseClick(); }, kPaused, ""},
            // Paused, Play resumes the paused file even with another row selected.
            {"resume", [&] { f.window.Files().SelectRow(1); f.window.imgbtnPlay->click(); }, kPlaying, first},
            // Playing, Play opens the selected row anew.
            {"play other", [&] { f.preview->imgbtnPlayClick(); }, kPlaying, second},
            {"stop", [&] { f.window.imgbtnStop->click(); }, kStopped, ""},
            {"play after stop", [&] { f.window.imgbtnPlay->click(); }, kPlaying, second},
            {"stop from pause", [&] { f.window.imgbtnPAuse->click(); f.window.imgbtnStop->click(); }, kStopped, ""},
        };
        // Controls are compared through Describe for a readable difference, and the step name
        // labels any mismatch of the playing file.
        for (const auto& s : steps) {
            s.action();
            QCOMPARE(Describe(Shown(f.window)), Describe(s.controls));
            QVERIFY2(f.Playing() == s.playing, s.step);
        }
        // The selection made in the "resume" step survives every later step.
        QCOMPARE(f.window.Files().SelectedRow(), 1);

        // After Stop the player is closed and the panel holds no picture.
        QVERIFY(f.player->CurrentPicture().Empty());
        // No child widget may remain on the picture panel after Stop.
        QCOMPARE(f.window.pan1->findChildren<QWidget*>().size(), 0);
        QCOMPARE(f.window.lblTime->text(), QString("00:00:00"));
        QCOMPARE(f.window.lblPTS->text(), QString("00:00:00"));
        QCOMPARE(f.window.trcPreview->value(), 0);

        // A second Stop does nothing at all.
        f.window.lblTime->setText("untouched");
        f.preview->imgbtnStopClick();
        QCOMPARE(f.window.lblTime->text(), QString("untouched"));
        QCOMPARE(Describe(Shown(f.window)), Describe(kStopped));
    }

    void openingShowsDurationAndLogsTheProbe()
    {
        TestEnvironment env;
        Fixture f;
        f.AddRow(ClipPath("h264_aac.flv"));
        f.window.imgbtnPlay->click();
        // The length label shows the row's three seconds as H:MM:SS, unlike the zero-padded
        // running time.
        QCOMPARE(f.window.lblPTS->text(), QString("0:00:03"));
        // One bar step per pixel of width. This window makes the bar 213 pixels wide, and the seek
        // tests divide by the same 213.
        QCOMPARE(f.window.trcPreview->maximum(), f.window.trcPreview->width());
        QCOMPARE(f.window.trcPreview->maximum(), 213);
        QVERIFY(!f.window.trcPreview->property("thumbHidden").toBool());
        const QString log = f.window.mmoLog->toPlainText();
        QVERIFY2(log.contains("Video: h264"), qPrintable(log));
        QVERIFY2(log.contains(", frame size: 640x360"), qPrintable(log));
        QVERIFY(log.contains("duration: 3.0"));
        // The position runs as hours, minutes, seconds and milliseconds.
        const QRegularExpression running("^00:00:0[0-3]\\.\\d{3}$");
        // Retried because the time label only changes while playing; any value from 0 to 3 seconds
        // is accepted.
        QTRY_VERIFY2(running.match(f.window.lblTime->text()).hasMatch(), qPrintable(f.window.lblTime->text()));
    }

    void fileWithoutDurationHidesTheThumbAndSeeksToTheStart()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        const QString clip = MakeClipWithoutDuration(dir);
        QVERIFY(!clip.isEmpty());
        Fixture f;
        f.AddRow(ClipPath("flv1_mp3.flv"));
        f.AddRow(clip);
        f.window.Files().SelectRow(1);
        f.window.imgbtnPlay->click();
        QCOMPARE(f.Playing(), clip);
        // A file of unknown length shows zero as its length, and the bar hides its thumb.
        QCOMPARE(f.window.lblPTS->text(), QString("0:00:00"));
        QVERIFY(f.window.trcPreview->property("thumbHidden").toBool());
        // Kept so the bar's later drawing can be shown to differ once the thumb comes back.
        const QImage hidden = f.window.trcPreview->grab().toImage();

        // Positions are in microseconds, as the check of the three-second clip's duration above
        // 2'900'000 shows. This waits for more than a second of playback.
        QTRY_VERIFY_WITH_TIMEOUT(f.player->CurrentPosition() > 1'000'000, 5000);
        // With no length there is no proportional target, so a release anywhere must seek back
        // near the start, below 0.6 s.
        f.window.trcPreview->setValue(150);
        QTest::mouseRelease(f.window.trcPreview, Qt::LeftButton, {}, QPoint(150, 10));
        QTRY_VERIFY(f.player->CurrentPosition() < 600'000);

        // The next file with a length shows the thumb again, and it can be seen.
        f.window.Files().SelectRow(0);
        // The Play button is disabled while playing, hence the direct handler call.
        f.preview->imgbtnPlayClick();
        QCOMPARE(f.Playing(), ClipPath("flv1_mp3.flv"));
        QVERIFY(!f.window.trcPreview->property("thumbHidden").toBool());
        QVERIFY(f.window.trcPreview->grab().toImage() != hidden);
    }

    void releaseOnTheBarSeeks()
    {
        TestEnvironment env;
        Fixture f;
        f.AddRow(ClipPath("flv1_mp3.flv"));
        f.window.imgbtnPlay->click();
        // Paused, so the position changes only through seeks and can be compared exactly.
        f.window.imgbtnPAuse->click();
        const int64_t duration = f.preview->PreviewDuration();
        QVERIFY(duration > 2'900'000);

        // Moving the thumb with the keyboard does not seek.
        const int64_t before = f.player->CurrentPosition();
        f.window.trcPreview->setFocus();
        // End moves the thumb to the maximum; after 300 ms the position must be unchanged, since
        // only a mouse release seeks.
        QTest::keyClick(f.window.trcPreview, Qt::Key_End);
        QTest::qWait(300);
        QCOMPARE(f.player->CurrentPosition(), before);

        f.window.trcPreview->setValue(142);
        QTest::mouseRelease(f.window.trcPreview, Qt::LeftButton, {}, QPoint(142, 10));
        // The target is the thumb's share of the bar times the length; for a three-second clip,
        // 142 / 213 gives about 2,000,000. A 40,000 tolerance allows 40 ms.
        const int64_t target = int64_t(142.0 / 213.0 * double(duration));
        QTRY_VERIFY2(std::llabs(f.player->CurrentPosition() - target) <= 40'000,
                     qPrintable(QString::number(f.player->CurrentPosition())));
        // The right button does not seek.
        f.window.trcPreview->setValue(20);
        // A right-button release must leave the earlier seek target in place.
        QTest::mouseRelease(f.window.trcPreview, Qt::RightButton, {}, QPoint(20, 10));
        QTest::qWait(300);
        QVERIFY(std::llabs(f.player->CurrentPosition() - target) <= 40'000);

        // A click beside the thumb puts it under the mouse and seeks there.
        QTest::mouseClick(f.window.trcPreview, Qt::LeftButton, {}, QPoint(53, 10));
        // The click moves the thumb under the mouse. The accepted range 45 to 60 allows for where
        // the thumb's centre lands, and the seek target is computed from the value actually
        // reached.
        const int value = f.window.trcPreview->value();
        QVERIFY2(value >= 45 && value <= 60, qPrintable(QString::number(value)));
        const int64_t clicked = int64_t(double(value) / 213.0 * double(duration));
        QTRY_VERIFY2(std::llabs(f.player->CurrentPosition() - clicked) <= 40'000,
                     qPrintable(QString::number(f.player->CurrentPosition())));
    }

    void endOfFileRewindsToAPausedStart()
    {
        TestEnvironment env;
        Fixture f;
        const QString clip = ClipPath("flv1_mp3.flv");
        f.AddRow(clip);
        f.window.imgbtnPlay->click();
        // Seeks to 180 of 213, about 2.5 s into the clip, so the end arrives within the 8-second
        // wait.
        f.window.trcPreview->setValue(180);
        QTest::mouseRelease(f.window.trcPreview, Qt::LeftButton, {}, QPoint(180, 10));
        QTRY_VERIFY_WITH_TIMEOUT(f.preview->PreviewStopped(), 8000);

        QCOMPARE(Describe(Shown(f.window)), Describe(kStopped));
        QCOMPARE(f.window.lblTime->text(), QString("00:00:00"));
        QCOMPARE(f.window.lblPTS->text(), QString("00:00:00"));
        QCOMPARE(f.window.trcPreview->value(), 0);
        // The end leaves the preview stopped, not paused, which is why Play later opens the file
        // instead of resuming.
        QVERIFY(!f.preview->PreviewPaused());
        // Still open, paused on its first picture.
        QVERIFY(f.player->IsPausedOrIdle());
        QVERIFY(!f.player->CurrentPicture().Empty());
        QTRY_VERIFY(f.player->CurrentPosition() < 100'000);

        // Play opens the file anew rather than resuming.
        f.window.imgbtnPlay->click();
        QCOMPARE(f.Playing(), clip);
        QCOMPARE(Describe(Shown(f.window)), Describe(kPlaying));
        QTRY_VERIFY_WITH_TIMEOUT(f.preview->PreviewStopped(), 8000);
        // Stopping then takes the first picture off the panel.
        env.dialogs.ScriptButton(QMessageBox::Yes); // Clear asks first
        f.window.btnClearClick();
        QVERIFY(f.player->CurrentPicture().Empty());
        QCOMPARE(f.window.pan1->findChildren<QWidget*>().size(), 0);
    }

    void playOnAnEmptyListAddsFirst()
    {
        TestEnvironment env;
        Fixture f;
        // Cancelled: nothing plays, and the wish to play is kept.
        f.window.imgbtnPlay->click();
        // Play on an empty list shows one open-files dialog. Nothing is scripted for it, so
        // nothing is added.
        QCOMPARE(env.dialogs.calls().size(), size_t(1));
        QCOMPARE(env.dialogs.calls()[0].kind, ScriptedDialogs::Kind::OpenFiles);
        QVERIFY(f.window.PlayAfterAdd);
        QCOMPARE(Describe(Shown(f.window)), Describe(kStopped));

        // The next confirmed add plays the first added row.
        QSignalSpy added(&f.window, &TfrmMain::filesAdded);
        env.dialogs.ScriptFiles({ClipPath("h264_aac.flv"), ClipPath("flv1_mp3.flv")});
        f.window.btnAddClick();
        QVERIFY(added.wait(20000));
        QCOMPARE(f.Playing(), ClipPath("h264_aac.flv"));
        QVERIFY(!f.window.PlayAfterAdd);
        QCOMPARE(Describe(Shown(f.window)), Describe(kPlaying));

        // Nothing usable picked: the list is still empty and the dialog comes again.
        env.dialogs.ScriptButton(QMessageBox::Yes); // Clear asks first
        f.window.btnClearClick();
        QCOMPARE(Describe(Shown(f.window)), Describe(kStopped));
        env.dialogs.ClearCalls();
        // A file that yields no usable row. The list stays empty, and Play brings the dialog again
        // with the wish to play kept.
        env.dialogs.ScriptFiles({ClipPath("text.flv")});
        f.window.imgbtnPlay->click();
        QVERIFY(added.wait(20000));
        // Counted since ClearCalls, after the earlier Clear confirmation was discarded.
        QCOMPARE(env.dialogs.calls().size(), size_t(2));
        QVERIFY(f.window.PlayAfterAdd);
        QVERIFY(f.window.Files().IsEmpty());

        // The show step forgets the wish.
        f.window.hide();
        f.window.show();
        QVERIFY(!f.window.PlayAfterAdd);
    }

    void doubleClickPlaysTheRow()
    {
        TestEnvironment env;
        Fixture f;
        f.AddRow(ClipPath("flv1_mp3.flv"));
        f.AddRow(ClipPath("video_only.flv"));
        // Waits until the window is on screen so visualItemRect is valid and the mouse events
        // reach the viewport.
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTreeWidgetItem* item = f.window.lvFiles->topLevelItem(1);
        const QPoint at = f.window.lvFiles->visualItemRect(item).center();
        // The single click selects the second row first, as a real double-click would.
        QTest::mouseClick(f.window.lvFiles->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f.window.lvFiles->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f.Playing(), ClipPath("video_only.flv"));
    }

    void everythingThatStopsThePreview_data()
    {
        // rows is how many files are listed before playing; the "last row removed" case needs
        // exactly one so Remove empties the list.
        QTest::addColumn<int>("rows");
        QTest::addColumn<std::function<void(TfrmMain&)>>("action");
        QTest::newRow("clear") << 2 << std::function<void(TfrmMain&)>([](TfrmMain& w) { w.btnClearClick(); });
        QTest::newRow("last row removed")
            << 1 << std::function<void(TfrmMain&)>([](TfrmMain& w) { w.btnRemoveClick(); });
        QTest::newRow("crop") << 1 << std::function<void(TfrmMain&)>([](TfrmMain& w) {
            // Emits aboutToShow first, as opening the Edit menu would, so whatever the menu
            // prepares on showing is in place before Crop is triggered.
            emit w.mnuEdit->aboutToShow();
            w.actCrop->trigger();
        });
        QTest::newRow("trim") << 1 << std::function<void(TfrmMain&)>([](TfrmMain& w) {
            // Opens the files context menu, hides it, then triggers Trim as if chosen from it.
            w.PopupFileMenu(QPoint(0, 0));
            w.popFiles->hide();
            w.popTrim->trigger();
        });
        QTest::newRow("skin change")
            << 1 << std::function<void(TfrmMain&)>([](TfrmMain& w) { w.actSkins[5]->trigger(); });
    }

    void everythingThatStopsThePreview()
    {
        QFETCH(int, rows);
        QFETCH(std::function<void(TfrmMain&)>, action);
        TestEnvironment env;
        Fixture f;
        for (int i = 0; i < rows; ++i) f.AddRow(ClipPath(i == 0 ? "flv1_mp3.flv" : "video_only.flv"));
        f.window.imgbtnPlay->click();
        QVERIFY(!f.Playing().isEmpty());
        // Scripted for every row; only the actions that ask for confirmation use it.
        env.dialogs.ScriptButton(QMessageBox::Yes); // Clear asks first
        action(f.window);
        QVERIFY(f.preview->PreviewStopped());
        QVERIFY(f.player->CurrentPicture().Empty());
        QCOMPARE(Describe(Shown(f.window)), Describe(kStopped));
        // Puts the theme back so the skin-change row does not carry its skin into later tests.
        SetCurrentThemeIndex(0);
    }

    void removingARowThatIsNotTheLastKeepsPlaying()
    {
        TestEnvironment env;
        Fixture f;
        f.AddRow(ClipPath("flv1_mp3.flv"));
        f.AddRow(ClipPath("video_only.flv"));
        // With two rows, removing one leaves the list non-empty, so playback of the first file
        // goes on.
        f.window.imgbtnPlay->click();
        f.window.btnRemoveClick();
        QCOMPARE(f.Playing(), ClipPath("flv1_mp3.flv"));
    }

    void soundFollowsTheStoredBarAndBox_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("mute");
        // With nothing stored, the volume starts at 0 and sound is not muted. A stored volume of
        // 200 is out of range and comes back as 64.
        QTest::newRow("nothing stored") << QByteArray() << 0 << false;
        QTest::newRow("stored") << QByteArray("[settings]\nvolume=100\nmute=1\n") << 100 << true;
        QTest::newRow("out of range") << QByteArray("[settings]\nvolume=200\nmute=0\n") << 64 << false;
    }

    void soundFollowsTheStoredBarAndBox()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, volume);
        QFETCH(bool, mute);
        TestEnvironment env;
        // Written before the fixture, because the window reads the settings when it is built.
        env.WriteConverterIni(ini);
        Fixture f;
        QCOMPARE(f.window.trcVolume->value(), volume);
        QCOMPARE(f.player->AudioVolume(), volume);
        QCOMPARE(f.player->Mute(), mute);

        f.AddRow(ClipPath("flv1_mp3.flv"));
        f.window.imgbtnPlay->click();
        // A keyboard change is heard but not stored; a click on Mute is both.
        f.window.trcVolume->setValue(17);
        QCOMPARE(f.player->AudioVolume(), 17);
        // The stored volume still reads back as before, 0 when nothing was stored, so 17 was not
        // written.
        QCOMPARE(ConverterSettings(env.converterIni()).Volume(), ini.isEmpty() ? 0 : volume);
        f.window.ckMute->click();
        QCOMPARE(f.player->Mute(), !mute);
        // A click on Mute flips both the player and the stored value.
        QCOMPARE(ConverterSettings(env.converterIni()).MuteValue(), mute ? 0 : 1);
    }

    void snapshotOfThePictureOnScreen()
    {
        TestEnvironment env;
        const QString folder = env.MakeFolder("shots");
        ConverterSettings settings(env.converterIni());
        // Set before the window exists, so the preview uses this folder.
        settings.SetSnapOutPutDir(folder);
        Fixture f;
        f.AddRow(ClipPath("flv1_mp3.flv"));
        f.window.imgbtnPlay->click();
        f.window.imgbtnPAuse->click();
        // Paused at once, the first picture is the one that stays.
        QVERIFY(WaitUntil([&] { return !f.player->CurrentPicture().Empty(); }, 5000, "the first picture"));
        const Bitmap24 onScreen = f.player->CurrentPicture();

        f.window.imgbtnSnap->click();
        // Sorted by name here, unlike the status line below, which lists both bitmaps before both
        // JPEG files.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{"Snapshot_full.bmp", "Snapshot_full.jpg", "Snapshot_small.bmp", "Snapshot_small.jpg"}));
        // The snapshot folder is opened once after a successful save.
        QCOMPARE(env.openedFolders, QStringList{folder});
        QCOMPARE(f.window.statusBar()->currentMessage(),
                 "Snapshot saved in " + folder +
                     ": Snapshot_full.bmp, Snapshot_small.bmp, Snapshot_full.jpg, Snapshot_small.jpg");
        const QImage full(folder + "/Snapshot_full.bmp");
        // The full snapshot keeps the frame size of the clip; the small one has the panel's
        // 256x183.
        QCOMPARE(full.size(), QSize(320, 240));
        QCOMPARE(QImage(folder + "/Snapshot_small.bmp").size(), QSize(256, 183));
        QCOMPARE(QImage(folder + "/Snapshot_small.jpg").size(), QSize(256, 183));
        // Blue, green and red land where they were.
        for (const QPoint p : {QPoint(10, 10), QPoint(160, 120), QPoint(300, 220)}) {
            // The packed pixel's low byte is compared as red, the next as green and the third as
            // blue.
            const uint32_t bgr = onScreen.Pixel(p.x(), p.y());
            QCOMPARE(full.pixelColor(p), QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
        }

        // Neither format chosen: no file, but the folder still opens.
        for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + "/" + name);
        settings.WriteInt(settings::kSnapBmp, 0);
        settings.WriteInt(settings::kSnapJpg, 0);
        f.window.imgbtnSnap->click();
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        // Even with no format chosen, the folder is opened again, making two entries.
        QCOMPARE(env.openedFolders, (QStringList{folder, folder}));
        QVERIFY(f.window.statusBar()->currentMessage().startsWith("No snapshot written"));

        // A folder that cannot be made: the warning, then the default folder.
        settings.WriteInt(settings::kSnapBmp, 1);
        // A path that cannot be created: a warning is expected, then the files go to the default
        // output folder.
        settings.SetSnapOutPutDir("/proc/varnel/shots");
        f.window.imgbtnSnap->click();
        QCOMPARE(env.dialogs.messages(),
                 QStringList{"Cannot create output directory:/proc/varnel/shots.It will create default directory " +
                             DefaultOutputFolder() + "!"});
        QVERIFY(QFileInfo::exists(DefaultOutputFolder() + "/Snapshot_full.bmp"));
        QCOMPARE(env.openedFolders.last(), DefaultOutputFolder());

        // A failed write opens nothing.
        QFile::remove(DefaultOutputFolder() + "/Snapshot_small.bmp");
        QVERIFY(QDir().mkpath(DefaultOutputFolder() + "/Snapshot_small.bmp"));
        f.window.imgbtnSnap->click();
        // A failed write adds no third opened folder beyond the two earlier ones, and an error
        // message is shown.
        QCOMPARE(env.openedFolders.size(), 3);
        QVERIFY(env.dialogs.messages().last().startsWith("Cannot write the snapshot file "));
    }

    void aFileThatFailsToOpenEndsThePreview()
    {
        // Opening closes what played before; the controls follow, and the
        // reason goes to the log.
        TestEnvironment env;
        Fixture f;
        f.AddRow(ClipPath("flv1_mp3.flv"));
        f.AddRow("/nowhere/gone.flv");
        // Something must be playing first so the test sees the failed open close it.
        f.window.imgbtnPlay->click();
        f.window.Files().SelectRow(1);
        // Play is disabled while playing, so the handler is called directly.
        f.preview->imgbtnPlayClick();
        QCOMPARE(Describe(Shown(f.window)), Describe(kStopped));
        QVERIFY(f.player->IsPausedOrIdle());
        QVERIFY(!f.window.mmoLog->toPlainText().isEmpty());
    }
};

// Creates the application and runs every private slot of PreviewTest; the moc include supplies the
// Q_OBJECT code for a class declared in a source file.
QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
