/*
 * A modal dialog that plays one source file from a SourceFileList, lets the user mark a start and
 * an end, and writes the chosen trim back into that file's record. Each showing by the program
 * runs FormShow. FormShow resets every control, settles on a row, loads the media libraries when
 * needed and opens the file in TFFPlayer. From then on the player's callbacks report the duration,
 * the playing position and the end of playback. The range is kept twice: as times in rangeStart_
 * and rangeEnd_, and as selection marks on the TPositionBar. Ok passes the times through
 * ChooseTrim, and done closes playback whichever way the dialog ends.
 */
#include "tools/TfrmTrim.h"

#include "media/player/PictureFit.h"
#include "platform/Themes.h"
#include "shell/SourceFileList.h"
#include "shell/TextHelpers.h"
#include "shell/WindowGeometry.h"
#include "tools/PositionBar.h"
#include "tools/TrimRange.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds a flat tool button whose icon comes from the style's standard set, so it follows the
// current style rather than a bundled image.
QToolButton* MakePlayerButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // A flat button shows no focus: it is left out of the Tab order.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Auto-default is off so that Enter does not click a button merely because it has focus.
QPushButton* MakeButton(QWidget* parent, const QString& caption, int width)
{
    auto* button = new QPushButton(caption, parent);
    button->setFixedSize(width, 26);
    button->setAutoDefault(false);
    return button;
}

// Read-only: these boxes only show times that the code writes.
QLineEdit* MakeTimeBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFixedSize(100, 24);
    return box;
}

// A nullptr entry becomes a stretch. For example, {btnDefault, nullptr, btnOk, btnCancel} keeps
// Reset on the left and pushes Ok and Cancel to the right edge.
QHBoxLayout* ControlRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets) {
        if (widget) row->addWidget(widget);
        else row->addStretch(1);
    }
    return row;
}

} // namespace

// files_ is held by reference, so the list must outlive the dialog.
TfrmTrim::TfrmTrim(QWidget* parent, SourceFileList& files) : QDialog(parent), files_(files)
{
    setObjectName(QStringLiteral("frmTrim"));
    setWindowTitle(QStringLiteral("Trim"));
    setModal(true);
    // The picture takes what room the window gains; the controls keep their size.
    imgPreview = new QWidget(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setMinimumSize(564, 275);
    imgPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    imgPreview->setAutoFillBackground(true);
    QPalette black = imgPreview->palette();
    black.setColor(QPalette::Window, Qt::black);
    imgPreview->setPalette(black);

    trcPreview = new TPositionBar(kBarWidth, 25, this);

    imgbtnPlay = MakePlayerButton(this, QStyle::SP_MediaPlay, QStringLiteral("play"));
    imgbtnpause = MakePlayerButton(this, QStyle::SP_MediaPause, QStringLiteral("pause"));
    for (QToolButton* button : {imgbtnPlay, imgbtnpause}) button->setFixedSize(28, 28);
    lblPTS = new QLabel(this);
    lblPTS->setMinimumWidth(220);
    lblLength = new QLabel(this);
    lblLength->setMinimumWidth(221);
    lblLength->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    btnSetStart = MakeButton(this, QStringLiteral("<- &Set Start"), 96);
    edtStart = MakeTimeBox(this);
    edtTrimLength = MakeTimeBox(this);
    btnSetEnd = MakeButton(this, QStringLiteral("Set &End ->"), 96);
    btnDefault = MakeButton(this, QStringLiteral("&Reset"), 80);
    btnOk = MakeButton(this, QStringLiteral("Ok"), 80);
    btnCancel = MakeButton(this, QStringLiteral("Cancel"), 80);
    auto* startCaption = new QLabel(QStringLiteral("Start"), this);
    auto* endCaption = new QLabel(QStringLiteral("End"), this);
    endCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 12, 15, 12);
    layout->addWidget(imgPreview, 1);
    layout->addWidget(trcPreview, 0, Qt::AlignHCenter);
    layout->addLayout(ControlRow({imgbtnPlay, imgbtnpause, lblPTS, nullptr, lblLength}));
    layout->addWidget(divider);
    layout->addLayout(ControlRow({btnSetStart, edtStart, startCaption, nullptr, endCaption, edtTrimLength, btnSetEnd}));
    layout->addSpacing(8);
    layout->addLayout(ControlRow({btnDefault, nullptr, btnOk, btnCancel}));
    new WindowGeometryKeeper(this, QStringLiteral("trimWindow"), QSize(kWidth, kHeight));

    FFPlayer = new TFFPlayer(this);
    // The player reports through these lambdas, which capture this; the destructor clears them
    // before the window goes away.
    FFPlayer->OnFileOpen = [this](int64_t duration, int w, int h, int& sw, int& sh) {
        FFPlayerFileOpen(duration, w, h, sw, sh);
    };
    FFPlayer->OnPosition = [this](int64_t pts) { FFPlayerPosition(pts); };
    FFPlayer->OnState = [this](TPlayState state) { FFPlayerState(state); };

    // Pressing the bar holds back position updates and releasing it seeks (see trcPreviewMouseDown
    // and trcPreviewMouseUp).
    trcPreview->OnMouseDown = [this] { trcPreviewMouseDown(); };
    trcPreview->OnMouseUp = [this] { trcPreviewMouseUp(); };
    connect(btnSetStart, &QPushButton::clicked, this, &TfrmTrim::btnSetStartClick);
    connect(btnSetEnd, &QPushButton::clicked, this, &TfrmTrim::btnSetEndClick);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmTrim::btnDefaultClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmTrim::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmTrim::btnCancelClick);
    connect(imgbtnPlay, &QToolButton::clicked, this, &TfrmTrim::imgbtnPlayClick);
    connect(imgbtnpause, &QToolButton::clicked, this, &TfrmTrim::imgbtnpauseClick);
}

TfrmTrim::~TfrmTrim()
{
    // The player's events call back into this window; none may arrive now.
    FFPlayer->OnFileOpen = nullptr;
    FFPlayer->OnPosition = nullptr;
    FFPlayer->OnState = nullptr;
    FFPlayer->ClosePlayback(true);
}

void TfrmTrim::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; skipping them keeps a restore from resetting the marks and reopening the file.
    if (!event->spontaneous()) FormShow();
}

void TfrmTrim::FormShow()
{
    ApplyCurrentTheme(this);
    setWindowTitle(QStringLiteral("Trim"));
    lblPTS->clear();
    lblLength->clear();
    edtStart->clear();
    edtTrimLength->clear();
    // Clearing fileDuration_ makes FFPlayerPosition ignore thumb moves until a new open report
    // gives a duration.
    rangeStart_ = rangeEnd_ = fileDuration_ = 0;
    seekPending_ = false;
    // Bumping the serial makes any settle timer still pending from an earlier showing do nothing.
    ++seekSerial_;
    trcPreview->SetSelStart(0);
    trcPreview->SetSelEnd(0);
    trcPreview->setValue(0);
    trcPreview->SetThumbVisible(false);
    trcPreview->setEnabled(true);
    imgbtnPlay->setEnabled(false);
    imgbtnpause->setEnabled(false);

    row_ = files_.SelectedRow();
    // With no selection, the first row is selected so the dialog always shows a file when the list
    // has one.
    if (row_ < 0 && !files_.IsEmpty()) {
        files_.SelectRow(0);
        row_ = files_.SelectedRow();
    }
    // With no row, or when loading or opening fails below, the dialog stays cleared with both
    // player buttons disabled.
    if (row_ < 0) return;
    const TlvFilesRecord* record = files_.Record(row_);
    if (!TFFPlayer::LibrariesLoaded() &&
        !TFFPlayer::LoadLibraries(QCoreApplication::applicationDirPath() + QStringLiteral("/LibAV")))
        return;
    if (!FFPlayer->OpenAndPlay(record->SourceFile, imgPreview)) return;

    setWindowTitle(TrimCaption(record->SourceFile));
    // A negative TrimStart means no stored start, so the start stays at 0.
    if (record->TrimStart >= 0) rangeStart_ = record->TrimStart;
    // A TrimLength of 0 or less means no stored trim, so the end is whatever fileDuration_ holds
    // at this point.
    rangeEnd_ = record->TrimLength > 0 ? record->TrimStart + record->TrimLength : fileDuration_;
    // The file opens playing, so only pause is offered.
    imgbtnPlay->setEnabled(false);
    imgbtnpause->setEnabled(true);
    edtStart->setText(FormatTimestamp(rangeStart_));
    edtTrimLength->setText(FormatTimestamp(rangeEnd_));
    trcPreview->SetSelStart(BarPositionOf(rangeStart_, fileDuration_, trcPreview->maximum()));
    trcPreview->SetSelEnd(BarPositionOf(rangeEnd_, fileDuration_, trcPreview->maximum()));
}

void TfrmTrim::FFPlayerFileOpen(int64_t ADuration, int AFrameWidth, int AFrameHeight, int& AScreenWidth,
                                int& AScreenHeight)
{
    // The picture keeps its shape: bars fill the rest of the panel.
    const QSize shown = FitPicture(AFrameWidth, AFrameHeight, imgPreview->rect()).size();
    // The out parameters tell the player what size to draw inside the preview panel.
    AScreenWidth = shown.width();
    AScreenHeight = shown.height();
    fileDuration_ = ADuration;
    rangeStart_ = rangeEnd_ = 0;
    edtStart->setText(QStringLiteral("0"));
    edtTrimLength->setText(QStringLiteral("0"));
    lblLength->setText(QStringLiteral("Duration:    ") + FormatTimestamp(ADuration));
    lblPTS->setText(QStringLiteral("0.0"));
    // One bar unit per pixel of the bar's width; every time-to-bar conversion scales to this
    // maximum.
    trcPreview->setMaximum(trcPreview->width());
    trcPreview->SetSelStart(0);
    trcPreview->SetSelEnd(0);
    // Without a known duration, a thumb position would mean nothing, so it stays hidden.
    trcPreview->SetThumbVisible(ADuration > 0);
    trcPreview->setValue(0);
}

void TfrmTrim::FFPlayerPosition(int64_t APTS)
{
    // The time label is always updated. The thumb is not moved while the user is dragging or a
    // seek is settling, or when there is no duration to scale by.
    lblPTS->setText(QStringLiteral("Time:    ") + FormatTimestamp(APTS));
    if (seekPending_ || fileDuration_ <= 0) return;
    trcPreview->setValue(BarPositionOf(APTS, fileDuration_, trcPreview->maximum()));
}

void TfrmTrim::FFPlayerState(TPlayState AState)
{
    // Only the end of playback is handled here.
    if (AState != psEnd) return;
    // Rewinds to the start and pauses. The bar stays disabled until Play is pressed again. Its
    // selection marks are cleared, but rangeStart_ and rangeEnd_ keep their values.
    trcPreview->setValue(0);
    FFPlayer->SeekTo(TFFPlayer::kSeekAnyFrame, false, 0);
    FFPlayer->PausePlayback();
    imgbtnPlay->setEnabled(true);
    imgbtnpause->setEnabled(false);
    trcPreview->SetSelStart(0);
    trcPreview->SetSelEnd(0);
    trcPreview->setEnabled(false);
    lblPTS->setText(QStringLiteral("00:00:00"));
    lblLength->setText(QStringLiteral("00:00:00"));
}

void TfrmTrim::trcPreviewMouseDown()
{
    // The serial is bumped so that a settle timer from an earlier release cannot clear
    // seekPending_ in the middle of this drag.
    seekPending_ = true;
    ++seekSerial_;
}

void TfrmTrim::trcPreviewMouseUp()
{
    // PositionOfBar turns the thumb's bar position back into a time for the seek.
    if (fileDuration_ > 0)
        FFPlayer->SeekTo(0, false, PositionOfBar(trcPreview->value(), trcPreview->maximum(), fileDuration_));
    // Reports of positions from before the seek would pull the thumb back;
    // the bar ignores them for a moment without holding up the window.
    const int serial = ++seekSerial_;
    // The timer has this as its context, so it is dropped if the dialog is destroyed first. Only
    // the latest release clears the flag: after releases with serials 5 and 6, the timer holding 5
    // finds 6 and leaves the flag set.
    QTimer::singleShot(kSeekSettleMs, this, [this, serial] {
        if (serial == seekSerial_) seekPending_ = false;
    });
}

void TfrmTrim::imgbtnPlayClick()
{
    FFPlayer->ResumePlayback();
    imgbtnPlay->setEnabled(false);
    imgbtnpause->setEnabled(true);
    // Re-enables the bar that FFPlayerState disabled at the end of playback.
    trcPreview->setEnabled(true);
}

void TfrmTrim::imgbtnpauseClick()
{
    FFPlayer->PausePlayback();
    imgbtnpause->setEnabled(false);
    imgbtnPlay->setEnabled(true);
}

void TfrmTrim::btnSetStartClick()
{
    const int64_t position = FFPlayer->CurrentPosition();
    // A position of 0 or less is ignored, so a start at the very beginning comes only from Reset.
    if (position <= 0) return;
    rangeStart_ = position;
    edtStart->setText(FormatTimestamp(position));
    // The mark is taken from the thumb's bar position, not converted from the time.
    trcPreview->SetSelStart(trcPreview->value());
}

void TfrmTrim::btnSetEndClick()
{
    const int64_t position = FFPlayer->CurrentPosition();
    if (position <= 0) return;
    // edtTrimLength shows the end time itself, as FormShow and Reset also write it.
    rangeEnd_ = position;
    edtTrimLength->setText(FormatTimestamp(position));
    trcPreview->SetSelEnd(trcPreview->value());
}

void TfrmTrim::btnDefaultClick()
{
    rangeStart_ = 0;
    // Reset selects the whole file: 0 up to the duration, and the full bar.
    rangeEnd_ = fileDuration_;
    edtStart->setText(QStringLiteral("00:00:00"));
    edtTrimLength->setText(FormatTimestamp(fileDuration_));
    trcPreview->SetSelStart(0);
    trcPreview->SetSelEnd(trcPreview->maximum());
}

void TfrmTrim::btnOkClick()
{
    // row_ is -1 when FormShow found no row; the upper bound check skips rows the list no longer
    // has.
    if (row_ >= 0 && row_ < files_.RowCount()) {
        // ChooseTrim derives the stored start and length, and optionally the text for the
        // trimmed-length column, from the two marks and the duration.
        const TrimChoice choice = ChooseTrim(rangeStart_, rangeEnd_, fileDuration_);
        TlvFilesRecord* record = files_.Record(row_);
        record->TrimStart = choice.TrimStart;
        record->TrimLength = choice.TrimLength;
        if (choice.TrimmedLengthText) files_.SetText(row_, SourceFileList::kTrimmedLength, *choice.TrimmedLengthText);
        files_.RecordEdited(row_);
    }
    // The dialog is accepted even when no record was written.
    accept();
}

void TfrmTrim::btnCancelClick() { reject(); }

void TfrmTrim::done(int result)
{
    // accept, reject and the window's close button all end here, so playback is closed on every
    // way out.
    FFPlayer->ClosePlayback(false);
    QDialog::done(result);
}
