/*
 * Keeps a list of conversion tasks, each one input and at most one output, checks their options
 * when they are added, and runs them on a worker thread that spreads them over up to atOnce lanes.
 * StartTask snapshots the task list, fresh stop/pause controls and the settings, then starts
 * RunAll; each lane pulls the next task index and RunOne sends it to RunRemux or RunTask. Every
 * event goes through Deliver, which queues it to the owner's thread and drops it if control_ no
 * longer matches the run that raised it. While working_ is set, the calls that change the task
 * list throw through CheckIdle.
 */
#include "media/TFFmpegVCL.h"

#include "media/AvUtil.h"
#include "media/FilterGraphs.h"
#include "media/Remuxer.h"
#include "media/TFFmpegLoader.h"
#include "media/TaskControl.h"
#include "media/Transcoder.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

#include <QDebug>
#include <QMetaObject>

#include <malloc.h>
#include <algorithm>
#include <system_error>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Each task is held by shared_ptr so the worker's copy of the list keeps the same objects alive.
struct TFFmpegVCL::Task {
    TInputOptions input;
    TOutputOptions output;
    // Set only by SetOutputFile, which refuses a second output; RunOne reports a task without one
    // as an exception.
    bool hasOutput = false;
    // Loaded only when someone asks for it through InputProbe.
    TAVProbe probe;
};

namespace {

void ApplyPriority(TThreadPriority priority)
{
    // The kernel thread id is used so the settings below reach only the calling thread, not the
    // whole process.
    const pid_t tid = pid_t(syscall(SYS_gettid));
    if (priority == tpIdle) {
        sched_param param{};
        sched_setscheduler(tid, SCHED_IDLE, &param);
        return;
    }
    int nice = 0;
    switch (priority) {
    case tpLowest: nice = 15; break;
    case tpLower: nice = 5; break;
    case tpHigher: nice = -5; break;
    case tpHighest: nice = -10; break;
    case tpTimeCritical: nice = -15; break;
    default: break;
    }
    // Raising priority needs privileges; without them the thread stays normal.
    if (setpriority(PRIO_PROCESS, id_t(tid), nice) != 0 && nice < 0) setpriority(PRIO_PROCESS, id_t(tid), 0);
}

// The values a task would fail on, checked when the output is set so the
// caller hears about them at once.
bool CheckOutputOptions(const QString& fileName, const TOutputOptions& o, std::string& error)
{
    if (!o.OutputFormat.empty() && !av_guess_format(o.OutputFormat.c_str(), nullptr, nullptr)) {
        error = Format("Unknown output format: %s", o.OutputFormat.c_str());
        return false;
    }
    // With no format named and TargetType 0, the file name must let libavformat guess a muxer;
    // other TargetType values skip this check.
    if (o.OutputFormat.empty() && o.TargetType == 0 && !av_guess_format(nullptr, ToFfmpegPath(fileName).c_str(), nullptr)) {
        error = Format("Unable to find a suitable output format for '%s'", ToFfmpegPath(fileName).c_str());
        return false;
    }
    int w = 0, h = 0;
    if (!o.FrameSize.empty() && !ParseFrameSize(o.FrameSize, w, h)) {
        error = Format("Invalid frame size: %s", o.FrameSize.c_str());
        return false;
    }
    // q is shared by the rate and aspect checks because only whether the text parses matters here.
    AVRational q{};
    if (!o.FrameRate.empty() && !ParseFrameRate(o.FrameRate, q)) {
        error = Format("Invalid frame rate: %s", o.FrameRate.c_str());
        return false;
    }
    if (!o.AspectRatio.empty() && !ParseAspect(o.AspectRatio, q)) {
        error = Format("Invalid aspect ratio: %s", o.AspectRatio.c_str());
        return false;
    }
    if (!o.VideoFilters.empty()) {
        AVFilterGraph* graph = avfilter_graph_alloc();
        AVFilterInOut* ins = nullptr;
        AVFilterInOut* outs = nullptr;
        // The chain is only parsed, never configured, so names and syntax are checked but not
        // whether it fits the stream; all three objects are freed on every path.
        const int rc = graph ? avfilter_graph_parse2(graph, o.VideoFilters.c_str(), &ins, &outs) : AVERROR(ENOMEM);
        avfilter_inout_free(&ins);
        avfilter_inout_free(&outs);
        avfilter_graph_free(&graph);
        if (rc < 0) {
            error = Format("Invalid filter chain \"%s\": %s", o.VideoFilters.c_str(), AvErrorText(rc).c_str());
            return false;
        }
    }
    return true;
}

} // namespace

TFFmpegVCL::TFFmpegVCL(QObject* parent) : QObject(parent) {}

TFFmpegVCL::~TFFmpegVCL()
{
    // The stop comes first so the join waits only for the running tasks to wind down, not for the
    // rest of the batch.
    StopConversion(true);
    JoinWorker();
}

bool TFFmpegVCL::LoadLibraries(const QString& folder) { return TFFmpegLoader::LoadLibraries(folder); }

QString TFFmpegVCL::LastLoadError() const { return TFFmpegLoader::LastLoadError(); }

QString TFFmpegVCL::LastErrMsg() const { return lastError_; }

void TFFmpegVCL::CheckIdle(const char* operation) const
{
    // Unlike other failures, which go to lastError_, a call made while a run is active throws.
    if (working_) throw FFmpegException(Format("Cannot %s while working.", operation));
}

void TFFmpegVCL::JoinWorker()
{
    // Skipping a join from the worker itself matters when events run directly on the worker and a
    // handler calls back in; a thread cannot join itself.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

int TFFmpegVCL::AddTask(const QString& fileName, const TInputOptions& options)
{
    CheckIdle("AddTask");
    TInputOptions input = options;
    // A file name already in the options wins over the fileName argument.
    if (input.InputFileName.isEmpty()) input.InputFileName = fileName;
    TAVProbe probe;
    if (!probe.LoadFile(input.InputFileName, input.InputFormat)) {
        lastError_ = probe.LastErrMsg();
        return -1;
    }
    return AddProbedTask(input);
}

int TFFmpegVCL::AddProbedTask(const TInputOptions& options)
{
    CheckIdle("AddTask");
    auto task = std::make_shared<Task>();
    task->input = options;
    lastError_.clear();
    tasks_.push_back(std::move(task));
    // The index is the list position, which shifts down whenever an earlier task is removed.
    return int(tasks_.size()) - 1;
}

bool TFFmpegVCL::SetOutputFile(int taskIndex, const QString& fileName, const TOutputOptions& options)
{
    CheckIdle("SetOutputFile");
    if (taskIndex < 0 || taskIndex >= int(tasks_.size())) {
        lastError_ = FromEngineText(Format("task index #%d is invalid.", taskIndex));
        return false;
    }
    Task& task = *tasks_[size_t(taskIndex)];
    if (task.hasOutput) {
        // One output per task, so the limit in the message is fixed at 1.
        lastError_ = FromEngineText(Format("max output files %d reached", 1));
        return false;
    }
    std::string error;
    if (!CheckOutputOptions(fileName, options, error)) {
        lastError_ = FromEngineText(error);
        return false;
    }
    task.output = options;
    // The fileName argument replaces whatever OutputFileName the options carried.
    task.output.OutputFileName = fileName;
    task.hasOutput = true;
    lastError_.clear();
    return true;
}

void TFFmpegVCL::ClearTasks()
{
    CheckIdle("ClearTasks");
    JoinWorker();
    tasks_.clear();
    // Events of the tasks still queued (a stopped run's last reports) now
    // belong to no task: a new run prepared from here must not receive them.
    control_.reset();
    taskControls_.clear();
}

void TFFmpegVCL::RemoveTask(int taskIndex)
{
    CheckIdle("RemoveTask");
    // An out-of-range index is ignored; later tasks move down one index.
    if (taskIndex >= 0 && taskIndex < int(tasks_.size())) tasks_.erase(tasks_.begin() + taskIndex);
}

int TFFmpegVCL::TaskCount() const { return int(tasks_.size()); }

TAVProbe* TFFmpegVCL::InputProbe(int taskIndex, int inputIndex)
{
    // Only input 0 exists per task; anything else gives nullptr.
    if (taskIndex < 0 || taskIndex >= int(tasks_.size()) || inputIndex != 0) return nullptr;
    Task& task = *tasks_[size_t(taskIndex)];
    // A failed load still returns the probe, so callers must check Loaded or LastErrMsg.
    if (!task.probe.Loaded()) task.probe.LoadFile(task.input.InputFileName, task.input.InputFormat);
    return &task.probe;
}

void TFFmpegVCL::StartTask(int atOnce)
{
    CheckIdle("StartTask");
    // The previous worker may still be finishing after working_ went false, so it is joined before
    // worker_ is reassigned.
    JoinWorker();
    RunControls controls{std::make_shared<TaskControl>(), {}};
    for (size_t i = 0; i < tasks_.size(); ++i) controls.tasks.push_back(std::make_shared<TaskControl>());
    // Replacing control_ makes Deliver drop any event still queued from the previous run.
    control_ = controls.run;
    taskControls_ = controls.tasks;
    paused_ = false;
    // working_ is set before the thread exists, so CheckIdle already blocks changes to the list;
    // the catch undoes it if the thread fails to start.
    working_ = true;
    try {
        // The worker keeps its own copy of the settings and the hook, so the
        // owner may change them during the run without racing it.
        RunSettings settings{ThreadPriority, PreviewBitmap, progressInterval_, OnCustomHook, OnHookPlan};
        worker_ = std::thread(&TFFmpegVCL::RunAll, this, tasks_, std::move(controls), std::move(settings),
                              std::max(1, atOnce));
    } catch (const std::exception& e) {
        working_ = false;
        throw FFmpegException(std::string("Cannot start the conversion thread: ") + e.what());
    }
}

void TFFmpegVCL::PauseConversion()
{
    // Pausing with no active run does nothing; the run and each task control are paused together.
    if (!working_ || !control_) return;
    control_->Pause();
    for (const auto& control : taskControls_) control->Pause();
    paused_ = true;
}

int TFFmpegVCL::TasksAtRest() const
{
    return int(std::count_if(taskControls_.begin(), taskControls_.end(),
                             [](const std::shared_ptr<TaskControl>& control) { return control->Resting() > 0; }));
}

void TFFmpegVCL::ResumeConversion()
{
    if (!control_) return;
    control_->Resume();
    for (const auto& control : taskControls_) control->Resume();
    paused_ = false;
}

void TFFmpegVCL::StopConversion(bool wait)
{
    // A lane checks the run control before taking each task, so queued tasks are skipped; running
    // tasks stop through their own controls.
    if (control_) control_->RequestStop();
    for (const auto& control : taskControls_) control->RequestStop();
    if (wait) JoinWorker();
    paused_ = false;
}

void TFFmpegVCL::Deliver(const std::shared_ptr<TaskControl>& control, std::function<void()> event)
{
    if (!TriggerEventInMainThread) {
        // With main-thread delivery off, handlers run at once on whatever worker thread raised the
        // event.
        event();
        return;
    }
    // A run stopped and started again at once leaves events of the old run in
    // the queue; handed to the new run's handlers they would end it. Clearing
    // the tasks or starting a new run disowns them.
    QMetaObject::invokeMethod(
        this,
        [this, control, event = std::move(event)] {
            // Checked when the queued call runs on the owner's thread, not when it was queued.
            if (control_ == control) event();
        },
        Qt::QueuedConnection);
}

void TFFmpegVCL::RunAll(std::vector<std::shared_ptr<Task>> tasks, RunControls controls, RunSettings settings,
                        int atOnce)
{
    const std::shared_ptr<TaskControl>& control = controls.run;
    // Every lane takes the next task not yet taken, so tasks start in index
    // order whatever the number of lanes.
    std::atomic<size_t> next{0};
    auto lane = [&] {
        ApplyPriority(settings.priority);
        for (;;) {
            if (control->StopRequested()) return;
            // The atomic increment gives each index to exactly one lane.
            const size_t i = next++;
            if (i >= tasks.size()) return;
            RunOne(i, *tasks[i], *controls.tasks[i], control, settings);
        }
    };
    std::vector<std::thread> helpers;
    // Example: atOnce 3 with 5 tasks starts 2 helpers, and this thread is the third lane; with no
    // tasks no helper starts and the lane returns at once.
    const size_t lanes = std::min(size_t(atOnce), tasks.size());
    for (size_t k = 1; k < lanes; ++k) {
        try {
            helpers.emplace_back(lane);
        } catch (const std::system_error& e) {
            // Fewer lanes only make the run slower.
            qWarning().noquote() << "Cannot start another conversion thread:" << e.what();
            break;
        }
    }
    lane();
    // All lanes finish before working_ falls and the run's final event goes out.
    for (std::thread& helper : helpers) helper.join();
    // Idle before the last event goes out, so its handler may clear the tasks.
    working_ = false;
    TTerminateInfo all;
    all.TaskIndex = -1;
    // Finished is true only when no stop was asked during the run.
    all.Finished = !control->StopRequested();
    Deliver(control, [this, all] {
        // On the owner's thread this joins the now-ending worker, so the handler may start a new
        // run; on the worker itself JoinWorker skips the join.
        JoinWorker();
        if (OnTerminate) OnTerminate(this, all);
        emit terminated(all);
    });
}

void TFFmpegVCL::RunOne(size_t i, Task& task, TaskControl& taskControl, const std::shared_ptr<TaskControl>& control,
                        const RunSettings& settings)
{
    const TThreadPriority priority = settings.priority;
    TTerminateInfo done;
    done.TaskIndex = int32_t(i);
    // A task without output gets no OnTaskStart, only an exception terminate event.
    if (!task.hasOutput) {
        done.Exception = true;
        done.ExceptionMsg = QStringLiteral("No output file set for the task.");
    } else {
        Deliver(control, [this, i] {
            if (OnTaskStart) OnTaskStart(this, int(i));
        });
        TaskCallbacks cb;
        cb.taskIndex = int(i);
        cb.progressIntervalMs = settings.progressInterval;
        cb.wantPreview = settings.preview;
        // The engine's own threads for this task take the same priority as the lane.
        cb.threadStart = [priority] { ApplyPriority(priority); };
        cb.progress = [this, control](const TProgressInfo& info) {
            Deliver(control, [this, info] {
                if (OnProgress) OnProgress(this, &info);
                emit progress(info);
            });
        };
        cb.preview = [this, i, control](std::shared_ptr<const Bitmap24> bitmap, int64_t pts) {
            TPreviewInfo info{int32_t(i), std::move(bitmap), pts};
            Deliver(control, [this, info] {
                if (OnPreviewBitmap) OnPreviewBitmap(this, info);
                emit previewBitmap(info);
            });
        };
        cb.log = [this, control](const std::string& line) {
            const QString text = FromEngineText(line);
            // The line is also written to the debug log at once on the worker thread, even if the
            // queued event is later dropped.
            qWarning().noquote() << text;
            Deliver(control, [this, text] {
                if (OnLog) OnLog(this, text);
                emit logMessage(text);
            });
        };
        if (task.output.UseFrameHook && settings.hook) {
            // Tasks running at once share the hook's owner: one call at a time.
            cb.hook = [this, &settings](THookInfo& info) {
                std::lock_guard lock(hookMutex_);
                settings.hook(this, &info);
            };
            // The plan is asked on the worker thread, once per task, before conversion begins.
            if (settings.plan) cb.hookPlan = settings.plan(this, int(i));
        }
        const TaskResult result = task.output.StreamCopy ? RunRemux(task.input, task.output, cb, taskControl)
                                                         : RunTask(task.input, task.output, cb, taskControl);
        // The task's threads leave their freed buffers in the allocator's
        // pools; handing them back keeps a long batch at the size of its
        // largest file instead of creeping up file by file.
        malloc_trim(0);
        done.Finished = result.finished;
        done.Exception = result.exception;
        done.ExceptionMsg = FromEngineText(result.message);
        done.OutputFileName = result.outputPath;
    }
    // Every task taken by a lane, with or without output, ends with its own terminate event before
    // the run's final one.
    Deliver(control, [this, done] {
        if (OnTerminate) OnTerminate(this, done);
        emit terminated(done);
    });
}
