/*
 * Turns varnel-cli's command-line words into a CliParse. One table of option specs feeds both
 * QCommandLineParser and the help text. ParseCliArguments checks each value and returns a
 * UsageError refusal at the first bad one. Otherwise it chooses the action in this order: help,
 * version, list-formats, probe, then convert. Format arguments are resolved by
 * FormatCodeFromArgument, either as a code or as a name with or without its extension part.
 */
#include "batch/CliArguments.h"

#include "profiles/FormatCatalogue.h"
#include "shell/TextHelpers.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// OptionColumn decides the dashes by length, so a one-letter name gets "-" and any longer one
// "--"; every spec ends with its long name, which CliOptionNames reports.
struct OptionSpec {
    QStringList names; // short name first when there is one
    QString valueName; // empty for a flag
    QString help;
};

const std::vector<OptionSpec>& Specs()
{
    // Built once on the first call; the order of entries is the order of the help lines.
    static const std::vector<OptionSpec> specs = {
        {{"h", "help"}, {}, "Show this help and exit."},
        {{"v", "version"}, {}, "Show the version and exit."},
        {{"l", "list-formats"}, {}, "List the output formats, one code and name a line, and exit."},
        {{"p", "probe"}, "FILE", "Describe the streams of FILE and exit."},
        {{"f", "format"}, "FORMAT",
         "Convert to FORMAT: a code from --list-formats or the format's name (default: the format stored in the "
         "settings)."},
        {{"o", "output-dir"}, "DIR",
         "Write the converted files into DIR, made when missing (default: the output folder stored in the settings)."},
        {{"c", "config-dir"}, "DIR", "Read the settings from DIR instead of ~/.config/varnel; they are never written."},
        {{"e", "edits"}, "EDITS.ini",
         "Apply one file's edits (trim, zoom, crop, effects, watermarks), as the watermark window stores them, to "
         "every FILE."},
        {{"trim-start"}, "SECONDS", "Start converting this many seconds into each file."},
        {{"trim-length"}, "SECONDS", "Convert at most this many seconds of each file."},
        {{"crop"}, "TOP,LEFT,BOTTOM,RIGHT", "Cut this many source pixels off the sides of the picture."},
        {{"j", "jobs"}, "N",
         "Convert N files at once, or \"auto\" for as many as the encoder leaves cores idle for (default: the "
         "\"Files converted at once\" setting, 1 when unset)."},
        {{"n", "dry-run"}, {}, "Print each FILE and the file it would become; convert and create nothing."},
        {{"json"}, {},
         "Print one JSON object a file on standard output (source, destination, format, status, error, duration, "
         "seconds) instead of the result lines."},
        {{"q", "quiet"}, {}, "Print errors only."},
        {{"verbose"}, {}, "Also print the log of the media libraries."},
    };
    return specs;
}

const char* const kExamples =
    "Examples:\n"
    "  varnel-cli -f 103 -o ~/converted clip1.flv clip2.flv\n"
    "  varnel-cli -f \"AVI Video\" --trim-start 10 --trim-length 60 talk.flv\n"
    "  find archive -name '*.flv' -print0 |\n"
    "    xargs -0 -n 1 -P 2 varnel-cli -q -f 103 -o ~/converted\n"
    "  varnel-cli -j 2 -f \"AVI Video\" -o ~/converted *.flv\n"
    "  varnel-cli --dry-run -f 103 -o ~/converted *.flv\n"
    "  varnel-cli --json -f 103 -o ~/converted *.flv > results.jsonl\n";

const char* const kExitStatus =
    "Exit status: 0 when every file converted, 1 when any file failed, 2 for a\n"
    "usage error, 128 + N when stopped by signal N (130 for Ctrl+C); a stopped\n"
    "file leaves nothing behind. Converted files never replace a file: a taken\n"
    "name gets \"_(new)\", \"_(new_1)\", ...\n";

// For example {"j","jobs"} with N gives "-j, --jobs N", and {"trim-start"} with SECONDS gives "
// --trim-start SECONDS", where the four spaces stand in for "-j, ".
QString OptionColumn(const OptionSpec& spec)
{
    QString text;
    for (const QString& name : spec.names) {
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    if (!spec.valueName.isEmpty()) text += QLatin1Char(' ') + spec.valueName;
    // Long-only options line up with the long names of the others.
    if (spec.names.first().size() > 1) text.prepend(QStringLiteral("    "));
    return text;
}

// Seconds as a user types them ("90", "1.5", "2e3"), as microseconds.
std::optional<int64_t> Microseconds(const QString& seconds)
{
    if (!IsNumberText(seconds)) return std::nullopt;
    const double value = seconds.trimmed().toDouble();
    // Half of int64's largest value, in seconds, is about 4.6e12; with both trims at or below it,
    // their sum in microseconds still fits in int64.
    constexpr double kLargest = double(std::numeric_limits<int64_t>::max() / 2) / 1e6;
    if (!std::isfinite(value) || value < 0 || value > kLargest) return std::nullopt;
    // For example "1.5" gives 1500000 and "0.0000005" rounds to 1.
    return int64_t(std::llround(value * 1e6));
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

CliParse Refuse(const QString& error)
{
    CliParse result;
    result.action = CliAction::UsageError;
    result.error = error;
    return result;
}

} // namespace

std::optional<int> FormatCodeFromArgument(const QString& text)
{
    const QString wanted = text.trimmed();
    // Integer text is only ever a code: "103" is accepted when FormatText knows 103, and an
    // unknown number is refused without trying the names.
    if (IsIntegerText(wanted)) {
        const int code = wanted.toInt();
        if (!FormatText(code).isEmpty()) return code;
        return std::nullopt;
    }
    // Strips a trailing " (*.ext)" part, so a format named "Name (*.ext)" matches both "name
    // (*.ext)" and "NAME", case ignored; the first match in AllFormatCodes order wins.
    static const QRegularExpression extensionPart(QStringLiteral("\\s*\\(\\*\\.[^)]*\\)$"));
    for (int code : AllFormatCodes()) {
        const QString name = FormatText(code);
        QString bare = name;
        bare.remove(extensionPart);
        if (wanted.compare(name, Qt::CaseInsensitive) == 0 || wanted.compare(bare, Qt::CaseInsensitive) == 0)
            return code;
    }
    return std::nullopt;
}

CliParse ParseCliArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Runs of single letters split into short options, so "-qn" reads as -q -n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (const OptionSpec& spec : Specs())
        parser.addOption(spec.valueName.isEmpty() ? QCommandLineOption(spec.names, spec.help)
                                                  : QCommandLineOption(spec.names, spec.help, spec.valueName));
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) return Refuse(parser.errorText());
        const QString& name = unknown.first();
        // Only the first unknown name is reported, with one dash for a single letter and two
        // otherwise.
        return Refuse(QStringLiteral("unknown option %1%2").arg(name.size() == 1 ? "-" : "--", name));
    }

    CliParse result;
    CliOptions& o = result.options;
    // Help and version return before any value is checked, so "--help --jobs x" still shows the
    // help.
    if (parser.isSet("help")) {
        result.action = CliAction::Help;
        return result;
    }
    if (parser.isSet("version")) {
        result.action = CliAction::Version;
        return result;
    }
    o.files = parser.positionalArguments();
    o.configDir = parser.value("config-dir");
    o.outputDir = parser.value("output-dir");
    o.editsFile = parser.value("edits");
    o.probeFile = parser.value("probe");
    o.dryRun = parser.isSet("dry-run");
    o.quiet = parser.isSet("quiet");
    o.verbose = parser.isSet("verbose");
    o.json = parser.isSet("json");
    // An unset option stays empty and means the stored default, so an explicitly empty value is
    // refused rather than read as a default.
    for (const char* name : {"config-dir", "output-dir", "edits", "probe"})
        if (parser.isSet(name) && parser.value(name).isEmpty())
            return Refuse(QStringLiteral("--%1 needs a name, not an empty text").arg(name));

    if (parser.isSet("format")) {
        const QString value = parser.value("format");
        o.formatCode = FormatCodeFromArgument(value);
        if (!o.formatCode)
            return Refuse(QStringLiteral("--format: no format %1 (--list-formats shows the codes and names)")
                              .arg(Quoted(value)));
    }
    for (const char* name : {"trim-start", "trim-length"}) {
        if (!parser.isSet(name)) continue;
        const QString value = parser.value(name);
        const std::optional<int64_t> us = Microseconds(value);
        if (!us) return Refuse(QStringLiteral("--%1 needs a number of seconds, not %2").arg(name, Quoted(value)));
        (QLatin1String(name) == QLatin1String("trim-start") ? o.trimStart : o.trimLength) = us;
    }
    if (parser.isSet("crop")) {
        const QString value = parser.value("crop");
        const QStringList parts = value.split(QLatin1Char(','));
        std::array<int, 4> crop{};
        bool ok = parts.size() == 4;
        // The loop stops at the first failing part; "10,0,10,0" gives {10,0,10,0}, while "10,0,10"
        // fails the count and "1,2,3,-4" fails the sign check.
        for (qsizetype k = 0; ok && k < 4; ++k) {
            crop[size_t(k)] = parts[k].trimmed().toInt(&ok);
            ok = ok && IsIntegerText(parts[k]) && crop[size_t(k)] >= 0;
        }
        if (!ok)
            return Refuse(QStringLiteral("--crop needs four whole numbers of pixels TOP,LEFT,BOTTOM,RIGHT, not %1")
                              .arg(Quoted(value)));
        o.crop = crop;
    }

    if (parser.isSet("jobs")) {
        const QString value = parser.value("jobs").trimmed();
        if (value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
            // Zero is the marker for "auto"; a typed 0 fails the check below, so it only comes
            // from "auto".
            o.jobs = 0;
        } else {
            const int jobs = value.toInt();
            if (!IsIntegerText(value) || jobs < 1)
                return Refuse(QStringLiteral("--jobs needs a whole number of files from 1 up, or \"auto\", not %1")
                                  .arg(Quoted(parser.value("jobs"))));
            o.jobs = jobs;
        }
    }
    // This comes after every value check, so "--list-formats --jobs 0" is still refused; with
    // list-formats or probe set, any files given are kept in o.files but do not matter here.
    if (parser.isSet("list-formats")) {
        result.action = CliAction::ListFormats;
    } else if (parser.isSet("probe")) {
        result.action = CliAction::Probe;
    } else if (o.files.isEmpty()) {
        return Refuse(QStringLiteral("no files given"));
    } else {
        result.action = CliAction::Convert;
    }
    return result;
}

QString CliUsageText()
{
    return QStringLiteral("usage: varnel-cli [OPTION]... FILE...\n"
                          "       varnel-cli --list-formats\n"
                          "       varnel-cli --probe FILE\n"
                          "Try 'varnel-cli --help' for more.\n");
}

QString CliHelpText()
{
    QString text = QStringLiteral("usage: varnel-cli [OPTION]... FILE...\n"
                                  "       varnel-cli --list-formats\n"
                                  "       varnel-cli --probe FILE\n\n"
                                  "Converts each FILE with a stored output format into the output folder,\n"
                                  "one after another or several at once (--jobs).\n\nOptions:\n");
    qsizetype width = 0;
    for (const OptionSpec& spec : Specs()) width = std::max(width, OptionColumn(spec).size());
    // Help lines wrap before 80 columns, under the help column.
    const qsizetype indent = 2 + width + 2, room = std::max<qsizetype>(30, 79 - indent);
    for (const OptionSpec& spec : Specs()) {
        QString line = QStringLiteral("  ") + OptionColumn(spec).leftJustified(width + 2);
        qsizetype used = 0;
        // Greedy wrap: the first word of each line is always placed, so a word longer than the
        // room stays whole on a line of its own.
        for (const QString& word : spec.help.split(QLatin1Char(' '))) {
            if (used > 0 && used + 1 + word.size() > room) {
                line += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
                used = 0;
            } else if (used > 0) {
                line += QLatin1Char(' ');
                ++used;
            }
            line += word;
            used += word.size();
        }
        text += line + QLatin1Char('\n');
    }
    return text + QLatin1Char('\n') + QLatin1String(kExamples) + QLatin1Char('\n') + QLatin1String(kExitStatus);
}

// VARNEL_VERSION is pasted in at compile time as adjacent string literals, so it must expand to a
// string literal.
QString CliVersionText() { return QStringLiteral("varnel-cli " VARNEL_VERSION "\n"); }

QStringList CliOptionNames()
{
    QStringList names;
    // The last name of each spec is its long name, so the list holds one long name per option, in
    // table order.
    for (const OptionSpec& spec : Specs()) names << spec.names.last();
    return names;
}
