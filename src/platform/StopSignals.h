#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGINT, SIGTERM, SIGHUP and SIGPIPE into a call on the thread of the
// event loop, so that a run can be stopped as the Stop button stops it: the
// engine removes its temporary file. A second signal of any of them ends the
// process at once, as if nothing had caught it.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal caught, 0 before any.
    int Caught() const { return caught_; }

private:
    void Read();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    int caught_ = 0;
};

// The exit status of a process that stopped because of signal: 128 + signal.
inline int ExitStatusForSignal(int signal) { return 128 + signal; }
