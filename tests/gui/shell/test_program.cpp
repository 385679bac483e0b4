#include "support/shellfixture.h"

#include "core/base/appinfo.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

// The lorvanik executable itself, run as a user would start it.
class Program : public ::testing::Test {
protected:
    QProcess* Launch(const QStringList& arguments)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(LORVANIK_GUI_BINARY), arguments);
        EXPECT_TRUE(process.waitForStarted(10000));
        return &process;
    }

    QTemporaryDir dir;
    QProcess process;
};

TEST_F(Program, StartsWithTheGivenFilesAndEndsCleanlyOnSigterm)
{
    const QString a = dir.filePath(QStringLiteral("A.gpx"));
    const QString b = dir.filePath(QStringLiteral("B.gpx"));
    TestSupport::WriteAll(a, TestSupport::PocketQuery({ { "GC1", "One", "1", "1" } }));
    TestSupport::WriteAll(b, TestSupport::PocketQuery({ { "GC2", "Two", "2", "2" } }));
    Launch({ a, b });
    // Long enough for the start-up; the signal then ends the program as a
    // log-out would.
    EXPECT_FALSE(process.waitForFinished(3000));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray prefs = TestSupport::ReadAll(dir.filePath(QStringLiteral("config/Lorvanik.pref")));
    // Both files were imported without a dialog, the second one last.
    EXPECT_TRUE(prefs.contains("\nInitialFileGPX: B.gpx\n")) << prefs.toStdString();
    EXPECT_TRUE(prefs.startsWith("Version: Lorvanik01\n"));
}

TEST_F(Program, AnswersVersionAndHelpWithoutAWindow)
{
    Launch({ QStringLiteral("--version") });
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().contains(AppInfo::ShortVersion));

    Launch({ QStringLiteral("--help") });
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().contains("FILE"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("config/Lorvanik.pref"))));
}

} // namespace
