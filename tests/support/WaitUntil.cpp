#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, const char* awaited)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (deadline.hasExpired()) break;
        // Most conditions are set by queued events; the short sleep keeps the
        // loop from spinning while a worker thread has nothing to deliver yet.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    std::fprintf(stderr, "WaitUntil: gave up after %d ms waiting for %s\n", timeoutMs, awaited);
    std::fflush(stderr);
    return false;
}
