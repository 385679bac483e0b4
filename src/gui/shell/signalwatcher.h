#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// Tells the program, from its event loop, that it is asked to end: by
// SIGTERM, SIGINT or SIGHUP, or by the session manager before a log-out.
// The signals are turned into a byte on a socket (a signal handler may do
// little else); the watcher reads it there. One watcher at a time.
class SignalWatcher : public QObject {
    Q_OBJECT

public:
    // Catches those signals from now on and keeps them until a watcher hands
    // them to the event loop; false when that is not possible. Called first
    // thing, so that a signal during start-up is not lost.
    static bool CatchSignals();

    // Watches the session from the start.
    explicit SignalWatcher(QObject* parent = nullptr);
    // The signals' former handlers come back with the watcher's end.
    ~SignalWatcher() override;

    // Watches the signals caught as well; false when they cannot be caught.
    bool WatchSignals();
    bool IsWatchingSignals() const { return notifier_ != nullptr; }

signals:
    // A signal asked the program to end.
    void EndRequested();
    // The session is about to end: what the user set should be kept now.
    void SessionEnding();

private:
    void SignalReceived();

    std::unique_ptr<QSocketNotifier> notifier_;
};
