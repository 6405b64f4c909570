/*
 * Checks RouteLibraryLog, which passes the libav log to a sink function. Pieces are joined into
 * whole lines without their newline, and messages more detailed than the chosen level are dropped.
 * Installing a new sink replaces the old one, and SilenceLibraryLog drops everything.
 */
#include "media/LibraryLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LibraryLog, SinkGetsWholeLinesUpToItsDetail)
{
    std::vector<std::string> lines;
    RouteLibraryLog([&lines](const std::string& line) { lines.push_back(line); }, LibraryLogDetail::Info);
    // Two calls make one line: nothing reaches the sink until the newline arrives.
    av_log(nullptr, AV_LOG_WARNING, "VBV buffer size %s", "not");
    av_log(nullptr, AV_LOG_WARNING, " set\n");
    av_log(nullptr, AV_LOG_INFO, "Qavg: %d\n", 42);
    av_log(nullptr, AV_LOG_DEBUG, "too detailed\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"VBV buffer size not set", "Qavg: 42"}));

    RouteLibraryLog([&lines](const std::string& line) { lines.push_back(line); }, LibraryLogDetail::Errors);
    av_log(nullptr, AV_LOG_WARNING, "a warning\n");
    av_log(nullptr, AV_LOG_ERROR, "an error\n");
    EXPECT_EQ(lines.back(), "an error");
    EXPECT_EQ(lines.size(), 3u);

    SilenceLibraryLog();
    av_log(nullptr, AV_LOG_FATAL, "dropped\n");
    EXPECT_EQ(lines.size(), 3u);
}

} // namespace
