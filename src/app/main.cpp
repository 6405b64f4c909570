/*
 * Starts the desktop program: the shell's dialogs become the application's dialogs, a cover window
 * shows while the main window is built, each feature helper is attached to the main window, and
 * SessionEnd turns the event loop's result into the exit status.
 */
#include "conversion/MainWindowRun.h"
#include "conversion/SessionEnd.h"
#include "effects/MainWindowListFile.h"
#include "effects/MainWindowWaterMark.h"
#include "platform/Dialogs.h"
#include "profiles/MainWindowProfiles.h"
#include "shell/AppException.h"
#include "shell/ShellDialogs.h"
#include "shell/TfrmCover.h"
#include "shell/TfrmMain.h"
#include "tools/MainWindowTrimCrop.h"
#include "tools/MainWindowPreview.h"
#include "tools/MainWindowTools.h"
#include "tools/Snapshots.h"

int main(int argc, char** argv)
{
    VarnelApplication app(argc, argv);
    ShellDialogs dialogs;
    SetAppDialogs(&dialogs);

    TfrmCover cover;
    cover.show();
    // Painting and handling events here lets the cover appear before building the main window
    // keeps the loop busy.
    cover.repaint();
    QApplication::processEvents();

    QApplication::setApplicationDisplayName(QStringLiteral("Varnel"));
    TfrmMain mainWindow;
    auto* run = new MainWindowRun(mainWindow, AppDialogs());
    run->SaveSnapshots = [&mainWindow](const QImage& full, const QImage& small) {
        SaveSnapshots(full, small, &mainWindow);
    };
    new MainWindowProfiles(mainWindow);
    new MainWindowPreview(mainWindow);
    new MainWindowTools(mainWindow);
    new MainWindowTrimCrop(mainWindow);
    new MainWindowWaterMark(mainWindow, AppDialogs());
    new MainWindowListFile(mainWindow);
    auto* sessionEnd = new SessionEnd(mainWindow, *run);
    cover.WatchMainWindow(&mainWindow);
    mainWindow.show();
    const int result = sessionEnd->ExitStatus(app.exec());
    // Cleared while the local dialogs object still exists, just before it is destroyed on return.
    SetAppDialogs(nullptr);
    return result;
}
