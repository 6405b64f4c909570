#pragma once

#include "media/FFmpegException.h"
#include "media/MediaRecords.h"
#include "media/TAVProbe.h"
#include "media/Transcoder.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TaskControl;

// The conversion component: a list of tasks (one input, one output each) run
// on worker threads, one after another or several at once, started in index
// order. Progress, preview and terminate events
// reach the thread that owns the component (the GUI thread) in the order they
// happened; the custom hook runs on the worker thread.
class TFFmpegVCL : public QObject {
    Q_OBJECT
public:
    explicit TFFmpegVCL(QObject* parent = nullptr);
    ~TFFmpegVCL() override;

    bool LoadLibraries(const QString& folder = {});
    QString LastLoadError() const;

    // Index of the new task, -1 when the file cannot be opened (LastErrMsg says why).
    // The file is probed and closed again: a task holds its input open only
    // while it runs, so a long task list costs neither memory nor descriptors.
    int AddTask(const QString& fileName, const TInputOptions& options);
    // The same for a source its caller has just probed: nothing is read here,
    // and a source that went bad since fails when its task runs.
    int AddProbedTask(const TInputOptions& options);
    bool SetOutputFile(int taskIndex, const QString& fileName, const TOutputOptions& options);
    void ClearTasks();
    void RemoveTask(int taskIndex);
    // Runs every task on worker threads and returns at once: up to `atOnce`
    // tasks convert at the same time, each started in index order.
    void StartTask(int atOnce = 1);
    void PauseConversion();
    void ResumeConversion();
    // Stops the running task, skips the rest and, with wait, returns once idle.
    void StopConversion(bool wait = true);
    int TaskCount() const;
    // Opens the task's input for questions on first use; it stays open until
    // the task is removed.
    TAVProbe* InputProbe(int taskIndex, int inputIndex = 0);
    TAVProbe* EngineProbe() { return &engineProbe_; }
    bool Working() const { return working_.load(); }
    bool Paused() const { return paused_.load(); }
    // Tasks of the run with a thread asleep on the pause: a paused run has
    // come to rest once every running task is counted.
    int TasksAtRest() const;
    QString LastErrMsg() const;

    // Published settings.
    bool PreviewBitmap = false;
    bool TriggerEventInMainThread = true;
    bool Preview = false;
    TThreadPriority ThreadPriority = tpNormal;
    int ProgressInterval() const { return progressInterval_; }
    void SetProgressInterval(int ms) { progressInterval_ = ms < 100 ? 100 : ms; }

    // Events.
    std::function<void(TFFmpegVCL* sender, PProgressInfo info)> OnProgress;
    std::function<void(TFFmpegVCL* sender, const TPreviewInfo& info)> OnPreviewBitmap;
    std::function<void(TFFmpegVCL* sender, const TTerminateInfo& info)> OnTerminate;
    // A task begins converting; owner's thread, before its first progress.
    std::function<void(TFFmpegVCL* sender, int taskIndex)> OnTaskStart;
    // Worker thread, one call at a time.
    std::function<void(TFFmpegVCL* sender, PHookInfo info)> OnCustomHook;
    // Optional: what OnCustomHook will draw in a task's frames, asked once as
    // the task starts; the engine then leaves alone what the hook does not touch.
    std::function<HookPlan(TFFmpegVCL* sender, int taskIndex)> OnHookPlan;
    // Engine log lines (hook errors, notes); owner's thread.
    std::function<void(TFFmpegVCL* sender, const QString& line)> OnLog;

signals:
    void progress(const TProgressInfo& info);
    void previewBitmap(const TPreviewInfo& info);
    void terminated(const TTerminateInfo& info);
    void logMessage(const QString& line);

private:
    struct Task;
    void CheckIdle(const char* operation) const;
    struct RunSettings {
        TThreadPriority priority = tpNormal;
        bool preview = false;
        int progressInterval = 500;
        std::function<void(TFFmpegVCL*, PHookInfo)> hook;
        std::function<HookPlan(TFFmpegVCL*, int)> plan;
    };
    // Each task has a control of its own (its threads hook their stop
    // handler into it); the run's control only tells whether a stop was asked.
    struct RunControls {
        std::shared_ptr<TaskControl> run;
        std::vector<std::shared_ptr<TaskControl>> tasks;
    };
    void RunAll(std::vector<std::shared_ptr<Task>> tasks, RunControls controls, RunSettings settings, int atOnce);
    void RunOne(size_t index, Task& task, TaskControl& taskControl, const std::shared_ptr<TaskControl>& control,
                const RunSettings& settings);
    // Runs event on the owner's thread; an event of a run that a newer run
    // has replaced is dropped.
    void Deliver(const std::shared_ptr<TaskControl>& control, std::function<void()> event);
    void JoinWorker();

    std::vector<std::shared_ptr<Task>> tasks_;
    TAVProbe engineProbe_;
    QString lastError_;
    int progressInterval_ = 500;
    std::atomic<bool> working_{false};
    std::atomic<bool> paused_{false};
    std::thread worker_;
    std::shared_ptr<TaskControl> control_;
    std::vector<std::shared_ptr<TaskControl>> taskControls_;
    std::mutex hookMutex_;
};
