// The preferences dialog: what it shows, its rules, and what it stores.
#include "platform/SystemFolders.h"
#include "platform/Themes.h"
#include "shell/Settings.h"
#include "shell/TfrmMain.h"
#include "support/TestEnvironment.h"
#include "tools/MainWindowTools.h"
#include "tools/TfrmPreference.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The dialog as the menu opens it, shown without its modal loop so a test
// can drive it.
struct Fixture {
    Fixture()
    {
        // The dialog is parented to a window that is already shown, as it is when opened from the
        // menu.
        window.show();
        tools = new MainWindowTools(window);
        dialog = new TfrmPreference(&window);
    }

    // show() returns at once, unlike a modal run, so the test can change controls and read the
    // dialog's state afterwards.
    void Show() { dialog->show(); }

    QString Boxes() const
    {
        // Gives one character per box in the order Full, Small, BMP, JPG: 'x' for checked and '-'
        // for unchecked. For example, only Small and BMP checked gives "-xx-".
        QString text;
        for (const QCheckBox* box : {dialog->ckFullSize, dialog->ckSmallSize, dialog->ckBmp, dialog->ckJpg})
            text += box->isChecked() ? 'x' : '-';
        return text;
    }

    TfrmMain window;
    MainWindowTools* tools;
    TfrmPreference* dialog;
};

} // namespace

class PreferenceTest : public QObject {
    Q_OBJECT

private slots:
    void opensFromTheToolsMenuInTheCurrentTheme()
    {
        TestEnvironment env;
        TfrmMain window;
        window.show();
        auto* tools = new MainWindowTools(window);
        QVERIFY(window.actPreference->isEnabled());
        QCOMPARE(window.actPreference->text(), QString("&Preference"));
        // Skin index 4 is applied before the first opening, so the dialog must pick the theme up
        // when it is created.
        window.actSkins[4]->trigger();

        TfrmPreference* seen = nullptr;
        // This lambda runs inside the dialog's modal loop started by the trigger below. It checks
        // modality, title, size and palette, and Cancel then ends the loop.
        QTimer::singleShot(0, [&] {
            seen = tools->Preference();
            QVERIFY(seen && seen->isVisible() && seen->isModal());
            QCOMPARE(seen->windowTitle(), QString("Preference"));
            QCOMPARE(seen->size(), QSize(480, 420));
            QCOMPARE(seen->palette().color(QPalette::Window), ThemeAt(4).window);
            seen->btnCancel->click();
        });
        window.actPreference->trigger();
        // A non-null pointer shows the timer really ran while the dialog was open.
        QVERIFY(seen);
        QVERIFY(!seen->isVisible());
        // Kept and reused.
        QTimer::singleShot(0, [&] {
            // The same dialog object comes back on the second opening and still carries theme 4.
            QCOMPARE(tools->Preference(), seen);
            QCOMPARE(seen->palette().color(QPalette::Window), ThemeAt(4).window);
            seen->btnCancel->click();
        });
        window.actPreference->trigger();
        // The theme index is reset so theme 4 does not carry over into later tests.
        SetCurrentThemeIndex(0);
    }

    void showReadsTheStoredValues_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("boxes"); // Full, Small, BMP, JPG
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("priority");
        // With nothing stored, all four boxes are checked, quality is 30 and priority is 1. The
        // stored values in these rows follow the [settings] header and the folder line written by
        // the test.
        QTest::newRow("nothing stored") << QByteArray() << "xxxx" << 30 << 1;
        QTest::newRow("stored") << QByteArray("snapFullSize=0\nsnapSmallSize=1\nsnapBmp=1\nsnapJpg=0\njpgCmp=75\n"
                                              "priority=3\n")
                                << "-xx-" << 75 << 3;
        // Quality is held within 1..100: a stored 0 shows as 1, and 250 shows as 100.
        QTest::newRow("quality 0 shows 1") << QByteArray("jpgCmp=0\n") << "xxxx" << 1 << 1;
        QTest::newRow("quality above 100") << QByteArray("jpgCmp=250\n") << "xxxx" << 100 << 1;
        // Keys are matched regardless of capitals: "Priority=0" sets priority 0 and "SNAPJPG=0"
        // unchecks JPG.
        QTest::newRow("other capitals") << QByteArray("Priority=0\nSNAPJPG=0\n") << "xxx-" << 30 << 0;
        // A priority outside the buttons gives PriorityIndex -1, meaning no button is selected.
        QTest::newRow("priority outside") << QByteArray("priority=7\n") << "xxxx" << 30 << -1;
        // The stored 2 leaves Full unchecked, while the non-numeric "yes" leaves JPG checked, the
        // same as a missing key.
        QTest::newRow("flags other than 1") << QByteArray("snapFullSize=2\nsnapJpg=yes\n") << "-xxx" << 30 << 1;
        // When both boxes of a pair are stored off, the first of each pair, Full and BMP, comes
        // back checked.
        QTest::newRow("both of a pair off") << QByteArray("snapFullSize=0\nsnapSmallSize=0\nsnapBmp=0\nsnapJpg=0\n")
                                            << "x-x-" << 30 << 1;
    }

    void showReadsTheStoredValues()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, boxes);
        QFETCH(int, quality);
        QFETCH(int, priority);
        TestEnvironment env;
        const QString folder = env.MakeFolder("snaps");
        // The folder exists, so the tests expect it to be shown exactly as stored.
        env.WriteConverterIni("[settings]\nSnapOutPutDir=" + folder.toUtf8() + "\n" + ini);
        Fixture f;
        // What an earlier showing left in the boxes does not count.
        for (QCheckBox* box : {f.dialog->ckFullSize, f.dialog->ckSmallSize, f.dialog->ckBmp, f.dialog->ckJpg})
            box->setChecked(true);
        f.Show();
        QCOMPARE(f.Boxes(), boxes);
        QCOMPARE(f.dialog->spedCmp->value(), quality);
        QCOMPARE(f.dialog->trcCmp->value(), quality);
        // The quality spin box and slider are enabled only while JPG is checked.
        QCOMPARE(f.dialog->spedCmp->isEnabled(), f.dialog->ckJpg->isChecked());
        QCOMPARE(f.dialog->trcCmp->isEnabled(), f.dialog->ckJpg->isChecked());
        QCOMPARE(f.dialog->PriorityIndex(), priority);
        QCOMPARE(f.dialog->edtSnapDirectory->text(), folder);
        QVERIFY(f.dialog->edtSnapDirectory->isReadOnly());
    }

    void aFolderThatCannotBeWrittenIsReplacedAtShow()
    {
        TestEnvironment env;
        // /proc/sys cannot be written by the user. The dialog therefore replaces it with home +
        // "/varnel" and writes that back as soon as it is shown, without waiting for OK.
        env.WriteConverterIni("[settings]\nSnapOutPutDir=/proc/sys\n");
        Fixture f;
        f.Show();
        QCOMPARE(f.dialog->edtSnapDirectory->text(), env.home() + "/varnel");
        QCOMPARE(ConverterSettings(env.converterIni()).SnapOutPutDir(), env.home() + "/varnel");
    }

    void oneSizeAndOneFormatStayChecked_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("boxes");
        // Indexes: 0 Full, 1 Small, 2 BMP, 3 JPG.
        QTest::newRow("full then small") << 0 << 1 << "-xxx";
        QTest::newRow("small then full") << 1 << 0 << "x-xx";
        QTest::newRow("bmp then jpg") << 2 << 3 << "xx-x";
        QTest::newRow("jpg then bmp") << 3 << 2 << "xxx-";
    }

    void oneSizeAndOneFormatStayChecked()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, boxes);
        TestEnvironment env;
        Fixture f;
        f.Show();
        QCheckBox* all[] = {f.dialog->ckFullSize, f.dialog->ckSmallSize, f.dialog->ckBmp, f.dialog->ckJpg};
        // A real mouse press near the box's left edge goes through the same path a user's click
        // does, rather than calling click().
        QTest::mouseClick(all[first], Qt::LeftButton, {}, QPoint(6, all[first]->height() / 2));
        QTest::mouseClick(all[second], Qt::LeftButton, {}, QPoint(6, all[second]->height() / 2));
        QCOMPARE(f.Boxes(), boxes);
        // The one left can be unchecked once its partner is back.
        all[first]->click();
        all[second]->click();
        QVERIFY(all[first]->isChecked());
        QVERIFY(!all[second]->isChecked());
    }

    void qualityControlsMoveTogetherAndFollowJpg()
    {
        TestEnvironment env;
        Fixture f;
        f.Show();
        // The spin box and slider follow each other both ways. Stepping up from 87 gives 88, and
        // stepping up at 100 stays at 100.
        f.dialog->spedCmp->setValue(42);
        QCOMPARE(f.dialog->trcCmp->value(), 42);
        f.dialog->trcCmp->setValue(87);
        QCOMPARE(f.dialog->spedCmp->value(), 87);
        f.dialog->spedCmp->stepUp();
        QCOMPARE(f.dialog->trcCmp->value(), 88);
        f.dialog->spedCmp->setValue(100);
        f.dialog->spedCmp->stepUp();
        QCOMPARE(f.dialog->spedCmp->value(), 100);
        QCOMPARE(f.dialog->trcCmp->tickInterval(), 10);

        // No typing: only the arrows change it.
        f.dialog->spedCmp->setFocus();
        f.dialog->spedCmp->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(f.dialog->spedCmp, "5");
        QCOMPARE(f.dialog->spedCmp->value(), 100);
        // The tooltip contains a literal "\r\n" line break.
        QVERIFY(f.dialog->spedCmp->toolTip().startsWith(
            "Use Compression Quality to set the compression quality of the \r\nJPEG image"));
        QVERIFY(f.dialog->spedCmp->toolTip().endsWith(" the smaller the resulting file size, but at the expense of "
                                                      "picture quality."));

        // Unchecking JPG disables both quality controls, and checking it again re-enables them.
        f.dialog->ckJpg->click();
        QVERIFY(!f.dialog->spedCmp->isEnabled());
        QVERIFY(!f.dialog->trcCmp->isEnabled());
        f.dialog->ckJpg->click();
        QVERIFY(f.dialog->spedCmp->isEnabled());
        QVERIFY(f.dialog->trcCmp->isEnabled());
    }

    void okStoresEveryKey()
    {
        TestEnvironment env;
        // A stored quality of 0 shows as 1, and OK stores that clamped 1 back.
        env.WriteConverterIni("[settings]\njpgCmp=0\n");
        Fixture f;
        f.Show();
        QCOMPARE(f.dialog->spedCmp->value(), 1);
        // After clicking Small and BMP off, the store must read Full 1, Small 0, BMP 0, JPG 1. The
        // -9 fallbacks make a missing key show up as -9.
        f.dialog->ckSmallSize->click();
        f.dialog->ckBmp->click();
        f.dialog->priorityItems->button(3)->click();
        f.dialog->btnOk->click();
        QVERIFY(!f.dialog->isVisible());

        ConverterSettings settings(env.converterIni());
        QCOMPARE(settings.ReadInt("snapFullSize", -9), 1);
        QCOMPARE(settings.ReadInt("snapSmallSize", -9), 0);
        QCOMPARE(settings.ReadInt("snapBmp", -9), 0);
        QCOMPARE(settings.ReadInt("snapJpg", -9), 1);
        QCOMPARE(settings.ReadInt("jpgCmp", -9), 1);
        QCOMPARE(settings.ReadInt("priority", -9), 3);
        QCOMPARE(settings.SnapOutPutDir(), f.dialog->edtSnapDirectory->text());

        // No priority chosen writes -1; an empty folder box writes the default folder.
        env.WriteConverterIni("[settings]\npriority=9\n");
        f.Show();
        // A cleared folder box makes OK store DefaultOutputFolder.
        f.dialog->edtSnapDirectory->clear();
        f.dialog->btnOk->click();
        QCOMPARE(settings.ReadInt("priority", -9), -1);
        QCOMPARE(settings.SnapOutPutDir(), DefaultOutputFolder());
    }

    void defaultFillsTheControlsAndStoresNothingUntilOk()
    {
        TestEnvironment env;
        const QString folder = env.MakeFolder("snaps");
        const QByteArray stored = "[settings]\nSnapOutPutDir=" + folder.toUtf8() +
                                  "\nsnapFullSize=0\nsnapSmallSize=1\nsnapBmp=0\nsnapJpg=1\njpgCmp=64\npriority=0\n";
        env.WriteConverterIni(stored);
        Fixture f;
        f.Show();
        const QByteArray before = env.ReadConverterIni();
        // Only the start is compared, which allows for lines placed after the stored ones when the
        // dialog is shown.
        QVERIFY(before.startsWith(stored));
        // Default uses its own values, which differ from those for missing keys: the default
        // folder, Full and BMP checked, quality 20 with the controls disabled because JPG is off,
        // and priority 1.
        f.dialog->btnDefault->click();
        QCOMPARE(f.dialog->edtSnapDirectory->text(), DefaultOutputFolder());
        QCOMPARE(f.Boxes(), QString("x-x-"));
        QCOMPARE(f.dialog->spedCmp->value(), 20);
        QCOMPARE(f.dialog->trcCmp->value(), 20);
        QVERIFY(!f.dialog->spedCmp->isEnabled());
        QCOMPARE(f.dialog->PriorityIndex(), 1);
        f.dialog->btnCancel->click();
        // Cancel after Default leaves the file byte for byte as it was.
        QCOMPARE(env.ReadConverterIni(), before);

        f.Show();
        // Showing again reads the stored values, so nothing from the cancelled Default click
        // remains in the boxes.
        QCOMPARE(f.Boxes(), QString("-x-x"));
        f.dialog->btnDefault->click();
        f.dialog->btnOk->click();
        ConverterSettings settings(env.converterIni());
        QCOMPARE(settings.SnapOutPutDir(), DefaultOutputFolder());
        QCOMPARE(settings.JpgCmp(), 20);
        QCOMPARE(settings.Priority(), 1);
        QVERIFY(settings.SnapFullSize() && !settings.SnapSmallSize() && settings.SnapBmp() && !settings.SnapJpg());
    }

    void filesAtOnceShowsAndStoresTheSetting()
    {
        TestEnvironment env;
        env.WriteConverterIni("[settings]\nfilesAtOnce=0\n");
        Fixture f;
        f.Show();
        // A stored 0 is shown as "Automatic".
        QCOMPARE(f.dialog->cbFilesAtOnce->currentText(), QString("Automatic"));
        f.dialog->cbFilesAtOnce->setCurrentText("2");
        f.dialog->btnOk->click();
        QCOMPARE(ConverterSettings(env.converterIni()).FilesAtOnce(), 2);

        // A count beyond the list is kept as it is; Default goes back to one at a time.
        env.WriteConverterIni("[settings]\nfilesAtOnce=40\n");
        f.Show();
        // A count of 40 that is not in the list is still shown as its own text.
        QCOMPARE(f.dialog->cbFilesAtOnce->currentText(), QString("40"));
        f.dialog->btnDefault->click();
        QCOMPARE(f.dialog->cbFilesAtOnce->currentText(), QString("1"));
        f.dialog->btnOk->click();
        QCOMPARE(ConverterSettings(env.converterIni()).FilesAtOnce(), 1);
    }

    void browseStoresAtOnce()
    {
        TestEnvironment env;
        const QString start = env.MakeFolder("snaps");
        const QString chosen = env.MakeFolder("chosen");
        env.WriteConverterIni("[settings]\nSnapOutPutDir=" + start.toUtf8() + "\n");
        ConverterSettings settings(env.converterIni());
        Fixture f;
        f.Show();

        // ScriptFolder sets the answer the folder chooser will give. "/" is refused with a message
        // and the box keeps its folder.
        env.dialogs.ScriptFolder("/");
        f.dialog->btnBrows->click();
        QCOMPARE(env.dialogs.messages(), QStringList{"The path / is not a valid directory."});
        QCOMPARE(f.dialog->edtSnapDirectory->text(), start);

        env.dialogs.ClearCalls();
        // Choosing the folder already shown gives no message.
        env.dialogs.ScriptFolder(start);
        f.dialog->btnBrows->click();
        QVERIFY(env.dialogs.messages().isEmpty());

        // Without write permission: the per-user folder, stored even though
        // the dialog is then cancelled.
        env.dialogs.ScriptFolder("/proc/sys");
        // The refusal produces exactly one message, and the box switches to home + "/varnel" at
        // once. Cancel does not undo the stored change.
        f.dialog->btnBrows->click();
        QCOMPARE(env.dialogs.messages().size(), 1);
        QVERIFY(env.dialogs.messages()[0].contains(" .You don't have permission to write to directory:/proc/sys"));
        QCOMPARE(f.dialog->edtSnapDirectory->text(), env.home() + "/varnel");
        f.dialog->btnCancel->click();
        QCOMPARE(settings.SnapOutPutDir(), env.home() + "/varnel");

        f.Show();
        env.dialogs.ScriptFolder(chosen);
        // A valid chosen folder is stored straight away, without OK.
        f.dialog->btnBrows->click();
        QCOMPARE(f.dialog->edtSnapDirectory->text(), chosen);
        QCOMPARE(settings.SnapOutPutDir(), chosen);
    }

    void openShowsTheStoredFolder()
    {
        TestEnvironment env;
        const QString shown = env.MakeFolder("shown");
        const QString stored = env.MakeFolder("stored");
        env.WriteConverterIni("[settings]\nSnapOutPutDir=" + shown.toUtf8() + "\n");
        Fixture f;
        f.Show();
        // The store is changed behind the dialog's back. Open must use the stored folder, not the
        // box's text.
        ConverterSettings(env.converterIni()).SetSnapOutPutDir(stored);
        f.dialog->btnOpen->click();
        QCOMPARE(env.openedFolders, QStringList{stored});
        f.dialog->edtSnapDirectory->setText("/a");
        // After the box is changed to "/a", a second Open adds nothing to openedFolders.
        f.dialog->btnOpen->click();
        QCOMPARE(env.openedFolders.size(), 1);
    }
};

QTEST_MAIN(PreferenceTest)
#include "PreferenceTest.moc"
