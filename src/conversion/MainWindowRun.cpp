/*
 * Runs a conversion from the main window. Start collects the checked rows, builds a fresh
 * ConversionRun on the window's encoder, connects its events to the file list and the progress
 * window, prepares the tasks and starts the progress window. RunEnded enables the buttons again
 * and shows the summary. checkedRows_ and outcomes_ run side by side, one entry per checked row in
 * list order. The taskEnded and rowSkipped events fill them, and the summary reads them.
 */
#include "conversion/MainWindowRun.h"

#include "conversion/ConversionRun.h"
#include "conversion/EngineErrorText.h"
#include "conversion/ProgressText.h"
#include "conversion/TfrmProgress.h"
#include "media/Bitmap24.h"
#include "media/TFFmpegVCL.h"
#include "platform/DesktopNotification.h"
#include "platform/Dialogs.h"
#include "platform/ShellActions.h"
#include "shell/GlobalObject.h"
#include "shell/SourceFileList.h"
#include "shell/TfrmMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace {

QImage ImageOfBitmap(const Bitmap24& bitmap)
{
    // A QImage over outside memory does not own it; copy() gives an image that outlives the
    // bitmap.
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888).copy();
}

} // namespace

// Parented to the window, which deletes it; each start request of the window calls Start.
MainWindowRun::MainWindowRun(TfrmMain& window, Dialogs& dialogs) : QObject(&window), main_(window), dialogs_(dialogs)
{
    connect(&main_, &TfrmMain::startRequested, this, &MainWindowRun::Start);
}

MainWindowRun::~MainWindowRun() = default;

void MainWindowRun::Start()
{
    // A request while the encoder is still working is ignored.
    if (main_.encoder->Working()) return;
    SourceFileList& files = main_.Files();
    if (files.CheckedCount() == 0) {
        dialogs_.Message(&main_, QStringLiteral("Please select a file by clicking the check box!"),
                         QStringLiteral("Warning"), MessageIcon::Warning);
        return;
    }
    main_.StopPreview();

    checkedRows_.clear();
    outcomes_.clear();
    shutDownWanted_ = false;
    std::vector<RunRow> rows;
    for (int row : files.CheckedRows()) {
        checkedRows_.push_back(files.Id(row));
        // Each outcome starts as not converted, with no destination or message, until the run's
        // events fill it in.
        outcomes_.push_back({files.Record(row)->SourceFile, {}, false, {}});
        rows.push_back({files.Id(row), *files.Record(row)});
        // Marks of an earlier run are not this run's.
        files.SetText(row, SourceFileList::kProgress, QString());
    }

    const TGlobalObject* global = GlobalObject();
    // Without the global object nothing starts, and the progress texts cleared above stay cleared.
    if (!global) return;
    run_.reset(); // detaches the previous run from the engine first
    run_ = std::make_unique<ConversionRun>(*main_.encoder, global->ConverterIniPath(), global->FormatIniPath(),
                                           dialogs_, &main_);
    // The progress window is made once and reused by later runs; SaveSnapshots is set again on
    // every start.
    if (!progress_) {
        progress_ = new TfrmProgress(&main_, *main_.encoder, main_.ConvPreviewBitmap, dialogs_);
        progress_->mainPause = main_.btnPause;
        progress_->mainResume = main_.btnResume;
        progress_->shutDownNow = [] { ShutDownComputer(); };
    }
    progress_->SaveSnapshots = SaveSnapshots;
    // The events are connected before Prepare, so the skips and "Error" marks of Prepare reach the
    // list and outcomes_.
    ConnectEvents();

    // With no task the buttons stay as they were and the progress window is not run.
    if (run_->Prepare(std::move(rows)) == 0) {
        main_.encoder->ClearTasks();
        return;
    }
    for (QWidget* button : {static_cast<QWidget*>(main_.btnAdd), static_cast<QWidget*>(main_.btnRemove),
                            static_cast<QWidget*>(main_.btnClear), static_cast<QWidget*>(main_.btnStart)})
        button->setEnabled(false);
    main_.btnStop->setEnabled(true);
    // The last picture of an earlier run is not this run's.
    main_.ConvPreviewBitmap = QImage();
    std::vector<int64_t> lengths;
    // The lengths are listed in task order, as the progress window indexes tasks.
    for (int t = 0; t < run_->TaskCount(); ++t) lengths.push_back(run_->LengthOfTask(t));
    progress_->Run(run_->FilesAtOnce(), std::move(lengths));
}

void MainWindowRun::ConnectEvents()
{
    SourceFileList& files = main_.Files();
    RunEvents& events = run_->events;
    // The row is looked up by id at each report, because its position in the list may have
    // changed.
    events.rowStatus = [&files](FileRowId id, const QString& text) {
        files.SetText(files.RowOfId(id), SourceFileList::kProgress, text);
    };
    events.taskStarted = [this](FileRowId, int task) {
        const TlvFilesRecord* record = run_->RecordOfTask(task);
        progress_->TaskStarted(task, record ? record->SourceFile : QString());
        progress_->lblProgress->setText(TaskNumberText(task, run_->TaskCount()));
    };
    events.progress = [this](const RunEvents::Progress& report) {
        progress_->TaskProgress(report.taskIndex, report.position, report.total, int(report.percent));
        // The percent is kept within 0..100 before it reaches the bar.
        progress_->progbarFile->setValue(int(std::clamp<int64_t>(report.percent, 0, 100)));
        progress_->lblTime->setText(report.currentTime);
        progress_->lblLength->setText(report.length);
        progress_->lblSize->setText(report.size);
        progress_->lblProgress->setText(report.taskNumber);
        progress_->lblOutput->setText(report.file);
    };
    events.preview = [this](const TPreviewInfo& info) {
        if (info.Bitmap && !info.Bitmap->Empty()) main_.ConvPreviewBitmap = ImageOfBitmap(*info.Bitmap);
    };
    events.taskEnded = [this](FileRowId row, bool finished, const QString& message, const QString& destination) {
        if (finished) progress_->progbarFile->setValue(100);
        // Every checked entry with this id is updated, and each of the row's tasks is reported
        // ended to the progress window.
        for (size_t t = 0; t < checkedRows_.size(); ++t) {
            if (checkedRows_[t] != row) continue;
            for (int task = 0; task < run_->TaskCount(); ++task)
                if (run_->RowOfTask(task) == row) progress_->TaskEnded(task);
            outcomes_[t].converted = finished;
            outcomes_[t].destination = finished ? WrittenFile(destination, message) : QString();
            outcomes_[t].message = message;
        }
    };
    events.rowSkipped = [this](FileRowId row, const QString& message) {
        for (size_t t = 0; t < checkedRows_.size(); ++t)
            if (checkedRows_[t] == row) outcomes_[t].message = message;
    };
    events.runEnded = [this] { RunEnded(); };
    events.openFolderAfterRun = [this] { return progress_->ckOpen->isChecked(); };
    // The summary counts down before shutting down; the run itself never does.
    events.shutDownAfterRun = [this] {
        // Only the checkbox is recorded here; false keeps ConversionRun from shutting down itself.
        shutDownWanted_ = progress_->ckShutDown->isChecked();
        return false;
    };
}

void MainWindowRun::RunEnded()
{
    // Disabled at Start, these buttons come back for every end of a run, even a run that failed.
    for (QWidget* button : {static_cast<QWidget*>(main_.btnAdd), static_cast<QWidget*>(main_.btnRemove),
                            static_cast<QWidget*>(main_.btnClear), static_cast<QWidget*>(main_.btnStart)})
        button->setEnabled(true);
    for (QPushButton* hidden : {main_.btnStop, main_.btnPause, main_.btnResume}) hidden->setEnabled(false);
    // The outputs now exist: the next run's names step past them.
    main_.RefreshDestinations();
    // A run cancelled from the window has closed it already.
    if (!progress_->isVisible()) return;
    // The summary gets the outcomes and the shutdown choice; the desktop notice follows with the
    // summary headline.
    progress_->ShowSummary(outcomes_, shutDownWanted_);
    NotifyDesktop(QStringLiteral("Conversion finished"), RunSummaryHeadline(outcomes_));
}
