/*
 * Formats a file's progress as text: the line a terminal redraws, fitted to its width, or the
 * plain start and end lines written otherwise. Speed and time left both come from Speed.
 */
#include "batch/ProgressLine.h"

#include "shell/TextHelpers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Below this the speed says more about start-up than about the conversion.
constexpr double kMinimumSeconds = 0.25;

double Speed(const ProgressSample& s)
{
    // Zero means unknown. For example, 3 s of source converted in 2 s of wall time gives 1.5.
    if (s.elapsed < kMinimumSeconds || s.position <= 0) return 0;
    return double(s.position) / 1e6 / s.elapsed;
}

QString Percent(const ProgressSample& s)
{
    if (s.total <= 0) return QStringLiteral("  --%");
    // The clamp makes a position past the total still show 100. A position of 37 out of 100 gives
    // "  37%", with the number padded to four characters.
    const int64_t p = std::clamp<int64_t>(s.position * 100 / s.total, 0, 100);
    return QStringLiteral("%1%").arg(p, 4);
}

} // namespace

QString SpeedText(const ProgressSample& sample)
{
    const double speed = Speed(sample);
    if (speed <= 0) return {};
    // One decimal is shown below 10x and none above, so 12.34 gives "12x".
    return QString::number(speed, 'f', speed < 10 ? 1 : 0) + QLatin1Char('x');
}

QString TimeLeftText(const ProgressSample& sample)
{
    const double speed = Speed(sample);
    if (speed <= 0 || sample.total <= 0 || sample.position >= sample.total) return {};
    const double left = std::max(0.0, double(sample.total - sample.position) / 1e6 / speed);
    // 30 s of source left at 1.5x gives 20 s. The cap keeps the seconds within int32_t.
    return FormatClock(int32_t(std::min(left, 8.0e8))) + QStringLiteral(" left");
}

QString SizeText(int64_t bytes)
{
    const double b = double(std::max<int64_t>(0, bytes));
    // The cut at 999.5 kB stops rounding from showing "1000 kB": 999,500 bytes give "1.0 MB"
    // instead.
    if (b < 999.5e3) return QStringLiteral("%1 kB").arg(std::llround(b / 1e3));
    if (b < 1e9) return QStringLiteral("%1 MB").arg(b / 1e6, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(b / 1e9, 0, 'f', 1);
}

QString ElideMiddle(const QString& text, int width)
{
    if (width <= 0) return {};
    if (text.size() <= width) return text;
    if (width <= 2) return text.right(width);
    // A 20-character name at width 16 keeps its first 7 characters, then "..", then its last 7.
    const int head = (width - 2) / 2, tail = width - 2 - head;
    return text.left(head) + QStringLiteral("..") + text.right(tail);
}

QString TerminalProgressLine(const QString& label, const ProgressSample& sample, int width)
{
    QStringList parts{Percent(sample)};
    for (const QString& part : {SpeedText(sample), TimeLeftText(sample), SizeText(sample.bytes)})
        if (!part.isEmpty()) parts << part;
    // A line that wraps cannot be redrawn in place: on a narrow terminal the
    // size goes first, then the time left, then the speed; the name is
    // shortened to what remains.
    constexpr int kNameRoom = 12;
    // At width 40, "  37%  2.4x  0:12 left  1.2 MB" with its leading two spaces is 32 characters,
    // and 32 plus 12 is 44. The size is dropped, which leaves a 24-character tail and 16 columns
    // for the name. The percent comes first, so it is never dropped.
    const auto figures = [&parts] { return QStringLiteral("  ") + parts.join(QStringLiteral("  ")); };
    while (parts.size() > 1 && figures().size() + kNameRoom > width) parts.removeLast();
    const QString tail = figures();
    const int room = std::max(0, width - int(tail.size()));
    // This last cut covers a width too narrow even for the percent alone.
    return (ElideMiddle(label, room) + tail).left(std::max(0, width));
}

QString PlainStartLine(const QString& label, const QString& destination)
{
    return label + QStringLiteral(": converting to ") + destination;
}

QString PlainEndLine(const QString& label, TaskOutcome outcome, const ProgressSample& sample)
{
    const QString seconds = QString::number(sample.elapsed, 'f', 1);
    if (outcome == TaskOutcome::Failed) return label + QStringLiteral(": failed after %1 s").arg(seconds);
    if (outcome == TaskOutcome::Stopped) return label + QStringLiteral(": stopped after %1 s").arg(seconds);
    QString line = label + QStringLiteral(": done in %1 s").arg(seconds);
    const QString speed = SpeedText(sample);
    if (!speed.isEmpty()) line += QStringLiteral(" (%1)").arg(speed);
    return line + QStringLiteral(", ") + SizeText(sample.bytes);
}

QString ProgressLabel(int taskIndex, int taskCount, const QString& source)
{
    // taskIndex counts from 0, so the first of five files shows "[1/5]".
    return QStringLiteral("[%1/%2] %3").arg(taskIndex + 1).arg(taskCount).arg(source);
}
