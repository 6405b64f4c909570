#pragma once

#include <QString>

#include <cstdint>

// Where one file's conversion stands.
struct ProgressSample {
    int64_t position = 0; // microseconds of the source converted
    int64_t total = 0;    // microseconds of the source; 0 or less when unknown
    int64_t bytes = 0;    // output written so far
    double elapsed = 0;   // seconds of wall time since the file started
};

// "1.5x": source time converted per second of wall time; empty while too
// little is known to say.
QString SpeedText(const ProgressSample& sample);
// "0:00:42 left" at the speed so far; empty when unknown or at the end.
QString TimeLeftText(const ProgressSample& sample);
// "820 kB", "12.4 MB", "1.3 GB".
QString SizeText(int64_t bytes);
// Elided in the middle to at most width characters: "a_very..name.flv".
QString ElideMiddle(const QString& text, int width);

// The line a terminal redraws while a file converts, at most width
// characters: "[2/5] clip.flv   37%  2.4x  0:12 left  1.2 MB".
QString TerminalProgressLine(const QString& label, const ProgressSample& sample, int width);
// The plain lines written when standard error is not a terminal, one when a
// file starts and one when it ends.
QString PlainStartLine(const QString& label, const QString& destination);
enum class TaskOutcome { Converted, Failed, Stopped };
QString PlainEndLine(const QString& label, TaskOutcome outcome, const ProgressSample& sample);
// "[2/5] clip.flv": the task number and the source as the user named it.
QString ProgressLabel(int taskIndex, int taskCount, const QString& source);
