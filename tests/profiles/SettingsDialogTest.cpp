// The settings dialog: showing the stored profile, its own picker, the checks
// that only warn, and what "&Ok", "&Default" and "&Cancel" store.
#include "ProfilesTestSupport.h"

#include "profiles/ParameterBoxes.h"
#include "profiles/ParameterPanel.h"
#include "profiles/TfrmSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Format 102 has lists with indices, which give its defaults: 640x480, 768, 15, 22050 and 150%.
// Its empty AudioBitRate list leaves that box switched off, "loud%" is not a number, and paraLevel
// is copied when h264 is chosen. Format 104 has no indices, so each of its lists starts at its
// first item.
const QByteArray kFormats = R"([formatInfo102]
VideoSize=320x240,640x480,as source
iVideoSize=1
VideoBitRate=512,768,as source
iVideoBitRate=1
FrameRate=25,29.97,15
iFrameRate=2
VideoEncoder=mpeg-4,h264
AudioEncoder=aac,gsm,FLAC
AudioBitRate=
SampleRate=44100,22050
iSampleRate=1
Channel=stereo 2 channels,mono 1 channel
Volume=100%,loud%,150%
iVolume=2
paraLevel=30

[formatInfo104]
VideoSize=320x240,480x320
VideoBitRate=768,1024
FrameRate=25
VideoEncoder=mpeg-4
AudioEncoder=mp3
AudioBitRate=128,64
SampleRate=44100
Channel=stereo 2 channels
Volume=100%
)";

// The dialog as the main window's buttons open it, shown without blocking.
TfrmSettings& ShowDialog(ProfilesWindow& w)
{
    // The second ShowDialog in okStores... reuses the earlier reference d, so the dialog object
    // must be the same one on each call.
    TfrmSettings* dialog = w.profiles->EnsureSettingsDialog();
    dialog->show();
    return *dialog;
}

QPoint OnRow(QListWidget* list, int row, int x)
{
    // x picks the spot on the row: 8 presses a group's glyph at the left edge and 60 presses the
    // text.
    return QPoint(x, list->visualItemRect(list->item(row)).center().y());
}

int RowOf(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) return i;
    // Gives -1 if no row has that text.
    return -1;
}

// A press followed by a release at the same point, as a real click would do.
void Press(QListWidget* list, int row, int x)
{
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, OnRow(list, row, x));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, OnRow(list, row, x));
}

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void aFormatWithoutProfileShowsItsDefaults()
    {
        // A fresh installation: the H.264 format, its row selected, and the
        // values its first conversion will store; the same after choosing
        // another format that has no profile either.
        TestEnvironment env;
        // The added 103 section gives the H.264 format its own defaults: index 1 picks 640x480 and
        // 100%, and iZoom=1 picks Letterbox.
        WriteFormatIni(env, kFormats + "\n[formatInfo103]\nVideoSize=320x240,640x480\niVideoSize=1\n"
                                       "VideoEncoder=h264\niZoom=1\nAudioEncoder=aac\nVolume=25%,100%\niVolume=1\n");
        ProfilesWindow w(env);
        QCOMPARE(w.window.edt1->text(), QString("H.264/MPEG-4 AVC Video (*.mp4)"));
        TfrmSettings& d = ShowDialog(w);
        ParameterBoxes& b = *d.boxes;
        QCOMPARE(d.CurrentFormatCode, QString("103"));
        QCOMPARE(d.edt1->text(), QString("H.264/MPEG-4 AVC Video (*.mp4)"));
        QTest::mouseClick(d.imgbtn1, Qt::LeftButton);
        QCOMPARE(d.picker->lst1->currentRow(), RowOf(d.picker->lst1, "H.264/MPEG-4 AVC Video (*.mp4)"));
        // Above 0, so the selection is the format row and not the group header, which is row 0.
        QVERIFY(d.picker->lst1->currentRow() > 0);
        // Escape closes the picker without choosing anything.
        QTest::keyClick(d.picker->lst1, Qt::Key_Escape);
        QCOMPARE(b.cmbVideoSize->currentText(), QString("640x480"));
        QCOMPARE(b.cmbVolume->currentText(), QString("100%"));
        QCOMPARE(b.cmbZoom->currentText(), QString("Letterbox"));

        QTest::mouseClick(d.imgbtn1, Qt::LeftButton);
        // Format 102 has no stored profile either, so kFormats' indices decide the values shown.
        Press(d.picker->lst1, RowOf(d.picker->lst1, "MPEG-4 Video (*.mp4)"), 60);
        QCOMPARE(d.CurrentFormatCode, QString("102"));
        QCOMPARE(b.cmbVideoSize->currentText(), QString("640x480"));
        QCOMPARE(b.cmbVideoBitRate->currentText(), QString("768"));
        QCOMPARE(b.cmbFrameRate->currentText(), QString("15"));
        QCOMPARE(b.cmbSamplerate->currentText(), QString("22050"));
        QCOMPARE(b.cmbVolume->currentText(), QString("150%"));
        QCOMPARE(b.cmbZoom->currentText(), QString("Full screen")); // no iZoom: index 0
        d.btnOk->click();
        QCOMPARE(Stored(env, "formatInfo102", "paraVideoSize"), QString("640x480"));
        // 150% is stored as 384, that is 150 × 256 / 100.
        QCOMPARE(Stored(env, "formatInfo102", "paraVolume"), QString("384"));
        QCOMPARE(Stored(env, "settings", "FormatCode"), QString("102"));
    }

    void showsTheStoredProfileWithItsTypedValues()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        // An index of -1 means a typed value held in the para key, such as 650x480, which is not
        // in the list. The other indices pick list items: 22050, mono and 150%.
        env.WriteConverterIni("[settings]\nFormatCode=102\nFormatName=MPEG-4 Video (*.mp4)\n[formatInfo102]\n"
                              "iVideoSize=-1\nparaVideoSize=650x480\niVideoBitRate=-1\niFrameRate=-1\n"
                              "paraFrameRate=29.97\niSampleRate=1\niChannel=1\niVolume=2\nparaZoom=lbox\n");
        ProfilesWindow w(env);
        TfrmSettings& d = ShowDialog(w);
        ParameterBoxes& b = *d.boxes;
        QCOMPARE(d.size(), QSize(475, 370));
        QCOMPARE(d.windowTitle(), QString("Settings"));
        QCOMPARE(d.edt1->text(), QString("MPEG-4 Video (*.mp4)"));
        QCOMPARE(d.CurrentFormatCode, QString("102"));
        QCOMPARE(b.cmbVideoSize->currentText(), QString("650x480"));
        QCOMPARE(b.cmbVideoBitRate->currentText(), QString("800"));
        QCOMPARE(b.cmbFrameRate->currentText(), QString("29.97"));
        QCOMPARE(b.cmbSamplerate->currentText(), QString("22050"));
        QCOMPARE(b.cmbChannel->currentText(), QString("mono 1 channel"));
        QCOMPARE(b.cmbVolume->currentText(), QString("150%"));
        QCOMPARE(b.cmbZoom->itemText(0), QString("Full screen"));
        QCOMPARE(b.cmbZoom->currentText(), QString("Letterbox"));
        // An audio bit rate list without items stays off although the group is on.
        QVERIFY(b.cmbAudioEncoder->isEnabled());
        QVERIFY(!b.cmbAudioBitRate->isEnabled());
        // The main window's panel has its own boxes, and there the audio bit rate box is on.
        QVERIFY(w.profiles->panel->boxes->cmbAudioBitRate->isEnabled());
        // Showing a stored profile opens no message box.
        QVERIFY(env.dialogs.calls().empty());
    }

    void pickerOpensDownwardsAndCancelStoresNothing()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[lstformat]\n1=1\n");
        ProfilesWindow w(env);
        // A copy of the ini taken before the dialog opens. Neither choosing in the picker nor
        // Cancel may change the file.
        const QByteArray before = env.ReadConverterIni();
        TfrmSettings& d = ShowDialog(w);
        QListWidget* list = d.picker->lst1;
        QTest::mouseClick(d.imgbtn1, Qt::LeftButton);
        QVERIFY(list->isVisible());
        // The list opens below the edit box, one pixel up so it overlaps the box's bottom edge.
        QCOMPARE(list->y(), d.edt1->y() + d.edt1->height() - 1);
        QCOMPARE(list->height(), 3 * 20 + 20);
        QCOMPARE(list->currentRow(), -1); // the selected format's group is closed

        // Pressing the glyph of row 2 opens that group, and the list grows to 13 rows.
        Press(list, 2, 8);
        QCOMPARE(list->count(), 13);
        QCOMPARE(list->height(), 247); // 13 rows would be taller than the room below
        // Pressing row 1 as well keeps the height capped.
        Press(list, 1, 8);
        QCOMPARE(list->height(), 247);
        // Choosing sound format 203 empties the video encoder list and switches off the frame size
        // box.
        Press(list, RowOf(list, "WMA - Windows Meida Audio (*.wma)"), 60);
        QVERIFY(list->isHidden());
        QCOMPARE(d.edt1->text(), QString("WMA - Windows Meida Audio (*.wma)"));
        QCOMPARE(d.CurrentFormatCode, QString("203"));
        QCOMPARE(d.boxes->cmbVideoEncoder->count(), 0);
        QVERIFY(!d.boxes->cmbVideoSize->isEnabled());
        QCOMPARE(env.ReadConverterIni(), before);

        // Reopening points at the dialog's own choice.
        QTest::mouseClick(d.edt1, Qt::LeftButton);
        QCOMPARE(list->currentRow(), RowOf(list, "WMA - Windows Meida Audio (*.wma)"));
        QTest::mouseClick(d.btnDefault, Qt::LeftButton); // closes the list too
        QVERIFY(list->isHidden());
        // Cancel leaves both the ini and the main window's own format (103) unchanged.
        d.btnCancel->click();
        QVERIFY(d.isHidden());
        QCOMPARE(env.ReadConverterIni(), before);
        QCOMPARE(w.window.edt1->text(), QString("H.264/MPEG-4 AVC Video (*.mp4)"));
        QCOMPARE(w.window.CurrentFormatCode, QString("103"));
    }

    void keyboardOpensTheListAndEnterChoosesWithoutClosingTheDialog()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[lstformat]\n1=1\n");
        ProfilesWindow w(env);
        TfrmSettings& d = ShowDialog(w);
        QListWidget* list = d.picker->lst1;
        QTest::keyClick(d.edt1, Qt::Key_Return);
        QVERIFY(list->isVisible());
        QVERIFY(d.isVisible());
        list->setCurrentRow(0);
        // Return on a header row opens its group, which gives 5 rows.
        QTest::keyClick(list, Qt::Key_Return); // a header: expands
        QCOMPARE(list->count(), 5);
        QTest::keyClick(list, Qt::Key_Down);
        // Return on a format row chooses it and closes only the list; the dialog stays open.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(list->isHidden());
        QVERIFY(d.isVisible());
        QCOMPARE(d.CurrentFormatCode, QString("0"));
        QCOMPARE(d.edt1->text(), QString("MPEG-1 Moive (*.mpg)"));
        // Choosing stores nothing yet: FormatCode is still absent until Ok.
        QCOMPARE(Stored(env, "settings", "FormatCode"), QString("<missing>"));
        d.btnCancel->click();
    }

    void okStoresTypedSizeFormatAndGroupStateAndRebuildsTheMainList()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[lstformat]\n1=1\n");
        ProfilesWindow w(env);
        TfrmSettings& d = ShowDialog(w);
        QListWidget* list = d.picker->lst1;
        QTest::mouseClick(d.imgbtn1, Qt::LeftButton);
        Press(list, 1, 8);
        Press(list, RowOf(list, "AVI Video (*.avi)"), 60);
        // A size that is not in the list is stored as the typed text, with index -1.
        d.boxes->cmbVideoSize->setEditText("650x480");
        d.boxes->cmbVideoBitRate->setCurrentIndex(1);
        d.btnOk->click();
        QVERIFY(d.isHidden());
        QVERIFY(env.dialogs.calls().empty());

        const auto stored = [&](const char* key) { return Stored(env, "formatInfo104", key); };
        QCOMPARE(stored("Description"), QString("AVI Video (*.avi)"));
        QCOMPARE(stored("paraVideoSize"), QString("650x480"));
        QCOMPARE(stored("iVideoSize"), QString("-1"));
        QCOMPARE(stored("paraVideoBitRate"), QString("1024"));
        QCOMPARE(stored("iVideoBitRate"), QString("1"));
        // The dialog's item names are stored as encoder names: mpeg-4 becomes mpeg4, mp3 becomes
        // libmp3lame, stereo becomes 2, 100% becomes 256 and Full screen becomes full.
        QCOMPARE(stored("paraVideoEncoder"), QString("mpeg4"));
        QCOMPARE(stored("paraAudioEncoder"), QString("libmp3lame"));
        QCOMPARE(stored("paraChannel"), QString("2"));
        QCOMPARE(stored("paraVolume"), QString("256"));
        QCOMPARE(stored("paraZoom"), QString("full"));
        QCOMPARE(Stored(env, "settings", "FormatCode"), QString("104"));
        QCOMPARE(Stored(env, "settings", "FormatName"), QString("AVI Video (*.avi)"));
        QCOMPARE(Stored(env, "lstformat", "1"), QString("0"));
        QCOMPARE(Stored(env, "lstformat", "0"), QString("1"));

        // The main window follows: its list is rebuilt with group 1 open and
        // its panel holds the new format.
        QCOMPARE(w.window.edt1->text(), QString("AVI Video (*.avi)"));
        QCOMPARE(w.window.CurrentFormatCode, QString("104"));
        // The 3 group rows plus the 15 formats of group 1, which is now open.
        QCOMPARE(w.RowTexts().size(), 3 + 15);
        QCOMPARE(w.profiles->panel->boxes->cmbVideoSize->currentText(), QString("650x480"));

        // The next showing puts the typed size back.
        ShowDialog(w);
        QCOMPARE(d.boxes->cmbVideoSize->currentText(), QString("650x480"));
        QCOMPARE(d.boxes->cmbVideoBitRate->currentText(), QString("1024"));
        d.btnCancel->click();
    }

    void okMapsTheDialogsOwnNames_data()
    {
        QTest::addColumn<int>("encoder");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("audioEncoder");
        QTest::addColumn<QString>("sampleRate");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("zoomValue");
        // encoder is an index into aac, gsm and FLAC. gsm stores 8000 Hz and one channel even
        // though index 0 (44100, stereo) is chosen. Zoom indices 0, 1 and 2 store full, lbox and
        // pan.
        QTest::newRow("gsm") << 1 << 0 << "libgsm" << "8000" << "1" << "full";
        QTest::newRow("FLAC") << 2 << 2 << "flac" << "44100" << "2" << "pan";
        QTest::newRow("aac") << 0 << 1 << "libfaac" << "44100" << "2" << "lbox";
    }

    void okMapsTheDialogsOwnNames()
    {
        QFETCH(int, encoder);
        QFETCH(int, zoom);
        QFETCH(QString, audioEncoder);
        QFETCH(QString, sampleRate);
        QFETCH(QString, channel);
        QFETCH(QString, zoomValue);
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[settings]\nFormatCode=102\nFormatName=MPEG-4 Video (*.mp4)\n");
        ProfilesWindow w(env);
        TfrmSettings& d = ShowDialog(w);
        d.boxes->cmbAudioEncoder->setCurrentIndex(encoder);
        d.boxes->cmbSamplerate->setCurrentIndex(0);
        d.boxes->cmbChannel->setCurrentIndex(0);
        d.boxes->cmbZoom->setCurrentIndex(zoom);
        d.btnOk->click();
        QCOMPARE(Stored(env, "formatInfo102", "paraAudioEncoder"), audioEncoder);
        QCOMPARE(Stored(env, "formatInfo102", "paraSampleRate"), sampleRate);
        QCOMPARE(Stored(env, "formatInfo102", "paraChannel"), channel);
        // The index is stored as 0 even when gsm stores 8000 in place of the chosen rate.
        QCOMPARE(Stored(env, "formatInfo102", "iSampleRate"), QString("0"));
        QCOMPARE(Stored(env, "formatInfo102", "paraZoom"), zoomValue);
    }

    void okWithH264CopiesTuningAndAVolumeThatIsNoNumberIsLeftOut()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[settings]\nFormatCode=102\nFormatName=MPEG-4 Video (*.mp4)\n[formatInfo102]\n"
                              "iVolume=2\nparaVolume=384\n");
        ProfilesWindow w(env);
        TfrmSettings& d = ShowDialog(w);
        d.boxes->cmbVideoEncoder->setCurrentIndex(1);
        d.boxes->cmbVolume->setCurrentIndex(1);
        d.btnOk->click();
        // "loud%" gives a message, and the volume keys keep 2 and 384 as stored. Ok still stores
        // the rest and closes the dialog.
        QCOMPARE(env.dialogs.messages(), QStringList{"'loud' is not a valid integer value."});
        QCOMPARE(Stored(env, "formatInfo102", "iVolume"), QString("2"));
        QCOMPARE(Stored(env, "formatInfo102", "paraVolume"), QString("384"));
        QCOMPARE(Stored(env, "formatInfo102", "paraVideoEncoder"), QString("libx264"));
        // Choosing h264 copies the format's paraLevel along with libx264.
        QCOMPARE(Stored(env, "formatInfo102", "paraLevel"), QString("30"));
        QCOMPARE(Stored(env, "formatInfo102", "iVideoEncoder"), QString("1"));
        QCOMPARE(Stored(env, "settings", "FormatCode"), QString("102"));
        QVERIFY(d.isHidden());
    }

    void defaultSelectsTheFormatDefaultsAndStoresNothing()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[settings]\nFormatCode=102\nFormatName=MPEG-4 Video (*.mp4)\n[formatInfo102]\n"
                              "iVideoSize=0\niFrameRate=0\niVolume=0\nparaZoom=pan\n");
        ProfilesWindow w(env);
        const QByteArray before = env.ReadConverterIni();
        TfrmSettings& d = ShowDialog(w);
        // Default puts back kFormats' indices over the stored zeros. The zoom goes to 0 because
        // 102 has no iZoom. Nothing is stored until Ok.
        d.btnDefault->click();
        ParameterBoxes& b = *d.boxes;
        QCOMPARE(b.cmbVideoSize->currentText(), QString("640x480"));
        QCOMPARE(b.cmbFrameRate->currentText(), QString("15"));
        QCOMPARE(b.cmbVideoBitRate->currentText(), QString("768"));
        QCOMPARE(b.cmbSamplerate->currentText(), QString("22050"));
        QCOMPARE(b.cmbVolume->currentText(), QString("150%"));
        QCOMPARE(b.cmbZoom->currentIndex(), 0);
        d.btnCancel->click();
        QCOMPARE(env.ReadConverterIni(), before);
    }

    void leavingATypedBoxWarnsWithoutStoringOrHoldingTheFocus()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[settings]\nFormatCode=102\nFormatName=MPEG-4 Video (*.mp4)\n");
        ProfilesWindow w(env);
        const QByteArray before = env.ReadConverterIni();
        TfrmSettings& d = ShowDialog(w);
        // The window must be active so that moving the focus runs the check on the box being left.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        ParameterBoxes& b = *d.boxes;

        b.cmbVideoBitRate->setFocus();
        // "12k" is not a number. On leaving the box a message appears and the box goes back to
        // 768, while the focus still moves on.
        b.cmbVideoBitRate->setEditText("12k");
        QVERIFY(env.dialogs.calls().empty()); // no check while typing
        b.cmbFrameRate->setFocus();
        QCOMPARE(env.dialogs.messages(), QStringList{"Video BitRate is not a valid value!"});
        QCOMPARE(b.cmbVideoBitRate->currentText(), QString("768"));
        QVERIFY(b.cmbFrameRate->hasFocus());

        env.dialogs.ClearCalls();
        b.cmbVideoSize->setFocus();
        // An odd size gives an "Input Error!" message with the nearest even value, and the box is
        // set to 320x240.
        b.cmbVideoSize->setEditText("321x241");
        b.cmbVideoEncoder->setFocus();
        QCOMPARE(env.dialogs.messages(), QStringList{"Frame Size must be a multiple of 2.\nThe correct value:320x240"});
        QCOMPARE(env.dialogs.calls().front().caption, QString("Input Error!"));
        QCOMPARE(b.cmbVideoSize->currentText(), QString("320x240"));
        QVERIFY(b.cmbVideoEncoder->hasFocus());

        env.dialogs.ClearCalls();
        b.cmbSamplerate->setFocus();
        // "as source" is not in the SampleRate list, yet it is accepted without a message.
        b.cmbSamplerate->setEditText("as source");
        b.cmbChannel->setFocus();
        QVERIFY(env.dialogs.calls().empty());
        QCOMPARE(env.ReadConverterIni(), before);
        d.btnCancel->click();
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
