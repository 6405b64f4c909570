/*
 * Carries out folder opening, web page opening and power-off. Each goes through a replaceable
 * function held in a function-local static and set by the Set functions below; an empty function
 * means the real action. Opening a folder tries, in order, the answering opener, the plain opener,
 * xdg-open run as a child QProcess when a Qt application object exists, and finally
 * QDesktopServices. Failures go to the notOpened callback, either at once or later from the event
 * loop once xdg-open ends.
 */
#include "platform/ShellActions.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

std::function<void(const QString&)>& FolderOpener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}

std::function<bool(const QString&)>& AnsweringFolderOpener()
{
    static std::function<bool(const QString&)> opener;
    return opener;
}

QString NotOpenedText(const QString& folder, const QString& reason)
{
    return QStringLiteral("Could not open %1 in a file manager (%2).").arg(folder, reason);
}

// xdg-open says by its exit code whether a program took the folder; the
// desktop services only whether xdg-open could be started.
void OpenWithXdgOpen(const QString& program, const QString& folder, FolderNotOpened notOpened)
{
    // Parented to the application object, so a process that never signals is still freed along
    // with it. Otherwise each ending path below deletes it later.
    auto* process = new QProcess(QCoreApplication::instance());
    // The file manager it starts may outlive this program: it gets no pipes of ours.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // A crash or a nonzero exit code counts as not opened. deleteLater defers the deletion until
    // control is back in the event loop, because this runs inside the process's own signal.
    QObject::connect(process, &QProcess::finished, process,
                     [process, folder, notOpened](int exitCode, QProcess::ExitStatus status) {
                         if (notOpened && (status != QProcess::NormalExit || exitCode != 0))
                             notOpened(NotOpenedText(
                                 folder, QStringLiteral("xdg-open ended with code %1").arg(exitCode)));
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, folder, notOpened](QProcess::ProcessError error) {
        // Other errors, such as a crash, are followed by finished, which reports and deletes the
        // process. Handling them here as well would report twice.
        if (error != QProcess::FailedToStart) return;
        if (notOpened) notOpened(NotOpenedText(folder, QStringLiteral("xdg-open could not be started")));
        process->deleteLater();
    });
    process->start(program, {folder});
}

std::function<void(const QString&)>& WebPageOpener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}

std::function<void()>& ShutdownAction()
{
    static std::function<void()> action;
    return action;
}

void PowerOffThroughLogind()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false; // not interactive: no authentication prompt
    // NoBlock sends the call without waiting for a reply, so a refused power-off goes unnoticed
    // here.
    QDBusConnection::systemBus().call(call, QDBus::NoBlock);
}

} // namespace

void OpenFolderInFileManager(const QString& folder, FolderNotOpened notOpened)
{
    // The answering opener comes first. When it is set, nothing else is tried, even if it reports
    // failure.
    if (AnsweringFolderOpener()) {
        if (!AnsweringFolderOpener()(folder) && notOpened)
            notOpened(NotOpenedText(folder, QStringLiteral("no file manager answered")));
        return;
    }
    if (FolderOpener()) return FolderOpener()(folder);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // xdg-open is used only when an application object exists, because the process is parented to
    // it and its signals need the event loop.
    if (!xdgOpen.isEmpty() && QCoreApplication::instance()) return OpenWithXdgOpen(xdgOpen, folder, std::move(notOpened));
    // Last resort: a false result from the desktop services is reported at once.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)) && notOpened)
        notOpened(NotOpenedText(folder, QStringLiteral("no file manager answered")));
}

void OpenWebPage(const QString& url)
{
    if (WebPageOpener()) return WebPageOpener()(url);
    QDesktopServices::openUrl(QUrl(url));
}

void ShutDownComputer()
{
    // A set action replaces the real one entirely, so the VARNEL_TESTING check below is skipped
    // too.
    if (ShutdownAction()) return ShutdownAction()();
    // Test runs set VARNEL_TESTING: whatever goes wrong there, the machine stays on.
    if (!qEnvironmentVariableIsEmpty("VARNEL_TESTING")) return;
    PowerOffThroughLogind();
}

void SetFolderOpener(std::function<void(const QString&)> opener) { FolderOpener() = std::move(opener); }
void SetAnsweringFolderOpener(std::function<bool(const QString&)> opener)
{
    AnsweringFolderOpener() = std::move(opener);
}
void SetWebPageOpener(std::function<void(const QString&)> opener) { WebPageOpener() = std::move(opener); }
void SetShutdownAction(std::function<void()> action) { ShutdownAction() = std::move(action); }
