#include "conversion/MainWindowRun.h"
#include "conversion/SessionEnd.h"
#include "effects/MainWindowApplyEdits.h"
#include "effects/MainWindowListFile.h"
#include "effects/MainWindowWaterMark.h"
#include "platform/Dialogs.h"
#include "platform/SystemFolders.h"
#include "platform/UserAndVersion.h"
#include "profiles/MainWindowProfiles.h"
#include "shell/AppException.h"
#include "shell/ShellDialogs.h"
#include "shell/SingleInstance.h"
#include "shell/StartupArguments.h"
#include "shell/TfrmCover.h"
#include "shell/TfrmMain.h"
#include "tools/MainWindowTrimCrop.h"
#include "tools/MainWindowPreview.h"
#include "tools/MainWindowTools.h"
#include "tools/Snapshots.h"

#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char** argv)
{
    VarnelApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(VersionFromResource().trimmed());
    QCommandLineParser parser;
    SetUpStartupParser(parser);
    parser.process(app);
    QStringList missing;
    const QStringList startFiles = StartupFiles(parser, &missing);
    for (const QString& name : missing)
        std::fprintf(stderr, "varnel: %s: no such file or folder\n", qUtf8Printable(name));

    // A window of this user and configuration is running: it takes the files.
    const QString instanceName = SingleInstance::ServerName(SpecialFolderPath(kCsidlCommonAppData));
    if (SingleInstance::HandOver(instanceName, startFiles)) return 0;
    SingleInstance instance;
    if (!instance.Listen(instanceName))
        std::fprintf(stderr, "varnel: a second start will open another window: %s\n",
                     qUtf8Printable(instance.ErrorString()));

    ShellDialogs dialogs;
    SetAppDialogs(&dialogs);

    TfrmCover cover;
    cover.show();
    cover.repaint();
    QApplication::processEvents();

    QApplication::setApplicationDisplayName(QStringLiteral("Varnel"));
    TfrmMain mainWindow;
    auto* run = new MainWindowRun(mainWindow, AppDialogs());
    run->SaveSnapshots = [&mainWindow](const QImage& full, const QImage& small) {
        SaveSnapshots(full, small, &mainWindow, [&mainWindow](const QString& text) { mainWindow.ShowStatus(text); });
    };
    new MainWindowProfiles(mainWindow);
    new MainWindowPreview(mainWindow);
    new MainWindowTools(mainWindow);
    new MainWindowTrimCrop(mainWindow);
    new MainWindowWaterMark(mainWindow, AppDialogs());
    new MainWindowApplyEdits(mainWindow, AppDialogs());
    new MainWindowListFile(mainWindow);
    auto* sessionEnd = new SessionEnd(mainWindow, *run);
    cover.WatchMainWindow(&mainWindow);
    mainWindow.show();
    QObject::connect(&instance, &SingleInstance::filesReceived, &mainWindow, [&mainWindow](const QStringList& files) {
        mainWindow.AddFiles(files);
        if (mainWindow.isMinimized()) mainWindow.showNormal();
        mainWindow.raise();
        mainWindow.activateWindow();
    });
    mainWindow.AddFiles(startFiles);
    const int result = sessionEnd->ExitStatus(app.exec());
    SetAppDialogs(nullptr);
    return result;
}
