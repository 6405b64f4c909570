#pragma once

#include <QObject>
#include <QTimer>

// The wait before the computer is shut down after a run: counts down a
// second at a time and acts at zero unless cancelled first.
class ShutdownCountdown : public QObject {
    Q_OBJECT
public:
    explicit ShutdownCountdown(QObject* parent = nullptr);

    // Starts from `seconds`; a tick is a second unless tests shorten it.
    void Start(int seconds, int tickMs = 1000);
    void Cancel();
    bool Running() const { return timer_.isActive(); }
    int SecondsLeft() const { return left_; }

signals:
    void ticked(int secondsLeft);
    void reachedZero();

private:
    QTimer timer_;
    int left_ = 0;
};

// "Shutting down the computer in 30 s".
QString CountdownText(int secondsLeft);
