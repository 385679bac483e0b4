/*
 * Runs the real GUI executable as a child process and checks how it starts and ends. Launch sets
 * up an environment pointing into a temporary directory and starts the process, and each test then
 * waits for the readiness notice or for the exit before it inspects the exit status, stderr and
 * the preference file. The temporary directory, the readiness socket and the process are shared
 * members, and the socket is built from the directory's path.
 */
#include "support/readysocket.h"
#include "support/shellfixture.h"

#include "core/base/appinfo.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>

#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

// The lorvanik executable itself, run as a user would start it.
class Program : public ::testing::Test {
protected:
    // inChild, when given, runs in the child before the program starts, so limits it sets apply
    // only to the program.
    QProcess* Launch(const QStringList& arguments, const std::function<void()>& inChild = {})
    {
        if (inChild)
            process.setChildProcessModifier(inChild);
        auto env = QProcessEnvironment::systemEnvironment();
        // Sends the preference file into the temporary directory, so the tests read
        // dir/config/Lorvanik.pref and the user's own settings stay untouched.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        // The offscreen platform lets the window be created with no display present.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The program sends its readiness notice to this socket, and WaitForReady waits on it.
        env.insert(QStringLiteral("NOTIFY_SOCKET"), ready.Name());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(LORVANIK_GUI_BINARY), arguments);
        // With EXPECT rather than ASSERT, a failed start is recorded and the test still goes on
        // with the process.
        EXPECT_TRUE(process.waitForStarted(10000));
        return &process;
    }

    QTemporaryDir dir;
    // Members are initialized in declaration order, so dir already exists when the socket path is
    // taken from it.
    ReadySocket ready { dir.filePath(QStringLiteral("notify")) };
    QProcess process;
};

TEST_F(Program, StartsWithTheGivenFilesAndEndsCleanlyOnSigterm)
{
    const QString a = dir.filePath(QStringLiteral("A.gpx"));
    const QString b = dir.filePath(QStringLiteral("B.gpx"));
    // Each file gets one distinct entry, so the preferences can show which import came last.
    TestSupport::WriteAll(a, TestSupport::PocketQuery({ { "GC1", "One", "1", "1" } }));
    TestSupport::WriteAll(b, TestSupport::PocketQuery({ { "GC2", "Two", "2", "2" } }));
    Launch({ a, b });
    // Once started, the signal ends the program as a log-out would.
    ASSERT_TRUE(ready.WaitForReady(process)) << process.readAllStandardError().toStdString();
    // On Unix this sends SIGTERM.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray prefs = TestSupport::ReadAll(dir.filePath(QStringLiteral("config/Lorvanik.pref")));
    // Both files were imported without a dialog, the second one last.
    EXPECT_TRUE(prefs.contains("\nInitialFileGPX: B.gpx\n")) << prefs.toStdString();
    // The preference file must begin with its version line.
    EXPECT_TRUE(prefs.startsWith("Version: Lorvanik01\n"));
}

// Under a file size limit the preference file cannot be written at the end:
// the program says so and ends as usual, instead of being killed by the
// limit's signal and leaving a temporary file behind.
TEST_F(Program, FileSizeLimitIsAWriteErrorThatIsReported)
{
    Launch({}, [] {
        // A soft and hard limit of zero makes any write that grows a file fail, which is reported
        // as "File too large", and a hard limit of zero also keeps the program from raising it
        // again.
        const rlimit none { 0, 0 };
        ::setrlimit(RLIMIT_FSIZE, &none);
    });
    ASSERT_TRUE(ready.WaitForReady(process)) << process.readAllStandardError().toStdString();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.contains("lorvanik: Error 03: Can't write the preference file ")) << err.toStdString();
    EXPECT_TRUE(err.contains("(File too large)")) << err.toStdString();
    const QDir config(dir.filePath(QStringLiteral("config")));
    // Hidden and system entries are listed too, so a leftover temporary file would also make this
    // fail.
    EXPECT_TRUE(config.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        << config.entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
}

TEST_F(Program, AnswersVersionAndHelpWithoutAWindow)
{
    Launch({ QStringLiteral("--version") });
    // The program exits on its own here, so the readiness notice is not awaited.
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().contains(AppInfo::ShortVersion));

    // Reusing the same QProcess is possible because the first run has already finished.
    Launch({ QStringLiteral("--help") });
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().contains("FILE"));
    // Neither option may write preferences.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("config/Lorvanik.pref"))));
}

} // namespace
