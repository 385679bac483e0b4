#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A local datagram socket a program started by a test reports to once it has
// started (NOTIFY_SOCKET, as a service manager's): the test waits for that
// instead of for a fixed time.
class ReadySocket {
public:
    // Binds the socket at `path` (a file in the test's own folder).
    explicit ReadySocket(const QString& path)
        : path_(path.toLocal8Bit())
    {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (fd_ < 0 || size_t(path_.size()) >= sizeof(address.sun_path))
            return;
        std::memcpy(address.sun_path, path_.constData(), size_t(path_.size()));
        ::unlink(path_.constData());
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~ReadySocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
        ::unlink(path_.constData());
    }
    ReadySocket(const ReadySocket&) = delete;
    ReadySocket& operator=(const ReadySocket&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The value for NOTIFY_SOCKET.
    QString Name() const { return QString::fromLocal8Bit(path_); }

    // Waits until `process` reports "READY=1"; false when it ends first.
    // The bound of a few minutes only keeps a broken run from hanging.
    bool WaitForReady(QProcess& process)
    {
        for (int turn = 0; turn < 3000 && fd_ >= 0; ++turn) {
            pollfd p { fd_, POLLIN, 0 };
            if (::poll(&p, 1, 100) > 0) {
                char buffer[256];
                const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
                if (n > 0 && QByteArray(buffer, int(n)).split('\n').contains("READY=1"))
                    return true;
            }
            if (process.state() == QProcess::NotRunning || process.waitForFinished(0))
                return false;
        }
        return false;
    }

private:
    QByteArray path_;
    int fd_ = -1;
};
