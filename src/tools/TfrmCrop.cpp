/*
 * Shows a modal dialog where the user sets the crop margins of the selected source file on a
 * preview of its video. The player decodes into a hidden panel, and its hook stores each frame in
 * HookPicture under hookLock_. A 100 ms timer copies that frame into imgPreview, so only the timer
 * draws. Dragging the rectangle tracker rewrites the four margin boxes, and stepping a box moves
 * one tracker edge; TrackerMoving marks programmatic changes so these two paths do not feed back
 * into each other. FormShow loads the record and starts playback on each show, Ok writes the
 * margins and the scaled source crop back to the record, and done closes playback on every way
 * out.
 */
#include "tools/TfrmCrop.h"

#include "platform/Themes.h"
#include "shell/PictureBox.h"
#include "shell/SourceFileList.h"
#include "shell/TextHelpers.h"
#include "tools/PositionBar.h"
#include "tools/RectTracker.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

const QColor kPreviewGround(166, 202, 240);

// Wraps the bitmap's rows as a BGR888 image and copies it, so the result owns its pixels and stays
// valid after the bitmap changes; an empty bitmap gives a null image, which TimerTimer does not
// draw.
QImage ImageOf(const Bitmap24& bitmap)
{
    if (bitmap.Empty()) return {};
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888).copy();
}

QToolButton* MakePlayerButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// Not auto-default, so giving the button focus does not make it the button that Enter presses.
QPushButton* MakeButton(QWidget* parent, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}

// Its text is never typed into, so a step leaves it unselected.
class MarginBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // Clears the selection that a step leaves in the read-only text.
    void stepBy(int steps) override
    {
        QSpinBox::stepBy(steps);
        lineEdit()->deselect();
    }
};

// Margins are measured in preview-panel pixels and range from 0 to 99999.
QSpinBox* MakeMarginBox(QWidget* parent)
{
    auto* box = new MarginBox(parent);
    box->setRange(0, 99999);
    box->setSingleStep(1);
    // The margins follow the rectangle; they are stepped, never typed.
    box->findChild<QLineEdit*>()->setReadOnly(true);
    box->setFixedWidth(70);
    return box;
}

// Rounds microseconds to the nearest whole second, halves up: 1,499,999 gives 1 and 1,500,000
// gives 2.
int64_t RoundedSeconds(int64_t microseconds) { return (microseconds + 500000) / 1000000; }

} // namespace

// Builds the fixed layout and creates the player, loading its libraries from the LibAV folder
// beside the executable when they are not loaded yet. It then wires the tracker, the boxes, the
// position bar and the buttons.
TfrmCrop::TfrmCrop(QWidget* parent, SourceFileList& files) : QDialog(parent), files_(files)
{
    setObjectName(QStringLiteral("frmCrop"));
    setWindowTitle(QStringLiteral("Crop"));
    setModal(true);
    setFixedSize(kWidth, kHeight);

    // The player paints into this panel, which nobody sees; the window shows
    // the pictures it receives through the hook instead.
    pan1 = new QFrame(this);
    pan1->setGeometry(400, 40, 33, 41);
    pan1->hide();

    imgPreview = new PictureBox(this, kCropPreviewSize, kPreviewGround);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->move(12, 12);
    RectTracker = new TRectTracker(imgPreview);
    RectTracker->hide();

    trcPreview = new TPositionBar(kBarWidth, 15, this);
    trcPreview->move(9, 272);
    imgbtnPlay = MakePlayerButton(this, QStyle::SP_MediaPlay, QStringLiteral("play"));
    imgbtnPlay->setGeometry(12, 302, 28, 28);
    imgbtnpause = MakePlayerButton(this, QStyle::SP_MediaPause, QStringLiteral("pause"));
    imgbtnpause->setGeometry(42, 302, 28, 28);

    const QStringList captions = {QStringLiteral("Source File:"), QStringLiteral("Time:"), QStringLiteral("Length:")};
    // Pointers to the three value members, so the loop below creates each value label beside its
    // caption.
    QLabel** values[] = {&lblSourceName, &lblPTS, &lblLength};
    int y = 342;
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(captions[i], this);
        caption->setGeometry(12, y, 76, 18);
        *values[i] = new QLabel(this);
        (*values[i])->setGeometry(90, y, 290, 18);
        y += 24;
    }

    pgcCrop = new QTabWidget(this);
    pgcCrop->setGeometry(396, 12, 207, 318);
    auto* page = new QWidget;
    pgcCrop->addTab(page, QStringLiteral("Crop"));
    auto* group = new QGroupBox(QStringLiteral("Crop Size"), page);
    group->setGeometry(10, 12, 181, 220);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(14, 22, 14, 12);
    grid->setVerticalSpacing(10);
    spedUp = MakeMarginBox(group);
    spedDown = MakeMarginBox(group);
    spedLeft = MakeMarginBox(group);
    spedRight = MakeMarginBox(group);
    int row = 0;
    for (auto [caption, box] : {std::pair{QStringLiteral("Up"), spedUp}, std::pair{QStringLiteral("Down"), spedDown},
                                std::pair{QStringLiteral("Left"), spedLeft}, std::pair{QStringLiteral("Right"), spedRight}}) {
        grid->addWidget(new QLabel(caption, group), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    btnReset = MakeButton(group, QStringLiteral("Reset"));
    grid->addWidget(btnReset, row, 1);

    // The zoom list is never shown; it only carries the record's zoom index from FormShow to
    // btnOkClick.
    lstZoom = new QListWidget(this);
    lstZoom->addItems({QStringLiteral("Full screen"), QStringLiteral("Letterbox")});
    lstZoom->hide();

    btnDefault = MakeButton(this, QStringLiteral("&Default"));
    btnDefault->setGeometry(396, 396, 64, 26);
    btnOk = MakeButton(this, QStringLiteral("Ok"));
    btnOk->setGeometry(468, 396, 64, 26);
    btnCancel = MakeButton(this, QStringLiteral("Cancel"));
    btnCancel->setGeometry(539, 396, 64, 26);

    Timer = new QTimer(this);
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, &TfrmCrop::TimerTimer);

    FFPlayer = new TFFPlayer(this);
    // FormShow calls this again because done clears the callbacks.
    AttachPlayer();
    if (!TFFPlayer::LibrariesLoaded())
        TFFPlayer::LoadLibraries(QCoreApplication::applicationDirPath() + QStringLiteral("/LibAV"));

    // Only a left-button press records the anchor for the next drag.
    RectTracker->OnMouseDown = [this](TCustomRectTracker*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        if (button == Qt::LeftButton) RectTrackerMouseDown();
    };
    RectTracker->OnMouseMove = [this](TCustomRectTracker* tracker, Qt::KeyboardModifiers, int x, int y) {
        // Only a drag changes the rectangle; hovering leaves everything as it is.
        if (tracker->Mode() != TCustomRectTracker::dmNone) RectTrackerMouseMove(x, y);
    };
    // Each box passes itself, so spedChange knows which edge moved.
    for (QSpinBox* box : {spedUp, spedLeft, spedDown, spedRight})
        connect(box, &QSpinBox::valueChanged, this, [this, box] { spedChange(box); });
    // The bar seeks on changes that are not part of a drag, and once more on mouse release, since
    // trcPreviewChange ignores changes while the slider is held down.
    connect(trcPreview, &QSlider::valueChanged, this, &TfrmCrop::trcPreviewChange);
    trcPreview->OnMouseUp = [this] { trcPreviewChange(); };
    connect(btnReset, &QPushButton::clicked, this, &TfrmCrop::btnResetClick);
    // Default and Reset both zero the margins.
    connect(btnDefault, &QPushButton::clicked, this, &TfrmCrop::btnResetClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmCrop::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCrop::btnCancelClick);
    connect(imgbtnPlay, &QToolButton::clicked, this, &TfrmCrop::imgbtnPlayClick);
    connect(imgbtnpause, &QToolButton::clicked, this, &TfrmCrop::imgbtnpauseClick);
}

TfrmCrop::~TfrmCrop()
{
    // The callbacks are cleared before playback closes, so nothing the player reports while
    // closing reaches the dialog being destroyed.
    FFPlayer->OnFileOpen = nullptr;
    FFPlayer->OnPosition = nullptr;
    FFPlayer->OnState = nullptr;
    FFPlayer->SetOnHook(nullptr);
    FFPlayer->ClosePlayback(true);
}

// Routes the player's file-open, position, state and frame callbacks to this dialog and turns the
// frame hook on.
void TfrmCrop::AttachPlayer()
{
    FFPlayer->OnFileOpen = [this](int64_t duration, int w, int h, int& sw, int& sh) {
        FFPlayerFileOpen(duration, w, h, sw, sh);
    };
    FFPlayer->OnPosition = [this](int64_t pts) { FFPlayerPosition(pts); };
    FFPlayer->OnState = [this](TPlayState state) { FFPlayerState(state); };
    FFPlayer->SetOnHook([this](Bitmap24& bitmap, int64_t pts) { FFPlayerHook(bitmap, pts); });
    FFPlayer->SetHook(true);
}

// Only non-spontaneous shows, such as show() or exec(), run FormShow; a show from the window
// system, such as a restore from minimized, keeps the current playback.
void TfrmCrop::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// Reads the boxes in CropMargins order: Up, Left, Down, Right.
CropMargins TfrmCrop::Boxes() const
{
    return {spedUp->value(), spedLeft->value(), spedDown->value(), spedRight->value()};
}

void TfrmCrop::SetBoxes(const CropMargins& m)
{
    // The previous flag is restored rather than cleared, because RectTrackerMouseMove calls this
    // while it already holds TrackerMoving and clears the flag itself afterwards.
    const bool moving = TrackerMoving;
    TrackerMoving = true; // programmatic values are not user steps
    spedUp->setValue(m.Up);
    spedLeft->setValue(m.Left);
    spedDown->setValue(m.Down);
    spedRight->setValue(m.Right);
    TrackerMoving = moving;
}

// Sizes the tracker from the margins within the picture's rectangle on the panel. It records those
// margins as the last values and the tracker's top-left as the drag anchor, which spedChange and
// ClampTracker read.
void TfrmCrop::PlaceTracker(const CropMargins& m)
{
    RectTracker->setGeometry(TrackerOf(m, PreviewRectangle()));
    LastUp = m.Up, LastDown = m.Down, LastLeft = m.Left, LastRight = m.Right;
    AnchorTop = RectTracker->y();
    AnchorLeft = RectTracker->x();
}

// One switch for the tracker, the four boxes and both reset buttons, so they are never left partly
// enabled.
void TfrmCrop::EnableCropping(bool enabled)
{
    RectTracker->setVisible(enabled);
    RectTracker->setEnabled(enabled);
    for (QSpinBox* box : {spedUp, spedLeft, spedDown, spedRight}) box->setEnabled(enabled);
    btnReset->setEnabled(enabled);
    btnDefault->setEnabled(enabled);
}

void TfrmCrop::FormShow()
{
    // Everything starts cleared and disabled, so an early return below leaves a dialog without
    // playback or cropping.
    setFixedSize(kWidth, kHeight);
    ApplyCurrentTheme(this);
    lblSourceName->clear();
    lblPTS->clear();
    lblLength->clear();
    previewStopped_ = true;
    previewPaused_ = true;
    imgbtnPlay->setEnabled(false);
    imgbtnpause->setEnabled(false);
    EnableCropping(false);

    row_ = files_.SelectedRow();
    // With no selection, the first row is selected and edited.
    if (row_ < 0 && !files_.IsEmpty()) {
        files_.SelectRow(0);
        row_ = files_.SelectedRow();
    }
    if (row_ < 0) return;
    const TlvFilesRecord* record = files_.Record(row_);
    const int zoom = ZoomIndexOf(record->ZoomMode);
    lstZoom->setCurrentRow(zoom);

    imgPreview->Clear();
    AttachPlayer();
    // A file that cannot be opened leaves the player buttons and cropping disabled.
    if (!FFPlayer->OpenAndPlay(record->SourceFile, pan1)) return;
    previewStopped_ = false;
    previewPaused_ = false;
    imgbtnPlay->setEnabled(false);
    imgbtnpause->setEnabled(true);

    TAVProbe* probe = FFPlayer->AVProbe();
    TVideoStreamInfo video;
    // Without a usable video stream of positive size, the boxes show zero margins and cropping
    // stays off.
    if (probe->VideoStreamCount() < 1 || !probe->GetVideoStreamInfo(probe->DefaultVideoStream(), video) ||
        video.Width <= 0 || video.Height <= 0) {
        SetBoxes({});
    } else {
        SourceWidth = video.Width;
        SourceHeight = video.Height;
        imgPreview->Draw(ImageOf(FFPlayer->CurrentPicture()));
        // This is the picture's rectangle inside the preview panel, and the stored margins are
        // measured from it.
        const QRect preview = PreviewRect(SourceWidth, SourceHeight, imgPreview->size());
        PicLeft = preview.left(), PicTop = preview.top(), PicWidth = preview.width(), PicHeight = preview.height();
        const CropMargins stored{record->MarginUp, record->MarginLeft, record->MarginDown, record->MarginRight};
        SetBoxes(stored);
        PlaceTracker(stored);
        EnableCropping(true);
    }
    lblSourceName->setText(CropSourceLabel(record->SourceFile));
    lblLength->setText(CropLengthText(probe->GetFileStreamInfo().Duration));
    RectTracker->update();
    // The timer starts only here, after the preview is set up; done stops it.
    Timer->start();
}

// Resets the time labels and the position bar for a newly opened file. The bar's maximum is its
// width, one step per pixel. BarUpdating keeps trcPreviewChange from seeking while the bar is
// reset, and the thumb is hidden when the duration is not positive.
void TfrmCrop::FFPlayerFileOpen(int64_t ADuration, int, int, int&, int&)
{
    FileDuration = ADuration;
    lblLength->setText(FormatClock(int32_t(RoundedSeconds(ADuration))));
    lblPTS->setText(QStringLiteral("0.0"));
    BarUpdating = true;
    trcPreview->setMaximum(trcPreview->width());
    trcPreview->SetSelStart(0);
    trcPreview->SetSelEnd(0);
    trcPreview->SetThumbVisible(ADuration > 0);
    trcPreview->setValue(0);
    BarUpdating = false;
}

void TfrmCrop::FFPlayerPosition(int64_t APTS) { lblPTS->setText(FormatClock(int32_t(RoundedSeconds(APTS)))); }

void TfrmCrop::FFPlayerState(TPlayState AState)
{
    // A pause reported by the player enables Play, which then resumes.
    if (AState == psPause) {
        previewPaused_ = true;
        previewStopped_ = false;
        imgbtnPlay->setEnabled(true);
        imgbtnpause->setEnabled(false);
    } else if (AState == psEnd) {
        imgbtnPlay->setEnabled(true);
        imgbtnpause->setEnabled(false);
        previewStopped_ = true;
        FFPlayer->SeekTo(0, false, 0);
        FFPlayer->PausePlayback();
    }
}

// Frames are stored only while the preview plays, so a pause or the end leaves the last stored
// frame on screen. The lock guards HookPicture against the timer's read.
void TfrmCrop::FFPlayerHook(Bitmap24& ABitmap, int64_t)
{
    if (previewStopped_ || previewPaused_) return;
    std::lock_guard<std::mutex> lock(hookLock_);
    HookPicture = ABitmap;
}

// Converts under the lock, since ImageOf copies the pixels, then draws outside it so drawing never
// holds up the hook. A null picture, from an empty HookPicture, is skipped.
void TfrmCrop::TimerTimer()
{
    QImage picture;
    {
        std::lock_guard<std::mutex> lock(hookLock_);
        picture = ImageOf(HookPicture);
    }
    if (!picture.isNull()) imgPreview->Draw(picture);
}

// target serves only as a test. There is no seek at position zero or when the integer product
// rounds down to zero, and max(1, …) keeps a zero maximum out of the division. With a duration of
// 60,000,000 and a maximum of 300, value 150 seeks to 30,000,000, and value 0 gives 0 and no seek.
void TfrmCrop::trcPreviewChange()
{
    if (BarUpdating || trcPreview->isSliderDown()) return;
    const int64_t target = FileDuration * trcPreview->value() / std::max(1, trcPreview->maximum());
    if (target > 0)
        FFPlayer->SeekTo(0, false, int64_t(double(trcPreview->value()) / trcPreview->maximum() * double(FileDuration)));
}

// Play resumes a paused preview and reopens a stopped one from the start of the selected row's
// file. Pause is enabled only when that open succeeds. With neither flag set, nothing happens.
void TfrmCrop::imgbtnPlayClick()
{
    if (previewPaused_) {
        FFPlayer->ResumePlayback();
        previewPaused_ = false;
        previewStopped_ = false;
        imgbtnPlay->setEnabled(false);
        imgbtnpause->setEnabled(true);
    } else if (previewStopped_ && row_ >= 0 && row_ < files_.RowCount()) {
        const bool opened = FFPlayer->OpenAndPlay(files_.Record(row_)->SourceFile, pan1);
        if (opened) previewPaused_ = previewStopped_ = false;
        imgbtnPlay->setEnabled(false);
        imgbtnpause->setEnabled(opened);
    }
}

// The flags are set before pausing, so the hook stops storing frames at once.
void TfrmCrop::imgbtnpauseClick()
{
    previewPaused_ = true;
    previewStopped_ = false;
    FFPlayer->PausePlayback();
    imgbtnPlay->setEnabled(true);
    imgbtnpause->setEnabled(false);
}

// The tracker's top-left at the start of a drag, which ClampTracker gets as the anchor.
void TfrmCrop::RectTrackerMouseDown()
{
    AnchorTop = RectTracker->y();
    AnchorLeft = RectTracker->x();
}

// Clamps the dragged rectangle with ClampTracker, which gets the current bounds, the mouse, the
// picture's rectangle, the current boxes, the anchor and which edges are being dragged. It then
// turns the result into margins from the picture's edges, storing negative margins as zero.
// TrackerMoving keeps spedChange from moving the tracker back while SetBoxes writes the boxes.
void TfrmCrop::RectTrackerMouseMove(int X, int Y)
{
    TrackerMoving = true;
    TrackerStep step;
    step.bounds = RectTracker->geometry();
    step.mouse = QPoint(X, Y);
    step.preview = PreviewRectangle();
    step.lastBoxes = Boxes();
    step.anchor = QPoint(AnchorLeft, AnchorTop);
    const auto mode = RectTracker->Mode();
    // A left edge moves in left, top-left and bottom-left drags; a top edge moves in top, top-left
    // and top-right drags.
    step.leftEdgeDrag = mode == TCustomRectTracker::dmLeft || mode == TCustomRectTracker::dmTopLeft ||
                        mode == TCustomRectTracker::dmBottomLeft;
    step.topEdgeDrag = mode == TCustomRectTracker::dmTop || mode == TCustomRectTracker::dmTopLeft ||
                       mode == TCustomRectTracker::dmTopRight;
    const QRect clamped = ClampTracker(step);
    if (clamped != RectTracker->geometry()) RectTracker->setGeometry(clamped);

    CropMargins m = MarginsOf(RectTracker->geometry(), PreviewRectangle());
    m.Up = std::max(0, m.Up), m.Left = std::max(0, m.Left), m.Down = std::max(0, m.Down), m.Right = std::max(0, m.Right);
    SetBoxes(m);
    LastUp = m.Up, LastDown = m.Down, LastLeft = m.Left, LastRight = m.Right;
    TrackerMoving = false;
}

// Moves one edge of the tracker to match a stepped box; programmatic changes return at once.
void TfrmCrop::spedChange(QSpinBox* box)
{
    if (TrackerMoving) return;
    const bool vertical = box == spedUp || box == spedDown;
    const int last = box == spedUp ? LastUp : box == spedDown ? LastDown : box == spedLeft ? LastLeft : LastRight;
    const int extent = vertical ? RectTracker->height() : RectTracker->width();
    // When the tracker is already at its smallest extent on this axis, a step that does not lower
    // the margin would shrink it further, so the box is put back to its last value.
    if (extent <= TCustomRectTracker::kMinimumSize && box->value() >= last) {
        TrackerMoving = true;
        box->setValue(last);
        TrackerMoving = false;
        return;
    }
    CropMargins m = Boxes();
    m.Up = std::max(0, m.Up), m.Left = std::max(0, m.Left), m.Down = std::max(0, m.Down), m.Right = std::max(0, m.Right);
    // A larger step than one pixel must not take the rectangle below its
    // smallest size either: the changed box gives way.
    const int minimum = TCustomRectTracker::kMinimumSize;
    // For example, with PicHeight 180 and Down 40, Up can reach at most 140 less the minimum; a
    // larger Up is cut to that, and never below zero.
    if (vertical && PicHeight - m.Up - m.Down < minimum)
        (box == spedUp ? m.Up : m.Down) = std::max(0, PicHeight - minimum - (box == spedUp ? m.Down : m.Up));
    if (!vertical && PicWidth - m.Left - m.Right < minimum)
        (box == spedLeft ? m.Left : m.Right) = std::max(0, PicWidth - minimum - (box == spedLeft ? m.Right : m.Left));
    SetBoxes(m);
    QRect r = RectTracker->geometry();
    // Only the changed axis moves. For Up or Down, the tracker's top becomes PicTop plus Up and
    // its height the picture height less both margins; Left and Right work the same way across.
    // The new top or left is also the anchor for the next drag.
    if (vertical) {
        r.setRect(r.x(), PicTop + m.Up, r.width(), PicHeight - m.Down - m.Up);
        LastUp = m.Up, LastDown = m.Down;
        AnchorTop = PicTop + m.Up;
    } else {
        r.setRect(PicLeft + m.Left, r.y(), PicWidth - m.Right - m.Left, r.height());
        LastLeft = m.Left, LastRight = m.Right;
        AnchorLeft = PicLeft + m.Left;
    }
    RectTracker->setGeometry(r);
}

// Puts zero margins in the boxes and places the tracker for zero margins.
void TfrmCrop::btnResetClick()
{
    SetBoxes({});
    PlaceTracker({});
}

// With a valid row, stores the panel margins and the crop in source pixels, which SourceCropOf
// derives from the margins, the source size and the picture's size on the panel. The zoom mode
// comes from the hidden list, with the record's current mode passed along. RecordEdited then
// reports the change. The dialog is accepted either way.
void TfrmCrop::btnOkClick()
{
    if (row_ >= 0 && row_ < files_.RowCount()) {
        TlvFilesRecord* record = files_.Record(row_);
        const CropMargins m = Boxes();
        record->MarginUp = m.Up;
        record->MarginLeft = m.Left;
        record->MarginDown = m.Down;
        record->MarginRight = m.Right;
        const SourceCrop crop = SourceCropOf(m, SourceWidth, SourceHeight, QSize(PicWidth, PicHeight));
        record->CropTop = crop.Top;
        record->CropBottom = crop.Bottom;
        record->CropLeft = crop.Left;
        record->CropRight = crop.Right;
        record->ZoomMode = ZoomModeOf(lstZoom->currentRow(), record->ZoomMode);
        files_.RecordEdited(row_);
    }
    accept();
}

void TfrmCrop::btnCancelClick() { reject(); }

// Ok, Cancel, Escape and closing the window all pass through this override. Playback closes before
// the callbacks are cleared and the stored frame is dropped, so the next show does not draw the
// previous file's frame. previewStopped_ keeps a late hook call from storing a new one.
void TfrmCrop::done(int result)
{
    FFPlayer->ClosePlayback(true);
    FFPlayer->OnPosition = nullptr;
    FFPlayer->OnState = nullptr;
    FFPlayer->SetOnHook(nullptr);
    {
        std::lock_guard<std::mutex> lock(hookLock_);
        HookPicture = Bitmap24();
    }
    previewStopped_ = true;
    Timer->stop();
    QDialog::done(result);
}
