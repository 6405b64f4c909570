#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Elapsed time, time left and speed of a run of files, some of them
// converting at the same time. Fed with the source length of every task and
// the position each running task has reached; the clock (milliseconds) is
// given so that tests can drive it.
class RunTimes {
public:
    using Clock = std::function<int64_t()>;
    explicit RunTimes(Clock clock = {});

    // Lengths of the run's tasks in microseconds (0 when unknown); starts the run's clock.
    void Start(std::vector<int64_t> taskLengths);
    void TaskStarted(int task);
    // position and length in microseconds; a length > 0 replaces the planned one.
    void TaskProgress(int task, int64_t position, int64_t length);
    void TaskEnded(int task);

    int64_t ElapsedMs() const;
    int64_t TaskElapsedMs(int task) const;
    // Source time converted per second of wall time over the task's life
    // (or the whole run's); empty until there is something to go on.
    std::optional<double> TaskSpeed(int task) const;
    std::optional<double> RunSpeed() const;
    // Milliseconds still to go at the speed so far; empty when unknown.
    std::optional<int64_t> TaskLeftMs(int task) const;
    std::optional<int64_t> RunLeftMs() const;
    // Share of the run's source time done, 0..1.
    double RunFraction() const;

private:
    struct Task {
        int64_t length = 0, position = 0;
        std::optional<int64_t> startedMs, endedMs;
    };
    int64_t Now() const;
    int64_t Done() const;

    Clock clock_;
    int64_t startMs_ = 0;
    std::vector<Task> tasks_;
};

// "1:02:03" or "2:03": a duration in milliseconds for the progress window.
QString DurationText(int64_t ms);
