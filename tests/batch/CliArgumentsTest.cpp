/*
 * Checks the command-line parser of varnel-cli in four ways. A table maps argument lists to the
 * chosen action and, for usage errors, to a piece of the message. Other tests check the values
 * stored in CliOptions from short, long and "=" forms, and the empty defaults when no option is
 * given. FormatCodeFromArgument is checked with numeric codes and with catalogue texts. The last
 * test checks that the help text gives each option its own described line.
 */
#include "batch/CliArguments.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The parser takes the whole command line with the program name first, so each test list gets one
// in front.
CliParse Parse(QStringList args)
{
    args.prepend(QStringLiteral("varnel-cli"));
    return ParseCliArguments(args);
}

struct ActionCase {
    QStringList args;
    CliAction action;
    // errorPart is only checked when the expected action is UsageError.
    QString errorPart; // for usage errors: a piece of the message
};

class CliActions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(CliActions, ArgumentsGiveTheirAction)
{
    const ActionCase& c = GetParam();
    const CliParse parse = Parse(c.args);
    // The actions are compared as ints so a failure prints a plain number; the message adds the
    // arguments and the parser's error.
    EXPECT_EQ(int(parse.action), int(c.action)) << c.args.join(' ').toStdString() << ": " << parse.error.toStdString();
    if (c.action == CliAction::UsageError) {
        EXPECT_TRUE(parse.error.contains(c.errorPart)) << parse.error.toStdString();
    }
}

// Rules the table pins down: help wins even after a file name. No files is an error. --jobs
// accepts a positive count or "auto" but rejects 0, negative numbers and words. An unknown
// --format code such as 150 is rejected. Trim times must be finite plain numbers, so "1e14" and
// "inf" fail. --crop needs four non-negative values that fit an int. An option with an empty "="
// value is refused. Errors that quote the bad value put it in double quotes.
INSTANTIATE_TEST_SUITE_P(
    Table, CliActions,
    ::testing::Values(
        ActionCase{{"--help"}, CliAction::Help, {}}, ActionCase{{"-h"}, CliAction::Help, {}},
        ActionCase{{"a.flv", "--help"}, CliAction::Help, {}}, ActionCase{{"--version"}, CliAction::Version, {}},
        ActionCase{{"-v"}, CliAction::Version, {}}, ActionCase{{"--list-formats"}, CliAction::ListFormats, {}},
        ActionCase{{"-l"}, CliAction::ListFormats, {}}, ActionCase{{"--probe", "a.flv"}, CliAction::Probe, {}},
        ActionCase{{"a.flv"}, CliAction::Convert, {}}, ActionCase{{"-qn", "a.flv"}, CliAction::Convert, {}},
        ActionCase{{}, CliAction::UsageError, "no files"},
        ActionCase{{"--fast", "a.flv"}, CliAction::UsageError, "fast"},
        ActionCase{{"-x", "a.flv"}, CliAction::UsageError, "x"},
        ActionCase{{"--jobs", "2", "a.flv"}, CliAction::Convert, {}},
        ActionCase{{"-j", "auto", "a.flv"}, CliAction::Convert, {}},
        ActionCase{{"--jobs", "0", "a.flv"}, CliAction::UsageError, "--jobs"},
        ActionCase{{"--jobs", "-2", "a.flv"}, CliAction::UsageError, "--jobs"},
        ActionCase{{"--jobs", "two", "a.flv"}, CliAction::UsageError, "\"two\""},
        ActionCase{{"--overwrite", "a.flv"}, CliAction::UsageError, "overwrite"},
        ActionCase{{"a.flv", "--format"}, CliAction::UsageError, "format"},
        ActionCase{{"--format", "150", "a.flv"}, CliAction::UsageError, "\"150\""},
        ActionCase{{"--format", "Flash Video", "a.flv"}, CliAction::UsageError, "\"Flash Video\""},
        ActionCase{{"--trim-start", "ten", "a.flv"}, CliAction::UsageError, "--trim-start"},
        ActionCase{{"--trim-length", "-3", "a.flv"}, CliAction::UsageError, "--trim-length"},
        ActionCase{{"--trim-start", "1e14", "a.flv"}, CliAction::UsageError, "1e14"},
        ActionCase{{"--trim-start", "inf", "a.flv"}, CliAction::UsageError, "inf"},
        ActionCase{{"--crop", "1,2,3", "a.flv"}, CliAction::UsageError, "--crop"},
        ActionCase{{"--crop", "1,2,3,-4", "a.flv"}, CliAction::UsageError, "--crop"},
        ActionCase{{"--crop", "1,2,3,99999999999", "a.flv"}, CliAction::UsageError, "--crop"},
        ActionCase{{"--output-dir=", "a.flv"}, CliAction::UsageError, "--output-dir"}));

TEST(CliArguments, ValuesInLongAndShortForms)
{
    // "-qn" bundles two short flags, quiet and dry run, and "--" ends the options so "-b.flv" is
    // taken as a file.
    const CliParse parse = Parse({"-f", "103", "--output-dir=out", "-c", "cfg", "-e", "edits.ini", "--trim-start",
                                  "1.5", "--trim-length", "2", "--crop", "1,2,3,4", "-qn", "--json", "--verbose",
                                  "a.flv", "--", "-b.flv"});
    ASSERT_EQ(int(parse.action), int(CliAction::Convert)) << parse.error.toStdString();
    const CliOptions& o = parse.options;
    EXPECT_EQ(o.formatCode, 103);
    EXPECT_EQ(o.outputDir, "out");
    EXPECT_EQ(o.configDir, "cfg");
    EXPECT_EQ(o.editsFile, "edits.ini");
    // Times given in seconds are stored in microseconds: 1.5 becomes 1500000 and 2 becomes
    // 2000000.
    EXPECT_EQ(o.trimStart, 1500000);
    EXPECT_EQ(o.trimLength, 2000000);
    ASSERT_TRUE(o.crop.has_value());
    EXPECT_EQ(*o.crop, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.dryRun);
    EXPECT_TRUE(o.json);
    // Without --jobs the count stays unset. "auto" in any letter case is stored as 0, as the AUTO
    // case shows.
    EXPECT_FALSE(o.jobs.has_value());
    EXPECT_EQ(Parse({"-j", "3", "a.flv"}).options.jobs, 3);
    EXPECT_EQ(Parse({"--jobs=AUTO", "a.flv"}).options.jobs, 0);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.files, (QStringList{"a.flv", "-b.flv"}));
}

TEST(CliArguments, DefaultsLeaveTheStoredSettingsInCharge)
{
    // Every option is left unset or empty, so a plain conversion uses the stored settings.
    const CliOptions o = Parse({"a.flv"}).options;
    EXPECT_FALSE(o.formatCode.has_value());
    EXPECT_FALSE(o.trimStart.has_value());
    EXPECT_FALSE(o.crop.has_value());
    EXPECT_TRUE(o.outputDir.isEmpty());
    EXPECT_FALSE(o.quiet || o.dryRun || o.json || o.verbose);
}

TEST(CliArguments, FormatByCodeOrCatalogueText)
{
    // Surrounding spaces are ignored, and text matches a catalogue entry ignoring case, with or
    // without the "(*.ext)" part. A partial name such as "AVI", an unknown code, a negative number
    // or empty text gives no code.
    EXPECT_EQ(FormatCodeFromArgument("103"), 103);
    EXPECT_EQ(FormatCodeFromArgument(" 0 "), 0);
    EXPECT_EQ(FormatCodeFromArgument("H.264/MPEG-4 AVC Video (*.mp4)"), 103);
    EXPECT_EQ(FormatCodeFromArgument("h.264/mpeg-4 avc video"), 103);
    EXPECT_EQ(FormatCodeFromArgument("AVI Video"), 104);
    EXPECT_EQ(FormatCodeFromArgument("MPEG-1 Moive (*.mpg)"), 0);
    EXPECT_EQ(FormatCodeFromArgument("MP3 MPEG Layer-3 Audio"), 200);
    EXPECT_EQ(FormatCodeFromArgument("150"), std::nullopt);
    EXPECT_EQ(FormatCodeFromArgument("-1"), std::nullopt);
    EXPECT_EQ(FormatCodeFromArgument("AVI"), std::nullopt);
    EXPECT_EQ(FormatCodeFromArgument(""), std::nullopt);
}

TEST(CliArguments, HelpNamesEveryOptionWithItsLineAndExamples)
{
    const QString help = CliHelpText();
    const QStringList names = CliOptionNames();
    EXPECT_GE(names.size(), 15);
    // Option names are searched only after the "Options:" heading, so mentions in the usage lines
    // above it do not count.
    const qsizetype options = help.indexOf("Options:");
    ASSERT_GE(options, 0);
    for (const QString& name : names) {
        const qsizetype at = help.indexOf("--" + name, options);
        ASSERT_GE(at, 0) << name.toStdString();
        // The option's line carries words after the option itself.
        const QString line = help.mid(at, help.indexOf('\n', at) - at);
        // More than three words means the line holds a description, not just the option and its
        // value.
        EXPECT_GT(line.simplified().split(' ').size(), 3) << line.toStdString();
    }
    EXPECT_TRUE(help.contains("Examples:"));
    EXPECT_TRUE(help.contains("Exit status:"));
    // The version text starts with the program name and major version 1.
    EXPECT_TRUE(CliVersionText().startsWith("varnel-cli 1."));
}

} // namespace
