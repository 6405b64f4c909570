/*
 * Tracks each task's source length and position against a millisecond clock, and derives speeds,
 * times left and a run fraction from them. Start resets all tasks and must come first; Task* calls
 * with an index outside the planned tasks are ignored. Speed is source time over wall time, and
 * time left is the remaining source time divided by that speed, so both stay empty until enough
 * time and source have passed.
 */
#include "conversion/RunTimes.h"

#include <QElapsedTimer>

#include <memory>

#include <algorithm>
#include <cmath>

namespace {

// Below this much wall time or source a speed says more about start-up than about the file.
constexpr int64_t kMinimumWallMs = 500;
// With these limits, a task measured after 400 ms of wall time, or after 50 ms of source, has no
// speed yet.
constexpr int64_t kMinimumSourceUs = 100000;

std::optional<double> Speed(int64_t sourceUs, int64_t wallMs)
{
    if (wallMs < kMinimumWallMs || sourceUs < kMinimumSourceUs) return std::nullopt;
    // Source microseconds become milliseconds and are divided by wall milliseconds: 10 s of source
    // in 5 s gives 10000 / 5000 = 2.0.
    return double(sourceUs) / 1000.0 / double(wallMs);
}

std::optional<int64_t> Left(int64_t remainingUs, std::optional<double> speed)
{
    if (!speed || *speed <= 0) return std::nullopt;
    // For example, 6 s of source left at speed 2.0 gives 6000 / 2 = 3000 ms; a negative remainder
    // counts as zero.
    return int64_t(std::llround(double(std::max<int64_t>(0, remainingUs)) / 1000.0 / *speed));
}

} // namespace

RunTimes::RunTimes(Clock clock) : clock_(std::move(clock))
{
    // With no clock given, a QElapsedTimer started here supplies milliseconds since construction;
    // the lambda shares ownership of it, so the timer lives as long as the clock.
    if (clock_) return;
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    clock_ = [timer] { return timer->elapsed(); };
}

int64_t RunTimes::Now() const { return clock_(); }

void RunTimes::Start(std::vector<int64_t> taskLengths)
{
    tasks_.clear();
    // Unknown or negative lengths become 0; startedMs and endedMs stay empty until the task
    // reports.
    for (int64_t length : taskLengths) tasks_.push_back({std::max<int64_t>(0, length), 0, {}, {}});
    startMs_ = Now();
}

void RunTimes::TaskStarted(int task)
{
    if (task < 0 || task >= int(tasks_.size())) return;
    tasks_[size_t(task)].startedMs = Now();
}

void RunTimes::TaskProgress(int task, int64_t position, int64_t length)
{
    if (task < 0 || task >= int(tasks_.size())) return;
    Task& t = tasks_[size_t(task)];
    // Progress that arrives without a TaskStarted still starts the task's own clock.
    if (!t.startedMs) t.startedMs = Now();
    if (length > 0) t.length = length;
    // When the length is known, the position is kept within 0..length.
    t.position = std::clamp<int64_t>(position, 0, t.length > 0 ? t.length : position);
}

void RunTimes::TaskEnded(int task)
{
    if (task < 0 || task >= int(tasks_.size())) return;
    Task& t = tasks_[size_t(task)];
    if (!t.startedMs) t.startedMs = Now();
    t.endedMs = Now();
    // A failed or shortened file is done as far as the run's time is concerned.
    t.position = t.length;
}

int64_t RunTimes::ElapsedMs() const { return Now() - startMs_; }

int64_t RunTimes::TaskElapsedMs(int task) const
{
    if (task < 0 || task >= int(tasks_.size()) || !tasks_[size_t(task)].startedMs) return 0;
    const Task& t = tasks_[size_t(task)];
    // A running task is measured up to now; an ended one stops at endedMs.
    return t.endedMs.value_or(Now()) - *t.startedMs;
}

std::optional<double> RunTimes::TaskSpeed(int task) const
{
    if (task < 0 || task >= int(tasks_.size())) return std::nullopt;
    return Speed(tasks_[size_t(task)].position, TaskElapsedMs(task));
}

int64_t RunTimes::Done() const
{
    int64_t done = 0;
    // Ended tasks count at their full length, because TaskEnded sets position to length.
    for (const Task& t : tasks_) done += t.position;
    return done;
}

std::optional<double> RunTimes::RunSpeed() const { return Speed(Done(), ElapsedMs()); }

std::optional<int64_t> RunTimes::TaskLeftMs(int task) const
{
    if (task < 0 || task >= int(tasks_.size()) || tasks_[size_t(task)].length <= 0) return std::nullopt;
    const Task& t = tasks_[size_t(task)];
    return Left(t.length - t.position, TaskSpeed(task));
}

std::optional<int64_t> RunTimes::RunLeftMs() const
{
    int64_t total = 0;
    for (const Task& t : tasks_) {
        // A single unfinished task of unknown length makes the run's time left unknown; ended
        // tasks of length 0 add nothing.
        if (t.length <= 0 && !t.endedMs) return std::nullopt;
        total += t.length;
    }
    return Left(total - Done(), RunSpeed());
}

double RunTimes::RunFraction() const
{
    int64_t total = 0;
    for (const Task& t : tasks_) total += t.length;
    // The fraction is taken over the lengths known so far, and is 0 when none is known.
    return total > 0 ? std::clamp(double(Done()) / double(total), 0.0, 1.0) : 0.0;
}

QString DurationText(int64_t ms)
{
    // Rounds to the nearest second: 1499 ms gives 1 s and 1500 ms gives 2 s; negative input gives
    // 0.
    const int64_t seconds = std::max<int64_t>(0, (ms + 500) / 1000);
    const int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    // 3723000 ms gives "1:02:03"; below an hour the minutes are not padded, so 123000 ms gives
    // "2:03".
    if (h > 0) return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}
