/*
 * Turns the three signals into event-loop calls through a byte written to one end of a socket
 * pair. A QSocketNotifier on the other end wakes SignalReceived, which reads the byte and emits
 * EndRequested. The pair and the previous handlers live at file level, so CatchSignals sets things
 * up only once, and only a watcher that called WatchSignals restores the handlers and closes the
 * pair on destruction.
 */
#include "gui/shell/signalwatcher.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalFds[2] = { -1, -1 };
constexpr int HandledSignals[] = { SIGTERM, SIGINT, SIGHUP };
struct sigaction PreviousActions[std::size(HandledSignals)];

void OnSignal(int)
{
    // Only write() is called here, which a signal handler may call; a failed write is ignored.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(SignalFds[0], &byte, 1);
}

} // namespace

bool SignalWatcher::CatchSignals()
{
    if (SignalFds[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalFds) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls cut short by these signals start again instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(HandledSignals); ++i)
        ::sigaction(HandledSignals[i], &action, &PreviousActions[i]);
    return true;
}

SignalWatcher::SignalWatcher(QObject* parent)
    : QObject(parent)
{
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { emit SessionEnding(); });
    }
}

bool SignalWatcher::WatchSignals()
{
    if (notifier_)
        return true;
    if (!CatchSignals())
        return false;
    // A signal caught before the event loop runs waits on the socket.
    notifier_ = std::make_unique<QSocketNotifier>(SignalFds[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SignalWatcher::SignalReceived);
    return true;
}

SignalWatcher::~SignalWatcher()
{
    // A watcher that never called WatchSignals leaves the handlers and the socket pair in place.
    if (!notifier_)
        return;
    for (size_t i = 0; i < std::size(HandledSignals); ++i)
        ::sigaction(HandledSignals[i], &PreviousActions[i], nullptr);
    notifier_.reset();
    ::close(SignalFds[0]);
    ::close(SignalFds[1]);
    SignalFds[0] = SignalFds[1] = -1;
}

void SignalWatcher::SignalReceived()
{
    char byte;
    // One byte is read for each activation. Several signals leave several bytes, and the notifier
    // fires again for each one left, giving one EndRequested per signal.
    [[maybe_unused]] const ssize_t got = ::read(SignalFds[1], &byte, 1);
    emit EndRequested();
}
