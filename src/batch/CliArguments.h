#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// What the batch program was asked to do.
struct CliOptions {
    QString configDir;
    QString outputDir;
    QString editsFile;
    QString probeFile;
    std::optional<int> formatCode;
    std::optional<int64_t> trimStart;  // microseconds
    std::optional<int64_t> trimLength; // microseconds
    std::optional<std::array<int, 4>> crop; // top, left, bottom, right
    std::optional<int> jobs; // files converted at once; 0 for "auto"
    bool dryRun = false;
    bool quiet = false;
    bool verbose = false;
    bool json = false;
    QStringList files;
};

enum class CliAction { Convert, Help, Version, ListFormats, Probe, UsageError };

struct CliParse {
    CliAction action = CliAction::UsageError;
    CliOptions options;
    QString error; // for UsageError: what was wrong, in a line
};

// Exit status of the batch program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// arguments[0] is the program's name, as argv gives it.
CliParse ParseCliArguments(const QStringList& arguments);

// A format given as its code ("103") or its catalogue text, whole
// ("H.264/MPEG-4 AVC Video (*.mp4)") or without the extension part
// ("h.264/mpeg-4 avc video"), in any letter case.
std::optional<int> FormatCodeFromArgument(const QString& text);

// Every option with its line of help, then examples.
QString CliHelpText();
// The short usage shown after a usage error.
QString CliUsageText();
QString CliVersionText();
// The long names of every option ("help", "version", "format", ...).
QStringList CliOptionNames();
