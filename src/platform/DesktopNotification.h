#pragma once

#include <QString>

// Shows a passing notice on the desktop (org.freedesktop.Notifications over
// the session bus). Never waits for an answer; where no session bus is
// reachable nothing happens. True when the notice was handed to the bus.
bool NotifyDesktop(const QString& summary, const QString& body);
