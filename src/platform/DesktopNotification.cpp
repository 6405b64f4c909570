/*
 * Sends one org.freedesktop.Notifications Notify call over the session bus and reports only
 * whether the message could be queued on the bus, never whether a notice actually appeared.
 */
#include "platform/DesktopNotification.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

bool NotifyDesktop(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Notify's arguments in order: application name, id 0 so a new notice is made instead of one
    // being replaced, icon name, summary, body, no actions, no hints, and timeout -1, which leaves
    // the duration to the server.
    call << QCoreApplication::applicationName() << uint(0) << QStringLiteral("varnel") << summary << body
         << QStringList() << QVariantMap() << int(-1);
    // No reply is awaited: a desktop without a notification service simply
    // lets the message go unanswered.
    call.setAutoStartService(false);
    return bus.send(call);
}
