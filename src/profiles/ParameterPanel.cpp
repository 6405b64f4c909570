/*
 * Binds a set of parameter boxes on the main window to the converter INI profile of the format
 * that currentCode_ names. Each user change to a box is written at once to that format's section,
 * both as the item index and as the value the option builder reads. edt1Change fills the boxes
 * from the format INI lists and from the stored profile. btnDefaultClick resets the boxes to the
 * format INI defaults and then stores each one. The quiet_ flag, set through QuietScope, lets
 * these methods move boxes in code without the change handlers writing half-loaded values back;
 * nothing is written when the global object gives no converter INI path.
 */
#include "profiles/ParameterPanel.h"

#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/ParameterBoxes.h"
#include "profiles/ProfileDefaults.h"
#include "profiles/ProfileValues.h"
#include "shell/AppException.h"
#include "shell/GlobalObject.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <stdexcept>

namespace {

// Sets a box without its change handlers storing anything.
class QuietScope {
public:
    // The earlier value is kept and restored on destruction. With nested scopes the flag therefore
    // stays true until the outermost scope ends, instead of being cleared by the inner one.
    explicit QuietScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~QuietScope() { flag_ = before_; }

private:
    bool& flag_;
    bool before_;
};

// A message box with no icon, titled with the application's display name.
void PlainMessage(QWidget* parent, const QString& text)
{
    AppDialogs().Message(parent, text, QApplication::applicationDisplayName(), MessageIcon::None);
}

} // namespace

// currentCode_ is called on every read and every write, so the section always follows the format
// that is current at that moment, not the one current at construction.
ParameterPanel::ParameterPanel(QWidget* parent, std::function<QString()> currentCode)
    : QObject(parent), currentCode_(std::move(currentCode))
{
    boxes = new ParameterBoxes(parent, QPoint(8, 62), QPoint(236, 62), kZoomItems);
    btnDefault = new QPushButton(QStringLiteral("Default"), parent);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    btnDefault->setGeometry(8, 330, 80, 24);
    // Nothing on the main window shows these: the settings dialog edits the
    // same values. They are kept loaded so they always hold the format's lists.
    for (QWidget* hidden : {static_cast<QWidget*>(boxes->grpVideo), static_cast<QWidget*>(boxes->grpAudio),
                            static_cast<QWidget*>(btnDefault)})
        hidden->hide();

    // Only the video size box is checked when it is left. The three rate boxes are checked while
    // their text changes, through the currentTextChanged connections below.
    boxes->onExit = [this](QComboBox* box) {
        if (box == boxes->cmbVideoSize) cmbVideoSizeExit();
    };
    // QComboBox::activated fires only for a user's choice and not for setCurrentIndex, so
    // selections made in code never reach this handler.
    connect(boxes->cmbVideoSize, &QComboBox::activated, this, &ParameterPanel::cmbVideoSizeSelect);
    connect(boxes->cmbVideoBitRate, &QComboBox::currentTextChanged, this, &ParameterPanel::cmbVideoBitRateChange);
    connect(boxes->cmbSamplerate, &QComboBox::currentTextChanged, this, &ParameterPanel::cmbSamplerateChange);
    connect(boxes->cmbAudioBitRate, &QComboBox::currentTextChanged, this, &ParameterPanel::cmbAudioBitRateChange);
    connect(boxes->cmbFrameRate, &QComboBox::currentIndexChanged, this, &ParameterPanel::cmbFrameRateChange);
    connect(boxes->cmbVideoEncoder, &QComboBox::currentIndexChanged, this, &ParameterPanel::cmbVideoEncoderChange);
    connect(boxes->cmbAudioEncoder, &QComboBox::currentIndexChanged, this, &ParameterPanel::cmbAudioEncoderChange);
    connect(boxes->cmbChannel, &QComboBox::currentIndexChanged, this, &ParameterPanel::cmbChannelChange);
    connect(boxes->cmbVolume, &QComboBox::currentIndexChanged, this, &ParameterPanel::cmbVolumeChange);
    connect(boxes->cmbZoom, &QComboBox::currentIndexChanged, this, &ParameterPanel::cmbZoomChange);
    connect(btnDefault, &QPushButton::clicked, this, &ParameterPanel::btnDefaultClick);
}

// Empty when there is no global object. Write and the loading methods treat an empty path as
// nothing to do.
QString ParameterPanel::ConverterIniPath() const
{
    return GlobalObject() ? GlobalObject()->ConverterIniPath() : QString();
}

QString ParameterPanel::FormatIniPath() const { return GlobalObject() ? GlobalObject()->FormatIniPath() : QString(); }

QString ParameterPanel::Section() const { return FormatSection(currentCode_()); }

void ParameterPanel::Write(const QString& key, const QString& value)
{
    // The converter INI is opened again for each write, and each call stores one key in the
    // current format's section.
    if (const QString path = ConverterIniPath(); !path.isEmpty()) IniFile(path).WriteString(Section(), key, value);
}

void ParameterPanel::WriteIndex(const QString& key, int index) { Write(key, QString::number(index)); }

// Reloads the boxes for the format that is now current. Values come from the converter INI, or
// from the format INI defaults when the converter INI has no section for that format.
void ParameterPanel::edt1Change()
{
    if (ConverterIniPath().isEmpty()) return;
    // Without this scope, every selection below would fire a handler and write a value back while
    // other boxes still show the previous format.
    QuietScope quiet(quiet_);
    const QString section = Section();
    const IniFile formatIni(FormatIniPath());
    const IniFile conv(ConverterIniPath());
    ParameterBoxes& b = *boxes;
    // The lists are loaded first so that the index and text selections below land in the new
    // format's items.
    b.LoadLists(formatIni, section);

    if (!conv.SectionExists(section)) {
        // No profile yet: the format's first conversion stores its defaults,
        // so those are what the boxes show.
        b.cmbZoom->clear();
        b.cmbZoom->addItems(kZoomItems);
        b.SelectFormatDefaults(formatIni, section);
        b.FitDropDownCounts();
        b.ApplyGroupRule();
        return;
    }
    // A missing key counts as "full", which is index 0. A value of "null" or an empty value leaves
    // the zoom box unusable. For any text that ZoomIndex does not know, it returns -1 and no item
    // is chosen here.
    const QString zoom = conv.ReadString(section, QStringLiteral("paraZoom"), QStringLiteral("full"));
    if (zoom != QLatin1String("null") && !zoom.isEmpty()) {
        b.cmbZoom->clear();
        b.cmbZoom->addItems(kZoomItems);
        if (const int index = ZoomIndex(zoom); index >= 0) SelectIndex(b.cmbZoom, index);
    } else {
        SetBoxUsable(b.cmbZoom, false);
    }

    // Typed boxes show the stored text even when it is not an item of the list, for example a
    // typed "640x360". The literals are used only when the key is missing.
    SelectItemOrText(b.cmbVideoSize, conv.ReadString(section, QStringLiteral("paraVideoSize"), QStringLiteral("320x240")));
    SelectItemOrText(b.cmbVideoBitRate, conv.ReadString(section, QStringLiteral("paraVideoBitRate"), QStringLiteral("768")));
    SelectItemOrText(b.cmbSamplerate, conv.ReadString(section, QStringLiteral("paraSampleRate"), QStringLiteral("44100")));
    SelectItemOrText(b.cmbAudioBitRate, conv.ReadString(section, QStringLiteral("paraAudioBitRate"), QStringLiteral("96")));
    // List-only boxes are restored by index, which is 0 when the key is missing.
    SelectIndex(b.cmbFrameRate, conv.ReadInteger(section, QStringLiteral("iFrameRate"), 0));
    SelectIndex(b.cmbVideoEncoder, conv.ReadInteger(section, QStringLiteral("iVideoEncoder"), 0));
    SelectIndex(b.cmbChannel, conv.ReadInteger(section, QStringLiteral("iChannel"), 0));
    SelectIndex(b.cmbVolume, conv.ReadInteger(section, QStringLiteral("iVolume"), 0));
    SelectIndex(b.cmbAudioEncoder, conv.ReadInteger(section, QStringLiteral("iAudioEncoder"), 0));
    // Drop-down sizes and the group rule are applied after all the selections, because only now
    // are the list contents final.
    b.FitDropDownCounts();
    b.ApplyGroupRule();
}

// Checks the typed frame size and stores it when the box is left; btnDefaultClick also calls it.
// It does not test quiet_ itself.
void ParameterPanel::cmbVideoSizeExit()
{
    QComboBox* box = boxes->cmbVideoSize;
    const QString text = box->currentText();
    // The index belongs to the text as typed, before any correction. It is 0 when the text is not
    // an item: "641x480" missing from the list stores index 0.
    const int index = qMax(0, box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    const FrameSizeCheck check = CheckFrameSize(text);
    switch (check.result) {
    // Text that contains "as source" is neither checked nor stored here.
    case FrameSizeCheck::NotChecked:
        return;
    // A size that is not an integer width and height joined by 'x' is refused. Nothing is stored,
    // the box quietly falls back to its second item, and focus returns to it.
    case FrameSizeCheck::Invalid: {
        PlainMessage(box->window(), QStringLiteral("Frame Size is not a valid value!"));
        QuietScope quiet(quiet_);
        SelectSecondItem(box);
        box->setFocus();
        return;
    }
    // A side that is odd or zero is rounded down to even, and 0 becomes 2. For "321x240" the
    // warning is shown, the box changes to "320x240", and that corrected text is stored after the
    // switch.
    case FrameSizeCheck::Corrected:
        AppDialogs().Message(box->window(), FrameSizeCorrectionText(check.size), QStringLiteral("Input Error!"),
                             MessageIcon::Warning);
        {
            QuietScope quiet(quiet_);
            box->setEditText(check.size);
        }
        box->setFocus();
        break;
    case FrameSizeCheck::Valid:
        break;
    }
    WriteIndex(QStringLiteral("iVideoSize"), index);
    Write(QStringLiteral("paraVideoSize"), box->currentText());
}

void ParameterPanel::cmbVideoSizeSelect(int index)
{
    if (quiet_) return;
    // Stores the chosen item's index and its text together.
    WriteIndex(QStringLiteral("iVideoSize"), index);
    Write(QStringLiteral("paraVideoSize"), boxes->cmbVideoSize->currentText());
}

// Shared by the three rate boxes and run on every text change. An accepted text stores the index
// from ItemIndex and the text itself. A refused text stores nothing: the message is shown, the box
// reverts quietly to its second item so the revert is not checked and stored in turn, and focus
// returns to the box.
void ParameterPanel::RateChange(QComboBox* box, bool (*accepted)(const QString&), const QString& message,
                                const QString& indexKey, const QString& paraKey)
{
    if (quiet_) return;
    const QString text = box->currentText();
    if (accepted(text)) {
        WriteIndex(indexKey, ItemIndex(box));
        Write(paraKey, text);
        return;
    }
    PlainMessage(box->window(), message);
    QuietScope quiet(quiet_);
    SelectSecondItem(box);
    box->setFocus();
}

void ParameterPanel::cmbVideoBitRateChange()
{
    RateChange(boxes->cmbVideoBitRate, VideoBitRateAccepted, QStringLiteral("Video BitRate is not a valid value!"),
               QStringLiteral("iVideoBitRate"), QStringLiteral("paraVideoBitRate"));
}

void ParameterPanel::cmbSamplerateChange()
{
    RateChange(boxes->cmbSamplerate, SampleRateAccepted, QStringLiteral("Audio SampleRate is not a valid value!"),
               QStringLiteral("iSampleRate"), QStringLiteral("paraSampleRate"));
}

void ParameterPanel::cmbAudioBitRateChange()
{
    RateChange(boxes->cmbAudioBitRate, AudioBitRateAccepted, QStringLiteral("Audio BitRate is not a valid value!"),
               QStringLiteral("iAudioBitRate"), QStringLiteral("paraAudioBitRate"));
}

void ParameterPanel::cmbFrameRateChange()
{
    if (quiet_) return;
    // The frame rate's index and text are stored without any check.
    WriteIndex(QStringLiteral("iFrameRate"), boxes->cmbFrameRate->currentIndex());
    Write(QStringLiteral("paraFrameRate"), boxes->cmbFrameRate->currentText());
}

void ParameterPanel::cmbVideoEncoderChange()
{
    if (quiet_) return;
    QComboBox* box = boxes->cmbVideoEncoder;
    // The index is stored for any choice, but paraVideoEncoder is written only when the name is in
    // VideoEncoderValue's table. An unknown name stops here, before the H.264 copy.
    WriteIndex(QStringLiteral("iVideoEncoder"), box->currentIndex());
    const std::optional<QString> value = VideoEncoderValue(box->currentText());
    if (!value) return;
    Write(QStringLiteral("paraVideoEncoder"), *value);
    // For "h264" in any letter case, each tuning key in the format INI section that
    // H264KeyAccepted passes is copied. For example paraGop "250" is copied but paraGop "0" is
    // not. A key that fails keeps whatever the profile already held.
    if (box->currentText().toLower() != QLatin1String("h264")) return;
    const IniFile formatIni(FormatIniPath());
    for (const QString& key : kH264Keys) {
        const QString tuning = formatIni.ReadString(Section(), key, QString());
        if (H264KeyAccepted(key, tuning)) Write(key, tuning);
    }
}

void ParameterPanel::cmbAudioEncoderChange()
{
    if (quiet_) return;
    QComboBox* box = boxes->cmbAudioEncoder;
    WriteIndex(QStringLiteral("iAudioEncoder"), box->currentIndex());
    if (const std::optional<QString> value = AudioEncoderValue(box->currentText()))
        Write(QStringLiteral("paraAudioEncoder"), *value);
}

void ParameterPanel::cmbChannelChange()
{
    if (quiet_) return;
    QComboBox* box = boxes->cmbChannel;
    // A channel name outside the three known texts stores only its index.
    WriteIndex(QStringLiteral("iChannel"), box->currentIndex());
    if (const std::optional<QString> value = ChannelValue(box->currentText()))
        Write(QStringLiteral("paraChannel"), *value);
}

void ParameterPanel::cmbVolumeChange()
{
    if (quiet_) return;
    QComboBox* box = boxes->cmbVolume;
    // A volume item that is no number is reported and stores nothing, so
    // the index and the value of the box never disagree.
    std::optional<QString> value;
    try {
        value = VolumeValue(box->currentText());
    } catch (const std::invalid_argument& error) {
        ShowAppException(error);
        return;
    }
    // Reached only when the text parsed. A percentage not in VolumeValue's list, such as "110%",
    // still stores its index but writes no paraVolume.
    WriteIndex(QStringLiteral("iVolume"), box->currentIndex());
    if (value) Write(QStringLiteral("paraVolume"), *value);
}

void ParameterPanel::cmbZoomChange()
{
    if (quiet_) return;
    // ZoomValue is empty for -1, which an empty box gives, and then nothing is stored.
    const QString value = ZoomValue(boxes->cmbZoom->currentIndex());
    if (!value.isEmpty()) Write(QStringLiteral("paraZoom"), value);
}

// Puts the format INI defaults into the boxes without storing them, then runs every handler once
// so each value is checked and stored as if the user had chosen it.
void ParameterPanel::btnDefaultClick()
{
    if (ConverterIniPath().isEmpty()) return;
    const QString section = Section();
    const IniFile formatIni(FormatIniPath());
    const auto defaultIndex = [&](const char* key) { return formatIni.ReadInteger(section, QLatin1String(key), 0); };
    ParameterBoxes& b = *boxes;
    {
        QuietScope quiet(quiet_);
        // Only these four lists are reloaded; the other boxes keep their loaded items and change
        // only their selection. Each "i" key is 0 when the format INI lacks it.
        b.LoadList(formatIni, section, QStringLiteral("VideoSize"));
        b.LoadList(formatIni, section, QStringLiteral("VideoBitRate"));
        SelectIndex(b.cmbVideoSize, defaultIndex("iVideoSize"));
        SelectIndex(b.cmbVideoBitRate, defaultIndex("iVideoBitRate"));
        SelectIndex(b.cmbFrameRate, defaultIndex("iFrameRate"));
        SelectIndex(b.cmbVideoEncoder, defaultIndex("iVideoEncoder"));
        SelectIndex(b.cmbZoom, DefaultZoomIndex(formatIni, section));
        b.LoadList(formatIni, section, QStringLiteral("AudioBitRate"));
        b.LoadList(formatIni, section, QStringLiteral("SampleRate"));
        SelectIndex(b.cmbAudioBitRate, defaultIndex("iAudioBitRate"));
        SelectIndex(b.cmbSamplerate, defaultIndex("iSampleRate"));
        SelectIndex(b.cmbChannel, defaultIndex("iChannel"));
        SelectIndex(b.cmbVolume, defaultIndex("iVolume"));
        SelectIndex(b.cmbAudioEncoder, defaultIndex("iAudioEncoder"));
    }
    // The quiet scope has ended, so these calls store. The encoder goes first, which writes the
    // H.264 tuning before the rest. cmbVideoSizeExit may show a dialog, and a refused rate reverts
    // its box and stores nothing.
    cmbVideoEncoderChange();
    cmbVideoSizeExit();
    cmbFrameRateChange();
    cmbVideoBitRateChange();
    cmbZoomChange();
    cmbAudioEncoderChange();
    cmbAudioBitRateChange();
    cmbSamplerateChange();
    cmbChannelChange();
    cmbVolumeChange();
}
