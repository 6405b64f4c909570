/*
 * Turns exceptions that escape event handling into message boxes. The application object's notify
 * catches them, and the display helpers add a full stop and choose the icon: a warning for engine
 * errors, an error for the rest.
 */
#include "shell/AppException.h"

#include "media/FFmpegException.h"
#include "platform/Dialogs.h"

QString ExceptionDisplayText(const QString& message)
{
    QString text = message;
    // A text ending in a letter or digit, as in "Disk full", gets a full stop. One ending in '.',
    // '!' or ')' is left as it is, because those characters sort at or below '.'.
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    return text;
}

void ShowAppException(const QString& message, bool isEngineError)
{
    AppDialogs().Message(nullptr, ExceptionDisplayText(message), QApplication::applicationDisplayName(),
                         isEngineError ? MessageIcon::Warning : MessageIcon::Error);
}

void ShowAppException(const std::exception& error)
{
    // Access violations are dropped without any message.
    if (dynamic_cast<const EAccessViolation*>(&error)) return;
    ShowAppException(QString::fromUtf8(error.what()), dynamic_cast<const FFmpegException*>(&error) != nullptr);
}

VarnelApplication::VarnelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Lets the desktop match the windows to the installed entry and its icon.
    setDesktopFileName(QStringLiteral(VARNEL_APP_ID));
}

bool VarnelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowAppException(error);
    } catch (...) {
        ShowAppException(QStringLiteral("Unknown error"), false);
    }
    // Reached only after a caught exception; false reports the event as not handled.
    return false;
}
