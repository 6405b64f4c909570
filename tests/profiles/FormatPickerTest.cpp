// The format picker of the main window: the grouped drop list, choosing a
// format, closing, the keyboard, and the group state kept in the INI.
#include "ProfilesTestSupport.h"

#include "profiles/FormatCatalogue.h"
#include "profiles/ParameterBoxes.h"
#include "profiles/ParameterPanel.h"
#include "profiles/TfrmSettings.h"
#include "shell/Settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Header texts of groups 0, 1 and 2, spelled exactly as the picker shows them so that whole row
// lists can be compared.
const QString kHeader0 = QStringLiteral("MPEG Video Formates");
const QString kHeader1 = QStringLiteral("General Video formates");
const QString kHeader2 = QStringLiteral("General Audio formates");

// Gives the format texts of one catalogue group in catalogue order. Expected row lists are built
// from these rather than written out, so they follow the catalogue. The int is cast because the
// catalogue is indexed by size_t.
QStringList Formats(int group) { return Catalogue()[size_t(group)].formats; }

} // namespace

// Each slot builds its own TestEnvironment and ProfilesWindow, so no slot sees INI values written
// by another. Rows are reached through the helpers RowOf, OnRow and PressRow, where the second
// PressRow argument is the x offset inside the row.
class FormatPickerTest : public QObject {
    Q_OBJECT

private slots:
    // No INI is written, so the window starts from what a fresh install selects.
    void freshInstallShowsTheFormatItMakesWithItsRowSelected()
    {
        TestEnvironment env;
        ProfilesWindow w(env);
        const QString h264 = QStringLiteral("H.264/MPEG-4 AVC Video (*.mp4)");
        QCOMPARE(w.window.edt1->text(), h264);
        // The code is kept as text, so it is compared with the string "103" rather than a number.
        QCOMPARE(w.window.CurrentFormatCode, QString("103"));
        // Only the group of the selected format is open, so its row is there.
        QStringList expected{kHeader0, kHeader1};
        // Group 1 has 15 formats, so the list holds 3 headers + 15 = 18 rows. Groups 0 and 2 show
        // only their headers.
        expected << Formats(1) << kHeader2;
        QCOMPARE(w.RowTexts(), expected);
        // The list stays closed until the box is clicked.
        QVERIFY(w.list()->isHidden());

        QTest::mouseClick(w.window.edt1, Qt::LeftButton);
        QVERIFY(w.list()->isVisible());
        QCOMPARE(w.list()->currentRow(), w.RowOf(h264));
        QCOMPARE(w.list()->currentItem()->text(), h264);
        // Eighteen rows are more than the list shows at once: it opens at its
        // greatest height, upwards onto the box.
        QCOMPARE(w.list()->height(), 358);
        // geometry().bottom() is the last pixel row, so adding 1 gives the row just below the
        // list. That equals the box's top, which means the list touches the box with no gap.
        QCOMPARE(w.list()->geometry().bottom() + 1, w.window.edt1->y());
        QCOMPARE(w.list()->x(), w.window.edt1->x());
        // The list's right edge lines up with the arrow button, so it spans both the box and the
        // button.
        QCOMPARE(w.list()->geometry().right(), w.window.imgbtn1->geometry().right());
        // Nothing is stored by looking.
        QCOMPARE(Stored(env, "settings", "FormatCode"), QString("<missing>"));
        QCOMPARE(Stored(env, "lstformat", "1"), QString("<missing>"));
    }

    // With 1=1 stored, group 1 stays closed even though it holds the format selected by default.
    // The stored state wins over opening the selected format's group.
    void storedGroupStateIsNeverChanged()
    {
        TestEnvironment env;
        env.WriteConverterIni("[lstformat]\n1=1\n");
        ProfilesWindow w(env);
        QCOMPARE(w.RowTexts(), (QStringList{kHeader0, kHeader1, kHeader2}));
        // Only the three headers are listed, and each is a closed group.
        for (const TItemInfo& row : w.picker().RowInfos()) QVERIFY(row.IsGroup && row.Collapsed);
    }

    void storedGroupStateIsBuiltExpanded()
    {
        TestEnvironment env;
        env.WriteConverterIni("[lstformat]\n1=0\n");
        ProfilesWindow w(env);
        QStringList expected{kHeader0, kHeader1};
        expected << Formats(1) << kHeader2;
        QCOMPARE(w.RowTexts(), expected);
        // Row 2 is the first row after the two headers, which is group 1's first format. Its code
        // is 100 and its Label is empty.
        const TItemInfo first = w.picker().RowInfos()[2];
        QVERIFY(first.IsFormat && !first.IsGroup);
        QCOMPARE(first.Code, 100);
        QCOMPARE(first.Label, QString());
    }

    // Group 1 is stored closed and group 2 open. Presses at x=8 hit the glyph, while x=60 lands on
    // the header text.
    void glyphExpandsBelowItsHeaderEvenWithTheNextGroupOpen()
    {
        TestEnvironment env;
        env.WriteConverterIni("[lstformat]\n1=1\n2=0\n");
        ProfilesWindow w(env);
        w.OpenList();
        // A press on the header's text does nothing.
        w.PressRow(1, 60);
        // Three headers plus group 2's ten formats: the press on the text changed nothing.
        QCOMPARE(w.list()->count(), 3 + 10);
        w.PressRow(1, 8);
        QStringList expected{kHeader0, kHeader1};
        expected << Formats(1) << kHeader2 << Formats(2);
        QCOMPARE(w.RowTexts(), expected);
        const std::vector<TItemInfo> rows = w.picker().RowInfos();
        QVERIFY(!rows[1].Collapsed);
        // The index skips two headers, then takes the tenth format of group 1, which has code 109.
        QCOMPARE(rows[2 + 9].Code, 109);
        QCOMPARE(rows[2 + 9].Label, QString("Apple iPod"));
        // Clicking resized the list to its rows, up to 358 pixels.
        QCOMPARE(w.list()->height(), 358);
        QCOMPARE(w.list()->geometry().bottom() + 1, w.window.edt1->y());
        // The state reaches the INI only when it is saved.
        QCOMPARE(Stored(env, "lstformat", "1"), QString("1"));
    }

    // Groups 0 and 1 both start open. Pressing the glyph on row 0 closes group 0 and leaves group
    // 1's rows in place.
    void collapsingTheFirstGroupRemovesOnlyItsRows()
    {
        TestEnvironment env;
        env.WriteConverterIni("[lstformat]\n0=0\n1=0\n");
        ProfilesWindow w(env);
        w.OpenList();
        w.PressRow(0, 8);
        QStringList expected{kHeader0, kHeader1};
        expected << Formats(1) << kHeader2;
        QCOMPARE(w.RowTexts(), expected);
        QVERIFY(w.picker().RowInfos()[0].Collapsed);
        QVERIFY(!w.picker().RowInfos()[1].Collapsed);
    }

    // With only headers listed, row 2 is group 2's header. The mouse first moves there because
    // hovering selects the row. The double click lands on the text at x=80, which a single press
    // would ignore.
    void doubleClickOnAHeaderTogglesIt()
    {
        TestEnvironment env;
        env.WriteConverterIni("[lstformat]\n1=1\n");
        ProfilesWindow w(env);
        w.OpenList();
        QTest::mouseMove(w.list()->viewport(), w.OnRow(2, 80));
        QTest::mouseDClick(w.list()->viewport(), Qt::LeftButton, {}, w.OnRow(2, 80));
        QStringList expected{kHeader0, kHeader1, kHeader2};
        expected << Formats(2);
        QCOMPARE(w.RowTexts(), expected);
    }

    // Hover moves the current row to the row below MP3. The right-button press on the MP3 row then
    // chooses MP3: the row that is pressed counts, not the hovered one.
    void hoverSelectsAndAnyButtonChoosesAndStoresAtOnce()
    {
        TestEnvironment env;
        // General video closed, so the sound formats fit in the open list.
        env.WriteConverterIni("[lstformat]\n1=1\n2=0\n");
        ProfilesWindow w(env);
        w.OpenList();
        const int mp3 = w.RowOf("MP3 MPEG Layer-3 Audio (*.mp3)");
        QTest::mouseMove(w.list()->viewport(), w.OnRow(mp3 + 1, 100));
        QCOMPARE(w.list()->currentRow(), mp3 + 1);

        // Choosing closes the list and writes FormatName and FormatCode at once, without any save
        // step.
        QTest::mousePress(w.list()->viewport(), Qt::RightButton, {}, w.OnRow(mp3, 100));
        QVERIFY(w.list()->isHidden());
        QCOMPARE(Stored(env, "settings", "FormatName"), QString("MP3 MPEG Layer-3 Audio (*.mp3)"));
        QCOMPARE(Stored(env, "settings", "FormatCode"), QString("200"));
        QCOMPARE(w.window.edt1->text(), QString("MP3 MPEG Layer-3 Audio (*.mp3)"));
        QCOMPARE(w.window.CurrentFormatName, QString("MP3 MPEG Layer-3 Audio (*.mp3)"));
        QCOMPARE(w.window.CurrentFormatCode, QString("200"));
        // The panel now holds the audio format's lists.
        ParameterBoxes& boxes = *w.profiles->panel->boxes;
        // The audio format has no video encoder, so that box is empty.
        QCOMPARE(boxes.cmbVideoEncoder->count(), 0);
        QCOMPARE(boxes.cmbAudioEncoder->itemText(0), QString("mp3"));
        QCOMPARE(boxes.cmbAudioBitRate->itemText(3), QString("320"));
    }

    // The typed size 998x998 marks whether the panel reloads. The outside write of "5" checks that
    // choosing the same format still rewrites both settings keys.
    void choosingTheSelectedFormatRewritesTheKeysWithoutReloading()
    {
        TestEnvironment env;
        env.WriteConverterIni("[settings]\nFormatName=MPEG-4 Video (*.mp4)\nFormatCode=102\n[lstformat]\n1=0\n");
        ProfilesWindow w(env);
        QCOMPARE(w.window.edt1->text(), QString("MPEG-4 Video (*.mp4)"));
        ParameterBoxes& boxes = *w.profiles->panel->boxes;
        QCOMPARE(boxes.cmbVideoEncoder->itemText(0), QString("mpeg-4"));
        boxes.cmbVideoSize->setEditText("998x998");
        // Something else changed the stored code meanwhile.
        IniFile(env.converterIni()).WriteString("settings", "FormatCode", "5");

        w.OpenList();
        w.PressRow(w.RowOf("MPEG-4 Video (*.mp4)"), 60);
        // Both keys are written again, with 102 replacing the outside "5", yet the typed size
        // survives, so the panel was not reloaded.
        QCOMPARE(Stored(env, "settings", "FormatCode"), QString("102"));
        QCOMPARE(Stored(env, "settings", "FormatName"), QString("MPEG-4 Video (*.mp4)"));
        QCOMPARE(boxes.cmbVideoSize->currentText(), QString("998x998"));

        // Another format does reload: one without a profile shows its defaults.
        w.OpenList();
        // H.264 has no stored profile here, so after the reload the boxes show that format's
        // default lists and the 640x480 size.
        w.PressRow(w.RowOf("H.264/MPEG-4 AVC Video (*.mp4)"), 60);
        QCOMPARE(boxes.cmbVideoEncoder->itemText(0), QString("h264"));
        QCOMPARE(boxes.cmbVideoSize->currentText(), QString("640x480"));
    }

    // The window starts on AVI. The INI name is then changed to Xvid without telling the window.
    void opensAtTheStoredFormatAndPointsAtIt()
    {
        TestEnvironment env;
        env.WriteConverterIni("[settings]\nFormatName=AVI Video (*.avi)\nFormatCode=104\n[lstformat]\n1=0\n");
        ProfilesWindow w(env);
        // The stored name changes behind the window's back.
        IniFile(env.converterIni()).WriteString("settings", "FormatName", "Xvid Video (*.avi)");
        // Opening the list reads the stored name again, so Xvid's row becomes current even though
        // the box still shows AVI.
        QTest::mouseClick(w.window.edt1, Qt::LeftButton);
        const int xvid = w.RowOf("Xvid Video (*.avi)");
        QCOMPARE(w.list()->currentRow(), xvid);
        QCOMPARE(w.window.edt1->text(), QString("AVI Video (*.avi)"));
        const QRect row = w.list()->visualItemRect(w.list()->item(xvid));
        // The cursor is moved to the centre of the current row.
        QCOMPARE(QCursor::pos(), w.list()->viewport()->mapToGlobal(row.center()));
        // Focus is only required when the application has an active window, because without one no
        // widget can take focus.
        QVERIFY(w.list()->hasFocus() || !QApplication::activeWindow());

        // The arrow button refreshes the box from the INI.
        QTest::mouseClick(w.window.imgbtn1, Qt::LeftButton);
        QVERIFY(w.list()->isHidden());
        QTest::mouseClick(w.window.imgbtn1, Qt::LeftButton);
        QVERIFY(w.list()->isVisible());
        QCOMPARE(w.window.edt1->text(), QString("Xvid Video (*.avi)"));
        QCOMPARE(w.list()->currentRow(), xvid);
    }

    // A left click on another widget closes the list. A click on the box itself toggles it closed.
    void closesOnClicksElsewhereAndWhenTheProgramLosesTheFocus()
    {
        TestEnvironment env;
        ProfilesWindow w(env);
        w.OpenList();
        QTest::mouseClick(w.window.edDirectory, Qt::LeftButton);
        QVERIFY(w.list()->isHidden());

        w.OpenList();
        QTest::mouseClick(w.window.edt1, Qt::LeftButton); // its own toggle
        QVERIFY(w.list()->isHidden());

        w.OpenList();
        // A right click elsewhere leaves the list open. Losing the application's activation closes
        // it.
        QTest::mouseClick(w.window.edDirectory, Qt::RightButton);
        QVERIFY(w.list()->isVisible());
        QEvent deactivate(QEvent::ApplicationDeactivate);
        QCoreApplication::sendEvent(qApp, &deactivate);
        QVERIFY(w.list()->isHidden());
    }

    // Alt+Down opens the list. Row 0 is group 0's closed header, and Right expands it.
    void keyboardOpensMovesAndChooses()
    {
        TestEnvironment env;
        ProfilesWindow w(env);
        QTest::keyClick(w.window.edt1, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(w.list()->isVisible());
        w.list()->setCurrentRow(0);
        QTest::keyClick(w.list(), Qt::Key_Right); // expands the header
        QCOMPARE(w.RowTexts().mid(0, 3), (QStringList{kHeader0, Formats(0)[0], Formats(0)[1]}));
        // Two downs go from the header to group 0's second format. Return chooses it, and its code
        // "1" is stored.
        QTest::keyClick(w.list(), Qt::Key_Down);
        QTest::keyClick(w.list(), Qt::Key_Down);
        QTest::keyClick(w.list(), Qt::Key_Return);
        QVERIFY(w.list()->isHidden());
        QCOMPARE(Stored(env, "settings", "FormatCode"), QString("1"));
        QCOMPARE(Stored(env, "settings", "FormatName"), Formats(0)[1]);
        QCOMPARE(w.window.edt1->text(), Formats(0)[1]);

        // F4 also opens the list, and Escape closes it without choosing.
        QTest::keyClick(w.window.edt1, Qt::Key_F4);
        QVERIFY(w.list()->isVisible());
        QTest::keyClick(w.list(), Qt::Key_Escape);
        QVERIFY(w.list()->isHidden());
    }

    // The window is held in a unique_ptr so it can be destroyed before a second window reads the
    // saved INI. The press at x=8 opens group 0.
    void exitAndSettingsButtonsSaveTheGroupState()
    {
        TestEnvironment env;
        auto w = std::make_unique<ProfilesWindow>(env);
        w->OpenList();
        w->PressRow(0, 8);
        bool dialogShown = false;
        // The click below blocks while the settings dialog runs modally. This zero-delay timer
        // fires inside the dialog's event loop, records that the dialog is visible and cancels it,
        // so click() returns.
        QTimer::singleShot(0, [&] {
            TfrmSettings* dialog = w->profiles->SettingsDialog();
            dialogShown = dialog && dialog->isVisible();
            if (dialog) dialog->btnCancel->click();
        });
        w->window.btnFormatSettings->click();
        QVERIFY(dialogShown);
        // Group 1 holds the selected format and was open from the start.
        QCOMPARE(Stored(env, "lstformat", "0"), QString("0"));
        QCOMPARE(Stored(env, "lstformat", "1"), QString("0"));
        QCOMPARE(Stored(env, "lstformat", "2"), QString("1"));

        w->OpenList();
        // Group 2 is opened. The scripted Yes answers the message box that closing raises, and the
        // close saves 2=0.
        w->PressRow(w->RowOf(kHeader2), 8);
        env.dialogs.ScriptButton(QMessageBox::Yes);
        w->window.close();
        QCOMPARE(Stored(env, "lstformat", "2"), QString("0"));
        w.reset();

        ProfilesWindow again(env);
        // A new window built from the saved INI lists every group open: 3 headers + 2 + 15 + 10
        // formats = 30 rows.
        QCOMPARE(again.RowTexts().size(), 3 + 2 + 15 + 10);
    }

    // Only group 0 is open, so row 0 is its header and rows 1 and 2 are its two formats. Row 1 is
    // made current so that it is drawn selected.
    void rowsAreDrawnWithHeaderIconsAndNavyFormats()
    {
        TestEnvironment env;
        env.WriteConverterIni("[lstformat]\n0=0\n");
        ProfilesWindow w(env);
        w.OpenList();
        w.list()->setCurrentRow(1);
        const QImage image = w.list()->viewport()->grab().toImage();
        // Counts the pixels inside a rectangle that exactly match one colour in the grabbed
        // viewport image.
        const auto count = [&](const QRect& rect, const QColor& colour) {
            int n = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x) n += image.pixelColor(x, y) == colour;
            return n;
        };
        const QRect header = w.list()->visualItemRect(w.list()->item(0));
        const QRect selected = w.list()->visualItemRect(w.list()->item(1));
        const QRect plain = w.list()->visualItemRect(w.list()->item(2));
        // The selected row has the fill colour over more than four full lines, and the other
        // colour over more than one line's worth of pixels.
        QVERIFY(count(selected, QColor(185, 204, 236)) > selected.width() * 4);
        QVERIFY(count(selected, QColor(122, 160, 218)) > selected.width());
        // The plain row has navy text pixels and no selection fill, and more than ten full lines
        // of the list background.
        QVERIFY(count(plain, QColor(0, 0, 128)) > 20);
        QCOMPARE(count(plain, QColor(185, 204, 236)), 0);
        QVERIFY(count(plain, QColor(246, 247, 248)) > plain.width() * 10);
        // The glyph and the icon sit left of the header text, on the list colour.
        QVERIFY(count(QRect(header.left(), header.top(), 23, header.height()), QColor(246, 247, 248)) < 23 * 20);
        QVERIFY(count(QRect(header.left() + 23, header.top(), 20, header.height()), QColor(246, 247, 248)) < 20 * 20 - 40);
        // The list and the folder box share the same base colour.
        QCOMPARE(w.list()->palette().color(QPalette::Base), QColor(246, 247, 248));
        QCOMPARE(w.window.edDirectory->palette().color(QPalette::Base), QColor(246, 247, 248));
    }
};

// QTEST_MAIN supplies main, which creates the application and runs each private slot in turn.
QTEST_MAIN(FormatPickerTest)
#include "FormatPickerTest.moc"
