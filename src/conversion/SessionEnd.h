#pragma once

#include <QObject>

class MainWindowRun;
class StopSignals;
class TfrmMain;

// The end of the program that the user did not ask for in the window: the
// desktop session ending (the application quits) or a stop signal (SIGTERM,
// SIGHUP, SIGINT, SIGPIPE). A conversion that runs then is cancelled as the
// progress window's Cancel button cancels it, so the engine removes its
// unfinished file; the file list is written back as the window goes.
class SessionEnd : public QObject {
public:
    SessionEnd(TfrmMain& window, MainWindowRun& run);

    // What main returns: 128 + the signal that ended the program, or the
    // event loop's own result.
    int ExitStatus(int loopResult) const;
    // Cancels the running conversion, if any, and waits until it is stopped.
    void CancelRun();

private:
    TfrmMain& window_;
    MainWindowRun& run_;
    StopSignals* signals_;
};
