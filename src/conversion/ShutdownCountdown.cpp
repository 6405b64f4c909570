/*
 * Counts down on a QTimer, emitting ticked with each new count and reachedZero when the count gets
 * to zero.
 */
#include "conversion/ShutdownCountdown.h"

#include <algorithm>

ShutdownCountdown::ShutdownCountdown(QObject* parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        --left_;
        emit ticked(left_);
        // The timer stops on the tick that reaches zero, so reachedZero comes once per Start.
        if (left_ > 0) return;
        timer_.stop();
        emit reachedZero();
    });
}

void ShutdownCountdown::Start(int seconds, int tickMs)
{
    left_ = std::max(0, seconds);
    emit ticked(left_);
    // Zero or negative seconds emit reachedZero at once, without starting the timer.
    if (left_ == 0) {
        emit reachedZero();
        return;
    }
    timer_.start(tickMs);
}

void ShutdownCountdown::Cancel()
{
    timer_.stop();
    // Cancel emits nothing, so reachedZero never follows it.
    left_ = 0;
}

QString CountdownText(int secondsLeft)
{
    return QStringLiteral("Shutting down the computer in %1 s").arg(secondsLeft);
}
