/*
 * Shows the preferences dialog for snapshots and conversion: the snapshot folder, which sizes and
 * formats a snapshot writes, the JPEG quality, the work priority and how many files are converted
 * at once. Each non-spontaneous show reads every field from a fresh ConverterSettings on the
 * converter INI, and Ok writes them back. Default changes only the fields shown. The size pair and
 * the format pair each keep at least one box checked, and the quality box and slider mirror each
 * other.
 */
#include "tools/TfrmPreference.h"

#include "platform/Dialogs.h"
#include "platform/ShellActions.h"
#include "platform/SystemFolders.h"
#include "platform/Themes.h"
#include "shell/GlobalObject.h"
#include "shell/OutputFolder.h"
#include "shell/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QThread>

#include <algorithm>

#include <utility>

namespace {

// Tooltip text for the quality box.
const QString kQualityHint = QStringLiteral(
    "Use Compression Quality to set the compression quality of the \r\n"
    "JPEG image when writing out a snapshot jpeg image. Higher compression \r\n"
    "results in a poorer picture quality, but a smaller file size. \r\n"
    "\r\n"
    " The higher the Compression Quality value (up to a maximum of 100), \r\n"
    "the better the image quality, but the larger the file size. \r\n"
    "The lower the Compression Quality value (to a minimum of 1),\r\n"
    " the smaller the resulting file size, but at the expense of picture quality.");

// Opens the INI at the program's path when the global object exists, and otherwise by its bare
// name.
ConverterSettings Settings()
{
    return ConverterSettings(GlobalObject() ? GlobalObject()->ConverterIniPath() : kConverterIniName);
}

// Returns the label so a caller can disable it or give it a buddy.
QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 20);
    return label;
}

} // namespace

TfrmPreference::TfrmPreference(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreference"));
    setWindowTitle(QStringLiteral("Preference"));

    auto* snapshot = new QGroupBox(QStringLiteral("Snapshot"), this);
    snapshot->setGeometry(10, 8, 460, 236);
    Caption(snapshot, QStringLiteral("Snapshot folder:"), 14, 24, 200);
    edtSnapDirectory = new QLineEdit(snapshot);
    edtSnapDirectory->setGeometry(14, 46, 282, 24);
    // The folder text is never typed; Browse and Default set it.
    edtSnapDirectory->setReadOnly(true);
    btnBrows = new QPushButton(QStringLiteral("&Brows"), snapshot);
    btnBrows->setGeometry(304, 46, 68, 24);
    btnOpen = new QPushButton(QStringLiteral("&Open"), snapshot);
    btnOpen->setGeometry(378, 46, 68, 24);

    Caption(snapshot, QStringLiteral("Snapshot size:"), 14, 84, 150);
    ckSmallSize = new QCheckBox(QStringLiteral("Small Size"), snapshot);
    ckSmallSize->setGeometry(170, 84, 110, 20);
    ckFullSize = new QCheckBox(QStringLiteral("Full Size"), snapshot);
    ckFullSize->setGeometry(290, 84, 110, 20);
    Caption(snapshot, QStringLiteral("Snapshot format:"), 14, 114, 150);
    ckBmp = new QCheckBox(QStringLiteral("BMP"), snapshot);
    ckBmp->setGeometry(170, 114, 110, 20);
    ckJpg = new QCheckBox(QStringLiteral("JPG"), snapshot);
    ckJpg->setGeometry(290, 114, 110, 20);

    Caption(snapshot, QStringLiteral("Jpg Compression Quality:"), 14, 150, 160);
    spedCmp = new QSpinBox(snapshot);
    spedCmp->setGeometry(170, 148, 60, 24);
    spedCmp->setRange(1, 100);
    spedCmp->setSingleStep(1);
    // The arrows are the only way to change it.
    spedCmp->findChild<QLineEdit*>()->setReadOnly(true);
    spedCmp->setToolTip(kQualityHint);
    trcCmp = new QSlider(Qt::Horizontal, snapshot);
    trcCmp->setGeometry(240, 148, 206, 26);
    trcCmp->setRange(1, 100);
    trcCmp->setTickPosition(QSlider::TicksBelow);
    trcCmp->setTickInterval(10);
    trcCmp->setPageStep(10);
    auto* note = Caption(snapshot, QStringLiteral("(The higher the value, the better the image quality.)"), 14, 196,
                         432);
    note->setEnabled(false);

    rdGrpPriority = new QGroupBox(QStringLiteral("Work priority"), this);
    rdGrpPriority->setGeometry(10, 256, 460, 64);
    // Button ids 0 to 3 follow the list order and are the stored priority value.
    priorityItems = new QButtonGroup(this);
    const QStringList entries{QStringLiteral("Idle"), QStringLiteral("Normal"), QStringLiteral("Lower"),
                              QStringLiteral("Lowest")};
    for (int i = 0; i < entries.size(); ++i) {
        auto* item = new QRadioButton(entries[i], rdGrpPriority);
        item->setGeometry(14 + i * 110, 28, 100, 22);
        priorityItems->addButton(item, i);
    }

    auto* filesCaption = Caption(this, QStringLiteral("Files converted at once:"), 14, 334, 160);
    cbFilesAtOnce = new QComboBox(this);
    cbFilesAtOnce->setGeometry(180, 330, 120, 26);
    cbFilesAtOnce->addItem(QStringLiteral("Automatic"), settings::kFilesAtOnceAutomatic);
    // Adds one entry per count from 1 to 8, or up to the ideal thread count when that is higher:
    // 16 threads give 1 to 16.
    for (int files = 1; files <= std::max(8, QThread::idealThreadCount()); ++files)
        cbFilesAtOnce->addItem(QString::number(files), files);
    cbFilesAtOnce->setToolTip(QStringLiteral(
        "Automatic converts one file at a time with encoders that use every core themselves (H.264, H.265, VP9, "
        "AV1) and one file a core with the others."));
    filesCaption->setBuddy(cbFilesAtOnce);

    btnDefault = new QPushButton(QStringLiteral("&Default"), this);
    btnDefault->setGeometry(10, 374, 88, 28);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setGeometry(288, 374, 88, 28);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setGeometry(382, 374, 88, 28);

    connect(btnBrows, &QPushButton::clicked, this, &TfrmPreference::btnBrowsClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmPreference::btnOpenClick);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmPreference::btnDefaultClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmPreference::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both directions of each pair are wired, so whichever box of a pair is cleared last is
    // checked again.
    KeepOneChecked(ckFullSize, ckSmallSize);
    KeepOneChecked(ckSmallSize, ckFullSize);
    KeepOneChecked(ckBmp, ckJpg);
    KeepOneChecked(ckJpg, ckBmp);
    connect(ckJpg, &QCheckBox::toggled, this, [this](bool checked) {
        spedCmp->setEnabled(checked);
        trcCmp->setEnabled(checked);
    });
    // The values are mirrored both ways; setting an unchanged value emits no change, so the pair
    // does not loop.
    connect(spedCmp, &QSpinBox::valueChanged, trcCmp, &QSlider::setValue);
    connect(trcCmp, &QSlider::valueChanged, spedCmp, &QSpinBox::setValue);
}

TfrmPreference::~TfrmPreference() = default;

// Checks box again when it is cleared while its partner is also clear, so a pair never ends with
// both off.
void TfrmPreference::KeepOneChecked(QCheckBox* box, QCheckBox* partner)
{
    connect(box, &QCheckBox::toggled, this, [box, partner](bool checked) {
        if (!checked && !partner->isChecked()) box->setChecked(true);
    });
}

// Gives -1 when no entry is chosen.
int TfrmPreference::PriorityIndex() const { return priorityItems->checkedId(); }

void TfrmPreference::SetPriorityIndex(int index)
{
    if (QAbstractButton* item = priorityItems->button(index)) {
        item->setChecked(true);
        return;
    }
    // An index outside the list leaves no entry chosen.
    priorityItems->setExclusive(false);
    for (QAbstractButton* item : priorityItems->buttons()) item->setChecked(false);
    priorityItems->setExclusive(true);
}

void TfrmPreference::showEvent(QShowEvent* event)
{
    // Loads the fields before the base handler runs; shows from the window system keep any unsaved
    // edits.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TfrmPreference::FormShow()
{
    setFixedSize(480, 420);
    spedCmp->setRange(1, 100);
    trcCmp->setRange(1, 100);
    ApplyCurrentTheme(this);

    ConverterSettings settings = Settings();
    edtSnapDirectory->setText(CheckedFolderSetting(settings, settings::kSnapOutPutDir));
    // Each box shows what is stored. Should both of a pair be stored off, the
    // first of the pair is shown checked: one of them is always written.
    const std::pair<QCheckBox*, bool> stored[] = {{ckFullSize, settings.SnapFullSize()},
                                                  {ckSmallSize, settings.SnapSmallSize()},
                                                  {ckBmp, settings.SnapBmp()},
                                                  {ckJpg, settings.SnapJpg()}};
    // Signals are blocked while loading, so KeepOneChecked cannot undo a value halfway. With Full
    // shown checked and Small clear, storing Full off before Small on would otherwise check Full
    // again. Blocking also skips the JPG toggle handler, so the quality controls are enabled by
    // hand below.
    for (auto [box, on] : stored) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    for (auto [first, second] : {std::pair{ckFullSize, ckSmallSize}, std::pair{ckBmp, ckJpg}}) {
        if (first->isChecked() || second->isChecked()) continue;
        const QSignalBlocker quiet(first);
        first->setChecked(true);
    }
    const bool jpg = ckJpg->isChecked();
    spedCmp->setEnabled(jpg);
    trcCmp->setEnabled(jpg);
    spedCmp->setValue(settings.JpgCmp());
    trcCmp->setValue(spedCmp->value());
    // Priority 1, Normal, is used when none is stored.
    SetPriorityIndex(settings.ReadInt(QStringLiteral("Priority"), 1));
    // A stored count beyond the list still shows as itself.
    const int files = settings.FilesAtOnce();
    // For example, a stored 12 on a machine listing 1 to 8 adds a "12" entry.
    if (cbFilesAtOnce->findData(files) < 0) cbFilesAtOnce->addItem(QString::number(files), files);
    cbFilesAtOnce->setCurrentIndex(cbFilesAtOnce->findData(files));
}

void TfrmPreference::btnBrowsClick()
{
    // The chosen folder goes to ApplyChosenFolder along with the one shown; a null result leaves
    // the field as it is.
    const QString chosen =
        AppDialogs().ChooseFolder(this, QStringLiteral("Please select an output directory:"), edtSnapDirectory->text());
    ConverterSettings settings = Settings();
    const QString shown =
        ApplyChosenFolder(chosen, edtSnapDirectory->text(), settings, settings::kSnapOutPutDir, AppDialogs(), this);
    if (!shown.isNull()) edtSnapDirectory->setText(shown);
}

void TfrmPreference::btnOpenClick()
{
    // The folder opened is the stored one, and only when the shown path is longer than two
    // characters.
    const QString folder = Settings().SnapOutPutDir();
    if (edtSnapDirectory->text().size() > 2) OpenFolderInFileManager(folder);
}

void TfrmPreference::btnDefaultClick()
{
    edtSnapDirectory->setText(DefaultOutputFolder());
    // Each partner is checked before the other is cleared.
    ckBmp->setChecked(true);
    ckJpg->setChecked(false);
    ckFullSize->setChecked(true);
    ckSmallSize->setChecked(false);
    // Sets Normal priority, one file at a time and quality 20; nothing is stored until Ok.
    SetPriorityIndex(1);
    cbFilesAtOnce->setCurrentIndex(cbFilesAtOnce->findData(1));
    spedCmp->setValue(20);
    trcCmp->setValue(20);
}

void TfrmPreference::btnOkClick()
{
    ConverterSettings settings = Settings();
    const QString folder = edtSnapDirectory->text();
    // An empty folder is stored as the default folder.
    settings.WriteText(QStringLiteral("snapOutPutDir"), folder.isEmpty() ? DefaultOutputFolder() : folder);
    settings.WriteInt(settings::kSnapFullSize, ckFullSize->isChecked() ? 1 : 0);
    settings.WriteInt(settings::kSnapSmallSize, ckSmallSize->isChecked() ? 1 : 0);
    settings.WriteInt(settings::kSnapBmp, ckBmp->isChecked() ? 1 : 0);
    settings.WriteInt(settings::kSnapJpg, ckJpg->isChecked() ? 1 : 0);
    if (spedCmp->value() > 0) settings.WriteInt(settings::kJpgCmp, spedCmp->value());
    // Stored as the checked id, which is -1 when no entry is chosen.
    settings.WriteInt(settings::kPriority, PriorityIndex());
    // Automatic is stored as its own data value, kFilesAtOnceAutomatic.
    settings.SetFilesAtOnce(cbFilesAtOnce->currentData().toInt());
    accept();
}
