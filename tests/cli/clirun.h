#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// Running the real lorvanik-cli in a child process.
namespace CliRun {

struct Result {
    int exitCode = -1; // -1: ended by a signal
    QByteArray out;
    QByteArray err;
};

// Runs lorvanik-cli with a private home folder, so that no preference file
// of the user is read. `inChild` runs in the child just before the program
// starts (limits, signal dispositions).
inline Result Run(const QStringList& arguments, const QString& home, const std::function<void()>& inChild = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    p.setProcessEnvironment(env);
    if (inChild)
        p.setChildProcessModifier(inChild);
    p.start(QStringLiteral(LORVANIK_CLI_BINARY), arguments);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    Result r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace CliRun
