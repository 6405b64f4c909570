/*
 * Tests of the main window's start and settings: defaults on a first start, values read back from
 * the converter INI, starting amid broken surroundings, choosing the output folder, storing volume
 * and mute, the exit question, the theme menu, and the help pages and about box. Each test first
 * makes a TestEnvironment, used here to script dialogs, read and write the INI, and record the
 * pages and folders the window opens. ConverterSettings is opened afresh after each action, so
 * every check reads what the window has written by then.
 */
#include "platform/SystemFolders.h"
#include "platform/Themes.h"
#include "shell/GlobalObject.h"
#include "shell/Settings.h"
#include "shell/TfrmAbout.h"
#include "shell/TfrmMain.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // No wait for activation here: none of these tests sends keys.
    std::unique_ptr<TfrmMain> ShowMainWindow()
    {
        auto window = std::make_unique<TfrmMain>();
        window->show();
        return window;
    }

private slots:
    void firstStartUsesDefaultsAndMakesTheVideosFolder()
    {
        TestEnvironment env;
        auto window = ShowMainWindow();
        QCOMPARE(window->windowTitle(), QString("Varnel 1.100 "));
        QCOMPARE(window->size(), QSize(786, 480));
        QCOMPARE(CurrentThemeIndex(), 0);
        // A fresh account has no videos folder yet: the default one is made.
        const QString videos = env.home() + "/Videos/varnel";
        QVERIFY(QFileInfo(videos).isDir());
        ConverterSettings settings(env.converterIni());
        QCOMPARE(settings.ReadText("OutPutDir", ""), videos);
        // SnapOutPutDir stays empty when nothing has set it.
        QCOMPARE(settings.ReadText("SnapOutPutDir", ""), QString());
        QCOMPARE(window->edDirectory->text(), videos);
        // The folder box is read-only; the folder changes through Browse or through setText from
        // code, as later tests do.
        QVERIFY(window->edDirectory->isReadOnly());
        QCOMPARE(window->CurrentFormatCode, QString("1"));
        QCOMPARE(window->CurrentFormatName, QString("iPod Video MPEG-4"));
        QCOMPARE(window->lvFiles->columnCount(), 5);
        QCOMPARE(window->lvFiles->headerItem()->text(2), QString("Trimmed Length"));
        QCOMPARE(window->lvFiles->columnWidth(3), 120);
        QVERIFY(window->imgbtnPlay->isEnabled());
        // Before anything plays only Play is on; Pause, Stop, Snap and the preview slider are off,
        // and the log is hidden.
        QVERIFY(!window->imgbtnPAuse->isEnabled() && !window->imgbtnStop->isEnabled() && !window->imgbtnSnap->isEnabled());
        QVERIFY(!window->trcPreview->isEnabled());
        QVERIFY(window->mmoLog->isHidden());
        QVERIFY(env.dialogs.calls().empty());
    }

    void writableFoldersAreKept()
    {
        TestEnvironment env;
        const QString out = env.MakeFolder("out");
        const QString snaps = env.MakeFolder("snaps");
        // Both folders exist under the test home, and startup keeps them as stored.
        env.WriteConverterIni(("[settings]\nOutPutDir=" + out + "\nSnapOutPutDir=" + snaps + "\n").toUtf8());
        auto window = ShowMainWindow();
        QCOMPARE(window->edDirectory->text(), out);
        QCOMPARE(ConverterSettings(env.converterIni()).SnapOutPutDir(), snaps);
    }

    void startupSettings_data()
    {
        // Bad values are corrected per key: volume 200 and -3 both become 64 while 128 is kept,
        // skinIndex 9 falls back to 0, mute 2 leaves the box unchecked, and text that is not a
        // number reads as 0 and unchecked.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("muted");
        QTest::newRow("none") << QByteArray() << 0 << 0 << false;
        QTest::newRow("green, loud") << QByteArray("skinIndex=5\nvolume=200\nmute=1\n") << 5 << 64 << true;
        QTest::newRow("skin 9, full volume") << QByteArray("skinIndex=9\nvolume=128\nmute=0\n") << 0 << 128 << false;
        QTest::newRow("mute 2 leaves the box") << QByteArray("skinIndex=6\nvolume=-3\nmute=2\n") << 6 << 64 << false;
        QTest::newRow("not numbers") << QByteArray("skinIndex=red\nvolume=x\nmute=yes\n") << 0 << 0 << false;
    }

    void startupSettings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, theme);
        QFETCH(int, volume);
        QFETCH(bool, muted);
        TestEnvironment env;
        // The rows hold only keys, so the section header is put in front; the "none" row leaves
        // the section empty.
        env.WriteConverterIni("[settings]\n" + ini);
        auto window = ShowMainWindow();
        QCOMPARE(CurrentThemeIndex(), theme);
        // The window's palette takes the theme's window colour.
        QCOMPARE(window->palette().color(QPalette::Window), ThemeAt(theme).window);
        QCOMPARE(window->trcVolume->maximum(), 128);
        QCOMPARE(window->trcVolume->value(), volume);
        QCOMPARE(window->ckMute->isChecked(), muted);
        // mnuSkinPopup refreshes the checks, and only the entry for the theme in force is checked.
        window->mnuSkinPopup();
        for (int i = 0; i < kThemeCount; ++i) QCOMPARE(window->actSkins[size_t(i)]->isChecked(), i == theme);
    }

    void badSurroundingsStillStart()
    {
        // Binary garbage for an INI, a config folder nobody can write, and no HOME.
        TestEnvironment env;
        // The length is given because the bytes contain NUL, where a plain char pointer would end
        // the array.
        env.WriteConverterIni(QByteArray("\x00\xff\xfe[set\x01tings\nvolume=\xff\xff", 20));
        {
            auto window = ShowMainWindow();
            QCOMPARE(window->trcVolume->value(), 0);
            QCOMPARE(window->windowTitle(), QString("Varnel 1.100 "));
        }
        // The config folder is pointed at a place that can't be written; the window still opens at
        // its default size with some output folder.
        qputenv("VARNEL_CONFIG_DIR", "/proc/varnel-config");
        {
            auto window = ShowMainWindow();
            QCOMPARE(window->size(), QSize(786, 480));
            QVERIFY(!window->edDirectory->text().isEmpty());
        }
        // Even without HOME the window must come up.
        qunsetenv("HOME");
        {
            auto window = ShowMainWindow();
            QVERIFY(window->isVisible());
        }
    }

    void browse()
    {
        TestEnvironment env;
        const QString chosen = env.MakeFolder("chosen");
        auto window = ShowMainWindow();
        const QString before = window->edDirectory->text();

        // The root folder is refused with a message, and the box keeps its old folder.
        env.dialogs.ScriptFolder("/");
        window->btnBrowsClick();
        QCOMPARE(env.dialogs.messages(), QStringList{"The path / is not a valid directory."});
        QCOMPARE(window->edDirectory->text(), before);

        env.dialogs.ClearCalls();
        env.dialogs.ScriptFolder(before);
        // Choosing the folder already in force again raises no message.
        window->btnBrowsClick();
        QVERIFY(env.dialogs.messages().isEmpty());

        env.dialogs.ScriptFolder(chosen);
        window->btnBrowsClick();
        QCOMPARE(window->edDirectory->text(), chosen);
        QCOMPARE(ConverterSettings(env.converterIni()).OutPutDir(), chosen);

        // A folder that can't be written is refused, and the output folder falls back to a folder
        // under the test home, in the box and the INI, not to the folder chosen before.
        env.dialogs.ScriptFolder("/proc/sys");
        window->btnBrowsClick();
        QCOMPARE(env.dialogs.messages().size(), 1);
        QVERIFY(env.dialogs.messages()[0].contains(" .You don't have permission to write to directory:/proc/sys"));
        QCOMPARE(window->edDirectory->text(), env.home() + "/varnel");
        QCOMPARE(ConverterSettings(env.converterIni()).OutPutDir(), env.home() + "/varnel");

        // Open hands the current folder to the environment, which records it.
        window->btnOpenClick();
        QCOMPARE(env.openedFolders, QStringList{env.home() + "/varnel"});
    }

    void folderBoxChangesAreStored()
    {
        TestEnvironment env;
        auto window = ShowMainWindow();
        // Setting the box's text is enough to store the folder.
        window->edDirectory->setText("/srv/out");
        QCOMPARE(ConverterSettings(env.converterIni()).OutPutDir(), QString("/srv/out"));
    }

    void volumeAndMuteAreStoredWhenTheUserChangesThem()
    {
        TestEnvironment env;
        auto window = ShowMainWindow();
        // setValue alone writes nothing, so "none" comes back because the key is missing; the
        // slider's release step stores 90.
        window->trcVolume->setValue(90);
        QCOMPARE(ConverterSettings(env.converterIni()).ReadText("volume", "none"), QString("none"));
        window->trcVolumeRelease();
        QCOMPARE(ConverterSettings(env.converterIni()).Volume(), 90);
        // The click lands 8 pixels in from the left, at mid-height; the mute is stored as 1 at
        // once.
        QTest::mouseClick(window->ckMute, Qt::LeftButton, {}, QPoint(8, window->ckMute->height() / 2));
        QCOMPARE(ConverterSettings(env.converterIni()).MuteValue(), 1);
    }

    void exitAsksFirst()
    {
        TestEnvironment env;
        auto window = ShowMainWindow();
        env.dialogs.ScriptButton(QMessageBox::No);
        // Refusing keeps the window and the global object; a confirmed close later leaves
        // GlobalObject null.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QVERIFY(GlobalObject() != nullptr);
        QCOMPARE(int(env.dialogs.calls().size()), 1);
        const auto& ask = env.dialogs.calls()[0];
        QCOMPARE(ask.text, QString("Do you really want to exit?"));
        QCOMPARE(ask.caption, QString("Warning"));
        QVERIFY(ask.icon == MessageIcon::Question);
        QVERIFY(ask.buttons == (QMessageBox::Yes | QMessageBox::No));

        env.dialogs.ScriptButton(QMessageBox::Yes);
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        QVERIFY(GlobalObject() == nullptr);
    }

    void skinMenu()
    {
        TestEnvironment env;
        {
            auto window = ShowMainWindow();
            window->mnuSkinPopup();
            QVERIFY(window->actSkins[0]->isChecked());
            window->actSkins[1]->trigger();
            QCOMPARE(CurrentThemeIndex(), 1);
            QVERIFY(window->isVisible());
            QCOMPARE(window->palette().color(QPalette::Window), ThemeAt(1).window);
            QCOMPARE(ConverterSettings(env.converterIni()).SkinIndex(), 1);
            // Choosing the checked entry again changes and writes nothing.
            ConverterSettings(env.converterIni()).SetSkinIndex(5);
            // The stored value was set to 5 behind the window's back, so any write would show
            // here.
            window->actSkins[1]->trigger();
            QVERIFY(window->actSkins[1]->isChecked());
            QCOMPARE(ConverterSettings(env.converterIni()).SkinIndex(), 5);
            QCOMPARE(CurrentThemeIndex(), 1);

            window->actSkins[4]->trigger();
            QCOMPARE(ConverterSettings(env.converterIni()).SkinIndex(), 4);
            for (int i = 0; i < kThemeCount; ++i) QCOMPARE(window->actSkins[size_t(i)]->isChecked(), i == 4);
            // The show step runs again: the settings are re-read.
            ConverterSettings(env.converterIni()).SetVolume(33);
            window->actSkins[2]->trigger();
            QCOMPARE(window->trcVolume->value(), 33);
        }
        // After a restart the last choice is in force.
        ConverterSettings(env.converterIni()).SetSkinIndex(4);
        auto restarted = ShowMainWindow();
        QCOMPARE(CurrentThemeIndex(), 4);
        restarted->mnuSkinPopup();
        QVERIFY(restarted->actSkins[4]->isChecked());
    }

    void helpPagesAndAboutBox()
    {
        TestEnvironment env;
        auto window = ShowMainWindow();
        // Theme 3 is picked first so the about box's background can be checked against it.
        window->actSkins[3]->trigger();
        window->mnuHelpClick();
        window->mnuWebSiteClick();
        window->mnuSupportClick();
        // Three pages are opened; only the help and web-site ones are compared by address.
        QCOMPARE(env.openedPages.size(), 3);
        QCOMPARE(env.openedPages[0], GlobalObject()->HelpUrl());
        QCOMPARE(env.openedPages[1], GlobalObject()->WebSiteUrl());

        QString shownName;
        QColor shownBackground;
        // mnuAboutClick does not return until the box closes, so the checks run from a zero-delay
        // timer fired inside the box's own event loop, and the OK click ends it.
        QTimer::singleShot(0, [&] {
            auto* about = window->findChild<TfrmAbout*>();
            QVERIFY(about && about->isVisible());
            shownName = about->lblAppNameVer->text();
            shownBackground = about->palette().color(QPalette::Window);
            QCOMPARE(about->size(), QSize(330, 177));
            QCOMPARE(about->windowTitle(), QString("About"));
            // Activating the link opens a fourth page through the environment.
            about->lblWebSite->linkActivated(GlobalObject()->WebSiteUrl());
            about->btnOk->click();
        });
        window->mnuAboutClick();
        QCOMPARE(shownName, QString("Varnel 1.100 "));
        QCOMPARE(shownBackground, ThemeAt(3).window);
        QCOMPARE(env.openedPages.size(), 4);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
