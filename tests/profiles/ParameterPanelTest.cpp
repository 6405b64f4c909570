// The main window's option groups: loading a format, the checks and key
// filters, and what each change stores in the converter INI.
#include "ProfilesTestSupport.h"

#include "platform/IniFile.h"
#include "platform/SystemFolders.h"
#include "profiles/ParameterBoxes.h"
#include "profiles/ProfileValues.h"
#include "profiles/ParameterPanel.h"
#include "profiles/ProfileDefaults.h"
#include "shell/GlobalObject.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Format 102 with lists that show the rules: an unknown volume, a volume
// that is no number, the H.264 tuning keys; format 200 offers video sizes
// but no video encoder.
const QByteArray kFormats = R"([formatInfo102]
VideoSize=320x240,640x480,as source
iVideoSize=1
VideoBitRate=512,768,as source
iVideoBitRate=1
FrameRate=25,15
VideoEncoder=mpeg-4,h264,theora
AudioEncoder=aac,mp3
AudioBitRate=128,12.2
SampleRate=44100,22050
Channel=stereo 2 channels,mono 1 channel,quad
Volume=100%,225%,loud%,150%
iVolume=3
paraBitExact=TRUE
paraMaxBitrate=abc
paraBufferSize=0
paraLevel=30
paraQscale=
paraGop=250
paraCoder=0

[formatInfo200]
VideoSize=320x240,640x480
VideoBitRate=null
FrameRate=null
VideoEncoder=null
AudioEncoder=mp3
AudioBitRate=128
SampleRate=44100
Channel=stereo 2 channels
Volume=100%
)";

// Collects a combo box's item texts in order, so a whole list can be compared in one QCOMPARE.
QStringList Texts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

} // namespace

// Boxes reaches the option boxes through the panel of the window's profiles part. Each slot writes
// its own format and converter INIs before building the window, because loading happens during
// construction.
class ParameterPanelTest : public QObject {
    Q_OBJECT

    ParameterBoxes& Boxes(ProfilesWindow& w) { return *w.profiles->panel->boxes; }

private slots:
    // The stored profile mixes kinds of values. 650x480 is not a list item. "as source" is item 2.
    // iFrameRate=7 is past the two frame rates. iChannel and iVolume are in range. paraZoom=center
    // matches no zoom item.
    void loadsTheFormatsListsAndStoredValuesWithoutStoring()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        const QByteArray ini = "[settings]\nFormatCode=102\nFormatName=MPEG-4 Video (*.mp4)\n"
                               "[formatInfo102]\nparaVideoSize=650x480\nparaVideoBitRate=as source\niFrameRate=7\n"
                               "iChannel=1\niVolume=3\nparaZoom=center\n";
        env.WriteConverterIni(ini);
        ProfilesWindow w(env);
        ParameterBoxes& b = Boxes(w);
        QVERIFY(b.grpVideo->isHidden() && b.grpAudio->isHidden() && w.profiles->panel->btnDefault->isHidden());
        QCOMPARE(Texts(b.cmbVideoSize), (QStringList{"320x240", "640x480", "as source"}));
        // A stored size that is not in the list leaves no item current but still shows as the edit
        // text.
        QCOMPARE(b.cmbVideoSize->currentIndex(), -1);
        QCOMPARE(b.cmbVideoSize->currentText(), QString("650x480"));
        QCOMPARE(b.cmbVideoBitRate->currentIndex(), 2);
        // Index 7 is outside the two-item frame rate list, so no item is selected.
        QCOMPARE(b.cmbFrameRate->currentIndex(), -1);
        QCOMPARE(b.cmbVideoEncoder->currentIndex(), 0);
        QCOMPARE(b.cmbChannel->currentText(), QString("mono 1 channel"));
        // iVolume=3 picks the fourth item of 100%, 225%, loud%, 150%.
        QCOMPARE(b.cmbVolume->currentText(), QString("150%"));
        QCOMPARE(b.cmbSamplerate->currentText(), QString("44100"));
        QCOMPARE(b.cmbAudioBitRate->currentText(), QString("96"));
        QCOMPARE(Texts(b.cmbZoom), (QStringList{"Full Screen", "Letter Box", "Pan and Scan"}));
        QCOMPARE(b.cmbZoom->currentIndex(), -1);
        // The visible item count equals the four volume items.
        QCOMPARE(b.cmbVolume->maxVisibleItems(), 4);
        // Loading stored nothing.
        const IniFile conv(env.converterIni());
        // The section still holds only the six keys written above, in their order, and iVolume
        // keeps its "3": loading wrote nothing back.
        QCOMPARE(conv.ReadSection("formatInfo102"),
                 (QStringList{"paraVideoSize", "paraVideoBitRate", "iFrameRate", "iChannel", "iVolume", "paraZoom"}));
        QCOMPARE(conv.ReadString("formatInfo102", "iVolume", ""), QString("3"));
    }

    // The format data gains iZoom=2, and the converter INI has no formatInfo102 section. The boxes
    // therefore take the format's i-indexes: size 1 is 640x480, bit rate 1 is 768, volume 3 is
    // 150% and zoom 2 is Pan and Scan.
    void aFormatWithoutProfileShowsItsDefaultsWithoutStoring()
    {
        TestEnvironment env;
        WriteFormatIni(env, QByteArray(kFormats).replace("iVolume=3\n", "iVolume=3\niZoom=2\n"));
        env.WriteConverterIni("[settings]\nFormatCode=102\nFormatName=MPEG-4 Video (*.mp4)\n");
        ProfilesWindow w(env);
        ParameterBoxes& b = Boxes(w);
        QCOMPARE(b.cmbVideoSize->currentText(), QString("640x480"));
        QCOMPARE(b.cmbVideoBitRate->currentText(), QString("768"));
        QCOMPARE(b.cmbVolume->currentText(), QString("150%"));
        QCOMPARE(b.cmbAudioBitRate->currentText(), QString("128"));
        QCOMPARE(b.cmbZoom->currentText(), QString("Pan and Scan"));
        QVERIFY(b.cmbZoom->isEnabled());
        // Showing defaults did not create the profile section.
        QVERIFY(!IniFile(env.converterIni()).SectionExists("formatInfo102"));
    }

    // The installed stream-copy formats offer nothing to set: every list is
    // disabled and a note says why; other formats show no note.
    void streamCopyFormatsShowDisabledListsWithANote()
    {
        // Reads the installed format data and loads each section straight into a standalone
        // ParameterBoxes, with no window or converter INI involved.
        const IniFile formatIni(InstalledDataFolder() + "/varnelformat.ini");
        // isVisibleTo is checked against this parent, so the notes can be tested even though
        // nothing is shown.
        QWidget parent;
        ParameterBoxes b(&parent, {0, 0}, {230, 0}, kZoomItems);
        const struct {
            const char* section;
            bool videoNote, audioNote;
        } cases[] = {{"formatInfo110", true, true}, {"formatInfo111", true, true}, {"formatInfo207", false, true},
                     {"formatInfo112", false, false}, {"formatInfo103", false, false}};
        for (const auto& c : cases) {
            b.LoadLists(formatIni, c.section);
            b.ApplyGroupRule();
            QCOMPARE(b.lblVideoCopyNote->isVisibleTo(&parent), c.videoNote);
            QCOMPARE(b.lblAudioCopyNote->isVisibleTo(&parent), c.audioNote);
            // For every case with an audio note, all nine boxes, the video ones included, must be
            // disabled and empty.
            if (!c.audioNote) continue;
            for (QComboBox* box : {b.cmbVideoSize, b.cmbVideoBitRate, b.cmbFrameRate, b.cmbVideoEncoder, b.cmbSamplerate,
                                   b.cmbAudioEncoder, b.cmbAudioBitRate, b.cmbChannel, b.cmbVolume}) {
                QVERIFY2(!box->isEnabled(), qPrintable(QString(c.section) + " " + box->objectName()));
                QCOMPARE(box->count(), 0);
            }
        }
    }

    // Format 200 lists video sizes but has VideoEncoder=null. Its whole video group, zoom
    // included, is disabled with the palette's disabled text colour, while the audio boxes stay
    // enabled with black text.
    void groupRuleGreysAGroupWithoutEncoder()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[settings]\nFormatCode=200\n");
        ProfilesWindow w(env);
        ParameterBoxes& b = Boxes(w);
        const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        // The video sizes are still loaded: the group is greyed, not emptied.
        QCOMPARE(b.cmbVideoSize->count(), 2);
        for (QComboBox* box : {b.cmbVideoSize, b.cmbVideoBitRate, b.cmbFrameRate, b.cmbVideoEncoder, b.cmbZoom}) {
            QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
            QCOMPARE(box->palette().color(QPalette::Active, QPalette::Text), grey);
        }
        for (QComboBox* box : {b.cmbSamplerate, b.cmbAudioEncoder, b.cmbAudioBitRate, b.cmbChannel, b.cmbVolume}) {
            QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
            QCOMPARE(box->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        }
    }

    // Each row gives the typed size, the expected message and caption (empty when no dialog), the
    // text left in the box, and the stored size and index.
    void frameSizeCheckOnLeavingTheBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("storedSize");
        QTest::addColumn<QString>("storedIndex");
        const QString missing = "<missing>";
        const QString input = "Input Error!";
        const QString plain = QApplication::applicationDisplayName();
        // An odd or zero size is corrected to the next even value at or below it, with a minimum
        // of 2. For example, 321 becomes 320 and 0 becomes 2. The corrected value is stored.
        QTest::newRow("odd width") << "321x240" << "Frame Size must be a multiple of 2.\nThe correct value:320x240"
                                   << input << "320x240" << "320x240" << "0";
        QTest::newRow("zero") << "0x0" << "Frame Size must be a multiple of 2.\nThe correct value:2x2" << input
                              << "2x2" << "2x2" << "0";
        // Text with two x's or none is rejected under the application's name. The box falls back
        // to 640x480 and nothing is stored.
        QTest::newRow("two x") << "640x480x2" << "Frame Size is not a valid value!" << plain << "640x480" << missing
                               << missing;
        QTest::newRow("no x") << "640" << "Frame Size is not a valid value!" << plain << "640x480" << missing
                              << missing;
        // "As Source" in another case is taken silently and shown but not stored. The typed
        // 650x480, like the corrected sizes, stores index 0.
        QTest::newRow("as source") << "As Source" << "" << "" << "As Source" << missing << missing;
        QTest::newRow("item") << "640x480" << "" << "" << "640x480" << "640x480" << "1";
        QTest::newRow("typed even") << "650x480" << "" << "" << "650x480" << "650x480" << "0";
    }

    void frameSizeCheckOnLeavingTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QFETCH(QString, storedSize);
        QFETCH(QString, storedIndex);
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[settings]\nFormatCode=102\n");
        ProfilesWindow w(env);
        QComboBox* box = Boxes(w).cmbVideoSize;
        box->setEditText(typed);
        // The leave handler is called directly instead of moving focus away from the box.
        w.profiles->panel->cmbVideoSizeExit();
        if (message.isEmpty()) {
            QVERIFY(env.dialogs.calls().empty());
        } else {
            QCOMPARE(env.dialogs.messages(), QStringList{message});
            QCOMPARE(env.dialogs.calls().front().caption, caption);
        }
        QCOMPARE(box->currentText(), shown);
        QCOMPARE(Stored(env, "formatInfo102", "paraVideoSize"), storedSize);
        QCOMPARE(Stored(env, "formatInfo102", "iVideoSize"), storedIndex);
    }

    void pickingAFrameSizeStoresItUnchecked()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[settings]\nFormatCode=102\n");
        ProfilesWindow w(env);
        QComboBox* box = Boxes(w).cmbVideoSize;
        // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user pick
        // would. The pick is stored without any size check.
        box->setCurrentIndex(2);
        emit box->activated(2);
        QCOMPARE(Stored(env, "formatInfo102", "paraVideoSize"), QString("as source"));
        QCOMPARE(Stored(env, "formatInfo102", "iVideoSize"), QString("2"));
    }

    void rateBoxesCheckEveryChange()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[settings]\nFormatCode=102\n");
        ProfilesWindow w(env);
        ParameterBoxes& b = Boxes(w);

        // Bit rates are checked on every edit. "12k" is reported and the box falls back to 768,
        // its default item, with nothing stored.
        b.cmbVideoBitRate->setEditText("12k");
        QCOMPARE(env.dialogs.messages(), QStringList{"Video BitRate is not a valid value!"});
        QCOMPARE(b.cmbVideoBitRate->currentText(), QString("768"));
        QCOMPARE(Stored(env, "formatInfo102", "paraVideoBitRate"), QString("<missing>"));

        b.cmbVideoBitRate->setEditText("900");
        QCOMPARE(Stored(env, "formatInfo102", "paraVideoBitRate"), QString("900"));
        // A typed bit rate that is not in the list is stored with index -1.
        QCOMPARE(Stored(env, "formatInfo102", "iVideoBitRate"), QString("-1"));
        b.cmbVideoBitRate->setCurrentIndex(2);
        QCOMPARE(Stored(env, "formatInfo102", "paraVideoBitRate"), QString("as source"));
        QCOMPARE(Stored(env, "formatInfo102", "iVideoBitRate"), QString("2"));

        env.dialogs.ClearCalls();
        b.cmbAudioBitRate->setCurrentIndex(1);
        // A decimal audio bit rate from the list is accepted and stored with its index.
        QCOMPARE(Stored(env, "formatInfo102", "paraAudioBitRate"), QString("12.2"));
        QCOMPARE(Stored(env, "formatInfo102", "iAudioBitRate"), QString("1"));
        // "44.1" is not taken as a sample rate, so it is reported and not stored.
        b.cmbSamplerate->setEditText("44.1");
        QCOMPARE(env.dialogs.messages(), QStringList{"Audio SampleRate is not a valid value!"});
        QCOMPARE(Stored(env, "formatInfo102", "paraSampleRate"), QString("<missing>"));
        // The audio bit rate rejects "as Source". The earlier 12.2 stays stored.
        b.cmbAudioBitRate->setEditText("as Source");
        QCOMPARE(env.dialogs.messages().last(), QString("Audio BitRate is not a valid value!"));
        QCOMPARE(Stored(env, "formatInfo102", "paraAudioBitRate"), QString("12.2"));
    }

    void keyFiltersDiscardWhatTheBoxesDoNotTake()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        env.WriteConverterIni("[settings]\nFormatCode=102\n");
        ProfilesWindow w(env);
        ParameterBoxes& b = Boxes(w);
        b.cmbVideoSize->lineEdit()->selectAll();
        // With everything selected, typing replaces the size. Letters and a second x are dropped
        // without a message: 6, 4, 0, x, 4, 8, 0 remain, giving 640x480.
        QTest::keyClicks(b.cmbVideoSize->lineEdit(), "6a40x4x8X0");
        QCOMPARE(b.cmbVideoSize->currentText(), QString("640x480"));
        QVERIFY(env.dialogs.calls().empty());

        b.cmbVideoBitRate->lineEdit()->selectAll();
        // "k" and "." are each dropped with a message, so two messages appear. The remaining "15"
        // is stored because every change is checked.
        QTest::keyClicks(b.cmbVideoBitRate->lineEdit(), "1k5.");
        QCOMPARE(b.cmbVideoBitRate->currentText(), QString("15"));
        QCOMPARE(env.dialogs.messages(), (QStringList{"Please enter numerical.", "Please enter numerical."}));
        QCOMPARE(Stored(env, "formatInfo102", "paraVideoBitRate"), QString("15"));
        QTest::keyClick(b.cmbVideoBitRate->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(b.cmbVideoBitRate->currentText(), QString("1"));
    }

    void pickListsStoreTheirMappedValues()
    {
        TestEnvironment env;
        WriteFormatIni(env, kFormats);
        // The stored volume, channel, buffer size and encoder show which keys a pick leaves
        // unchanged.
        env.WriteConverterIni("[settings]\nFormatCode=102\n[formatInfo102]\nparaVolume=384\nparaChannel=2\n"
                              "paraBufferSize=777\nparaVideoEncoder=mpeg4\n");
        ProfilesWindow w(env);
        ParameterBoxes& b = Boxes(w);
        const auto stored = [&](const char* key) { return Stored(env, "formatInfo102", key); };

        // 225% has no engine value, so only iVolume changes and paraVolume keeps 384. Choosing
        // 100% stores 256.
        b.cmbVolume->setCurrentIndex(1); // 225 %: no engine value
        QCOMPARE(stored("iVolume"), QString("1"));
        QCOMPARE(stored("paraVolume"), QString("384"));
        b.cmbVolume->setCurrentIndex(2); // no number: reported, nothing stored
        QCOMPARE(env.dialogs.messages(), QStringList{"'loud' is not a valid integer value."});
        QCOMPARE(stored("iVolume"), QString("1"));
        QCOMPARE(stored("paraVolume"), QString("384"));
        b.cmbVolume->setCurrentIndex(0);
        QCOMPARE(stored("paraVolume"), QString("256"));

        // "quad" likewise maps to no value: iChannel becomes 2 and paraChannel keeps its stored 2.
        b.cmbChannel->setCurrentIndex(2); // no value for "quad"
        QCOMPARE(stored("iChannel"), QString("2"));
        QCOMPARE(stored("paraChannel"), QString("2"));
        b.cmbChannel->setCurrentIndex(1);
        QCOMPARE(stored("paraChannel"), QString("1"));

        // Choosing h264 stores libx264 and copies its tuning keys from the format data. The
        // non-number "abc" and the empty Qscale are not written, and BufferSize keeps its stored
        // 777 although the format gives 0.
        b.cmbVideoEncoder->setCurrentIndex(1);
        QCOMPARE(stored("iVideoEncoder"), QString("1"));
        QCOMPARE(stored("paraVideoEncoder"), QString("libx264"));
        QCOMPARE(stored("paraBitExact"), QString("TRUE"));
        QCOMPARE(stored("paraMaxBitrate"), QString("<missing>"));
        QCOMPARE(stored("paraBufferSize"), QString("777"));
        QCOMPARE(stored("paraLevel"), QString("30"));
        QCOMPARE(stored("paraQscale"), QString("<missing>"));
        QCOMPARE(stored("paraGop"), QString("250"));
        QCOMPARE(stored("paraCoder"), QString("0"));
        b.cmbVideoEncoder->setCurrentIndex(2); // "theora": the old value stays
        QCOMPARE(stored("paraVideoEncoder"), QString("libx264"));

        // The audio encoder, frame rate and zoom picks are stored as their mapped engine values.
        b.cmbAudioEncoder->setCurrentIndex(1);
        QCOMPARE(stored("paraAudioEncoder"), QString("libmp3lame"));
        b.cmbFrameRate->setCurrentIndex(1);
        QCOMPARE(stored("iFrameRate"), QString("1"));
        QCOMPARE(stored("paraFrameRate"), QString("15"));
        b.cmbZoom->setCurrentIndex(2);
        QCOMPARE(stored("paraZoom"), QString("pan"));
    }

    // No format INI is written, so format 104 comes from the installed data. The stored profile
    // holds a non-default size, volume index and zoom.
    void defaultStoresWhatTheFormatDefaultsAre()
    {
        TestEnvironment env;
        env.WriteConverterIni("[settings]\nFormatCode=104\n[formatInfo104]\nparaVideoSize=650x480\niVolume=0\n"
                              "paraZoom=pan\n");
        ProfilesWindow w(env);
        // Restoring the defaults raises no dialog.
        w.profiles->panel->btnDefault->click();
        QVERIFY(env.dialogs.calls().empty());

        // The same values as the profile defaults computed without windows.
        const QString expectedPath = env.MakeFolder("expected") + "/expected.ini";
        IniFile expected(expectedPath);
        // StoreFormatDefaults, computed without any window, writes the expected 19 keys. The panel
        // must have stored the same value for each of them.
        StoreFormatDefaults(IniFile(GlobalObject()->FormatIniPath()), expected, 104);
        const QStringList keys = expected.ReadSection("formatInfo104");
        QCOMPARE(keys.size(), 19);
        for (const QString& key : keys)
            QCOMPARE(Stored(env, "formatInfo104", key), expected.ReadString("formatInfo104", key, "?"));
        QCOMPARE(Stored(env, "formatInfo104", "paraVideoSize"), QString("640x480"));
        ParameterBoxes& b = Boxes(w);
        QCOMPARE(b.cmbVideoSize->currentText(), QString("640x480"));
        // Zoom item 1 is Letter Box, stored as "lbox".
        QCOMPARE(b.cmbZoom->currentIndex(), 1); // the format letterboxes by default
        QCOMPARE(Stored(env, "formatInfo104", "paraZoom"), QString("lbox"));
    }
};

// QTEST_MAIN supplies main, which creates the application and runs each private slot in turn.
QTEST_MAIN(ParameterPanelTest)
#include "ParameterPanelTest.moc"
