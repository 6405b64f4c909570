/*
 * Builds one engine task per checked file row and turns the engine's callbacks into row and
 * progress reports. The constructor installs lambdas on the engine that route task start,
 * progress, termination and preview pictures to this object. It hands the frame hook and hook plan
 * to a shared compositor that finds records by task index. Prepare must run before the engine
 * starts: it clears the old state and passes each row through PrepareRow, which probes, names the
 * destination, stores missing format defaults, fills the options and appends a Task. The lookups,
 * OnProgress and OnTerminate all take a Task's position in tasks_ as the engine's task index.
 */
#include "conversion/ConversionRun.h"

#include "conversion/BuildJobOptions.h"
#include "conversion/FilesAtOnce.h"
#include "conversion/ProgressText.h"
#include "conversion/StreamCopyPlan.h"
#include "effects/FrameCompositing.h"
#include "media/Bitmap24.h"
#include "media/TAVProbe.h"
#include "media/TFFmpegVCL.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/ShellActions.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/ProfileDefaults.h"
#include "shell/AppException.h"
#include "shell/DestinationNames.h"
#include "shell/Settings.h"
#include "shell/TlvFilesRecord.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>

// Wraps the path in an IniFile and hands over to the other constructor, so both share one setup.
ConversionRun::ConversionRun(TFFmpegVCL& engine, QString converterIniPath, QString formatIniPath, Dialogs& dialogs,
                             QWidget* parent)
    : ConversionRun(engine, IniFile(std::move(converterIniPath)), std::move(formatIniPath), dialogs, parent)
{
}

ConversionRun::ConversionRun(TFFmpegVCL& engine, IniFile converterIni, QString formatIniPath, Dialogs& dialogs,
                             QWidget* parent)
    : engine_(engine), engineAlive_(&engine), converterIni_(std::move(converterIni)),
      formatIniPath_(std::move(formatIniPath)), dialogs_(dialogs), parent_(parent)
{
    engine_.OnProgress = [this](TFFmpegVCL*, PProgressInfo info) { OnProgress(*info); };
    engine_.OnTerminate = [this](TFFmpegVCL*, const TTerminateInfo& info) { OnTerminate(info); };
    // Task indices outside the prepared tasks are dropped, so RowOfTask is never asked for an
    // unknown task here.
    engine_.OnTaskStart = [this](TFFmpegVCL*, int task) {
        if (events.taskStarted && task >= 0 && task < TaskCount()) events.taskStarted(RowOfTask(task), task);
    };
    engine_.OnPreviewBitmap = [this](TFFmpegVCL*, const TPreviewInfo& info) {
        // Preview events without a picture, or with an empty one, never reach the listener.
        if (events.preview && info.Bitmap && !info.Bitmap->Empty()) events.preview(info);
    };
    // The compositor finds a task's record through RecordOfTask, which gives null for an index
    // that has no task.
    compositor_ = std::make_shared<ConversionCompositor>([this](int task) { return RecordOfTask(task); });
    // The engine keeps its own copy of the hook for a run; it holds the
    // compositor, which is detached when this run object goes.
    engine_.OnCustomHook = [compositor = compositor_](TFFmpegVCL* sender, PHookInfo info) {
        compositor->CCAVCCustomHook(sender, info);
    };
    // Uses the same captured shared copy as the frame hook, not this object.
    engine_.OnHookPlan = [compositor = compositor_](TFFmpegVCL*, int task) { return compositor->PlanFor(task); };
}

ConversionRun::~ConversionRun()
{
    // The compositor is detached before anything else, whether or not the engine still exists.
    compositor_->Detach();
    // engineAlive_ is a QPointer and turns null once the engine object is destroyed; engine_ must
    // not be touched then.
    if (!engineAlive_) return;
    engine_.OnProgress = nullptr;
    engine_.OnTerminate = nullptr;
    engine_.OnTaskStart = nullptr;
    engine_.OnPreviewBitmap = nullptr;
    engine_.OnCustomHook = nullptr;
    engine_.OnHookPlan = nullptr;
}

// The order is not by strength: 0 idle, 1 normal, 2 lower, 3 lowest. For any other value priority
// is left as it was and false is returned.
bool ConversionRun::PriorityFromSetting(int setting, TThreadPriority& priority)
{
    switch (setting) {
    case 0: priority = tpIdle; return true;
    case 1: priority = tpNormal; return true;
    case 2: priority = tpLower; return true;
    case 3: priority = tpLowest; return true;
    default: return false;
    }
}

int ConversionRun::Prepare(std::vector<RunRow> checkedRows)
{
    // Engine tasks and tasks_ are both emptied, so the indices of both start again at 0 for this
    // run.
    engine_.ClearTasks();
    tasks_.clear();
    lastTaskFinished_ = false;
    compositor_->Reset();
    settingsProblems_.clear();
    // A settings file that cannot be read does not stop the run; the problem is kept and shown
    // with the others at the end.
    if (const QString why = IniReadProblem(converterIni_.path()); !why.isEmpty())
        settingsProblems_ << QStringLiteral("Cannot read %1: %2. The default settings are used.")
                                 .arg(QDir::toNativeSeparators(converterIni_.path()), why);
    ConverterSettings settings(converterIni_);
    TThreadPriority priority = tpNormal;
    // For an unknown priority setting the engine keeps whatever thread priority it already had.
    if (PriorityFromSetting(settings.Priority(), priority)) engine_.ThreadPriority = priority;

    DestinationNamer namer;
    // The hook reads the tasks' records while the run goes: no reallocation then.
    tasks_.reserve(checkedRows.size());
    // A row that fails adds no Task, so later tasks shift down. The row is marked "Error" and
    // reported as skipped with PrepareRow's reason.
    for (RunRow& row : checkedRows) {
        QString error;
        if (PrepareRow(row, namer, error)) continue;
        if (events.rowStatus) events.rowStatus(row.id, QStringLiteral("Error"));
        if (events.rowSkipped) events.rowSkipped(row.id, error);
    }
    // Every read or write problem found during Prepare is shown in one warning, one line each.
    if (!settingsProblems_.isEmpty())
        dialogs_.Message(parent_, settingsProblems_.join(QLatin1Char('\n')), QApplication::applicationDisplayName(),
                         MessageIcon::Warning);
    // The count can be lower than the number of rows given, and it is 0 when none could be
    // prepared.
    return TaskCount();
}

// The first attempt writes the defaults to the settings file and fills why when it fails.
void ConversionRun::StoreDefaults(const IniFile& formatIni, int formatCode)
{
    QString why;
    if (StoreFormatDefaults(formatIni, converterIni_, formatCode, &why)) return;
    // Without its defaults a format would convert with whatever its missing
    // keys give (no video encoder: a file without video). The run goes on
    // with them held in memory; the file keeps what it had.
    converterIni_ = IniFile::InMemoryCopy(converterIni_.path());
    StoreFormatDefaults(formatIni, converterIni_, formatCode);
    settingsProblems_ << QStringLiteral("Cannot write %1: %2. The format's default settings are used for this run only.")
                             .arg(QDir::toNativeSeparators(converterIni_.path()), why);
}

bool ConversionRun::PrepareRow(RunRow& row, DestinationNamer& namer, QString& error)
{
    TlvFilesRecord& record = row.record;
    TInputOptions input;
    // The options are reset before the file name is set, so nothing carries over from an earlier
    // row.
    ResetInputOptions(input);
    input.InputFileName = record.SourceFile;

    // A row the caller already probed is not probed again. The facts are stored back into the row,
    // so the Task carries them too.
    if (!row.probed) {
        TAVProbe probe;
        if (!probe.LoadFile(record.SourceFile)) {
            error = probe.LastErrMsg();
            return false;
        }
        row.probed = FactsOf(probe);
    }
    const ProbedSource& source = *row.probed;
    // A negative TrimStart leaves the start position at its reset value.
    if (record.TrimStart >= 0) input.StartPosition = record.TrimStart;
    // Length in microseconds. A 60,000,000 source with TrimStart 10,000,000 leaves 50,000,000, and
    // TrimLength 20,000,000 cuts it to 20,000,000. With an unknown duration (0) the TrimLength
    // alone is used. A start past the end gives 0.
    int64_t length = source.durationUs;
    if (length > 0 && record.TrimStart > 0) length = std::max<int64_t>(0, length - record.TrimStart);
    if (record.TrimLength > 0) length = length > 0 ? std::min(length, record.TrimLength) : record.TrimLength;

    IniFile formatIni(formatIniPath_);
    ConverterSettings settings(converterIni_);
    // A format code from the batch program wins over the stored one.
    const int chosen = formatCode_.value_or(settings.FormatCode());
    // A code edited by hand into the settings names no format: converting
    // with whatever its missing section defaults to would lose streams.
    if (FormatText(chosen).isEmpty()) {
        error = QStringLiteral("The format code %1 in %2 is not one of the output formats; choose a format.")
                    .arg(chosen)
                    .arg(converterIni_.path());
        return false;
    }
    // The plan may pick another format and extension than the chosen one. The extension falls back
    // to "mp4" when the format's section has no FileExt.
    const StreamCopyPlan plan = PlanStreamCopy(
        chosen, record, source.audioCodec,
        formatIni.ReadString(FormatSection(chosen), QStringLiteral("FileExt"), QStringLiteral("mp4")));
    // Everything from here on uses the plan's format code, not the chosen one.
    const int code = plan.formatCode;
    const QString section = FormatSection(code);
    const QString extension = QLatin1Char('.') + plan.extension;
    // A batch output folder names the file in that folder. Otherwise the stored settings decide,
    // with the dialogs and parent passed in.
    const QString destination = outputFolder_ ? namer.NameInFolder(record.SourceFile, extension, *outputFolder_)
                                              : namer.Name(record.SourceFile, extension, settings, dialogs_, parent_);
    // The profile is read only once the format's defaults are in place, so a
    // first conversion and the next one use the same zoom.
    if (!settings.ini().SectionExists(section)) {
        // StoreDefaults may replace converterIni_ with an in-memory copy. The settings are read
        // again so the new section is seen.
        StoreDefaults(formatIni, code);
        settings = ConverterSettings(converterIni_);
    }
    // "lbox" is used when the profile has no parazoom key.
    record.ZoomMode = settings.ini().ReadString(section, QStringLiteral("parazoom"), QStringLiteral("lbox"));

    TOutputOptions output;
    ResetOutputOptions(output);
    output.OutputFileName = destination;
    // Crop margins are copied only when the record has a crop, so the reset values apply
    // otherwise.
    if (record.HasCrop()) {
        output.CropTop = record.CropTop;
        output.CropBottom = record.CropBottom;
        output.CropLeft = record.CropLeft;
        output.CropRight = record.CropRight;
    }
    // The trim window sets an end as well as a start; the output stops there.
    if (record.TrimLength > 0) output.RecordingTime = record.TrimLength;

    // Stream copy skips BuildJobOptions altogether. Video is left out for an audio-only plan, and
    // subtitles are always left out.
    if (plan.copy) {
        output.StreamCopy = true;
        output.VideoDisabled = plan.audioOnly;
        output.SubtitlesDisabled = true;
    } else try {
        BuildJobOptions(record, code, output, source.video, input,
                        ProfileSources{formatIni, settings.ini(), dialogs_, parent_});
    } catch (const ProfileValueError& problem) {
        error = QString::fromUtf8(problem.what());
        dialogs_.Message(parent_, ExceptionDisplayText(error), QApplication::applicationDisplayName(),
                         MessageIcon::Error);
        return false;
    }

    // The task is added before its output is set. On failure it is removed again, so the engine's
    // tasks stay in step with tasks_.
    const int task = engine_.AddProbedTask(input);
    // The frame hook is used only when re-encoding and only when the record asks for it.
    output.UseFrameHook = !plan.copy && record.NeedsFrameHook();
    if (!engine_.SetOutputFile(task, destination, output)) {
        error = engine_.LastErrMsg();
        engine_.RemoveTask(task);
        return false;
    }
    // The plan's note and the names of unreadable pictures are joined here and reported when the
    // task ends.
    QString notes = JoinMessages(plan.note, UnreadablePictures(row.record).join(QLatin1Char(' ')));
    // The row is moved into the Task and the length is kept at 0 or more. The video codec is kept
    // for FilesAtOnce.
    tasks_.push_back({std::move(row), destination, std::move(notes), std::max<int64_t>(0, length),
                      QString::fromStdString(output.VideoCodec)});
    return true;
}

FileRowId ConversionRun::RowOfTask(int taskIndex) const
{
    // Each lookup below gives a neutral value for an index with no task: id 0, a null record, an
    // empty name, length 0.
    return taskIndex >= 0 && taskIndex < TaskCount() ? tasks_[size_t(taskIndex)].row.id : 0;
}

const TlvFilesRecord* ConversionRun::RecordOfTask(int taskIndex) const
{
    return taskIndex >= 0 && taskIndex < TaskCount() ? &tasks_[size_t(taskIndex)].row.record : nullptr;
}

QString ConversionRun::DestinationOfTask(int taskIndex) const
{
    return taskIndex >= 0 && taskIndex < TaskCount() ? tasks_[size_t(taskIndex)].destination : QString();
}

int64_t ConversionRun::LengthOfTask(int taskIndex) const
{
    return taskIndex >= 0 && taskIndex < TaskCount() ? tasks_[size_t(taskIndex)].length : 0;
}

int ConversionRun::FilesAtOnce() const
{
    QStringList encoders;
    for (const Task& task : tasks_) encoders << task.videoEncoder;
    // A setting from the batch program wins over the stored "filesAtOnce". ::FilesAtOnce names the
    // free function, not this member.
    const int setting = filesAtOnce_.value_or(ConverterSettings(converterIni_).FilesAtOnce());
    return ::FilesAtOnce(setting, encoders, QThread::idealThreadCount(), TaskCount());
}

void ConversionRun::OnProgress(const TProgressInfo& info)
{
    // An index with no task is ignored, which also keeps the record below from being null.
    if (info.TaskIndex < 0 || info.TaskIndex >= TaskCount()) return;
    const FileRowId row = RowOfTask(info.TaskIndex);
    const int64_t percent = ProgressPercent(info.CurrentDuration, info.TotalDuration);
    if (events.rowStatus) events.rowStatus(row, QString::number(percent) + QLatin1Char('%'));
    if (events.progress) {
        const TlvFilesRecord* record = RecordOfTask(info.TaskIndex);
        // The report carries display texts and also the raw microseconds and bytes they came from.
        events.progress({row, info.TaskIndex, TaskCount(), percent, SecondsText(info.CurrentDuration),
                         SecondsText(info.TotalDuration), KilobytesText(info.CurrentSize),
                         TaskNumberText(info.TaskIndex, TaskCount()), ShortSourceName(record->SourceFile),
                         info.CurrentDuration, info.TotalDuration, info.CurrentSize});
    }
}

void ConversionRun::OnTerminate(const TTerminateInfo& info)
{
    // A negative TaskIndex ends the whole run. The engine's tasks are cleared before anything is
    // reported.
    if (info.TaskIndex < 0) {
        engine_.ClearTasks();
        // The after-run choices act when the run went to its end, as the
        // last file finishing used to tell when files ran one at a time.
        if (info.Finished && lastTaskFinished_) {
            // The folder opened is the stored output folder, even when the batch program gave
            // another one.
            if (events.openFolderAfterRun && events.openFolderAfterRun())
                OpenFolderInFileManager(ConverterSettings(converterIni_).OutPutDir());
            if (events.shutDownAfterRun && events.shutDownAfterRun()) ShutDownComputer();
        }
        // runEnded is called for every end of the run, finished or not, and after the after-run
        // choices.
        if (events.runEnded) events.runEnded();
        return;
    }
    // An index past the prepared tasks is ignored.
    if (info.TaskIndex >= TaskCount()) return;
    const FileRowId row = RowOfTask(info.TaskIndex);
    // What was swapped or left out on the way (a picture, an encoder) goes
    // with the task's end, so the row and the batch program can say it.
    const QString& notes = tasks_[size_t(info.TaskIndex)].notes;
    // A space goes between the two texts only when both have words: notes "A" and error "B" give
    // "A B". If one is empty, the other is used alone.
    const QString message = notes.isEmpty() || info.ExceptionMsg.isEmpty() ? notes + info.ExceptionMsg
                                                                             : notes + QLatin1Char(' ') + info.ExceptionMsg;
    // A failed or stopped task reports its planned destination and leaves the row status as it
    // was.
    if (!info.Finished) {
        if (events.taskEnded) events.taskEnded(row, false, message, DestinationOfTask(info.TaskIndex));
        return;
    }
    // A file that took the planned name while the task ran sends the output
    // to the next free name; from here on the task names that one.
    QString& destination = tasks_[size_t(info.TaskIndex)].destination;
    // The engine gives a name when it wrote to another file. An empty name keeps the planned one.
    if (!info.OutputFileName.isEmpty()) destination = info.OutputFileName;
    if (events.rowStatus)
        events.rowStatus(row, message.isEmpty() ? QStringLiteral("100%") : QStringLiteral("100% - ") + message);
    // Only the task with the highest index sets the flag. How earlier tasks ended does not change
    // it.
    if (info.TaskIndex + 1 == TaskCount()) lastTaskFinished_ = true;
    if (events.taskEnded) events.taskEnded(row, true, message, destination);
}
