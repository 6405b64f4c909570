// The main window as the program sets it up, with the files given on the
// command line added through the open dialog and Start pressed at once: a
// process that converts until it is told to stop.
#include "conversion/MainWindowRun.h"
#include "conversion/SessionEnd.h"
#include "effects/MainWindowListFile.h"
#include "platform/ScriptedDialogs.h"
#include "shell/AppException.h"
#include "shell/TfrmMain.h"

#include <QPushButton>

int main(int argc, char** argv)
{
    VarnelApplication app(argc, argv);
    ScriptedDialogs dialogs;
    SetAppDialogs(&dialogs);
    QStringList files = QApplication::arguments().mid(1);

    TfrmMain window;
    auto* run = new MainWindowRun(window, AppDialogs());
    new MainWindowListFile(window);
    auto* sessionEnd = new SessionEnd(window, *run);
    window.show();
    QObject::connect(&window, &TfrmMain::filesAdded, &window, [&window] { window.btnStartLarge->click(); },
                     Qt::QueuedConnection);
    dialogs.ScriptFiles(files);
    window.btnAddClick();
    const int result = sessionEnd->ExitStatus(app.exec());
    SetAppDialogs(nullptr);
    return result;
}
