/*
 * Tests HttpTestServer, the local HTTP server the update tests talk to, from two sides. One side
 * is QNetworkAccessManager through the Get helper, which runs the event loop until a reply ends
 * and copies its status, body, headers and progress count into a Fetched. The other is RawClient,
 * which writes bytes on a plain QTcpSocket for what the manager never sends, such as requests in
 * single bytes or several in one write. Routes are set before any request. The server records each
 * request in `requests`, emits RequestReceived and counts connections, and the tests check all
 * three.
 */
#include "support/httptestserver.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Long enough for a slow sanitizer build; only reached when something is broken.
constexpr int SafetyMs = 10000;

// What Get copies out of a reply before the reply is deleted; headers are keyed in lower case, so
// Header finds them whatever case the caller uses.
struct Fetched {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    int progressSignals = 0;
    QByteArray Header(const QByteArray& name) const { return headers.value(name.toLower()); }
    QHash<QByteArray, QByteArray> headers;
};

// Sends a GET and runs the event loop until the reply ends.
Fetched Get(QNetworkAccessManager& manager, const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers = {},
    int transferTimeoutMs = 0)
{
    QNetworkRequest request(url);
    for (const auto& header : headers)
        request.setRawHeader(header.first, header.second);
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    // The reply is owned here and deleted when Get returns, so nothing of it may be kept past
    // that.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    Fetched result;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, [&result] { ++result.progressSignals; });
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // A reply may have finished before the spy was connected, and then finished is not emitted
    // again; checking isFinished first avoids waiting the full safety time.
    result.finished = reply->isFinished() || finished.wait(SafetyMs);
    result.error = reply->error();
    // Stays 0 when no status line arrived, as on a timeout before the headers.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is closed and has nothing left to read.
    if (reply->isOpen())
        result.body = reply->readAll();
    for (const auto& header : reply->rawHeaderPairs())
        result.headers.insert(header.first.toLower(), header.second);
    return result;
}

std::unique_ptr<QNetworkAccessManager> DirectManager()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    // Keeps a proxy from the environment out of the way.
    manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    return manager;
}

std::unique_ptr<QNetworkAccessManager> ProxiedManager(quint16 port)
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
    return manager;
}

QByteArray BasicAuth(const QByteArray& user, const QByteArray& password)
{
    // Base64 of user:password after "Basic ", the form of a Proxy-Authorization header; for user
    // and secret the encoded bytes are user:secret.
    return "Basic " + (user + ':' + password).toBase64();
}

// A raw client for what QNetworkAccessManager never sends.
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        // The outcome is kept for the test to assert instead of failing here.
        connected = socket.waitForConnected(SafetyMs);
    }

    void Send(const QByteArray& bytes)
    {
        socket.write(bytes);
        // Pushes the bytes out now, so a test that sends one byte and then spins sees it arrive on
        // its own.
        socket.flush();
    }

    // Reads until `needle` has arrived `count` times, the peer closes, or the
    // safety time is over.
    QByteArray ReadUntil(const QByteArray& needle, int count = 1)
    {
        // Each wake-up of the loop, by new data, a closed peer or the safety timer, rechecks the
        // condition; the timer ends the wait even if nothing comes.
        QEventLoop loop;
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        safety.start(SafetyMs);
        while (safety.isActive()) {
            // `received` grows across calls, so tests clear it before reading the answer to a new
            // request.
            received += socket.readAll();
            if (received.count(needle) >= count || socket.state() == QAbstractSocket::UnconnectedState)
                break;
            loop.exec();
        }
        // Picks up bytes that arrived after the last check.
        received += socket.readAll();
        return received;
    }

    bool WaitClosed()
    {
        // A socket that is already unconnected will not emit disconnected again.
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        QSignalSpy closed(&socket, &QTcpSocket::disconnected);
        return closed.wait(SafetyMs);
    }

    QTcpSocket socket;
    QByteArray received;
    bool connected = false;
};

// Runs the event loop a short while, so that data in flight gets handled.
void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(HttpTestServer, RoutesByPathAndQuery)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Listen());
    // Listen picks a free port, so the port is never 0 and the base URL follows it.
    EXPECT_NE(server.Port(), 0);
    EXPECT_EQ(server.BaseUrl(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.Port())));
    HttpTestServer::Response plain;
    plain.body = "plain";
    plain.headers.emplaceBack("X-Kind", "first");
    server.Route("/file", plain);
    HttpTestServer::Response withQuery;
    withQuery.body = "with query";
    // The query is part of the route key, so /file and /file?v=2&x=y get different answers.
    server.Route("/file?v=2&x=y", withQuery);

    QSignalSpy received(&server, &HttpTestServer::RequestReceived);
    auto manager = DirectManager();
    const Fetched first
        = Get(*manager, QUrl(server.BaseUrl().toString() + QStringLiteral("/file")), { { "X-Client", "yes" } });
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(first.error, QNetworkReply::NoError);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "plain");
    EXPECT_EQ(first.Header("X-Kind"), "first");
    const Fetched second = Get(*manager, QUrl(server.BaseUrl().toString() + QStringLiteral("/file?v=2&x=y")));
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.body, "with query");

    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(received.count(), 2);
    // The server keeps the method, target, path, version and headers of each request; headers are
    // stored under lower-case names, and Header accepts any case.
    const HttpTestServer::Request& r = server.requests.at(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/file");
    EXPECT_EQ(r.path, "/file");
    EXPECT_EQ(r.version, "HTTP/1.1");
    EXPECT_EQ(r.headers.value("x-client"), "yes");
    EXPECT_EQ(r.Header("X-Client"), "yes");
    // The Host header holds the address and port the client used.
    EXPECT_EQ(r.Header("Host"), QByteArray("127.0.0.1:") + QByteArray::number(server.Port()));
    EXPECT_EQ(server.requests.at(1).path, "/file?v=2&x=y");
}

TEST(HttpTestServer, UnknownPathIsNotFound)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Listen());
    auto manager = DirectManager();
    const Fetched f = Get(*manager, QUrl(server.BaseUrl().toString() + QStringLiteral("/nothing")));
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.error, QNetworkReply::ContentNotFoundError);
    EXPECT_EQ(f.status, 404);
    EXPECT_FALSE(f.body.isEmpty());
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests.at(0).path, "/nothing");
}

TEST(HttpTestServer, StatusLineHeadersAndReasons)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Listen());
    HttpTestServer::Response teapot;
    teapot.status = 418;
    teapot.body = "short and stout";
    teapot.headers.emplaceBack("X-One", "1");
    server.Route("/tea", teapot);
    HttpTestServer::Response odd;
    odd.status = 500;
    odd.reason = "Own Words";
    server.Route("/odd", odd);

    // Raw bytes show the exact status line and headers, which QNetworkAccessManager does not
    // expose.
    RawClient client(server.Port());
    ASSERT_TRUE(client.connected);
    client.Send("GET /tea HTTP/1.1\r\nHost: x\r\n\r\n");
    const QByteArray tea = client.ReadUntil("short and stout");
    // Without a reason of its own, the route gets the standard reason for its status.
    EXPECT_TRUE(tea.startsWith("HTTP/1.1 418 I'm a teapot\r\n")) << tea.toStdString();
    EXPECT_TRUE(tea.contains("\r\nX-One: 1\r\n"));
    // 15 is the length of "short and stout"; the server adds Content-Length itself.
    EXPECT_TRUE(tea.contains("\r\nContent-Length: 15\r\n"));
    EXPECT_TRUE(tea.endsWith("\r\n\r\nshort and stout"));

    client.received.clear();
    client.Send("GET /odd HTTP/1.1\r\nHost: x\r\n\r\n");
    const QByteArray own = client.ReadUntil("\r\n\r\n");
    EXPECT_TRUE(own.startsWith("HTTP/1.1 500 Own Words\r\n")) << own.toStdString();
    // A route without a body gets Content-Length 0, so the client knows the answer is complete.
    EXPECT_TRUE(own.contains("\r\nContent-Length: 0\r\n"));
    // Both requests went over the one raw connection.
    EXPECT_EQ(server.ConnectionsAccepted(), 1);
}

TEST(HttpTestServer, RequestsInPiecesAndSeveralAtOnce)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Listen());
    HttpTestServer::Response a;
    a.body = "AAA";
    server.Route("/a", a);
    HttpTestServer::Response b;
    b.body = "BBB";
    server.Route("/b", b);

    RawClient client(server.Port());
    ASSERT_TRUE(client.connected);
    const QByteArray request = "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello";
    // One byte per write with a spin in between, so the server reads the request in pieces and
    // must wait for the whole head and the five body bytes that Content-Length announces.
    for (const char c : request) {
        client.Send(QByteArray(1, c));
        Spin(1);
    }
    EXPECT_TRUE(client.ReadUntil("AAA").endsWith("AAA"));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests.at(0).method, "POST");

    // Two requests in one piece, then the last one ends the connection.
    client.received.clear();
    client.Send("GET /b HTTP/1.1\r\nHost: x\r\n\r\nGET /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // Waits for two status lines, one for each request sent in the same write.
    client.ReadUntil("HTTP/1.1 200", 2);
    EXPECT_TRUE(client.WaitClosed());
    client.received += client.socket.readAll();
    EXPECT_TRUE(client.received.contains("BBB"));
    // Answers come in request order: BBB first, then the answer to the closing request ends the
    // stream.
    EXPECT_TRUE(client.received.endsWith("AAA")) << client.received.toStdString();
    // Connection: close appears only in the second answer, after the first body.
    EXPECT_LT(client.received.indexOf("BBB"), client.received.indexOf("Connection: close"));
    ASSERT_EQ(server.requests.size(), 3);
    EXPECT_EQ(server.requests.at(1).path, "/b");
    EXPECT_EQ(server.requests.at(2).path, "/a");
    // All three requests shared one connection.
    EXPECT_EQ(server.ConnectionsAccepted(), 1);
}

TEST(HttpTestServer, KeepAliveServesTwoRequestsOnOneConnection)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Listen());
    HttpTestServer::Response r;
    r.body = "again";
    server.Route("/again", r);
    auto manager = DirectManager();
    const QUrl url(server.BaseUrl().toString() + QStringLiteral("/again"));
    // Two requests over the same kept-alive connection.
    EXPECT_EQ(Get(*manager, url).body, "again");
    EXPECT_EQ(Get(*manager, url).body, "again");
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.ConnectionsAccepted(), 1);
    EXPECT_EQ(server.ConnectionsOpen(), 1);

    // Without a length the body ends with the connection.
    HttpTestServer::Response open;
    open.body = "till the end";
    // Without Content-Length the server ends the body by closing the connection, and the reply
    // takes that as a normal end.
    open.sendContentLength = false;
    server.Route("/open", open);
    const Fetched f = Get(*manager, QUrl(server.BaseUrl().toString() + QStringLiteral("/open")));
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.error, QNetworkReply::NoError);
    EXPECT_EQ(f.body, "till the end");
    EXPECT_FALSE(f.headers.contains("content-length"));
    // Deleting the manager closes its connections; the loop polls up to 100 times 50 ms, five
    // seconds in all, for the server to notice.
    manager.reset();
    for (int i = 0; i < 100 && server.ConnectionsOpen() > 0; ++i)
        Spin(50);
    EXPECT_EQ(server.ConnectionsOpen(), 0);
}

TEST(HttpTestServer, ProxyDemandsBasicAuthorisation)
{
    HttpTestServer proxy(HttpTestServer::Mode::Proxy);
    ASSERT_TRUE(proxy.Listen());
    proxy.RequireProxyAuth("user", "secret");
    HttpTestServer::Response r;
    r.body = "through the proxy";
    proxy.Route("/autoupdate/x?y=1", r);
    auto manager = ProxiedManager(proxy.Port());
    const QUrl url(QStringLiteral("http://update.invalid/autoupdate/x?y=1"));

    // With no header the proxy answers 407, which Qt reports as ProxyAuthenticationRequiredError.
    const Fetched none = Get(*manager, url);
    ASSERT_TRUE(none.finished);
    EXPECT_EQ(none.error, QNetworkReply::ProxyAuthenticationRequiredError);
    const Fetched wrong = Get(*manager, url, { { "Proxy-Authorization", BasicAuth("user", "wrong") } });
    ASSERT_TRUE(wrong.finished);
    EXPECT_EQ(wrong.error, QNetworkReply::ProxyAuthenticationRequiredError);
    const Fetched right = Get(*manager, url, { { "Proxy-Authorization", BasicAuth("user", "secret") } });
    ASSERT_TRUE(right.finished);
    EXPECT_EQ(right.error, QNetworkReply::NoError);
    EXPECT_EQ(right.status, 200);
    EXPECT_EQ(right.body, "through the proxy");

    ASSERT_EQ(proxy.requests.size(), 3);
    // A header that was not sent reads as empty.
    EXPECT_EQ(proxy.requests.at(0).Header("proxy-authorization"), "");
    // Through a proxy the target is the absolute URL, while path keeps only the path and query,
    // which is what the route matches.
    EXPECT_EQ(proxy.requests.at(2).target, "http://update.invalid/autoupdate/x?y=1");
    EXPECT_EQ(proxy.requests.at(2).path, "/autoupdate/x?y=1");
    EXPECT_EQ(proxy.requests.at(2).Header("Proxy-Authorization"), BasicAuth("user", "secret"));
}

TEST(HttpTestServer, ProxyAnswersWithChallengeAndRefusesOriginTargets)
{
    HttpTestServer proxy(HttpTestServer::Mode::Proxy);
    ASSERT_TRUE(proxy.Listen());
    proxy.RequireProxyAuth("user", "secret");
    HttpTestServer::Response r;
    r.body = "ok";
    proxy.Route("/", r);

    RawClient client(proxy.Port());
    ASSERT_TRUE(client.connected);
    // An absolute target, as a proxy expects.
    client.Send("GET http://example.invalid HTTP/1.1\r\nHost: example.invalid\r\n\r\n");
    const QByteArray challenge = client.ReadUntil("required");
    EXPECT_TRUE(challenge.startsWith("HTTP/1.1 407 Proxy Authentication Required\r\n")) << challenge.toStdString();
    // The challenge names Basic with realm test and asks for UTF-8.
    EXPECT_TRUE(challenge.contains("\r\nProxy-Authenticate: Basic realm=\"test\", charset=\"UTF-8\"\r\n"));

    client.received.clear();
    client.Send("GET http://example.invalid HTTP/1.1\r\nHost: example.invalid\r\nProxy-Authorization: "
        + BasicAuth("user", "secret") + "\r\n\r\n");
    EXPECT_TRUE(client.ReadUntil("\r\n\r\nok").startsWith("HTTP/1.1 200 OK\r\n"));

    client.received.clear();
    // An origin-form target is refused with 400 in proxy mode.
    client.Send("GET / HTTP/1.1\r\nHost: example.invalid\r\n\r\n");
    EXPECT_TRUE(client.ReadUntil("\r\n\r\n").startsWith("HTTP/1.1 400 "));
    ASSERT_EQ(proxy.requests.size(), 3);
    // The first request's target has no path, so its recorded path is /.
    EXPECT_EQ(proxy.requests.at(0).path, "/");
}

TEST(HttpTestServer, BodyInPiecesGivesProgress)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Listen());
    HttpTestServer::Response r;
    // 65536 bytes in 4096-byte pieces 10 ms apart: 16 pieces over about 160 ms, so the reply
    // should report progress more than once.
    for (int i = 0; i < 64 * 1024; ++i)
        r.body += char('a' + i % 26);
    r.chunkSize = 4096;
    r.chunkDelayMs = 10;
    server.Route("/big", r);
    auto manager = DirectManager();
    const Fetched f = Get(*manager, QUrl(server.BaseUrl().toString() + QStringLiteral("/big")));
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.error, QNetworkReply::NoError);
    EXPECT_EQ(f.body, r.body);
    EXPECT_GT(f.progressSignals, 1);
}

TEST(HttpTestServer, NeverAnsweringRunsIntoTheTimeLimit)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Listen());
    HttpTestServer::Response r;
    r.neverAnswer = true;
    server.Route("/silent", r);
    auto manager = DirectManager();
    // A transfer timeout of 300 ms with no answer at all ends the reply as cancelled; no status
    // line came, so the status is 0.
    const Fetched f = Get(*manager, QUrl(server.BaseUrl().toString() + QStringLiteral("/silent")), {}, 300);
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.error, QNetworkReply::OperationCanceledError);
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(server.requests.size(), 1);
}

TEST(HttpTestServer, ClosingWithoutAnswerIsAnError)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Listen());
    HttpTestServer::Response r;
    r.closeWithoutAnswer = true;
    server.Route("/gone", r);
    auto manager = DirectManager();
    const Fetched f = Get(*manager, QUrl(server.BaseUrl().toString() + QStringLiteral("/gone")));
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.error, QNetworkReply::RemoteHostClosedError);
    // Qt sends the request once more on a new connection before giving up.
    EXPECT_GE(server.requests.size(), 1);
}

TEST(HttpTestServer, StallingBodyRunsIntoTheTimeLimit)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Listen());
    HttpTestServer::Response r;
    r.body = QByteArray(10000, 'z');
    // The server sends the head and the first 100 body bytes, then nothing more, while the
    // connection stays open.
    r.stallAfterBytes = 100;
    server.Route("/stall", r);
    auto manager = DirectManager();
    const Fetched f = Get(*manager, QUrl(server.BaseUrl().toString() + QStringLiteral("/stall")), {}, 300);
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.error, QNetworkReply::OperationCanceledError);
    // The head did arrive, so the status and the announced length are known although the body
    // stops short.
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(f.Header("Content-Length"), "10000");
    EXPECT_LE(f.body.size(), 100);

    RawClient client(server.Port());
    ASSERT_TRUE(client.connected);
    client.Send("GET /stall HTTP/1.1\r\nHost: x\r\n\r\n");
    const QByteArray head = client.ReadUntil(QByteArray(100, 'z'));
    EXPECT_TRUE(head.endsWith("\r\n\r\n" + QByteArray(100, 'z')));
    // After a short wait nothing more has arrived and the connection is still open: a stall is not
    // a close.
    Spin(100);
    EXPECT_EQ(client.socket.bytesAvailable(), 0);
    EXPECT_EQ(client.socket.state(), QAbstractSocket::ConnectedState);
}

TEST(HttpTestServer, GoesAwayCleanlyWithConnectionsOpen)
{
    auto server = std::make_unique<HttpTestServer>();
    ASSERT_TRUE(server->Listen());
    HttpTestServer::Response silent;
    silent.neverAnswer = true;
    server->Route("/silent", silent);
    HttpTestServer::Response slow;
    slow.body = QByteArray(100000, 's');
    slow.chunkSize = 100;
    // 100000 bytes at 100 bytes per 50 ms would take 50 seconds, so the body is still flowing when
    // the server is destroyed.
    slow.chunkDelayMs = 50;
    server->Route("/slow", slow);

    auto manager = DirectManager();
    // The test expects the second request on a connection of its own while the first waits, two
    // connections in all. The replies are declared after the manager, so they are destroyed before
    // it.
    std::unique_ptr<QNetworkReply> a(
        manager->get(QNetworkRequest(QUrl(server->BaseUrl().toString() + QStringLiteral("/silent")))));
    std::unique_ptr<QNetworkReply> b(
        manager->get(QNetworkRequest(QUrl(server->BaseUrl().toString() + QStringLiteral("/slow")))));
    QSignalSpy received(server.get(), &HttpTestServer::RequestReceived);
    QSignalSpy progress(b.get(), &QNetworkReply::downloadProgress);
    // Waits until both requests have arrived, stopping early if a wait times out.
    while (received.count() < 2 && received.wait(SafetyMs)) { }
    ASSERT_EQ(received.count(), 2);
    // Some body bytes of the slow reply have come, so the server is destroyed in the middle of a
    // transfer.
    ASSERT_TRUE(progress.count() > 0 || progress.wait(SafetyMs));
    EXPECT_EQ(server->ConnectionsOpen(), 2);
    // Destroying the server with both connections open must end both replies with an error instead
    // of leaving them waiting.
    server.reset();

    QSignalSpy aFinished(a.get(), &QNetworkReply::finished);
    QSignalSpy bFinished(b.get(), &QNetworkReply::finished);
    EXPECT_TRUE(a->isFinished() || aFinished.wait(SafetyMs));
    EXPECT_TRUE(b->isFinished() || bFinished.wait(SafetyMs));
    EXPECT_NE(a->error(), QNetworkReply::NoError);
    EXPECT_NE(b->error(), QNetworkReply::NoError);
}

}
