/*
 * Modal progress dialog for a conversion run: Run resets the widgets, lays out either the
 * single-file rows or one lane per simultaneous task, starts the times and blocks in exec. The
 * first show after Run starts the engine's tasks. The owner then feeds TaskStarted, TaskProgress
 * and TaskEnded, which update RunTimes and the lanes, while a 100 ms timer redraws the preview
 * picture and the times. ShowSummary swaps the preview for the outcome text and may start the
 * shutdown countdown; done cancels the countdown and stops the engine before closing.
 */
#include "conversion/TfrmProgress.h"

#include "conversion/ProgressText.h"
#include "conversion/ShutdownCountdown.h"
#include "media/TFFmpegVCL.h"
#include "platform/Dialogs.h"
#include "platform/Themes.h"
#include "shell/PictureBox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

// Layout sizes in pixels; the preview box is centred in the window width, (420 - 372) / 2 = 24
// from the left edge.
constexpr int kWidth = 420;
constexpr int kBoxWidth = 372;
constexpr int kBoxHeight = 210;
const QColor kBoxColour(0xA6, 0xCA, 0xF0);

} // namespace

// Builds every widget once; the closing Arrange(1) gives the single-file layout until Run arranges
// the lanes for the real run.
TfrmProgress::TfrmProgress(QWidget* mainWindow, TFFmpegVCL& engine, const QImage& picture, Dialogs& dialogs)
    : QDialog(mainWindow), engine_(engine), picture_(picture), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    setModal(true);

    imgPreview = new PictureBox(this, QSize(kBoxWidth, kBoxHeight), kBoxColour);
    imgPreview->move((kWidth - kBoxWidth) / 2, 16);
    txtSummary = new QPlainTextEdit(this);
    txtSummary->setReadOnly(true);
    // The summary text takes the preview's exact place and starts hidden; ShowSummary swaps the
    // two.
    txtSummary->setGeometry((kWidth - kBoxWidth) / 2, 16, kBoxWidth, kBoxHeight);
    txtSummary->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtSummary->hide();

    const QStringList captions = {QStringLiteral("Current Time:"), QStringLiteral("Length:"),
                                  QStringLiteral("File Size:"), QStringLiteral("Progress:"), QStringLiteral("File:")};
    // Holds the addresses of the member pointers, so the loop stores each new value label in its
    // own field, in caption order.
    QLabel** values[] = {&lblTime, &lblLength, &lblSize, &lblProgress, &lblOutput};
    int y = 240;
    for (int i = 0; i < captions.size(); ++i) {
        auto* caption = new QLabel(captions[i], this);
        caption->setGeometry(24, y, 84, 18);
        *values[i] = new QLabel(this);
        (*values[i])->setGeometry(112, y, i == 4 ? 283 : 200, 18);
        // With several files at once these describe no single file; their lanes do.
        if (i != 3) fileRows_ << caption << *values[i];
        else progressCaption_ = caption;
        y += 22;
    }
    lblOutput->setFixedWidth(283);

    const QStringList timeCaptions = {QStringLiteral("Elapsed:"), QStringLiteral("Speed:"),
                                      QStringLiteral("Time left:"), QStringLiteral("All files:")};
    for (int i = 0; i < 4; ++i) timesCaptions_[i] = new QLabel(timeCaptions[i], this);
    lblElapsed = new QLabel(this);
    lblSpeed = new QLabel(this);
    lblLeft = new QLabel(this);
    progbarRun = new QProgressBar(this);
    // The run bar counts tenths of a percent, which is why ShowTimes scales RunFraction by 1000.
    progbarRun->setRange(0, 1000);
    progbarRun->setFormat(QStringLiteral("%p%"));

    progbarFile = new QProgressBar(this);
    progbarFile->setRange(0, 100);
    progbarFile->setTextVisible(true);

    ckShutDown = new QCheckBox(QStringLiteral("Shut down computer after conversion"), this);
    ckOpen = new QCheckBox(QStringLiteral("Open the output folder after conversion"), this);

    imgbtnSnap = new QToolButton(this);
    imgbtnSnap->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    imgbtnSnap->setToolTip(QStringLiteral("Save snapshot picture"));
    imgbtnSnap->setAutoRaise(true);
    btnPause = new QPushButton(QStringLiteral("Pause"), this);
    btnResume = new QPushButton(QStringLiteral("Resume"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    lblCountdown = new QLabel(this);
    btnCancelShutdown = new QPushButton(QStringLiteral("Cancel shutdown"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    // With auto-default off, none of these buttons becomes the dialog's default button when it
    // gets focus.
    for (QPushButton* button : {btnPause, btnResume, btnCancel, btnCancelShutdown, btnClose})
        button->setAutoDefault(false);
    countdown = new ShutdownCountdown(this);

    // Started in showEvent and stopped in ShowSummary and done.
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfrmProgress::Timer1Timer);
    connect(btnPause, &QPushButton::clicked, this, &TfrmProgress::btnPauseClick);
    connect(btnResume, &QPushButton::clicked, this, &TfrmProgress::btnResumeClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmProgress::btnCancelClick);
    connect(imgbtnSnap, &QToolButton::clicked, this, &TfrmProgress::imgbtnSnapClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel emits no reachedZero, so shutDownNow is never called after this.
    connect(btnCancelShutdown, &QPushButton::clicked, this, [this] {
        countdown->Cancel();
        lblCountdown->setText(QStringLiteral("Shutdown cancelled."));
        btnCancelShutdown->hide();
    });
    connect(countdown, &ShutdownCountdown::ticked, this,
            [this](int left) { lblCountdown->setText(CountdownText(left)); });
    connect(countdown, &ShutdownCountdown::reachedZero, this, [this] {
        btnCancelShutdown->hide();
        // shutDownNow is supplied by the owner; without it, reaching zero only hides the button.
        if (shutDownNow) shutDownNow();
    });
    Arrange(1);
}

TfrmProgress::~TfrmProgress() = default;

// Deletes the old lane widgets and places every widget for laneCount tasks at once, so a Lane
// pointer taken before a call is dangling after it.
void TfrmProgress::Arrange(int laneCount)
{
    for (Lane& lane : lanes) {
        delete lane.name;
        delete lane.bar;
    }
    lanes.clear();
    const bool several = laneCount > 1;
    for (QWidget* row : fileRows_) row->setVisible(!several);
    // One at a time keeps the classic rows; several at once keep only the
    // task counter, moved up to the top of the rows.
    const int counterY = several ? 240 : 306;
    progressCaption_->setGeometry(24, counterY, 84, 18);
    lblProgress->setGeometry(112, counterY, 200, 18);
    // With lanes, the time rows start just under the moved counter at 262; a single file keeps
    // them below the classic rows at 350.
    int y = several ? 262 : 350;
    timesCaptions_[0]->setGeometry(24, y, 84, 18);
    lblElapsed->setGeometry(112, y, 100, 18);
    timesCaptions_[1]->setGeometry(230, y, 50, 18);
    lblSpeed->setGeometry(284, y, 112, 18);
    y += 22;
    timesCaptions_[2]->setGeometry(24, y, 84, 18);
    lblLeft->setGeometry(112, y, 284, 18);
    y += 24;
    if (several) {
        progbarFile->hide();
        // One label and one bar per simultaneous task, each 24 px lower; TaskStarted claims a lane
        // by looking for task -1.
        for (int i = 0; i < laneCount; ++i) {
            Lane lane;
            lane.name = new QLabel(this);
            lane.name->setGeometry(24, y, 150, 20);
            lane.bar = new QProgressBar(this);
            lane.bar->setRange(0, 100);
            lane.bar->setGeometry(180, y, kBoxWidth - 156, 20);
            lane.name->show();
            lane.bar->show();
            lanes.push_back(lane);
            y += 24;
        }
    } else {
        progbarFile->show();
        progbarFile->setGeometry(24, y, kBoxWidth, 20);
        y += 26;
    }
    timesCaptions_[3]->setGeometry(24, y, 84, 20);
    progbarRun->setGeometry(112, y, kBoxWidth - 88, 20);
    y += 26;
    ckShutDown->setGeometry(24, y, 300, 18);
    ckOpen->setGeometry(24, y + 20, 300, 18);
    y += 46;
    imgbtnSnap->setGeometry(24, y - 2, 28, 28);
    // Three 80 px buttons with 6 px gaps, right-aligned with a 24 px margin: 420 - 24 - 240 - 12 =
    // 144.
    int x = kWidth - 24 - 3 * 80 - 2 * 6;
    for (QPushButton* button : {btnPause, btnResume, btnCancel}) {
        button->setGeometry(x, y, 80, 24);
        x += 86;
    }
    // The countdown text sits just above the button row, where Close and Cancel shutdown stand
    // once the summary shows.
    lblCountdown->setGeometry(24, y - 24, kBoxWidth, 18);
    btnCancelShutdown->setGeometry(kWidth - 24 - 80 - 6 - 130, y, 130, 24);
    btnClose->setGeometry(kWidth - 24 - 80, y, 80, 24);
    // The window height follows the content, ending 34 px below the top of the button row.
    setFixedSize(kWidth, y + 34);
}

// Resets whatever a previous run left, including a running countdown, then blocks in exec and
// returns the dialog's result.
int TfrmProgress::Run(int atOnce, std::vector<int64_t> taskLengths)
{
    ApplyCurrentTheme(this);
    // At least one task at a time; this count also chooses between the single layout and the
    // lanes.
    atOnce_ = std::max(1, atOnce);
    countdown->Cancel();
    Arrange(atOnce_);
    for (QLabel* value : {lblTime, lblLength, lblSize, lblProgress, lblOutput, lblElapsed, lblSpeed, lblLeft})
        value->clear();
    // Opening the folder is ticked again at each run, while the shut-down box keeps its last
    // state.
    ckOpen->setChecked(true);
    SetPauseButtons(false);
    imgPreview->Clear();
    imgPreview->show();
    txtSummary->hide();
    txtSummary->clear();
    lblCountdown->hide();
    btnCancelShutdown->hide();
    btnClose->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{btnPause, btnResume, btnCancel, imgbtnSnap, ckShutDown, ckOpen})
        w->show();
    progbarFile->setRange(0, 100);
    progbarFile->setValue(0);
    progbarRun->setValue(0);
    times_.Start(std::move(taskLengths));
    // There is no current task until the first TaskStarted, so until then ShowTimes shows the
    // run's speed.
    currentTask_ = -1;
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    // Lets showEvent start the engine once for this run rather than on every show.
    starting_ = true;
    return exec();
}

// Linear search; with task -1 it finds a free lane.
TfrmProgress::Lane* TfrmProgress::LaneOf(int task)
{
    for (Lane& lane : lanes)
        if (lane.task == task) return &lane;
    return nullptr;
}

void TfrmProgress::TaskStarted(int task, const QString& file)
{
    times_.TaskStarted(task);
    currentTask_ = task;
    // With one file at a time there are no lanes, so only the times and currentTask_ change.
    if (lanes.empty()) return;
    Lane* lane = LaneOf(-1);
    // When every lane is busy, the task gets no lane and shows only in the run's totals.
    if (!lane) return;
    lane->task = task;
    lane->name->setText(QFileInfo(file).fileName());
    lane->name->setToolTip(file);
    lane->bar->setValue(0);
}

void TfrmProgress::TaskProgress(int task, int64_t position, int64_t length, int percent)
{
    times_.TaskProgress(task, position, length);
    if (Lane* lane = LaneOf(task)) lane->bar->setValue(std::clamp(percent, 0, 100));
}

void TfrmProgress::TaskEnded(int task)
{
    times_.TaskEnded(task);
    // Frees the lane for the next TaskStarted and fills its bar, even when the file failed.
    if (Lane* lane = LaneOf(task)) {
        lane->task = -1;
        lane->bar->setValue(100);
    }
    ShowTimes();
}

void TfrmProgress::ShowTimes()
{
    lblElapsed->setText(DurationText(times_.ElapsedMs()));
    // One file at a time: that file's speed; several: the run's, their sum.
    const bool single = lanes.empty() && currentTask_ >= 0;
    // currentTask_ is the task that started last, so with one file at a time it is the running
    // one.
    const std::optional<double> speed = single ? times_.TaskSpeed(currentTask_) : times_.RunSpeed();
    lblSpeed->setText(speed ? QStringLiteral("%1x").arg(*speed, 0, 'f', 1) : QString());
    const std::optional<int64_t> all = times_.RunLeftMs();
    const std::optional<int64_t> file = single ? times_.TaskLeftMs(currentTask_) : std::nullopt;
    QString left;
    if (file) left = DurationText(*file) + QStringLiteral(" for this file");
    // For example "0:12 for this file, 1:05 for all"; a part that is unknown is left out, with no
    // comma.
    if (all) left += (left.isEmpty() ? QString() : QStringLiteral(", ")) + DurationText(*all) + QStringLiteral(" for all");
    lblLeft->setText(left);
    progbarRun->setValue(int(times_.RunFraction() * 1000));
}

bool TfrmProgress::SummaryShown() const { return txtSummary->isVisible(); }

// Stops the refresh, shows the final times and a full run bar, replaces the preview with the
// headline and per-file lines, and leaves only Close, plus the countdown when shutDown is set.
void TfrmProgress::ShowSummary(const std::vector<FileOutcome>& outcomes, bool shutDown)
{
    Timer1->stop();
    ShowTimes();
    progbarRun->setValue(1000);
    imgPreview->hide();
    txtSummary->setPlainText(RunSummaryHeadline(outcomes) + QStringLiteral("\n\n") +
                             RunSummaryLines(outcomes).join(QLatin1Char('\n')));
    txtSummary->show();
    for (QWidget* w : std::initializer_list<QWidget*>{btnPause, btnResume, btnCancel, imgbtnSnap, ckShutDown, ckOpen})
        w->hide();
    btnClose->show();
    btnClose->setFocus();
    if (!shutDown) return;
    lblCountdown->show();
    btnCancelShutdown->show();
    // The start and the tick length come from the members CountdownSeconds and CountdownTickMs.
    countdown->Start(CountdownSeconds, CountdownTickMs);
}

void TfrmProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // exec shows the dialog; only the first show after Run starts the timer and the engine.
    if (!starting_) return;
    starting_ = false;
    Timer1->start();
    // The run starts once the window is up and its loop is taking events.
    QTimer::singleShot(0, this, [this] {
        // If the window closed before this queued call runs, no task is started.
        if (isVisible()) engine_.StartTask(atOnce_);
    });
}

// Every close passes here: Close, the Cancel button and a confirmed reject. So the engine is
// always told to stop and the countdown is always cancelled.
void TfrmProgress::done(int result)
{
    // Closing the summary before the countdown ends keeps the computer on.
    countdown->Cancel();
    engine_.StopConversion(true);
    Timer1->stop();
    QDialog::done(result);
}

// Keeps the dialog's pause buttons and the main window's in step; mainPause and mainResume are
// checked for null.
void TfrmProgress::SetPauseButtons(bool paused)
{
    btnPause->setEnabled(!paused);
    btnResume->setEnabled(paused);
    if (mainPause) mainPause->setEnabled(!paused);
    if (mainResume) mainResume->setEnabled(paused);
}

void TfrmProgress::btnPauseClick()
{
    engine_.PauseConversion();
    SetPauseButtons(true);
}

void TfrmProgress::btnResumeClick()
{
    engine_.ResumeConversion();
    SetPauseButtons(false);
}

// The button says what it does; only the keys and the title bar ask.
void TfrmProgress::btnCancelClick() { done(QDialog::Rejected); }

void TfrmProgress::reject()
{
    // Once the summary shows there is nothing left to cancel, so Escape or the title bar closes
    // without asking.
    if (SummaryShown()) {
        QDialog::reject();
        return;
    }
    // The end of the run closes the window through accept(), never here.
    const auto answer = dialogs_.Ask(this, QStringLiteral("Cancel the conversion?"), QStringLiteral("Warning"),
                                     MessageIcon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The run may have ended while the question was open.
    if (answer != QMessageBox::Yes || !isVisible()) return;
    QDialog::reject();
}

void TfrmProgress::imgbtnSnapClick()
{
    // Before the first picture of the run there is nothing worth writing.
    if (picture_.isNull() || !SaveSnapshots) return;
    // Passes copies of the full current picture and of the preview canvas as drawn, so later
    // drawing does not change what the receiver gets.
    SaveSnapshots(picture_.copy(), imgPreview->Canvas().copy());
}

void TfrmProgress::Timer1Timer()
{
    // A null or empty picture, before the first frame, leaves the preview as Run cleared it.
    if (picture_.width() > 0 && picture_.height() > 0) imgPreview->Draw(picture_);
    ShowTimes();
}
