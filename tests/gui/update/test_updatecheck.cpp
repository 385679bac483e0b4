/*
 * Runs the update check end to end. The preferences' "Check now" button or the start-up timer
 * opens a WndUpdateCheck, which after its start timer asks UpdateChecker to fetch a descriptor
 * from the local HttpTestServer, either directly or through a second server in proxy mode. The
 * outcome reaches the application object, which records the day in UpdateLastCheck on an answer
 * and opens WndUpdateShow for a newer build; the check window shows the result and closes itself
 * through its close timer. The clock is frozen so dates are fixed, and timers are stopped and
 * their slots called directly instead of waited for.
 */
#include "support/httptestserver.h"
#include "support/shellfixture.h"

#include "core/base/appinfo.h"
#include "core/base/clock.h"
#include "core/prefs/settings.h"
#include "core/update/bwupdate.h"
#include "gui/prefs/pnlpreferences.h"
#include "gui/shell/mnumain.h"
#include "gui/shell/wndmatrix.h"
#include "gui/update/httpfetch.h"
#include "gui/update/updatechecker.h"
#include "gui/update/wndupdatecheck.h"
#include "gui/update/wndupdateshow.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace ShellTest;

namespace {

// The path the checker asks for on the update server, and the route key the tests set for it.
const QByteArray DescriptorPath = "/autoupdate/Lorvanik.upd";
// A build serial one higher than Same, plus a release-notes address; the tests treat it as a newer
// build.
const QByteArray Newer = "[MAC]\nVersionHuman=1.1\nBuildSerial=49265\nReleaseNotes=http://update.invalid/notes\n";
// The descriptor the tests treat as no newer build.
const QByteArray Same = "[MAC]\nVersionHuman=1.0\nBuildSerial=49264\n";

HttpTestServer::Response Answer(int status, const QByteArray& body)
{
    HttpTestServer::Response r;
    r.status = status;
    r.body = body;
    return r;
}

// The day the tests run on, whatever the clock says.
const QDate FrozenDay(2024, 6, 15);

// The same format in which UpdateLastCheck is stored and compared.
QString Day(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TodayText()
{
    return Day(FrozenDay);
}

class UpdateCheck : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(server.Listen());
        // Tests may change updateServer before calling Start, as the failure cases and the proxy
        // tests do; Start hands it to the checker.
        updateServer = server.BaseUrl();
        // Mid-morning, so that nothing depends on the hour the tests run.
        FreezeNow(QDateTime(FrozenDay, QTime(10, 0)));
    }

    // The start-up, with the checks asking `updateServer`.
    void Start()
    {
        ShellFixture::Start();
        // Set after the shell has started, so it replaces whatever server the start-up set.
        app->Updater->SetServer(updateServer);
    }

    void SetPrefs(const QList<QByteArray>& entries)
    {
        // A prefs file with its header and one entry per line; it takes effect only when written
        // before Start.
        QByteArray text = "Version: Lorvanik01\n[PREFERENCES]\n";
        for (const QByteArray& e : entries)
            text += e + '\n';
        Write(QStringLiteral("config/Lorvanik.pref"), text);
    }

    // Presses "Check now" and waits for the outcome; the check window is
    // then about to close itself.
    WndUpdateCheck* CheckNow()
    {
        Main()->Preferences->BtnCheckUpdate->click();
        return Outcome();
    }

    // Waits for the outcome of the running check.
    WndUpdateCheck* Outcome()
    {
        // QPointer turns null if the window deletes itself, so the wait below ends instead of
        // touching a deleted window.
        QPointer<WndUpdateCheck> window = WndUpdateCheck::Existing();
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        // An active close timer is the sign that the outcome has been shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window || window->TmrClose->isActive(); }, 15000));
        EXPECT_TRUE(window && window->TmrClose->isActive()) << "no outcome";
        return window;
    }

    // The close timer's turn, without waiting two seconds.
    void CloseCheckWindow(WndUpdateCheck* window)
    {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->TmrClose->interval(), 2000);
        EXPECT_TRUE(window->TmrClose->isSingleShot());
        window->TmrClose->stop();
        window->TmrClose_Action();
        // Runs the window's deferred deletion now, so Existing() is null at once.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(WndUpdateCheck::Existing(), nullptr);
        // Closing the check window enables "Check now" again.
        EXPECT_TRUE(Main()->Preferences->BtnCheckUpdate->isEnabled());
    }

    HttpTestServer server;
    QUrl updateServer;
};

TEST_F(UpdateCheck, SheetStartsItsRequestAfterATenthOfASecond)
{
    server.Route(DescriptorPath, Answer(200, Same));
    Start();
    Main()->Preferences->BtnCheckUpdate->click();
    // Disabled at once, so a second click cannot start another check.
    EXPECT_FALSE(Main()->Preferences->BtnCheckUpdate->isEnabled());
    WndUpdateCheck* window = WndUpdateCheck::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), Main());
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_EQ(window->size(), QSize(400, 60));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Updater"));
    EXPECT_EQ(window->SttStatus->text(), QStringLiteral("Updater"));
    // The status label sits inside the 400 by 60 sheet, above the progress bar at y 30.
    EXPECT_EQ(window->SttStatus->geometry(), QRect(16, 6, 376, 24));
    EXPECT_EQ(window->PgbStatus->geometry(), QRect(8, 30, 384, 24));
    // The request waits for this 100 ms single shot; until it fires, the server has seen nothing.
    EXPECT_TRUE(window->TmrStartUpdate->isActive());
    EXPECT_TRUE(window->TmrStartUpdate->isSingleShot());
    EXPECT_EQ(window->TmrStartUpdate->interval(), 100);
    EXPECT_TRUE(server.requests.isEmpty());

    window->TmrStartUpdate->stop();
    // Calling the slot directly starts the request without the wait.
    window->TmrStartUpdate_Action();
    EXPECT_EQ(window->SttStatus->text(), QStringLiteral("Checking for updates..."));
    EXPECT_EQ(window->PgbStatus->maximum(), 0); // busy while the request runs
    QSignalSpy received(&server, &HttpTestServer::RequestReceived);
    ASSERT_TRUE(received.wait(10000));
    ASSERT_EQ(server.requests.size(), 1);
    const HttpTestServer::Request& request = server.requests[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, DescriptorPath);
    // The user agent is a fixed prefix followed by the application's short version.
    EXPECT_EQ(request.Header("User-Agent"), QByteArray("bwUpdate/1.3 (Lorvanik ") + AppInfo::ShortVersion + ")");
    // No proxy is configured, so no proxy credentials go out.
    EXPECT_TRUE(request.Header("Proxy-Authorization").isEmpty());
}

TEST_F(UpdateCheck, NoNewerBuildIsReportedAndTheDateRecorded)
{
    server.Route(DescriptorPath, Answer(200, Same));
    Start();
    WndUpdateCheck* window = CheckNow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->SttStatus->text(), QStringLiteral("No Update found"));
    // Maximum back at 100 and value at 100: on success the busy bar ends full.
    EXPECT_EQ(window->PgbStatus->maximum(), 100);
    EXPECT_EQ(window->PgbStatus->value(), 100);
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("UpdateLastCheck")), TodayText());
    // Stays disabled until the check window closes.
    EXPECT_FALSE(Main()->Preferences->BtnCheckUpdate->isEnabled());
    EXPECT_EQ(WndUpdateShow::Existing(), nullptr);
    CloseCheckWindow(window);
}

TEST_F(UpdateCheck, NewerBuildOpensTheUpdateWindow)
{
    server.Route(DescriptorPath, Answer(200, Newer));
    Start();
    WndUpdateCheck* window = CheckNow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(WndUpdateShow::Existing(), nullptr);
    EXPECT_TRUE(WndUpdateShow::Existing()->isVisible());
    EXPECT_TRUE(
        WndUpdateShow::Existing()->SttVersionInfo->text().startsWith(QStringLiteral("Available version: 1.1,")));
    EXPECT_EQ(window->PgbStatus->value(), 100);
    EXPECT_NE(window->SttStatus->text(), QStringLiteral("No Update found"));
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("UpdateLastCheck")), TodayText());
    CloseCheckWindow(window);
    // The update window stays.
    EXPECT_NE(WndUpdateShow::Existing(), nullptr);
}

// One failure case: its name for the test output, how to set up the servers, and the exact status
// text expected.
struct FailureCase {
    const char* name;
    // Prepares the server, or points the checks at another (the second argument).
    std::function<void(HttpTestServer&, QUrl&)> prepare;
    const char* status;
};

class CheckFailure : public UpdateCheck, public ::testing::WithParamInterface<FailureCase> { };

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(CheckFailure, IsShownWithItsCodeAndRecordsNothing)
{
    // 400 ms instead of the default, so the cases where the server stays silent end quickly.
    HttpFetch::SetDefaultTimeout(400);
    GetParam().prepare(server, updateServer);
    Start();
    WndUpdateCheck* window = CheckNow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->SttStatus->text(), QString::fromLatin1(GetParam().status));
    EXPECT_EQ(window->PgbStatus->maximum(), 100);
    // A failure leaves the bar at 0 of 100, where a success leaves it full.
    EXPECT_EQ(window->PgbStatus->value(), 0);
    EXPECT_TRUE(ShellTest::TextFits(window->SttStatus));
    // The stored date stays at 2000-01-01: a failed check is not recorded.
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("UpdateLastCheck")), QStringLiteral("2000-01-01"));
    EXPECT_EQ(WndUpdateShow::Existing(), nullptr);
    CloseCheckWindow(window);
}

quint16 ClosedPort()
{
    // Lets the system pick a free local port, then closes it, so that nothing listens there and a
    // connection to it is normally refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

HttpTestServer::Response Large(bool announced)
{
    // A body just over a mebibyte: the descriptor lines plus 2^20 + 10 filler bytes.
    HttpTestServer::Response r = Answer(200, "[MAC]\nBuildSerial=49265\n" + QByteArray((1 << 20) + 10, '#'));
    // Used with and without Content-Length, and both expect the same failure, whether or not the
    // size is announced in advance.
    r.sendContentLength = announced;
    return r;
}

// NotFound sets no route, so the server's own 404 is the answer; each instantiation is named after
// its case.
INSTANTIATE_TEST_SUITE_P(Cases, CheckFailure,
    ::testing::Values(FailureCase { "NotFound", [](HttpTestServer&, QUrl&) {}, "Connection failed (404: Not Found)" },
        FailureCase { "Teapot",
            [](HttpTestServer& s, QUrl&) { s.Route(DescriptorPath, Answer(418, "short and stout")); },
            "Connection failed (418: )" },
        FailureCase { "RedirectNotFollowed",
            [](HttpTestServer& s, QUrl&) {
                // A 302 pointing at a route that would offer a newer build; the expected failure
                // shows that the redirect is not followed.
                HttpTestServer::Response r = Answer(302, "");
                r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/elsewhere")));
                s.Route(DescriptorPath, r);
                s.Route("/elsewhere", Answer(200, "[MAC]\nBuildSerial=49265\n"));
            },
            "Connection failed (302: Moved Temporarily)" },
        FailureCase { "UnresolvableHost",
            [](HttpTestServer&, QUrl& base) { base = QUrl(QStringLiteral("http://update.invalid")); },
            "Connection failed (103: Unresolved Host)" },
        FailureCase { "RefusedPort",
            [](HttpTestServer&, QUrl& base) { base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort())); },
            "Connection failed (102: Connection Lost)" },
        FailureCase { "NeverAnswers",
            [](HttpTestServer& s, QUrl&) {
                HttpTestServer::Response r;
                // With the 400 ms default timeout, the silence ends as a lost connection.
                r.neverAnswer = true;
                s.Route(DescriptorPath, r);
            },
            "Connection failed (102: Connection Lost)" },
        FailureCase { "ClosedWithoutAnswer",
            [](HttpTestServer& s, QUrl&) {
                HttpTestServer::Response r;
                // The connection closes without any answer.
                r.closeWithoutAnswer = true;
                s.Route(DescriptorPath, r);
            },
            "Connection failed (102: Connection Lost)" },
        FailureCase { "LargerThanAMebibyte", [](HttpTestServer& s, QUrl&) { s.Route(DescriptorPath, Large(true)); },
            "Connection failed (108: Out Of Memory)" },
        FailureCase { "LargerThanAMebibyteUnannounced",
            [](HttpTestServer& s, QUrl&) { s.Route(DescriptorPath, Large(false)); },
            "Connection failed (108: Out Of Memory)" }),
    [](const auto& c) { return std::string(c.param.name); });

// ---- Proxy -------------------------------------------------------------------

class ThroughProxy : public UpdateCheck {
protected:
    void SetUp() override
    {
        UpdateCheck::SetUp();
        ASSERT_TRUE(proxy.Listen());
        // The proxy answers the descriptor itself; update.invalid cannot be resolved, so a success
        // shows that the request went through the proxy.
        proxy.Route(DescriptorPath, Answer(200, Same));
        // Only the proxy can reach this host.
        updateServer = QUrl(QStringLiteral("http://update.invalid"));
    }

    void UseProxy(bool enabled, bool authenticate, const QByteArray& user, const QByteArray& password)
    {
        // Keys as the prefs file spells them; the password is not among them.
        SetPrefs({ "ProxyEnabled: " + QByteArray(enabled ? "YES" : "NO"), "ProxyURL: 127.0.0.1",
            "ProxyPort: " + QByteArray::number(proxy.Port()),
            "ProxyAuthentification: " + QByteArray(authenticate ? "YES" : "NO"), "ProxyUsername: " + user });
        Start();
        // The password goes into the preferences field after start-up, and the proxy tests get
        // through with only this field holding it.
        Main()->Preferences->EdfProxyPassword->setText(QString::fromUtf8(password));
    }

    HttpTestServer proxy { HttpTestServer::Mode::Proxy };
};

TEST_F(ThroughProxy, CarriesTheBasicAuthorisation)
{
    // A password containing a colon; everything after the first colon of the Basic credentials is
    // the password, so the header must carry it unchanged.
    proxy.RequireProxyAuth("walker", "s3cret:pw");
    UseProxy(true, true, "walker", "s3cret:pw");
    WndUpdateCheck* window = CheckNow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->SttStatus->text(), QStringLiteral("No Update found"));
    ASSERT_FALSE(proxy.requests.isEmpty());
    const HttpTestServer::Request& request = proxy.requests.last();
    // An absolute target, since the request goes to a proxy.
    EXPECT_EQ(request.target, "http://update.invalid/autoupdate/Lorvanik.upd");
    EXPECT_EQ(request.Header("Proxy-Authorization"), "Basic " + QByteArray("walker:s3cret:pw").toBase64());
    EXPECT_EQ(request.Header("User-Agent"), QByteArray("bwUpdate/1.3 (Lorvanik ") + AppInfo::ShortVersion + ")");
    // The direct server is never asked.
    EXPECT_TRUE(server.requests.isEmpty());
    CloseCheckWindow(window);
}

TEST_F(ThroughProxy, EmptyPasswordStillSendsNameAndColon)
{
    proxy.RequireProxyAuth("walker", "");
    UseProxy(true, true, "walker", "");
    WndUpdateCheck* window = CheckNow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->SttStatus->text(), QStringLiteral("No Update found"));
    ASSERT_FALSE(proxy.requests.isEmpty());
    // The name and the colon with nothing after them: the Base64 of walker:.
    EXPECT_EQ(proxy.requests.last().Header("Proxy-Authorization"), "Basic " + QByteArray("walker:").toBase64());
    CloseCheckWindow(window);
}

TEST_F(ThroughProxy, WithoutAuthorisationTheProxyRefuses)
{
    proxy.RequireProxyAuth("walker", "s3cret");
    // Authentication is switched off, so no header is sent and the proxy's 407 becomes the failure
    // text.
    UseProxy(true, false, "walker", "s3cret");
    WndUpdateCheck* window = CheckNow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->SttStatus->text(), QStringLiteral("Connection failed (407: Proxy Authentication Required)"));
    ASSERT_FALSE(proxy.requests.isEmpty());
    EXPECT_TRUE(proxy.requests.last().Header("Proxy-Authorization").isEmpty());
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("UpdateLastCheck")), QStringLiteral("2000-01-01"));
    CloseCheckWindow(window);
}

TEST_F(ThroughProxy, SwitchedOffTheServerIsAskedDirectlyAndNeverSeesTheCredentials)
{
    server.Route(DescriptorPath, Answer(200, Same));
    // Back to the direct server, with the proxy configured but switched off.
    updateServer = server.BaseUrl();
    UseProxy(false, true, "walker", "s3cret");
    WndUpdateCheck* window = CheckNow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->SttStatus->text(), QStringLiteral("No Update found"));
    EXPECT_TRUE(proxy.requests.isEmpty());
    ASSERT_EQ(server.requests.size(), 1);
    // An origin-form target, as sent to a server rather than to a proxy.
    EXPECT_EQ(server.requests[0].target, DescriptorPath);
    EXPECT_TRUE(server.requests[0].Header("Proxy-Authorization").isEmpty());
    CloseCheckWindow(window);
}

TEST_F(ThroughProxy, UpdateWindowFetchesItsNotesTheWayTheCheckWent)
{
    proxy.RequireProxyAuth("walker", "pw");
    proxy.Route(DescriptorPath, Answer(200, Newer));
    // The notes address from the descriptor, with the running version's major, minor, stage and
    // bug numbers as its query; the route must match it exactly.
    const QByteArray notes = "/notes?major=" + QByteArray::number(AppInfo::MajorVersion)
        + "&minor=" + QByteArray::number(AppInfo::MinorVersion) + "&stage=" + QByteArray::number(AppInfo::StageCode)
        + "&bugfx=" + QByteArray::number(AppInfo::BugVersion);
    proxy.Route(notes, Answer(200, "<p>Notes through the proxy</p>"));
    UseProxy(true, true, "walker", "pw");
    WndUpdateCheck* window = CheckNow();
    ASSERT_NE(window, nullptr);
    WndUpdateShow* show = WndUpdateShow::Existing();
    ASSERT_NE(show, nullptr);
    // The notes load after the update window opens, so the test waits for their text.
    EXPECT_TRUE(QTest::qWaitFor(
        [show] { return show->HTMLReleaseNotes->toPlainText().contains(QStringLiteral("proxy")); }, 10000));
    EXPECT_EQ(show->HTMLReleaseNotes->toPlainText(), QStringLiteral("Notes through the proxy"));
    // The last request to the notes route, with the proxy's absolute target and the same
    // credentials as the descriptor request.
    const HttpTestServer::Request request = proxy.LastTo(notes);
    EXPECT_EQ(request.target, "http://update.invalid" + notes);
    EXPECT_EQ(request.Header("Proxy-Authorization"), "Basic " + QByteArray("walker:pw").toBase64());
    EXPECT_TRUE(server.requests.isEmpty());
    CloseCheckWindow(window);
}

// An https: address goes through a tunnel: the proxy's credentials travel on
// its CONNECT, to the proxy, and never inside the tunnel to the host.
TEST_F(ThroughProxy, TunnelToAnHttpsAddressCarriesTheCredentialsToTheProxyAlone)
{
    proxy.RequireProxyAuth("walker", "pw");
    proxy.Route(DescriptorPath,
        Answer(200, "[MAC]\nVersionHuman=1.1\nBuildSerial=49265\nReleaseNotes=https://notes.invalid/notes\n"));
    UseProxy(true, true, "walker", "pw");
    WndUpdateCheck* window = CheckNow();
    ASSERT_NE(window, nullptr);
    WndUpdateShow* show = WndUpdateShow::Existing();
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [show] { return show->HTMLReleaseNotes->toPlainText().contains(QStringLiteral("failed")); }, 10000));
    QList<HttpTestServer::Request> tunnels;
    for (const HttpTestServer::Request& r : std::as_const(proxy.requests)) {
        // No request to the proxy carries the https address in the clear.
        EXPECT_FALSE(r.target.startsWith("https:")) << r.target.constData();
        if (r.method == "CONNECT")
            tunnels << r;
    }
    ASSERT_FALSE(tunnels.isEmpty());
    // The tunnel target is the host and port; 443 is the https default.
    EXPECT_EQ(tunnels.last().target, "notes.invalid:443");
    EXPECT_EQ(tunnels.last().Header("Proxy-Authorization"), "Basic " + QByteArray("walker:pw").toBase64());
    CloseCheckWindow(window);
}

// ---- Limits ------------------------------------------------------------------

// A server that drips its answer a byte at a time never falls silent, so
// the request's whole time is limited too.
TEST_F(UpdateCheck, DrippingDescriptorEndsAfterTheTotalLimit)
{
    // 500 ms for the whole request.
    HttpFetch::SetDefaultTotalLimit(500);
    HttpTestServer::Response drip = Answer(200, Same);
    // Same is 41 bytes, so one byte every 200 ms would take about 8 seconds; the total limit ends
    // the request long before that.
    drip.chunkSize = 1;
    drip.chunkDelayMs = 200;
    server.Route(DescriptorPath, drip);
    Start();
    WndUpdateCheck* window = CheckNow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->SttStatus->text(), QStringLiteral("Connection failed (102: Connection Lost)"));
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("UpdateLastCheck")), QStringLiteral("2000-01-01"));
    CloseCheckWindow(window);
}

// The check window blocks nothing: Quit, its shortcut and closing the main
// window end the program while a check waits on its server.
TEST_F(UpdateCheck, QuittingWorksDuringACheck)
{
    HttpTestServer::Response silent;
    silent.neverAnswer = true;
    server.Route(DescriptorPath, silent);
    enum class Way { Shortcut, Menu, CloseMainWindow };
    for (Way way : { Way::Shortcut, Way::Menu, Way::CloseMainWindow }) {
        // The shell starts afresh for each way and is stopped at the end of each round.
        Start();
        QSignalSpy sent(&server, &HttpTestServer::RequestReceived);
        Main()->Preferences->BtnCheckUpdate->click();
        WndUpdateCheck* window = WndUpdateCheck::Existing();
        ASSERT_NE(window, nullptr);
        // Waits until the request has reached the server, so the check is really waiting on it.
        ASSERT_TRUE(sent.wait(10000));
        // No modal dialog stands in the way of quitting.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QSignalSpy quit(app.get(), &App::QuitRequested);
        switch (way) {
        case Way::Shortcut:
            // The shortcut is sent to the check window, so it must work there as well as in the
            // main window.
            QApplication::setActiveWindow(window);
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
            break;
        case Way::Menu:
            Main()->Menu->FileQuit->trigger();
            break;
        case Way::CloseMainWindow:
            Main()->close();
            break;
        }
        // Each way asks to quit exactly once.
        EXPECT_EQ(quit.count(), 1) << int(way);
        EXPECT_TRUE(app->IsShutDown());
        Stop();
        // Stopping leaves no check window behind.
        EXPECT_EQ(WndUpdateCheck::Existing(), nullptr);
    }
}

// ---- Schedule at start-up ------------------------------------------------------

TEST_F(UpdateCheck, DueCheckRunsOnTheTimersOneShotAfterStartAndOnlyThen)
{
    server.Route(DescriptorPath, Answer(200, Same));
    const QString yesterday = Day(FrozenDay.addDays(-1));
    // A daily check last done yesterday, so one is due at start-up.
    SetPrefs({ "UpdateCheck: YES", "UpdateInterval: Daily", "UpdateLastCheck: " + yesterday.toLatin1() });
    Start();
    // Nothing starts at once; the check waits for the timer.
    EXPECT_EQ(WndUpdateCheck::Existing(), nullptr);
    // Armed for one shot, half a second after opening; its turn without the wait.
    QTimer* timer = Main()->TmrUpdate;
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 500);
    timer->stop();
    Main()->TmrUpdate_Action();
    ASSERT_NE(WndUpdateCheck::Existing(), nullptr);
    EXPECT_FALSE(Main()->Preferences->BtnCheckUpdate->isEnabled());
    QSignalSpy received(&server, &HttpTestServer::RequestReceived);
    EXPECT_TRUE(received.wait(10000));
}

TEST_F(UpdateCheck, ScheduleFollowsTheStoredDaysAndTheSwitch)
{
    struct Case {
        bool on;
        const char* interval;
        int daysAgo;
        bool due;
    };
    // Daily is due after 1 day, weekly after 7 and monthly after 31, and never when the switch is
    // off, however old the date.
    const Case cases[] = { { true, "Daily", 1, true }, { true, "Daily", 0, false }, { true, "Weekly", 6, false },
        { true, "Weekly", 7, true }, { true, "Monthly", 30, false }, { true, "Monthly", 31, true },
        { false, "Daily", 10, false } };
    Start();
    WndMatrix* w = Main();
    EXPECT_EQ(w->DateToday.date(), FrozenDay);
    // Stopped, so the timer does not fire on its own while the cases run.
    w->TmrUpdate->stop();
    for (const Case& c : cases) {
        Settings_Set_Boolean(0, QStringLiteral("UpdateCheck"), c.on);
        Settings_Set_String(0, QStringLiteral("UpdateInterval"), QString::fromLatin1(c.interval));
        // Each case's last-check date is counted back from the frozen day.
        Settings_Set_String(0, QStringLiteral("UpdateLastCheck"),
            w->DateToday.date().addDays(-c.daysAgo).toString(QStringLiteral("yyyy-MM-dd")));
        w->TmrUpdate_Action();
        EXPECT_EQ(WndUpdateCheck::Existing() != nullptr, c.due) << c.interval << " " << c.daysAgo;
        // Deleting the window and enabling the button again gives each case a fresh start.
        delete WndUpdateCheck::Existing();
        w->Preferences->BtnCheckUpdate->setEnabled(true);
    }
}

TEST_F(UpdateCheck, CheckNowHandsTheProxySettingsToTheCheck)
{
    SetPrefs({ "ProxyEnabled: YES", "ProxyURL: proxy.example.org", "ProxyPort: 3128", "ProxyAuthentification: YES",
        "ProxyUsername: walker" });
    Start();
    Main()->Preferences->EdfProxyPassword->setText(QStringLiteral("pw"));
    QList<ProxySettings> asked;
    // One click should emit one request carrying the stored proxy settings.
    QObject::connect(
        Main(), &WndMatrix::UpdateCheckRequested, app.get(), [&asked](const ProxySettings& proxy) { asked << proxy; });
    Main()->Preferences->BtnCheckUpdate->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].host, QStringLiteral("proxy.example.org"));
    EXPECT_EQ(asked[0].port, 3128);
    EXPECT_TRUE(asked[0].enabled);
    EXPECT_TRUE(asked[0].authenticate);
    EXPECT_FALSE(Main()->Preferences->BtnCheckUpdate->isEnabled());
    EXPECT_NE(WndUpdateCheck::Existing(), nullptr);
}

// The application object acts on what the service reports: an answer is a
// successful check, a newer build opens the update window, a failure leaves
// everything as it was. "Check now" is the main window's alone.
TEST_F(UpdateCheck, ApplicationObjectActsOnWhatTheCheckReports)
{
    Start();
    QPushButton* checkNow = Main()->Preferences->BtnCheckUpdate;
    // Disabled by hand, so the test can see that the application object leaves it alone.
    checkNow->setEnabled(false);
    UpdateOutcome failed;
    failed.Code = 404;
    // Finished is emitted directly, without any network; a 404 outcome changes nothing.
    emit app->Updater->Finished(failed);
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("UpdateLastCheck")), QStringLiteral("2000-01-01"));
    EXPECT_EQ(WndUpdateShow::Existing(), nullptr);

    UpdateOutcome answered;
    answered.Code = 200;
    // An answered outcome with the no-newer descriptor records today's date.
    answered.Descriptor = bwUpdate::ReadDescriptor(Same);
    emit app->Updater->Finished(answered);
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("UpdateLastCheck")), TodayText());
    EXPECT_EQ(WndUpdateShow::Existing(), nullptr);

    answered.Descriptor = bwUpdate::ReadDescriptor(Newer);
    emit app->Updater->Finished(answered);
    ASSERT_NE(WndUpdateShow::Existing(), nullptr);
    EXPECT_TRUE(WndUpdateShow::Existing()->isVisible());
    // Only UpdateCheckEnded on the main window enables "Check now" again.
    EXPECT_FALSE(checkNow->isEnabled());
    Main()->UpdateCheckEnded();
    EXPECT_TRUE(checkNow->isEnabled());
}

TEST_F(UpdateCheck, ReusedCheckWindowReportsEachOutcomeOnce)
{
    server.Route(DescriptorPath, Answer(200, Same));
    Start();
    int finished = 0;
    QObject::connect(app->Updater, &UpdateChecker::Finished, app.get(), [&finished] { ++finished; });
    // A second check while the window is open reuses it.
    Main()->Check_AppUpdate();
    Main()->Check_AppUpdate();
    WndUpdateCheck* window = Outcome();
    ASSERT_NE(window, nullptr);
    // The spy starts after the outcome, so it counts only the end caused by closing.
    QSignalSpy ended(window, &WndUpdateCheck::Ended);
    // Two calls, yet one request and one Finished.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(server.requests.size(), 1);
    CloseCheckWindow(window);
    EXPECT_EQ(finished, 1);
    // Closing ends the window once.
    EXPECT_EQ(ended.count(), 1);
}

// While a check runs, another is not started: the running one answers both.
TEST_F(UpdateCheck, CheckerRunsOneCheckAtATime)
{
    server.Route(DescriptorPath, Answer(200, Same));
    UpdateChecker checker;
    checker.SetServer(server.BaseUrl());
    QSignalSpy finished(&checker, &UpdateChecker::Finished);
    // The first Check starts; a second one while it runs returns false and starts nothing.
    EXPECT_TRUE(checker.Check(ProxySettings()));
    EXPECT_TRUE(checker.IsChecking());
    EXPECT_FALSE(checker.Check(ProxySettings()));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(checker.IsChecking());
    EXPECT_EQ(server.requests.size(), 1);
    const auto outcome = finished[0][0].value<UpdateOutcome>();
    EXPECT_TRUE(outcome.Answered());
    EXPECT_FALSE(outcome.IsNew());
    EXPECT_EQ(outcome.Descriptor.BuildSerial, 49264);
    // The outcome carries the server it asked.
    EXPECT_EQ(outcome.Route.Server, server.BaseUrl());
}

TEST_F(UpdateCheck, SuccessRecordsTheDate)
{
    Start();
    Main()->Preferences->BtnCheckUpdate->setEnabled(false);
    // Called directly: it records today's date and, like the other outcomes, leaves "Check now" as
    // it was.
    app->bwUpdateSuccess();
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("UpdateLastCheck")), TodayText());
    EXPECT_FALSE(Main()->Preferences->BtnCheckUpdate->isEnabled());
}

} // namespace
