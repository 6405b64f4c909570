#include "batch/ProgressLine.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kSecond = 1000000;

struct LineCase {
    ProgressSample sample;
    int width;
    QString expected;
};

class TerminalLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TerminalLines, ShowPercentSpeedTimeLeftAndSize)
{
    const LineCase& c = GetParam();
    const QString line = TerminalProgressLine("[2/5] clip.flv", c.sample, c.width);
    EXPECT_EQ(line, c.expected);
    EXPECT_LE(line.size(), c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TerminalLines,
    ::testing::Values(
        // 30 s of 100 done in 10 s: 3x, 70 s of source left at 3x.
        LineCase{{30 * kSecond, 100 * kSecond, 1234567, 10.0}, 80, "[2/5] clip.flv    30%  3.0x  0:00:23 left  1.2 MB"},
        // Just started: nothing known but the size.
        LineCase{{0, 100 * kSecond, 0, 0.0}, 80, "[2/5] clip.flv     0%  0 kB"},
        // Unknown length: no percent and no time left, the speed still shows.
        LineCase{{20 * kSecond, 0, 999999, 2.0}, 80, "[2/5] clip.flv    --%  10x  1.0 MB"},
        // At and past the announced end the percent stops at 100, nothing is left.
        LineCase{{110 * kSecond, 100 * kSecond, 5 * 1000 * 1000 * 1000LL, 55.0}, 80,
                 "[2/5] clip.flv   100%  2.0x  5.0 GB"},
        LineCase{{99 * kSecond, 100 * kSecond, 0, 99.0}, 80, "[2/5] clip.flv    99%  1.0x  0:00:01 left  0 kB"},
        // A narrow terminal drops the size, then the time left, then the
        // speed, and shortens the name.
        LineCase{{30 * kSecond, 100 * kSecond, 1234567, 10.0}, 44, "[2/5] clip.flv    30%  3.0x  0:00:23 left"},
        LineCase{{30 * kSecond, 100 * kSecond, 1234567, 10.0}, 20, "[2/5]..ip.flv    30%"}));

TEST(ProgressLine, SizesInDecimalUnits)
{
    EXPECT_EQ(SizeText(0), "0 kB");
    EXPECT_EQ(SizeText(-5), "0 kB");
    EXPECT_EQ(SizeText(499), "0 kB");
    EXPECT_EQ(SizeText(999499), "999 kB");
    EXPECT_EQ(SizeText(999999), "1.0 MB");
    EXPECT_EQ(SizeText(12400000), "12.4 MB");
    EXPECT_EQ(SizeText(1300000000), "1.3 GB");
}

TEST(ProgressLine, ElidesInTheMiddle)
{
    EXPECT_EQ(ElideMiddle("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(ElideMiddle("abcdefghij", 8), "abc..hij");
    EXPECT_EQ(ElideMiddle("abcdefghij", 2), "ij");
    EXPECT_EQ(ElideMiddle("abcdefghij", 0), "");
}

TEST(ProgressLine, SpeedNeedsAMomentOfWallTime)
{
    EXPECT_EQ(SpeedText({5 * kSecond, 10 * kSecond, 0, 0.1}), "");
    EXPECT_EQ(TimeLeftText({5 * kSecond, 10 * kSecond, 0, 0.1}), "");
    EXPECT_EQ(SpeedText({5 * kSecond, 10 * kSecond, 0, 2.0}), "2.5x");
    EXPECT_EQ(TimeLeftText({5 * kSecond, 10 * kSecond, 0, 2.0}), "0:00:02 left");
    EXPECT_EQ(TimeLeftText({5 * kSecond, 0, 0, 2.0}), "");
}

TEST(ProgressLine, PlainLinesOneAtTheStartOneAtTheEnd)
{
    const QString label = ProgressLabel(0, 2, "in/clip.flv");
    EXPECT_EQ(label, "[1/2] in/clip.flv");
    EXPECT_EQ(PlainStartLine(label, "/out/clip_(new).mp4"), "[1/2] in/clip.flv: converting to /out/clip_(new).mp4");
    EXPECT_EQ(PlainEndLine(label, TaskOutcome::Converted, {60 * kSecond, 60 * kSecond, 2500000, 20.0}),
              "[1/2] in/clip.flv: done in 20.0 s (3.0x), 2.5 MB");
    EXPECT_EQ(PlainEndLine(label, TaskOutcome::Failed, {0, 60 * kSecond, 0, 1.24}),
              "[1/2] in/clip.flv: failed after 1.2 s");
    EXPECT_EQ(PlainEndLine(label, TaskOutcome::Stopped, {0, 60 * kSecond, 0, 9.0}),
              "[1/2] in/clip.flv: stopped after 9.0 s");
}

} // namespace
