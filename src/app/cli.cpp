// varnel-cli: converts files with a stored profile, without windows.
// `varnel-cli --help` and `man varnel-cli` describe the options; the argument
// model, the progress lines and the JSON records live in src/batch.
//
// Standard output carries the results (one "SOURCE -> DESTINATION" line or
// one JSON object a file); standard error carries progress and errors.
#include "ConsoleDialogs.h"

#include "batch/CliArguments.h"
#include "batch/Console.h"
#include "batch/JsonRecord.h"
#include "batch/ProgressLine.h"
#include "platform/StopSignals.h"
#include "conversion/ConversionRun.h"
#include "conversion/EngineErrorText.h"
#include "effects/EditsFile.h"
#include "media/FileNameBytes.h"
#include "media/LibraryLog.h"
#include "media/OutputFiles.h"
#include "media/TAVProbe.h"
#include "media/TFFmpegVCL.h"
#include "platform/IniFile.h"
#include "platform/SystemFolders.h"
#include "profiles/FormatCatalogue.h"
#include "shell/DestinationNames.h"
#include "shell/GlobalObject.h"
#include "shell/Settings.h"
#include "shell/TlvFilesRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace {

Console* activeConsole = nullptr;
bool showQtMessages = false;

// Qt and the engine report notes through Qt's message log; they are the
// verbose view, like the libraries' own log.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (!showQtMessages && type != QtCriticalMsg && type != QtFatalMsg) return;
    if (activeConsole) activeConsole->Line(text);
    else PrintTo(stderr, text + QLatin1Char('\n'));
}

void RouteLogs(bool verbose, Console& console)
{
    activeConsole = &console;
    showQtMessages = verbose;
    qInstallMessageHandler(QtMessages);
    if (!verbose) {
        SilenceLibraryLog();
        return;
    }
    // The libraries log from their own threads; the console is written on
    // the main thread too, so their lines go out whole but unsynchronised
    // with the progress line: a stray redraw is the price of seeing them.
    RouteLibraryLog([](const std::string& line) { PrintTo(stderr, QString::fromStdString(line) + "\n"); },
                    LibraryLogDetail::Info);
}

int ListFormats()
{
    for (int code : AllFormatCodes()) PrintTo(stdout, QStringLiteral("%1\t%2\n").arg(code).arg(FormatText(code)));
    return kExitOk;
}

int Probe(const QString& file)
{
    TAVProbe probe;
    if (!probe.LoadFile(file)) {
        PrintTo(stderr, QStringLiteral("varnel-cli: %1\n").arg(UserErrorText(file, probe.LastErrMsg())));
        return kExitFailed;
    }
    PrintTo(stdout, probe.InfoReport() + QLatin1Char('\n'));
    return kExitOk;
}

// Text items are measured and drawn with fonts, which need a GUI
// application; without a display it runs on the offscreen platform.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv, bool needsFonts)
{
    if (!needsFonts) return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

// One source as the batch program tracks it through the run. Its one probe
// serves the edits, the crop check, the progress and the run's options.
struct Source {
    QString given; // as the user named it
    std::optional<ProbedSource> probed; // empty when the file cannot be opened
    std::optional<double> seconds;
    std::unique_ptr<TlvFilesRecord> record;

    int Width() const { return probed ? probed->video.width : 0; }
    int Height() const { return probed ? probed->video.height : 0; }
};

void ProbeSource(Source& source, const QString& file)
{
    TAVProbe probe;
    if (!probe.LoadFile(file)) return;
    source.probed = FactsOf(probe);
    if (source.probed->durationUs > 0) source.seconds = double(source.probed->durationUs) / 1e6;
}

class Batch {
public:
    Batch(const CliOptions& options, Console& console) : o_(options), console_(console) {}
    int Run(QCoreApplication& app);

private:
    QString ReadSources();
    bool ChooseOutputFolder(ConverterSettings& settings, QString& folder);
    void Report(Source& source, const QString& status, const QString& destination, const QString& error,
                double seconds = 0);
    void BeginTask(int task);
    void OnProgress(const RunEvents::Progress& p);
    void OnTaskEnded(FileRowId row, bool finished, const QString& message, const QString& destination);

    const CliOptions& o_;
    Console& console_;
    Dialogs* dialogs_ = nullptr;
    std::vector<Source> sources_;
    int formatCode_ = -1;
    int failures_ = 0;
    ConversionRun* run_ = nullptr;
    // The tasks converting now; several when files run at once.
    struct Running {
        QElapsedTimer clock;
        int64_t length = 0; // microseconds the task will write, once known
    };
    std::map<int, Running> running_;
    std::map<FileRowId, int> taskOfRow_;
    bool stopping_ = false;
};

// Empty when every source is ready; otherwise the edits file's refusal.
QString Batch::ReadSources()
{
    for (const QString& file : o_.files) {
        Source source;
        source.given = file;
        source.record = std::make_unique<TlvFilesRecord>();
        TlvFilesRecord& record = *source.record;
        record.SourceFile = QFileInfo(file).absoluteFilePath();
        ProbeSource(source, record.SourceFile);
        if (!o_.editsFile.isEmpty()) {
            const int32_t seconds = source.seconds ? int32_t(*source.seconds) : 0;
            const QString refused = ReadEditsFile(o_.editsFile, record, seconds);
            if (!refused.isEmpty()) return refused;
        }
        if (o_.trimStart) record.TrimStart = *o_.trimStart;
        if (o_.trimLength) record.TrimLength = *o_.trimLength;
        if (o_.crop) {
            const auto& crop = *o_.crop;
            record.CropTop = crop[0], record.CropLeft = crop[1];
            record.CropBottom = crop[2], record.CropRight = crop[3];
        }
        sources_.push_back(std::move(source));
    }
    return {};
}

bool Batch::ChooseOutputFolder(ConverterSettings& settings, QString& folder)
{
    if (o_.outputDir.isEmpty()) {
        // A dry run names files in the stored folder without making it.
        folder = o_.dryRun ? settings.OutPutDir() : UsableOutputFolder(settings, *dialogs_, nullptr);
        return true;
    }
    folder = QFileInfo(o_.outputDir).absoluteFilePath();
    if (o_.dryRun || QDir().mkpath(folder)) return true;
    console_.Error(QStringLiteral("cannot create the output folder %1").arg(o_.outputDir));
    return false;
}

void Batch::Report(Source& source, const QString& status, const QString& destination, const QString& error,
                   double seconds)
{
    const bool success = status == QLatin1String("converted") || status == QLatin1String("planned");
    if (!success) ++failures_;
    if (!error.isEmpty()) console_.Error(error);
    if (o_.json) {
        const FileResult result{source.given, destination, formatCode_, status, error, source.seconds, seconds};
        PrintTo(stdout, QString::fromUtf8(JsonRecord(result)) + QLatin1Char('\n'));
    } else if (success && (!o_.quiet || o_.dryRun)) {
        PrintTo(stdout, source.given + QStringLiteral(" -> ") + destination + QLatin1Char('\n'));
    }
}

void Batch::BeginTask(int task)
{
    if (task < 0 || task >= run_->TaskCount()) return;
    Running& state = running_[task];
    state.clock.start();
    if (console_.Quiet()) return;
    const Source& source = sources_[size_t(run_->RowOfTask(task))];
    const QString label = ProgressLabel(task, run_->TaskCount(), source.given);
    ProgressSample start;
    if (source.seconds) start.total = int64_t(*source.seconds * 1e6);
    if (console_.Terminal())
        console_.Progress(TerminalProgressLine(label, start, console_.Width()));
    else
        console_.Line(PlainStartLine(label, run_->DestinationOfTask(task)));
}

void Batch::OnProgress(const RunEvents::Progress& p)
{
    const auto state = running_.find(p.taskIndex);
    if (state == running_.end()) return;
    state->second.length = p.total;
    if (console_.Quiet() || !console_.Terminal()) return;
    // With files at once the line shows whichever file reported last.
    const ProgressSample sample{p.position, p.total, p.bytes, state->second.clock.elapsed() / 1000.0};
    const QString label = ProgressLabel(p.taskIndex, p.taskCount, sources_[size_t(p.row)].given);
    console_.Progress(TerminalProgressLine(label, sample, console_.Width()));
}

void Batch::OnTaskEnded(FileRowId row, bool finished, const QString& message, const QString& destination)
{
    Source& source = sources_[size_t(row)];
    const auto found = taskOfRow_.find(row);
    const int task = found == taskOfRow_.end() ? -1 : found->second;
    const auto state = running_.find(task);
    const double seconds = state == running_.end() ? 0 : state->second.clock.elapsed() / 1000.0;
    const int64_t length = state == running_.end() ? 0 : state->second.length;
    if (state != running_.end()) running_.erase(state);
    if (!console_.Quiet() && task >= 0) {
        ProgressSample sample;
        sample.elapsed = seconds;
        sample.bytes = finished ? QFileInfo(destination).size() : 0;
        sample.total = length;
        if (sample.total <= 0 && source.seconds) sample.total = int64_t(*source.seconds * 1e6);
        if (finished) sample.position = sample.total;
        const QString label = ProgressLabel(task, run_->TaskCount(), source.given);
        if (console_.Terminal() && finished)
            console_.EndProgress(TerminalProgressLine(label, sample, console_.Width()));
        else if (console_.Terminal())
            console_.ClearProgress();
        else
            console_.Line(PlainEndLine(label,
                                       finished   ? TaskOutcome::Converted
                                       : stopping_ ? TaskOutcome::Stopped
                                                   : TaskOutcome::Failed,
                                       sample));
    }
    if (finished) {
        // Notes of a finished file: the source ended early, the name was taken.
        if (!message.isEmpty() && !console_.Quiet()) console_.Error(source.given + QStringLiteral(": ") + message);
        Report(source, QStringLiteral("converted"), destination, {}, seconds);
    } else if (stopping_) {
        Report(source, QStringLiteral("stopped"), {}, source.given + QStringLiteral(": stopped"), seconds);
    } else {
        Report(source, QStringLiteral("failed"), {}, UserErrorText(source.given, message), seconds);
    }
}

int Batch::Run(QCoreApplication& app)
{
    TGlobalObject global;
    global.SetIniPathsFromFolder(SpecialFolderPath(kCsidlCommonAppData));
    ConsoleDialogs dialogs;
    dialogs_ = &dialogs;
    TFFmpegVCL engine;
    if (!engine.LoadLibraries()) {
        console_.Error(engine.LastLoadError());
        return kExitFailed;
    }
    // The user's settings are read, never written: what the run would store
    // (a format's defaults, a replacement output folder) stays in memory.
    const IniFile converterIni = IniFile::InMemoryCopy(global.ConverterIniPath());
    ConverterSettings settings(converterIni);
    formatCode_ = o_.formatCode.value_or(settings.FormatCode());

    const QString refused = ReadSources();
    if (!refused.isEmpty()) {
        console_.Error(refused);
        return kExitUsage;
    }
    QString folder;
    if (!ChooseOutputFolder(settings, folder)) return kExitFailed;

    std::vector<RunRow> rows;
    for (size_t i = 0; i < sources_.size(); ++i) {
        Source& source = sources_[i];
        const TlvFilesRecord& r = *source.record;
        const QString crop =
            CropFault(r.CropTop, r.CropLeft, r.CropBottom, r.CropRight, source.Width(), source.Height());
        if (!r.HasCrop() || crop.isEmpty()) {
            rows.push_back({FileRowId(i), *source.record, source.probed});
            continue;
        }
        Report(source, QStringLiteral("failed"), {},
               QStringLiteral("Cannot build the picture filters for %1: %2").arg(source.given, crop));
    }

    ConversionRun run(engine, converterIni, global.FormatIniPath(), dialogs);
    run_ = &run;
    if (o_.formatCode) run.OverrideFormatCode(*o_.formatCode);
    if (o_.jobs) run.OverrideFilesAtOnce(*o_.jobs);
    run.OverrideOutputFolder(folder);
    // Unfinished files of a run that was killed are nobody's output.
    if (!o_.dryRun) RemoveStalePartFiles(folder);
    run.events.rowSkipped = [this](FileRowId row, const QString& message) {
        Report(sources_[size_t(row)], QStringLiteral("failed"), {}, UserErrorText(sources_[size_t(row)].given, message));
    };
    run.events.progress = [this](const RunEvents::Progress& p) { OnProgress(p); };
    run.events.taskStarted = [this](FileRowId, int task) { BeginTask(task); };
    run.events.taskEnded = [this](FileRowId row, bool finished, const QString& message, const QString& destination) {
        OnTaskEnded(row, finished, message, destination);
    };
    run.events.runEnded = [] { QCoreApplication::quit(); };

    const int tasks = rows.empty() ? 0 : run.Prepare(std::move(rows));
    if (o_.dryRun) {
        for (int t = 0; t < tasks; ++t)
            Report(sources_[size_t(run.RowOfTask(t))], QStringLiteral("planned"), run.DestinationOfTask(t), {});
        engine.ClearTasks();
        return failures_ == 0 ? kExitOk : kExitFailed;
    }
    if (tasks == 0) return kExitFailed;
    for (int t = 0; t < tasks; ++t) taskOfRow_[run.RowOfTask(t)] = t;

    StopSignals stopSignals([this, &engine](int) {
        stopping_ = true;
        console_.ClearProgress();
        engine.StopConversion(true);
    });
    engine.StartTask(run.FilesAtOnce());
    app.exec();
    if (stopSignals.Caught() != 0) return ExitStatusForSignal(stopSignals.Caught());
    return failures_ == 0 ? kExitOk : kExitFailed;
}

} // namespace

int main(int argc, char** argv)
{
    // Every file of a batch starts new decoder and encoder threads; with an
    // allocator pool per thread, each new set leaves its pools a little more
    // fragmented and a long batch creeps up in size. One pool keeps a batch
    // of any length at the size of its largest file; the codecs allocate
    // their frames from pools of their own, so nothing waits on it.
    mallopt(M_ARENA_MAX, 1);
    QStringList arguments;
    // Names stay the bytes they were given as, valid UTF-8 or not.
    for (int i = 0; i < argc; ++i) arguments << FileNameFromBytes(argv[i]);
    const CliParse parse = ParseCliArguments(arguments);
    switch (parse.action) {
    case CliAction::UsageError:
        PrintTo(stderr, QStringLiteral("varnel-cli: %1\n").arg(parse.error) + CliUsageText());
        return kExitUsage;
    case CliAction::Help: PrintTo(stdout, CliHelpText()); return kExitOk;
    case CliAction::Version: PrintTo(stdout, CliVersionText()); return kExitOk;
    case CliAction::ListFormats: return ListFormats();
    case CliAction::Probe:
    case CliAction::Convert: break;
    }
    const CliOptions& options = parse.options;
    Console console(options.quiet);
    RouteLogs(options.verbose, console);
    const auto application = MakeApplication(argc, argv, !options.editsFile.isEmpty());
    QCoreApplication::setApplicationName(QStringLiteral("Varnel"));
    if (parse.action == CliAction::Probe) return Probe(options.probeFile);
    if (!options.configDir.isEmpty()) qputenv("VARNEL_CONFIG_DIR", FileNameBytes(options.configDir));
    Batch batch(options, console);
    return batch.Run(*application);
}
