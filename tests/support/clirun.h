#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Running the real lorvanik-cli in a child process, with a private home
// folder so that no preference file of the machine is read.
namespace CliRun {

struct Result {
    bool exited = false; // false: ended by a signal, or never ran
    int exitCode = -1; // the exit status when it exited, else -1
    QByteArray out;
    QByteArray err;
};

// How the child is started beyond its arguments.
struct Launch {
    std::function<void()> inChild; // runs in the child just before the program
    QString standardOutput; // a file as the child's standard output instead of a pipe
    // Variables set in the child's environment (an empty value removes one),
    // after the private ones.
    QList<QPair<QString, QString>> environment;
};

// The system's environment with the home and XDG folders in `home`, so that
// no preference file of the machine is read.
inline QProcessEnvironment PrivateEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    // LANGUAGE comes first: without it the program speaks English.
    env.remove(QStringLiteral("LANGUAGE"));
    return env;
}

inline Result Run(const QStringList& arguments, const QString& home, const Launch& launch = {})
{
    QProcess p;
    QProcessEnvironment env = PrivateEnvironment(home);
    for (const auto& [name, value] : launch.environment) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    p.setProcessEnvironment(env);
    if (launch.inChild)
        p.setChildProcessModifier(launch.inChild);
    if (!launch.standardOutput.isEmpty())
        p.setStandardOutputFile(launch.standardOutput, QIODevice::Append);
    p.start(QStringLiteral(LORVANIK_CLI_BINARY), arguments);
    p.closeWriteChannel();
    Result r;
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << "lorvanik-cli did not finish: " << p.errorString().toStdString();
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exited = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = r.exited ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Runs lorvanik-cli with its arguments as exactly these bytes, which QProcess
// cannot pass: it takes arguments as text.
inline Result RunRaw(const QList<QByteArray>& arguments, const QString& home)
{
    QList<QByteArray> argStorage { QByteArray(LORVANIK_CLI_BINARY) };
    argStorage += arguments;
    QList<QByteArray> envStorage;
    for (const QString& entry : PrivateEnvironment(home).toStringList())
        envStorage += entry.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : argStorage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& e : envStorage)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Result r;
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return r;
    }
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start lorvanik-cli: " << std::strerror(spawned);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return r;
    }

    // Both are read as they come: neither pipe may fill up while the other is waited for.
    pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    QByteArray* sinks[2] = { &r.out, &r.err };
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, n);
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& f : fds) {
        if (f.fd >= 0)
            ::close(f.fd);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            ADD_FAILURE() << "waitpid: " << std::strerror(errno);
            return r;
        }
    }
    r.exited = WIFEXITED(status);
    r.exitCode = r.exited ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace CliRun
