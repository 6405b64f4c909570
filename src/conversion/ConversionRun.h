#pragma once

#include "conversion/ProbedSource.h"
#include "media/MediaRecords.h"
#include "platform/IniFile.h"
#include "shell/FileListModel.h"
#include "shell/TlvFilesRecord.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ConversionCompositor;
class Dialogs;
class QWidget;
class TFFmpegVCL;

// One file of a run: the id of its row and its record as it was at Start.
// The run converts its own copy, so the list may change while it goes.
struct RunRow {
    RunRow() = default;
    RunRow(FileRowId id, TlvFilesRecord record, std::optional<ProbedSource> probed = std::nullopt)
        : id(id), record(std::move(record)), probed(std::move(probed))
    {
    }
    FileRowId id = 0;
    TlvFilesRecord record;
    // The source as the caller has just probed it; without it Prepare probes.
    std::optional<ProbedSource> probed;
};

// What a run reports while it goes; the progress window and the batch program
// are two views of it. Every callback is optional and runs on the thread that
// owns the engine.
struct RunEvents {
    // Text for a row's "Progress" column: "37%", "100%", "Error".
    std::function<void(FileRowId row, const QString& text)> rowStatus;
    struct Progress {
        FileRowId row;
        int taskIndex;
        int taskCount;
        int64_t percent;
        QString currentTime, length, size, taskNumber, file;
        // The figures behind the texts: microseconds and bytes.
        int64_t position = 0, total = 0, bytes = 0;
    };
    std::function<void(const Progress&)> progress;
    std::function<void(const TPreviewInfo&)> preview;
    // A task begins converting (several may run at once).
    std::function<void(FileRowId row, int taskIndex)> taskStarted;
    // A task ended; finished is false when it failed or was stopped. The
    // destination of a finished task is the file it wrote.
    std::function<void(FileRowId row, bool finished, const QString& message, const QString& destination)> taskEnded;
    // A row that could not become a task.
    std::function<void(FileRowId row, const QString& message)> rowSkipped;
    std::function<void()> runEnded;
    // After-run choices, asked when the last task finished.
    std::function<bool()> openFolderAfterRun;
    std::function<bool()> shutDownAfterRun;
};

// Turns the checked rows into engine tasks with the selected profile, and the
// engine's events into row and progress reports.
class ConversionRun {
public:
    ConversionRun(TFFmpegVCL& engine, QString converterIniPath, QString formatIniPath, Dialogs& dialogs,
                  QWidget* parent = nullptr);
    // Reads and writes the converter settings through converterIni, which
    // may keep what the run stores (a format's defaults) in memory.
    ConversionRun(TFFmpegVCL& engine, IniFile converterIni, QString formatIniPath, Dialogs& dialogs,
                  QWidget* parent = nullptr);
    ~ConversionRun();
    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;

    RunEvents events;

    // Prepares one task per usable row, in order. Rows that cannot be
    // converted are reported through rowSkipped and marked "Error". Returns
    // the number of tasks.
    int Prepare(std::vector<RunRow> checkedRows);
    // The row id of a task; 0 for an unknown task.
    FileRowId RowOfTask(int taskIndex) const;
    const TlvFilesRecord* RecordOfTask(int taskIndex) const;
    int TaskCount() const { return int(tasks_.size()); }
    // The planned destination; once the task has finished, the file it wrote.
    QString DestinationOfTask(int taskIndex) const;
    // The source microseconds the task converts; 0 when unknown.
    int64_t LengthOfTask(int taskIndex) const;
    // How many tasks to run at once: the "filesAtOnce" setting, or what the
    // batch program asked for, for the prepared tasks on this machine.
    int FilesAtOnce() const;

    // The batch program converts with a format and into a folder of its own
    // choice; the windows use the stored ones.
    void OverrideFormatCode(int code) { formatCode_ = code; }
    void OverrideOutputFolder(const QString& folder) { outputFolder_ = folder; }
    // 0 for Automatic, N for N files at once.
    void OverrideFilesAtOnce(int setting) { filesAtOnce_ = setting; }

    // "priority" 0..3 as the engine's thread priority; other values change nothing.
    static bool PriorityFromSetting(int setting, TThreadPriority& priority);

private:
    struct Task {
        RunRow row;
        QString destination;
        QString notes; // found at Start, reported with the task's end
        int64_t length = 0;
        QString videoEncoder;
    };
    void OnProgress(const TProgressInfo& info);
    void OnTerminate(const TTerminateInfo& info);
    bool PrepareRow(RunRow& row, class DestinationNamer& namer, QString& error);
    void StoreDefaults(const IniFile& formatIni, int formatCode);

    TFFmpegVCL& engine_;
    // The engine may go first when both belong to the same window.
    QPointer<TFFmpegVCL> engineAlive_;
    IniFile converterIni_;
    QString formatIniPath_;
    Dialogs& dialogs_;
    QWidget* parent_;
    std::vector<Task> tasks_;
    // Settings files that could not be read or written during Prepare, said
    // once at its end.
    QStringList settingsProblems_;
    std::optional<int> formatCode_;
    std::optional<QString> outputFolder_;
    std::optional<int> filesAtOnce_;
    bool lastTaskFinished_ = false;
    // Draws effects and watermarks into the frames of tasks that need it.
    std::shared_ptr<ConversionCompositor> compositor_;
};
