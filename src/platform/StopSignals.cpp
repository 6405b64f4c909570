#include "platform/StopSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// SIGPIPE: the reader of the results has gone (`varnel-cli --json ... | head`);
// the conversion that runs meanwhile must not be cut off with its file.
constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};
// Written by the handler, read by the event loop: the only safe way out of a
// signal handler into Qt.
int pipeFds[2] = {-1, -1};
// Signals ignored when the program started (nohup, a background job of a
// shell without job control) stay ignored.
std::array<bool, kSignals.size()> caught{};

void Release()
{
    for (size_t i = 0; i < kSignals.size(); ++i)
        if (caught[i]) std::signal(kSignals[i], SIG_DFL);
}

void Handler(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    // The next one is not caught: a user who presses Ctrl+C twice means it.
    Release();
    errno = saved;
}

} // namespace

StopSignals::StopSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::Read);
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction before {};
        sigaction(kSignals[i], nullptr, &before);
        caught[i] = before.sa_handler != SIG_IGN;
        if (caught[i]) sigaction(kSignals[i], &action, nullptr);
    }
}

StopSignals::~StopSignals()
{
    if (!notifier_) return;
    Release();
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void StopSignals::Read()
{
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) {
        if (caught_ != 0) continue;
        caught_ = byte;
        if (onSignal_) onSignal_(caught_);
    }
}
