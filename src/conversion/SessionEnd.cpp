#include "conversion/SessionEnd.h"

#include "conversion/MainWindowRun.h"
#include "conversion/TfrmProgress.h"
#include "media/TFFmpegVCL.h"
#include "platform/StopSignals.h"
#include "shell/TfrmMain.h"

#include <QCoreApplication>
#include <QPushButton>

SessionEnd::SessionEnd(TfrmMain& window, MainWindowRun& run) : QObject(&window), window_(window), run_(run)
{
    signals_ = new StopSignals(
        [this](int signal) {
            CancelRun();
            // Leaves every event loop, a modal window's too.
            QCoreApplication::exit(ExitStatusForSignal(signal));
        },
        this);
    // A session that ends makes the application quit; the loop has ended by
    // then, but the engine's worker would go on writing until the window is
    // destroyed, after the session may have killed the process.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SessionEnd::CancelRun);
}

int SessionEnd::ExitStatus(int loopResult) const
{
    return signals_->Caught() != 0 ? ExitStatusForSignal(signals_->Caught()) : loopResult;
}

void SessionEnd::CancelRun()
{
    TfrmProgress* progress = run_.ProgressWindow();
    if (progress && progress->isVisible()) progress->btnCancel->click();
    window_.encoder->StopConversion(true);
}
