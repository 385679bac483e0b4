#include "support/httptestserver.h"
#include "support/shellfixture.h"

#include "core/prefs/settings.h"
#include "core/update/bwupdate.h"
#include "gui/prefs/pnlpreferences.h"
#include "gui/shell/app.h"
#include "gui/shell/wndmatrix.h"
#include "gui/update/wndupdateshow.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Set in the program this test starts: the folder it lives in, and the
// address of the download.
constexpr char ProgramFolder[] = "LORVANIK_TEST_DISPLAY_FOLDER";
constexpr char DownloadAddress[] = "LORVANIK_TEST_DISPLAY_DOWNLOAD";

const QByteArray Payload = QByteArray("0123456789abcdef").repeated(64 * 1024);

// Every lorvanik-download-* folder in `folder`.
QStringList Downloads(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("lorvanik-download-*") }, QDir::Dirs | QDir::Hidden);
}

// The program's side: the application on the X server it was given, a
// preference changed in the preferences panel, a download half done; then
// it waits for the server to go away, which ends it.
void RunOnTheDisplay()
{
    const QString folder = qEnvironmentVariable(ProgramFolder);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    qputenv("HOME", QFile::encodeName(folder + QStringLiteral("/home")));
    qputenv("TMPDIR", QFile::encodeName(folder + QStringLiteral("/tmp")));
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Settings_Reset();
    App app;
    app.Event_Open();
    ASSERT_NE(app.MainWindow(), nullptr);
    app.MainWindow()->Preferences->Edf_00_ProxyURL->setText(QStringLiteral("proxy.example"));

    const QByteArray download = qgetenv(DownloadAddress);
    const bwUpdate::Descriptor descriptor
        = bwUpdate::ReadDescriptor("[MAC]\nVersionHuman=1.1\nBuildSerial=49265\nReleaseNotes=" + download
            + "\nDownloadURL=" + download + "\nDownloadName=Lorvanik.zip\n");
    WndUpdateShow* show = WndUpdateShow::Instance(descriptor, bwUpdate::Route());
    show->show();
    show->BtnDownload->click();
    // Progress is told at most every tenth of a second; the file says at once.
    const QString temp = folder + QStringLiteral("/tmp");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList parts = Downloads(temp);
            return parts.size() == 1 && QFileInfo(temp + u'/' + parts[0] + QStringLiteral("/Lorvanik.zip")).size() > 0;
        },
        20000))
        << show->SttDownload->text().toStdString();
    std::fputs("downloading\n", stdout);
    std::fflush(stdout);
    // Qt ends the program when the X server goes; the event loop coming back
    // is a failure. The test that started this program bounds the wait.
    QEventLoop().exec();
    ADD_FAILURE() << "the program went on without its display";
}

// When the connection to the X server is lost, Qt ends the program at once;
// it still ends as a quit does: no partial download stays behind and the
// preferences changed are written.
TEST(LostDisplay, EndsWithoutPartialDownloadAndWithThePreferencesWritten)
{
    if (qEnvironmentVariableIsSet(ProgramFolder)) {
        RunOnTheDisplay();
        return;
    }
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to lose";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : { "config", "home", "tmp", "scratch" })
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(sub)));

    // A private X server; it writes its display number once it listens.
    QProcess server;
    server.start(xvfb,
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24") });
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray display;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            display += server.readAllStandardOutput();
            return display.endsWith('\n') || server.state() == QProcess::NotRunning;
        },
        20000));
    display = display.trimmed();
    ASSERT_FALSE(display.isEmpty()) << server.readAllStandardError().toStdString();

    // The download never ends: half of it is sent, then nothing more.
    HttpTestServer web;
    ASSERT_TRUE(web.Listen());
    HttpTestServer::Response half;
    half.body = Payload;
    half.stallAfterBytes = int(Payload.size() / 2);
    web.Route("/get/Lorvanik.zip", half);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(ProgramFolder), dir.path());
    env.insert(QString::fromLatin1(DownloadAddress), web.BaseUrl().toString() + QStringLiteral("/get/Lorvanik.zip"));
    // The test program's own temporary home goes into the test's folder.
    env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("scratch")));
    // Qt's exit leaves the application object in place: that is no leak to report.
    env.insert(
        QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    program.setProcessEnvironment(env);
    const QString filter
        = QStringLiteral("--gtest_filter=LostDisplay.EndsWithoutPartialDownloadAndWithThePreferencesWritten");
    program.start(QCoreApplication::applicationFilePath(), { filter });
    ASSERT_TRUE(program.waitForStarted(10000));

    QByteArray said;
    const bool downloading = QTest::qWaitFor(
        [&] {
            said += program.readAllStandardOutput();
            return said.contains("downloading\n") || program.state() == QProcess::NotRunning;
        },
        60000);
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    EXPECT_TRUE(downloading && said.contains("downloading\n"))
        << said.toStdString() << program.readAllStandardError().toStdString();
    EXPECT_EQ(Downloads(temp).size(), 1) << "no download under way";

    // The X server goes away under the program.
    server.kill();
    server.waitForFinished(10000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 30000));
    const QByteArray err = program.readAllStandardError();
    EXPECT_TRUE(err.contains("X11 connection broke")) << err.toStdString();

    EXPECT_EQ(Downloads(temp), QStringList());
    const QByteArray prefs = TestSupport::ReadAll(dir.filePath(QStringLiteral("config/Lorvanik.pref")));
    EXPECT_TRUE(prefs.contains("\nProxyURL: proxy.example\n")) << prefs.toStdString();
}

} // namespace
