/*
 * A modal settings dialog that edits the same converter INI profile as the main window's panel.
 * Unlike the panel, it holds every change in its boxes until Ok writes the whole profile at once.
 * Showing the dialog reads the current format from ConverterSettings, loads that format's lists,
 * and selects the stored profile or the format defaults. Choosing another format through the
 * picker changes edt1, which reloads the boxes the same way. The exit checks only correct the
 * boxes; btnOkClick alone stores, and Cancel stores nothing.
 */
#include "profiles/TfrmSettings.h"

#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Themes.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/FormatPicker.h"
#include "profiles/ParameterBoxes.h"
#include "profiles/ParameterItemDelegate.h"
#include "profiles/ProfileValues.h"
#include "shell/AppException.h"
#include "shell/GlobalObject.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include <stdexcept>

namespace {

constexpr int kWidth = 475;
constexpr int kHeight = 370;

// Without a global object the plain file names are used, so the dialog still reads and writes an
// INI file, where the panel would do nothing.
QString ConverterIniPath() { return GlobalObject() ? GlobalObject()->ConverterIniPath() : kConverterIniName; }
QString FormatIniPath() { return GlobalObject() ? GlobalObject()->FormatIniPath() : kFormatIniName; }

void PlainMessage(QWidget* parent, const QString& text)
{
    AppDialogs().Message(parent, text, QApplication::applicationDisplayName(), MessageIcon::None);
}

} // namespace

TfrmSettings::TfrmSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(kWidth, kHeight);

    lblOutputFormat = new QLabel(QStringLiteral("Output Format:"), this);
    lblOutputFormat->setGeometry(14, 16, 96, 20);
    edt1 = new QLineEdit(this);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setReadOnly(true);
    edt1->setGeometry(112, 14, 325, 24);
    lblOutputFormat->setBuddy(edt1);
    imgbtn1 = new QToolButton(this);
    imgbtn1->setObjectName(QStringLiteral("imgbtn1"));
    imgbtn1->setArrowType(Qt::DownArrow);
    imgbtn1->setGeometry(437, 14, 24, 24);

    boxes = new ParameterBoxes(this, QPoint(14, 50), QPoint(241, 50), kDialogZoomItems);
    btnDefault = new QPushButton(QStringLiteral("&Default"), this);
    btnDefault->setGeometry(14, 328, 84, 28);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setGeometry(283, 328, 84, 28);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setGeometry(377, 328, 84, 28);
    cbOutputFormat = new QComboBox(this);
    cbOutputFormat->setItemDelegate(new ParameterItemDelegate(cbOutputFormat));
    cbOutputFormat->hide();

    // Created last so that it lies over the boxes it opens onto.
    picker = new FormatPicker(FormatPicker::Kind::Dialog, edt1, imgbtn1, CurrentFormatName, CurrentFormatCode, this);
    setTabOrder(edt1, imgbtn1);
    setTabOrder(imgbtn1, boxes->cmbVideoSize);

    connect(edt1, &QLineEdit::textChanged, this, &TfrmSettings::edt1Change);
    // All four typed boxes are checked when they are left, because the dialog connects no change
    // handlers to them.
    boxes->onExit = [this](QComboBox* box) {
        if (box == boxes->cmbVideoSize) cmbVideoSizeExit();
        else if (box == boxes->cmbVideoBitRate) cmbVideoBitRateExit();
        else if (box == boxes->cmbSamplerate) cmbSamplerateExit();
        else if (box == boxes->cmbAudioBitRate) cmbAudioBitRateExit();
    };
    connect(btnDefault, &QPushButton::clicked, this, &TfrmSettings::btnDefaultClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmSettings::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSettings::btnCancelClick);
}

void TfrmSettings::showEvent(QShowEvent* event)
{
    // Only shows started by the program reload the boxes. A spontaneous show from the window
    // system, such as restoring a minimised window, keeps the user's unsaved edits.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

QString TfrmSettings::Section() const { return FormatSection(CurrentFormatCode); }

void TfrmSettings::FormShow()
{
    // Set first so that edt1Change ignores any edt1 text change during the load. Both return paths
    // clear it again.
    showing_ = true;
    setFixedSize(kWidth, kHeight);
    ApplyCurrentTheme(this);
    picker->BuildFormatList();

    const ConverterSettings settings(ConverterIniPath());
    // Each showing starts from the format last saved in the converter settings, not from an
    // unsaved choice made in an earlier showing.
    CurrentFormatCode = settings.FormatCodeText();
    CurrentFormatName = settings.FormatName();

    LoadLists();
    const QString section = Section();
    const IniFile conv(ConverterIniPath());
    if (ShowFormatDefaultsWhenUnstored(conv)) {
        showing_ = false;
        return;
    }
    // For the typed boxes, a stored index of 0 or more selects that item. A negative index means
    // the value was not an item, so the stored text is shown instead, or the literal when that key
    // is missing too.
    const struct {
        QComboBox* box;
        const char* indexKey;
        const char* paraKey;
        const char* paraDefault;
    } typed[] = {{boxes->cmbVideoSize, "iVideoSize", "paraVideoSize", "320x240"},
                 {boxes->cmbVideoBitRate, "iVideoBitRate", "paraVideoBitRate", "800"},
                 {boxes->cmbFrameRate, "iFrameRate", "paraFrameRate", "25"},
                 {boxes->cmbSamplerate, "iSampleRate", "paraSampleRate", "44100"},
                 {boxes->cmbAudioBitRate, "iAudioBitRate", "paraAudioBitRate", "96"}};
    for (const auto& t : typed) {
        // A missing index key reads as 0, so it selects the first item and never reaches the text
        // branch.
        const int index = conv.ReadInteger(section, QLatin1String(t.indexKey), 0);
        if (index >= 0) {
            SelectIndex(t.box, index);
        } else {
            const QString text = conv.ReadString(section, QLatin1String(t.paraKey), QLatin1String(t.paraDefault));
            // The frame rate box offers its list only: a stored rate that is
            // no item is shown as its item when there is one.
            if (t.box->isEditable()) SelectItemOrText(t.box, text);
            else SelectIndex(t.box, t.box->findText(text));
        }
    }
    // List-only boxes are restored by index alone.
    for (const auto& [box, key] : {std::pair{boxes->cmbVideoEncoder, "iVideoEncoder"}, std::pair{boxes->cmbChannel, "iChannel"},
                                   std::pair{boxes->cmbVolume, "iVolume"}, std::pair{boxes->cmbAudioEncoder, "iAudioEncoder"}})
        SelectIndex(box, conv.ReadInteger(section, QLatin1String(key), 0));
    SelectZoom(conv, section);
    boxes->FitDropDownCounts();
    ApplyGroupRule();
    showing_ = false;
}

void TfrmSettings::LoadLists() { boxes->LoadLists(IniFile(FormatIniPath()), Section()); }

bool TfrmSettings::ShowFormatDefaultsWhenUnstored(const IniFile& conv)
{
    // A format never converted nor stored has no profile yet: its first
    // conversion stores the format's defaults, so those are what is shown.
    if (conv.SectionExists(Section())) return false;
    boxes->SelectFormatDefaults(IniFile(FormatIniPath()), Section());
    boxes->FitDropDownCounts();
    ApplyGroupRule();
    return true;
}

void TfrmSettings::SelectZoom(const IniFile& conv, const QString& section)
{
    // A missing zoom reads as "full", which is index 0. An unknown text leaves the box as the list
    // load left it.
    const int index = ZoomIndex(conv.ReadString(section, QStringLiteral("paraZoom"), QStringLiteral("full")));
    if (index >= 0) SelectIndex(boxes->cmbZoom, index);
}

void TfrmSettings::ApplyGroupRule()
{
    boxes->ApplyGroupRule();
    // In addition to the shared rule, an audio bit-rate box with no items is made unusable.
    if (boxes->cmbAudioBitRate->count() == 0) SetBoxUsable(boxes->cmbAudioBitRate, false);
}

void TfrmSettings::edt1Change()
{
    if (showing_) return; // the showing loads everything itself
    // Runs when the format changes. The lists reload for the new section and every box, typed ones
    // included, is selected by stored index only, without FormShow's text fallback.
    LoadLists();
    const QString section = Section();
    const IniFile conv(ConverterIniPath());
    if (ShowFormatDefaultsWhenUnstored(conv)) return;
    for (const auto& [box, key] :
         {std::pair{boxes->cmbVideoSize, "iVideoSize"}, std::pair{boxes->cmbVideoBitRate, "iVideoBitRate"},
          std::pair{boxes->cmbFrameRate, "iFrameRate"}, std::pair{boxes->cmbSamplerate, "iSampleRate"},
          std::pair{boxes->cmbAudioBitRate, "iAudioBitRate"}, std::pair{boxes->cmbVideoEncoder, "iVideoEncoder"},
          std::pair{boxes->cmbChannel, "iChannel"}, std::pair{boxes->cmbVolume, "iVolume"},
          std::pair{boxes->cmbAudioEncoder, "iAudioEncoder"}})
        SelectIndex(box, conv.ReadInteger(section, QLatin1String(key), 0));
    SelectZoom(conv, section);
    boxes->FitDropDownCounts();
    ApplyGroupRule();
}

void TfrmSettings::cmbVideoSizeExit()
{
    QComboBox* box = boxes->cmbVideoSize;
    // Only corrects the box; nothing is stored until Ok. Text containing "as source" passes
    // through untouched.
    const FrameSizeCheck check = CheckFrameSize(box->currentText());
    if (check.result == FrameSizeCheck::Invalid) {
        PlainMessage(this, QStringLiteral("Frame Size is not a valid value!"));
        SelectSecondItem(box);
    } else if (check.result == FrameSizeCheck::Corrected) {
        AppDialogs().Message(this, FrameSizeCorrectionText(check.size), QStringLiteral("Input Error!"),
                             MessageIcon::Warning);
        box->setEditText(check.size);
    }
}

void TfrmSettings::RateExit(QComboBox* box, bool (*accepted)(const QString&), const QString& message)
{
    // An accepted text is left alone. A refused one shows message and falls back to the box's
    // second item.
    if (accepted(box->currentText())) return;
    PlainMessage(this, message);
    SelectSecondItem(box);
}

void TfrmSettings::cmbVideoBitRateExit()
{
    RateExit(boxes->cmbVideoBitRate, VideoBitRateAccepted, QStringLiteral("Video BitRate is not a valid value!"));
}

void TfrmSettings::cmbSamplerateExit()
{
    RateExit(boxes->cmbSamplerate, SampleRateAccepted, QStringLiteral("Audio SampleRate is not a valid value!"));
}

void TfrmSettings::cmbAudioBitRateExit()
{
    RateExit(boxes->cmbAudioBitRate, AudioBitRateAccepted, QStringLiteral("Audio BitRate is not a valid value!"));
}

void TfrmSettings::btnDefaultClick()
{
    // Only the boxes change here; the defaults reach the profile when Ok is pressed.
    boxes->SelectFormatDefaults(IniFile(FormatIniPath()), Section());
}

// Writes the whole profile for the current section in one pass: the indexes first, then the values
// the option builder reads, then the picker's group state and the chosen format. Finally it closes
// the dialog.
void TfrmSettings::btnOkClick()
{
    IniFile conv(ConverterIniPath());
    const QString section = Section();
    const auto write = [&](const QString& key, const QString& value) { conv.WriteString(section, key, value); };
    const auto writeIndex = [&](const QString& key, const QComboBox* box) {
        conv.WriteInteger(section, key, ItemIndex(box));
    };
    // A volume item that is no number is reported before anything is stored,
    // and its box is left out, so the stored profile stays whole.
    std::optional<QString> volume;
    bool volumeUsable = true;
    try {
        volume = VolumeValue(boxes->cmbVolume->currentText());
    } catch (const std::invalid_argument& error) {
        ShowAppException(error);
        volumeUsable = false;
    }

    write(QStringLiteral("Description"), CurrentFormatName);
    writeIndex(QStringLiteral("iVideoSize"), boxes->cmbVideoSize);
    writeIndex(QStringLiteral("iVideoBitRate"), boxes->cmbVideoBitRate);
    writeIndex(QStringLiteral("iVideoEncoder"), boxes->cmbVideoEncoder);
    writeIndex(QStringLiteral("iFrameRate"), boxes->cmbFrameRate);
    writeIndex(QStringLiteral("iSampleRate"), boxes->cmbSamplerate);
    writeIndex(QStringLiteral("iAudioBitRate"), boxes->cmbAudioBitRate);
    writeIndex(QStringLiteral("iChannel"), boxes->cmbChannel);
    // When the volume text threw, iVolume is not written and volume stays empty, so the stored
    // iVolume and paraVolume are both kept.
    if (volumeUsable) writeIndex(QStringLiteral("iVolume"), boxes->cmbVolume);
    writeIndex(QStringLiteral("iAudioEncoder"), boxes->cmbAudioEncoder);

    write(QStringLiteral("paraVideoSize"), boxes->cmbVideoSize->currentText());
    write(QStringLiteral("paraVideoBitRate"), boxes->cmbVideoBitRate->currentText());
    write(QStringLiteral("paraFrameRate"), boxes->cmbFrameRate->currentText());
    // The dialog's three zoom items give 0 to 2. An empty box gives -1, so ZoomValue is empty and
    // nothing is written.
    if (const QString zoom = ZoomValue(boxes->cmbZoom->currentIndex()); !zoom.isEmpty())
        write(QStringLiteral("paraZoom"), zoom);

    const QString videoEncoder = boxes->cmbVideoEncoder->currentText();
    if (const std::optional<QString> value = VideoEncoderValue(videoEncoder)) {
        write(QStringLiteral("paraVideoEncoder"), *value);
        // For "h264", accepted tuning keys are copied from the format INI as in the panel; keys
        // that fail keep their stored values.
        if (videoEncoder.toLower() == QLatin1String("h264")) {
            const IniFile formatIni(FormatIniPath());
            for (const QString& key : kH264Keys) {
                const QString tuning = formatIni.ReadString(section, key, QString());
                if (H264KeyAccepted(key, tuning)) write(key, tuning);
            }
        }
    }

    write(QStringLiteral("paraSampleRate"), boxes->cmbSamplerate->currentText());
    write(QStringLiteral("paraAudioBitRate"), boxes->cmbAudioBitRate->currentText());
    if (const std::optional<QString> channel = ChannelValue(boxes->cmbChannel->currentText()))
        write(QStringLiteral("paraChannel"), *channel);
    if (volume) write(QStringLiteral("paraVolume"), *volume);

    const QString audioEncoder = boxes->cmbAudioEncoder->currentText();
    if (const std::optional<QString> value = DialogAudioEncoderValue(audioEncoder)) {
        write(QStringLiteral("paraAudioEncoder"), *value);
        // These writes come after paraSampleRate and paraChannel above, so for "gsm" they replace
        // what the boxes showed; for example 44100 becomes 8000.
        if (AudioEncoderForcesGsmRates(audioEncoder)) {
            write(QStringLiteral("paraSampleRate"), QStringLiteral("8000"));
            write(QStringLiteral("paraChannel"), QStringLiteral("1"));
        }
    }

    // The group state is written through the same conv object as the profile.
    picker->SaveGroupState(conv);
    ConverterSettings settings(ConverterIniPath());
    settings.WriteText(settings::kFormatName, CurrentFormatName);
    settings.WriteText(settings::kFormatCode, CurrentFormatCode);
    // onStored runs after both the profile and the chosen format are written, and before the
    // dialog closes.
    if (onStored) onStored();
    accept();
}

void TfrmSettings::btnCancelClick() { reject(); }
