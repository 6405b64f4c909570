/*
 * Builds and drives the converter's main window: menus, toolbar, a file list wrapped by
 * SourceFileList, a preview panel and the output area. All of these are created in the constructor
 * before FormCreate installs the global object whose ini paths Settings() reads. Adding files runs
 * btnAddClick, then SourceProber, then FileProbed, which appends rows; a queue of per-call
 * settings is trimmed by AddBatchDone. Directory, format and row changes all lead to
 * RefreshDestinations, which recomputes every row's output name. Closing asks once, detaches the
 * encoder and frees the global object.
 */
#include "shell/TfrmMain.h"

#include "media/TFFmpegLoader.h"
#include "media/OutputFiles.h"
#include "media/TFFmpegVCL.h"
#include "media/player/TFFPlayer.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ShellActions.h"
#include "platform/SystemFolders.h"
#include "platform/ThemeIcons.h"
#include "platform/Themes.h"
#include "platform/UserAndVersion.h"
#include "shell/GlobalObject.h"
#include "shell/MainWindowKeys.h"
#include "shell/DestinationNames.h"
#include "shell/FileListDelegate.h"
#include "shell/OutputFolder.h"
#include "shell/Settings.h"
#include "shell/SourceFileList.h"
#include "shell/SourceProber.h"
#include "shell/TfrmAbout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kSourceFilter = QStringLiteral("Flash Video files (*.flv)|*.flv|All files|*");

// Where the media libraries would be looked for beside the program.
QString LibraryFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/LibAV"); }

QToolButton* MakeToolButton(QWidget* parent, const QString& text)
{
    // Text sits under a 28-pixel icon; the icon itself is set later by ApplyThemeIcons for the
    // current theme.
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIconSize(QSize(28, 28));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // A flat button shows no focus: keys reach it by its letter, not by Tab.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QToolButton* MakePreviewButton(QWidget* parent, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setToolTip(hint);
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Construction order matters: BuildFileListAndPreview creates files_ after BuildMenus, and
// FormCreate runs last because it writes to mmoLog and needs the widgets to exist.
TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    encoder = new TFFmpegVCL(this);
    // The progress window shows what is being converted.
    encoder->PreviewBitmap = true;
    prober_ = new SourceProber(this);
    // Each probed file arrives separately through FileProbed, and the end of a Probe call through
    // AddBatchDone.
    connect(prober_, &SourceProber::probed, this, &TfrmMain::FileProbed);
    connect(prober_, &SourceProber::batchDone, this, &TfrmMain::AddBatchDone);
    BuildMenus();
    BuildToolbar(central);
    BuildFileListAndPreview(central);
    BuildOutputArea(central);
    LayOutControls(central);
    AssignMainWindowKeys(*this);
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // Listeners are told before any member is torn down.
    emit destroying();
    // The prober's thread must be gone before this window stops taking its results.
    delete prober_;
    // After a confirmed close, closeEvent has already deleted the global object and cleared it.
    // Deleting here only when no close was confirmed keeps it from being freed twice.
    if (!exitConfirmed_) {
        delete GlobalObject();
        SetGlobalObject(nullptr);
    }
}

ConverterSettings TfrmMain::Settings() const
{
    // A fresh ConverterSettings is made on each call, over the global object's ini path. It falls
    // back to kConverterIniName while no global object exists, such as before FormCreate or after
    // a confirmed close.
    return ConverterSettings(GlobalObject() ? GlobalObject()->ConverterIniPath() : kConverterIniName);
}

void TfrmMain::BuildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    actAdd = mnuFile->addAction(QStringLiteral("&Add"));
    actRemove = mnuFile->addAction(QStringLiteral("&Remove"));
    actClear = mnuFile->addAction(QStringLiteral("&Clear"));
    actStart = mnuFile->addAction(QStringLiteral("&Start"));
    connect(actAdd, &QAction::triggered, this, &TfrmMain::btnAddClick);
    connect(actRemove, &QAction::triggered, this, &TfrmMain::btnRemoveClick);
    connect(actClear, &QAction::triggered, this, &TfrmMain::btnClearClick);
    connect(actStart, &QAction::triggered, this, &TfrmMain::startRequested);
    mnuFile->addSeparator();
    QAction* settingsEntry = mnuFile->addAction(QStringLiteral("Se&ttings"));
    // The entry exists in the menu but is never shown.
    settingsEntry->setVisible(false);
    actExit = mnuFile->addAction(QStringLiteral("&Exit"));
    connect(actExit, &QAction::triggered, this, &QWidget::close);

    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    actCrop = mnuEdit->addAction(QStringLiteral("&Crop"));
    actTrim = mnuEdit->addAction(QStringLiteral("&Trim"));
    actVideoEffect = mnuEdit->addAction(QStringLiteral("&Video Effect && Water Mark"));
    actVideoEffect->setVisible(false);
    mnuEdit->addSeparator();
    actCheckAll = mnuEdit->addAction(QStringLiteral("&Check All"));
    actUncheckAll = mnuEdit->addAction(QStringLiteral("&Uncheck All"));
    actReverseCheck = mnuEdit->addAction(QStringLiteral("&Reverse Check"));
    mnuEdit->addSeparator();
    actCheck = mnuEdit->addAction(QStringLiteral("C&heck"));
    actUncheck = mnuEdit->addAction(QStringLiteral("U&ncheck"));
    // The only handler connected here for the edit tools stops the preview.
    for (QAction* tool : {actCrop, actTrim, actVideoEffect}) connect(tool, &QAction::triggered, this, &TfrmMain::StopPreview);
    connect(actCheckAll, &QAction::triggered, this, &TfrmMain::mnuCheckAllClick);
    connect(actUncheckAll, &QAction::triggered, this, &TfrmMain::mnuUncheckAllClick);
    connect(actReverseCheck, &QAction::triggered, this, &TfrmMain::mnuReverseCheckClick);
    connect(actCheck, &QAction::triggered, this, &TfrmMain::mnuCheckClick);
    connect(actUncheck, &QAction::triggered, this, &TfrmMain::mnuUncheckClick);
    // The enabled state is recomputed each time the menu opens, so it follows the current rows and
    // selection.
    connect(mnuEdit, &QMenu::aboutToShow, this, &TfrmMain::UpdateEditMenu);
    // At this point files_ is still null, so every entry starts disabled.
    UpdateEditMenu();

    mnuTools = menuBar()->addMenu(QStringLiteral("&Tools"));
    actPreference = mnuTools->addAction(QStringLiteral("&Preference"));
    mnuSkin = mnuTools->addMenu(QStringLiteral("&Skin"));
    for (int i = 0; i < kThemeCount; ++i) {
        QAction* entry = mnuSkin->addAction(ThemeAt(i).menuText);
        entry->setCheckable(true);
        // Each entry captures its own theme index i, so one lambda per theme passes the right
        // index to SkinItemClick.
        connect(entry, &QAction::triggered, this, [this, i] { SkinItemClick(i); });
        actSkins[size_t(i)] = entry;
    }
    // Before the menu opens, the stored skin index decides which entry is ticked.
    connect(mnuSkin, &QMenu::aboutToShow, this, &TfrmMain::mnuSkinPopup);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    connect(mnuHelp->addAction(QStringLiteral("&Help")), &QAction::triggered, this, &TfrmMain::mnuHelpClick);
    mnuHelp->addSeparator();
    connect(mnuHelp->addAction(QStringLiteral("&Web Site")), &QAction::triggered, this, &TfrmMain::mnuWebSiteClick);
    connect(mnuHelp->addAction(QStringLiteral("&Support and Contact")), &QAction::triggered, this,
            &TfrmMain::mnuSupportClick);
    connect(mnuHelp->addAction(QStringLiteral("&About")), &QAction::triggered, this, &TfrmMain::mnuAboutClick);
}

void TfrmMain::BuildToolbar(QWidget* central)
{
    toolbarArea = new QWidget(central);
    toolbarArea->setObjectName(QStringLiteral("toolbarArea"));
    toolbarArea->setAttribute(Qt::WA_StyledBackground);
    btnAdd = MakeToolButton(toolbarArea, QStringLiteral("&Add"));
    btnRemove = MakeToolButton(toolbarArea, QStringLiteral("&Remove"));
    btnClear = MakeToolButton(toolbarArea, QStringLiteral("&Clear"));
    btnEdit = MakeToolButton(toolbarArea, QStringLiteral("E&dit"));
    btnSettings = MakeToolButton(toolbarArea, QStringLiteral("Sett&ings"));
    btnStart = MakeToolButton(toolbarArea, QStringLiteral("Start"));
    btnExit = MakeToolButton(toolbarArea, QStringLiteral("E&xit"));
    btnRemove->setEnabled(false);
    btnClear->setEnabled(false);
    btnStart->setEnabled(false);
    connect(btnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(btnAdd, &QToolButton::clicked, this, &TfrmMain::btnAddClick);
    connect(btnRemove, &QToolButton::clicked, this, &TfrmMain::btnRemoveClick);
    connect(btnClear, &QToolButton::clicked, this, &TfrmMain::btnClearClick);
    connect(btnEdit, &QToolButton::clicked, this, &TfrmMain::btnEditClick);
    connect(btnStart, &QToolButton::clicked, this, &TfrmMain::startRequested);
}

void TfrmMain::BuildPopupMenu()
{
    popFiles = new QMenu(this);
    popAdd = popFiles->addAction(QStringLiteral("Add"));
    popRemove = popFiles->addAction(QStringLiteral("Remove"));
    popClear = popFiles->addAction(QStringLiteral("Clear"));
    popFiles->addSeparator();
    popCrop = popFiles->addAction(QStringLiteral("&Crop"));
    popTrim = popFiles->addAction(QStringLiteral("&Trim"));
    popVideoEffect = popFiles->addAction(QStringLiteral("&Video Effect && Water Mark"));
    popVideoEffect->setVisible(false);
    popVideoInfo = popFiles->addAction(QStringLiteral("Video Infomation"));
    popFiles->addSeparator();
    popStart = popFiles->addAction(QStringLiteral("Start"));
    connect(popAdd, &QAction::triggered, this, &TfrmMain::btnAddClick);
    connect(popRemove, &QAction::triggered, this, &TfrmMain::btnRemoveClick);
    connect(popClear, &QAction::triggered, this, &TfrmMain::btnClearClick);
    connect(popStart, &QAction::triggered, this, &TfrmMain::startRequested);
    for (QAction* tool : {popCrop, popTrim, popVideoEffect}) connect(tool, &QAction::triggered, this, &TfrmMain::StopPreview);
    // Called during construction after files_ exists, so the enabled states already follow the
    // empty list.
    UpdatePopupMenu();
}

void TfrmMain::BuildFileListAndPreview(QWidget* central)
{
    lvFiles = new QTreeWidget(central);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setItemDelegate(new FileListDelegate(lvFiles));
    lvFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    files_ = std::make_unique<SourceFileList>(lvFiles);
    // SourceFileList calls this after rows come, go or change check, and that in turn refreshes
    // destinations.
    files_->OnRowsChanged = [this] { RowsChanged(); };
    BuildPopupMenu();
    connect(lvFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupFileMenu(lvFiles->viewport()->mapToGlobal(pos)); });

    // The player sits on a framed panel of its own beside the list.
    auto* previewFrame = new QFrame(central);
    previewFrame->setObjectName(QStringLiteral("previewFrame"));

    pan1 = new QFrame(central);
    pan1->setObjectName(QStringLiteral("pan1"));
    pan1->setFrameShape(QFrame::Box);
    pan1->setAutoFillBackground(true);
    QPalette grey = pan1->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pan1->setPalette(grey);

    trcPreview = new QSlider(Qt::Horizontal, central);
    trcPreview->setObjectName(QStringLiteral("trcPreview"));
    trcPreview->setTickPosition(QSlider::NoTicks);
    lblTime = new QLabel(QStringLiteral("00:00:00"), central);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblPTS = new QLabel(QStringLiteral("00:00:00"), central);
    lblPTS->setObjectName(QStringLiteral("lblPTS"));
    lblPTS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    imgbtnPlay = MakePreviewButton(central, QStringLiteral("play"));
    imgbtnPAuse = MakePreviewButton(central, QStringLiteral("pause"));
    imgbtnStop = MakePreviewButton(central, QStringLiteral("stop"));
    imgbtnSnap = MakePreviewButton(central, QStringLiteral("capture image"));
    trcVolume = new QSlider(Qt::Horizontal, central);
    // The same range is set again in FormShow before the stored volume is applied.
    trcVolume->setRange(0, 128);
    trcVolume->setToolTip(QStringLiteral("volume"));
    ckMute = new QCheckBox(QStringLiteral("Mute"), central);
    connect(trcVolume, &QSlider::sliderReleased, this, &TfrmMain::trcVolumeRelease);
    connect(ckMute, &QCheckBox::clicked, this, &TfrmMain::ckMuteClick);
}

void TfrmMain::BuildOutputArea(QWidget* central)
{
    lblOutputFormat = new QLabel(QStringLiteral("Output Format:"), central);
    edt1 = new QLineEdit(central);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setReadOnly(true);
    imgbtn1 = new QToolButton(central);
    imgbtn1->setArrowType(Qt::UpArrow);
    btnFormatSettings = new QPushButton(QStringLiteral("Settings"), central);

    lblOutputDirectory = new QLabel(QStringLiteral("Output Directory:"), central);
    edDirectory = new QLineEdit(central);
    edDirectory->setObjectName(QStringLiteral("edDirectory"));
    edDirectory->setReadOnly(true);
    btnBrows = new QPushButton(QStringLiteral("Brows"), central);
    btnOpen = new QPushButton(QStringLiteral("Open"), central);
    connect(btnBrows, &QPushButton::clicked, this, &TfrmMain::btnBrowsClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmMain::btnOpenClick);
    // Each text change is stored as the output folder and re-derives every row's destination name.
    connect(edDirectory, &QLineEdit::textChanged, this, &TfrmMain::edDirectoryChange);
    // Whatever picks the format puts its name here after storing its code.
    connect(edt1, &QLineEdit::textChanged, this, &TfrmMain::RefreshDestinations);

    btnStartLarge = new QPushButton(QStringLiteral("&Start"), central);
    btnStartLarge->setObjectName(QStringLiteral("btnStartLarge"));
    QFont big = btnStartLarge->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    btnStartLarge->setFont(big);

    btnPause = new QPushButton(QStringLiteral("Pause"), central);
    btnResume = new QPushButton(QStringLiteral("Resume"), central);
    btnStop = new QPushButton(QStringLiteral("Stop"), central);
    for (QPushButton* hidden : {btnPause, btnResume, btnStop}) {
        hidden->setEnabled(false);
        hidden->hide();
    }
    connect(btnStartLarge, &QPushButton::clicked, this, &TfrmMain::startRequested);

    cbOutputFormat = new QComboBox(central);
    cbOutputFormat->hide();
    // clear() in FormShow reports index -1; the check keeps that from being stored as the output
    // format.
    connect(cbOutputFormat, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) Settings().SetOutPutFormat(index);
    });
    mmoLog = new QPlainTextEdit(central);
    mmoLog->hide();
}

void TfrmMain::FormCreate()
{
    auto* global = new TGlobalObject;
    SetGlobalObject(global);
    // Ini paths are fixed here, so Settings() calls from this point on read the shared
    // application-data files.
    global->SetIniPathsFromFolder(SpecialFolderPath(kCsidlCommonAppData));
    QApplication::setApplicationDisplayName(global->ProductName());

    const int skin = Settings().SkinIndex();
    // A stored skin index outside the theme list falls back to theme 0. checkedSkin_ then records
    // the theme actually applied.
    SetCurrentThemeIndex(IsThemeIndex(skin) ? skin : 0);
    ApplyCurrentTheme(this);
    checkedSkin_ = CurrentThemeIndex();

    // Nothing is shown when the libraries are missing: what needs them fails on its own.
    if (!TFFPlayer::LibrariesLoaded() && !TFFPlayer::LoadLibraries(LibraryFolder()))
        mmoLog->appendPlainText(TFFmpegLoader::LastLoadError());
}

// Runs on each show requested by the program, not just the first, including the hide and show in
// SkinItemClick. That rerun reapplies theme icons and reloads folder, format, volume and mute
// settings.
void TfrmMain::FormShow()
{
    imgbtnPlay->setEnabled(true);
    imgbtnPAuse->setEnabled(false);
    imgbtnStop->setEnabled(false);
    imgbtnSnap->setEnabled(false);
    PlayAfterAdd = false;

    ApplyThemeIcons();

    // The preview image is reset only on the first show; later shows keep whatever it holds.
    if (!ConvPreviewBitmapCreated) {
        ConvPreviewBitmap = QImage();
        ConvPreviewBitmapCreated = true;
    }
    trcPreview->setEnabled(false);

    ConverterSettings settings = Settings();
    cbOutputFormat->clear();
    cbOutputFormat->setCurrentIndex(settings.OutPutFormat());

    // The folder is checked before stale parts are removed and before it is shown. The snapshot
    // folder is checked too, but its result is not used here.
    const QString outputFolder = CheckedFolderSetting(settings, settings::kOutPutDir);
    // A conversion killed with the program left its unfinished file behind.
    RemoveStalePartFiles(outputFolder);
    CheckedFolderSetting(settings, settings::kSnapOutPutDir);
    edDirectory->setText(outputFolder);

    CurrentFormatCode = settings.FormatCodeText();
    CurrentFormatName = settings.FormatName();
    // Setting this text fires RefreshDestinations through the textChanged connection.
    edt1->setText(CurrentFormatName);

    trcVolume->setRange(0, 128);
    trcVolume->setValue(settings.Volume());
    const int mute = settings.MuteValue();
    // Only 1 and 0 change the box; any other stored value leaves it as it was.
    if (mute == 1) ckMute->setChecked(true);
    else if (mute == 0) ckMute->setChecked(false);

    files_->ShowColumns();

    // The title is the product name followed by the version text read from the program's
    // resources.
    if (TGlobalObject* global = GlobalObject()) {
        global->SetVersionText(VersionFromResource());
        setWindowTitle(global->ProductName() + global->VersionText());
    }
    emit formShown();
}

void TfrmMain::ApplyThemeIcons()
{
    const Theme& theme = ThemeAt(CurrentThemeIndex());
    const std::pair<QToolButton*, ChromeGlyph> buttons[] = {
        {btnAdd, ChromeGlyph::Add},         {btnRemove, ChromeGlyph::Remove},  {btnClear, ChromeGlyph::Clear},
        {btnEdit, ChromeGlyph::Edit},       {btnSettings, ChromeGlyph::Settings}, {btnStart, ChromeGlyph::Start},
        {btnExit, ChromeGlyph::Exit},       {imgbtnPlay, ChromeGlyph::Play},   {imgbtnPAuse, ChromeGlyph::Pause},
        {imgbtnStop, ChromeGlyph::Stop},    {imgbtnSnap, ChromeGlyph::Snapshot},
    };
    // The array pairs each button with its glyph, so a new button needs an entry here to get a
    // themed icon.
    for (const auto& [button, glyph] : buttons) button->setIcon(ThemeIcon(glyph, theme));
    setWindowIcon(ThemeIcon(ChromeGlyph::Program, theme));
}

void TfrmMain::showEvent(QShowEvent* event)
{
    // Spontaneous shows, such as a restore from the window system, skip FormShow, so settings are
    // not reloaded then.
    if (!event->spontaneous()) FormShow();
    QMainWindow::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Once the user has agreed, a later close event is accepted without asking again.
    if (!exitConfirmed_) {
        if (!AppDialogs().Question(this, QStringLiteral("Do you really want to exit?"), QStringLiteral("Warning"))) {
            event->ignore();
            return;
        }
        exitConfirmed_ = true;
        emit exitConfirmed();
        // The callbacks are cleared before the forced stop, so none of them can reach this window
        // while or after the conversion ends.
        encoder->OnCustomHook = nullptr;
        encoder->OnProgress = nullptr;
        encoder->OnTerminate = nullptr;
        encoder->StopConversion(true);
        ConvPreviewBitmap = QImage();
        // The global object is freed here; the destructor sees exitConfirmed_ and does not free it
        // again.
        delete GlobalObject();
        SetGlobalObject(nullptr);
    }
    event->accept();
}

void TfrmMain::btnBrowsClick()
{
    const QString chosen = AppDialogs().ChooseFolder(this, QString(), QString());
    ConverterSettings settings = Settings();
    // A null result means nothing should be shown. Setting a shown text fires edDirectoryChange,
    // which stores the folder and refreshes destinations.
    const QString shown = ApplyChosenOutputFolder(chosen, edDirectory->text(), settings, AppDialogs(), this);
    if (!shown.isNull()) edDirectory->setText(shown);
}

void TfrmMain::btnOpenClick()
{
    ConverterSettings settings = Settings();
    OpenOutputFolder(settings, edDirectory->text());
}

void TfrmMain::edDirectoryChange()
{
    // Each keystroke-level text change is written to the settings at once.
    Settings().SetOutPutDir(edDirectory->text());
    RefreshDestinations();
}

void TfrmMain::CheckSkinEntry(int index)
{
    for (int i = 0; i < kThemeCount; ++i) actSkins[size_t(i)]->setChecked(i == index);
    // The remembered index is what mnuSkinPopup falls back to when the stored index is not a
    // theme.
    checkedSkin_ = index;
}

void TfrmMain::mnuSkinPopup()
{
    const int index = Settings().SkinIndex();
    if (IsThemeIndex(index)) CheckSkinEntry(index);
    else CheckSkinEntry(checkedSkin_);
}

void TfrmMain::SkinItemClick(int index)
{
    if (!IsThemeIndex(index)) return;
    // Re-picking the current skin only keeps its entry ticked, because a checkable action toggles
    // itself off on a second click.
    if (index == checkedSkin_) {
        // The menu already ticks the entry on its own; keep it ticked.
        actSkins[size_t(index)]->setChecked(true);
        return;
    }
    // Hiding and showing around the theme change makes showEvent run FormShow again, which redraws
    // the icons in the new theme.
    hide();
    SetCurrentThemeIndex(index);
    ApplyCurrentTheme(this);
    CheckSkinEntry(index);
    show();
    // The index is stored only after the theme has been applied and shown.
    Settings().SetSkinIndex(index);
}

void TfrmMain::mnuHelpClick()
{
    if (GlobalObject()) OpenWebPage(GlobalObject()->HelpUrl());
}

void TfrmMain::mnuWebSiteClick()
{
    if (GlobalObject()) OpenWebPage(GlobalObject()->WebSiteUrl());
}

void TfrmMain::mnuSupportClick()
{
    if (GlobalObject()) OpenWebPage(GlobalObject()->SupportUrl());
}

void TfrmMain::mnuAboutClick()
{
    // The dialog is created once, owned by this window, and reused on later clicks.
    if (!about_) about_ = new TfrmAbout(this);
    about_->exec();
}

void TfrmMain::trcVolumeRelease() { Settings().SetVolume(trcVolume->value()); }

void TfrmMain::ckMuteClick() { Settings().SetMute(ckMute->isChecked()); }

void TfrmMain::StopPreview()
{
    if (OnStopPreview) OnStopPreview();
}

void TfrmMain::btnAddClick()
{
    // Nothing is offered when the media libraries cannot be loaded from the LibAV folder.
    if (!encoder->LoadLibraries(LibraryFolder())) return;
    const QStringList picked = AppDialogs().OpenFiles(this, QStringLiteral("Open"), kSourceFilter, QString());
    if (picked.isEmpty()) return;
    // Encoder tasks are cleared before the new files are probed.
    encoder->ClearTasks();
    ConverterSettings settings = Settings();
    const QString section = FormatSectionName(settings.FormatCode());
    // One entry is queued per Probe call, holding the zoom mode from the current format's section
    // ("lbox" when the key is absent). FileProbed reads the front entry and AddBatchDone drops it.
    addBatches_.push_back({settings.ini().ReadString(section, QStringLiteral("parazoom"), QStringLiteral("lbox"))});
    QStringList files;
    // A folder becomes an empty entry, so the list keeps one entry per picked name at its
    // position. FileProbed drops empty paths, so folders add nothing.
    for (const QString& path : picked) files << (QFileInfo(path).isDir() ? QString() : path);
    prober_->Probe(files);
}

void TfrmMain::FileProbed(int selectionIndex, const QString& path, bool usable, qint64 durationUs)
{
    // Results are ignored when no batch is pending, when the file is unusable or an empty entry,
    // or when its exact source path is already listed.
    if (addBatches_.empty() || !usable || path.isEmpty() || files_->ContainsSource(path)) return;
    const AddBatch& batch = addBatches_.front();
    auto record = std::make_unique<TlvFilesRecord>();
    record->SelectionIndex = selectionIndex;
    record->SourceFile = path;
    // Microseconds are truncated to whole seconds: 90,500,000 µs gives 90. A zero or negative
    // duration gives 0.
    record->DurationSeconds = durationUs > 0 ? int32_t(durationUs / 1000000) : 0;
    record->ZoomMode = batch.zoomMode;
    btnStart->setEnabled(true);
    files_->AppendRow(std::move(record));
    btnClear->setEnabled(true);
    btnRemove->setEnabled(true);
    // The first row is selected after each added file, not the one just appended.
    files_->SelectRow(0);
    lvFiles->viewport()->update();
}

void TfrmMain::AddBatchDone()
{
    // The pop is guarded so a stray batch end on an empty queue does nothing. filesAdded is still
    // emitted in that case.
    if (!addBatches_.empty()) addBatches_.pop_front();
    emit filesAdded();
}

bool TfrmMain::Confirm(const QString& question)
{
    // The default button is No, so Enter or closing the box keeps the files.
    return AppDialogs().Ask(this, question, QStringLiteral("Warning"), MessageIcon::Question,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TfrmMain::btnRemoveClick()
{
    const int row = files_->SelectedRow();
    if (row < 0) return;
    // Confirmation is asked only for rows with edits. The question names the file, not the full
    // source path that Caption returns.
    if (files_->HasEdits(row) &&
        !Confirm(QStringLiteral("\"%1\" has trim, crop or effect settings. Remove it from the list?")
                     .arg(QFileInfo(files_->Caption(row)).fileName())))
        return;
    if (!files_->RemoveSelected()) return;
    // The preview stops only once the last row is gone.
    if (files_->IsEmpty()) StopPreview();
}

void TfrmMain::btnClearClick()
{
    if (files_->IsEmpty()) return;
    if (!Confirm(QStringLiteral("Remove all files and their settings from the list?"))) return;
    // Encoder tasks, rows and preview are cleared only after the user agrees, and only when there
    // are rows.
    encoder->ClearTasks();
    files_->Clear();
    StopPreview();
}

// The menu opens at the button's bottom-left corner, just below it.
void TfrmMain::btnEditClick() { PopupFileMenu(btnEdit->mapToGlobal(QPoint(0, btnEdit->height()))); }

void TfrmMain::PopupFileMenu(const QPoint& globalPos)
{
    UpdatePopupMenu();
    popFiles->popup(globalPos);
}

void TfrmMain::UpdateEditMenu()
{
    // The files_ check covers the call made during BuildMenus, before the list exists.
    const bool usable = files_ && files_->HasRowsAndSelection();
    // The entry hidden in BuildMenus is made visible here, and this already runs once during
    // construction.
    actVideoEffect->setVisible(true);
    for (QAction* action : {actCrop, actTrim, actVideoEffect, actCheckAll, actUncheckAll, actReverseCheck, actCheck,
                            actUncheck})
        action->setEnabled(usable);
}

void TfrmMain::UpdatePopupMenu()
{
    const bool usable = files_ && files_->HasRowsAndSelection();
    popVideoEffect->setVisible(true);
    for (QAction* action : {popCrop, popTrim, popVideoEffect, popVideoInfo, popRemove, popClear, popStart})
        action->setEnabled(usable);
    // Add stays available even on an empty list; Clear and Start need a selected row here as well.
    popAdd->setEnabled(true);
}

void TfrmMain::mnuCheckAllClick() { files_->CheckAll(); }
void TfrmMain::mnuUncheckAllClick() { files_->UncheckAll(); }
void TfrmMain::mnuReverseCheckClick() { files_->ReverseCheck(); }
// The row passed is -1 when nothing is selected.
void TfrmMain::mnuCheckClick() { files_->SetChecked(files_->SelectedRow(), true); }
void TfrmMain::mnuUncheckClick() { files_->SetChecked(files_->SelectedRow(), false); }

void TfrmMain::RowsChanged()
{
    // Rows read back at start-up can be converted as well as added ones.
    if (!files_->IsEmpty()) {
        for (QToolButton* button : {btnStart, btnClear, btnRemove}) button->setEnabled(true);
    }
    RefreshDestinations();
}

void TfrmMain::RefreshDestinations()
{
    // An empty list has no names to plan, so settings and ini files are not read.
    if (!files_ || files_->IsEmpty()) return;
    ConverterSettings settings = Settings();
    const IniFile formatIni(GlobalObject() ? GlobalObject()->FormatIniPath() : kFormatIniName);
    const QString extension =
        QLatin1Char('.') +
        formatIni.ReadString(FormatSectionName(settings.FormatCode()), QStringLiteral("FileExt"), QStringLiteral("mp4"));
    // Checked rows come first, then unchecked ones in list order, and that order is what
    // PlannedDestinations receives. With four rows where rows 1 and 3 are checked, order is 1, 3,
    // 0, 2.
    std::vector<int> order = files_->CheckedRows();
    for (int row = 0; row < files_->RowCount(); ++row)
        if (!files_->IsChecked(row)) order.push_back(row);
    QStringList sources;
    for (int row : order) sources << files_->Caption(row);
    const QStringList names = PlannedDestinations(sources, extension, settings.OutPutDir());
    // names is matched to order by position, so names[i] belongs to row order[i]. The full path
    // goes into the record and only its file name into the column.
    for (size_t i = 0; i < order.size(); ++i) {
        files_->Record(order[i])->DestFile = names[qsizetype(i)];
        files_->SetText(order[i], SourceFileList::kDestination, QFileInfo(names[qsizetype(i)]).fileName());
    }
}
