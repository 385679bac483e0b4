/*
 * Drives TileFetcher against a local HttpTestServer and a TileCache, with the fixture's clock
 * frozen so that cache expiry can be checked to the day. Each test routes tile paths to canned
 * answers and asks for tiles with Request. It watches the outcome through QSignalSpy on TileReady
 * and TileFailed, then checks what the server received and what the cache keeps. The cases cover
 * request headers, reuse and renewal of cached tiles, failures, a limit of two running requests
 * with KeepOnly dropping waiting tiles, and routing through a proxy. The last two tests check
 * TileSource's template rule, URL building and how it reads the preferences.
 */
#include "maptest.h"
#include "support/httptestserver.h"

#include "core/base/appinfo.h"
#include "core/base/clock.h"
#include "core/prefs/defaults.h"
#include "core/prefs/prefs.h"
#include "gui/map/tilefetcher.h"
#include "gui/map/tilesource.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using MapTest::CacheFixture;
using MapTest::TilePng;

namespace {

// The fixed "now" for the frozen clock; expiry dates are counted from it, so max-age=864000
// seconds (ten days) gives Start.addDays(10).
const QDateTime Start(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
const QRgb TileColour = qRgb(40, 160, 90);

// Gives the path that serverTemplate makes for a tile, e.g. tile {3, 4, 5} gives "/3/4/5.png";
// used both to route answers and to check the requested paths.
QByteArray PathOf(const TileId& tile)
{
    return QStringLiteral("/%1/%2/%3.png").arg(tile.z).arg(tile.x).arg(tile.y).toLatin1();
}

// A good PNG of one colour. The default Cache-Control of 864000 seconds is ten days, and an empty
// cacheControl leaves the header out.
HttpTestServer::Response TileAnswer(QRgb colour = TileColour, const QByteArray& cacheControl = "max-age=864000")
{
    HttpTestServer::Response response;
    response.body = TilePng(colour);
    response.headers = { { "Content-Type", "image/png" } };
    if (!cacheControl.isEmpty())
        response.headers.append({ "Cache-Control", cacheControl });
    return response;
}

// A port on 127.0.0.1 that nothing listens on.
quint16 ClosedPort()
{
    // Port 0 lets the system choose a free port; closing the probe at once leaves a port that
    // nothing listens on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class TileFetcherTest : public CacheFixture {
protected:
    void SetUp() override
    {
        CacheFixture::SetUp();
        // Frozen before any fetcher exists, so that every expiry stored in these tests counts from
        // Start.
        FreezeNow(Start);
        ASSERT_TRUE(server.Listen());
        // The fetchers in these tests get this template, so their URLs reach the local server as
        // /z/x/y.png.
        serverTemplate = server.BaseUrl().toString() + QStringLiteral("/{z}/{x}/{y}.png");
    }

    // Waits until `fetcher` has told the outcome of `count` tiles in all.
    static bool WaitForOutcomes(QSignalSpy& ready, QSignalSpy& failed, int count)
    {
        // Both signals count, since each tile ends either ready or failed; qWaitFor keeps the
        // event loop running for up to ten seconds and gives false if the count is not reached.
        return QTest::qWaitFor([&] { return ready.size() + failed.size() >= count; }, 10000);
    }

    HttpTestServer server;
    QString serverTemplate;
};

TEST_F(TileFetcherTest, TileFromTheServerCarriesTheUserAgentAndIsKept)
{
    const TileId tile { 3, 4, 5 };
    server.Route(PathOf(tile), TileAnswer());
    TileCache cache;
    TileFetcher fetcher(serverTemplate, cache);
    QSignalSpy ready(&fetcher, &TileFetcher::TileReady);
    QSignalSpy failed(&fetcher, &TileFetcher::TileFailed);
    fetcher.Request(tile);
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(failed.isEmpty());
    // TileReady carries z, x and y, then the decoded image as its fourth argument.
    EXPECT_EQ(ready[0][0].toInt(), 3);
    EXPECT_EQ(ready[0][1].toInt(), 4);
    EXPECT_EQ(ready[0][2].toInt(), 5);
    const QImage image = ready[0][3].value<QImage>();
    EXPECT_EQ(image.size(), QSize(256, 256));
    EXPECT_EQ(image.pixel(10, 10), TileColour);

    // Exactly one request: the tile was not asked twice.
    ASSERT_EQ(server.requests.size(), 1);
    const HttpTestServer::Request& request = server.requests[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/3/4/5.png");
    const QByteArray agent = request.Header("User-Agent");
    EXPECT_EQ(agent, TileFetcher::UserAgent().toLatin1());
    // The agent starts with the application's name, its short version and a space.
    EXPECT_TRUE(agent.startsWith(QByteArray("Lorvanik/") + AppInfo::ShortVersion + " ")) << agent.constData();
    // No cookies go with tile requests.
    EXPECT_TRUE(request.Header("Cookie").isEmpty());

    // Kept as long as the server said (ten days).
    const auto kept = cache.Find(serverTemplate, tile);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->bytes, TilePng(TileColour));
    EXPECT_EQ(kept->expires, Start.addDays(10));
}

// A fresh tile of the disk cache is told at once, in this run and the next,
// and nothing is asked of the server; an expired one is told at once too,
// then asked again and kept anew.
TEST_F(TileFetcherTest, CachedTilesComeWithoutARequestUntilTheyExpire)
{
    const TileId tile { 2, 1, 3 };
    server.Route(PathOf(tile), TileAnswer());
    {
        TileCache cache;
        TileFetcher fetcher(serverTemplate, cache);
        QSignalSpy ready(&fetcher, &TileFetcher::TileReady);
        fetcher.Request(tile);
        ASSERT_TRUE(ready.wait(10000));
    }
    ASSERT_EQ(server.requests.size(), 1);

    // Two runs, each with a new cache, on day nine, inside the ten days. TileReady comes within
    // Request itself (size checked without waiting), and nothing is left running or waiting.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        FreezeNow(Start.addDays(9));
        TileCache cache;
        TileFetcher fetcher(serverTemplate, cache);
        QSignalSpy ready(&fetcher, &TileFetcher::TileReady);
        fetcher.Request(tile);
        ASSERT_EQ(ready.size(), 1);
        EXPECT_EQ(ready[0][3].value<QImage>().pixel(0, 0), TileColour);
        EXPECT_EQ(fetcher.Running(), 0);
        EXPECT_EQ(fetcher.Waiting(), 0);
    }
    EXPECT_EQ(server.requests.size(), 1);

    // Past its ten days: shown as it is, and asked again.
    FreezeNow(Start.addDays(11));
    // A red answer that allows only sixty seconds, so the renewed copy can be told apart from the
    // cached one.
    server.Route(PathOf(tile), TileAnswer(qRgb(200, 30, 30), "max-age=60"));
    TileCache cache;
    TileFetcher fetcher(serverTemplate, cache);
    QSignalSpy ready(&fetcher, &TileFetcher::TileReady);
    fetcher.Request(tile);
    // The stale copy is still told synchronously, while one request for the fresh copy is already
    // running.
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready[0][3].value<QImage>().pixel(0, 0), TileColour);
    EXPECT_EQ(fetcher.Running(), 1);
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_EQ(ready[1][3].value<QImage>().pixel(0, 0), qRgb(200, 30, 30));
    // Two requests in all. The expiry checked next is day eleven plus seven days,
    // Start.addDays(18), even though the server allowed only sixty seconds.
    EXPECT_EQ(server.requests.size(), 2);
    // Kept anew, for a week at least.
    EXPECT_EQ(cache.Find(serverTemplate, tile)->expires, Start.addDays(18));
}

TEST_F(TileFetcherTest, FailuresAreToldAndNothingIsKept)
{
    struct Case {
        const char* name;
        HttpTestServer::Response response;
        const char* reason; // the start of it
    };
    HttpTestServer::Response missing;
    missing.status = 404;
    missing.body = "no such tile";
    // Keeps the image/png header and caching, but the body is HTML: the content type alone does
    // not make a tile.
    HttpTestServer::Response notAnImage = TileAnswer();
    notAnImage.body = "<html>maintenance</html>";
    HttpTestServer::Response refused;
    // A valid PNG with status 403 still fails, so the status decides before the body.
    refused.status = 403;
    refused.headers = { { "Content-Type", "image/png" } };
    refused.body = TilePng(TileColour);
    HttpTestServer::Response cut;
    // The server drops the connection unanswered. The expected reason is empty, so only a
    // non-empty reason is checked.
    cut.closeWithoutAnswer = true;
    const Case cases[] = {
        { "not found", missing, "HTTP 404" },
        { "refused, with an image", refused, "HTTP 403" },
        { "not an image", notAnImage, "not an image" },
        { "connection closed", cut, "" },
    };
    // One fetcher and cache for every case; y grows per case, so no tile repeats an earlier one.
    TileCache cache;
    TileFetcher fetcher(serverTemplate, cache);
    int y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TileId tile { 4, 2, y++ };
        server.Route(PathOf(tile), c.response);
        QSignalSpy ready(&fetcher, &TileFetcher::TileReady);
        QSignalSpy failed(&fetcher, &TileFetcher::TileFailed);
        fetcher.Request(tile);
        ASSERT_TRUE(failed.wait(10000));
        EXPECT_TRUE(ready.isEmpty());
        EXPECT_EQ(failed[0][0].toInt(), tile.z);
        EXPECT_EQ(failed[0][1].toInt(), tile.x);
        EXPECT_EQ(failed[0][2].toInt(), tile.y);
        const QString reason = failed[0][3].toString();
        EXPECT_TRUE(reason.startsWith(QLatin1String(c.reason))) << reason.toStdString();
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(cache.Find(serverTemplate, tile));
    }
    // No failure left anything in the cache.
    EXPECT_EQ(cache.Size(), 0);

    // No tile at that place, or no server: told at once, nothing asked.
    const qsizetype asked = server.requests.size();
    // Each of these three tiles fails within Request, with no wait for the event loop.
    for (const TileId& tile : { TileId { 1, 2, 0 }, TileId { 1, 0, -1 }, TileId { 20, 0, 0 } }) {
        QSignalSpy failed(&fetcher, &TileFetcher::TileFailed);
        fetcher.Request(tile);
        EXPECT_EQ(failed.size(), 1);
    }
    TileFetcher nowhere(QStringLiteral("file:///tmp/{z}/{x}/{y}.png"), cache);
    QSignalSpy failed(&nowhere, &TileFetcher::TileFailed);
    nowhere.Request(TileId { 1, 0, 0 });
    EXPECT_EQ(failed.size(), 1);
    // None of these synchronous failures reached the server.
    EXPECT_EQ(server.requests.size(), asked);
}

TEST_F(TileFetcherTest, ServerDownEndsEveryTileAsFailed)
{
    const QString down = QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(ClosedPort());
    TileCache cache;
    TileFetcher fetcher(down, cache);
    QSignalSpy ready(&fetcher, &TileFetcher::TileReady);
    QSignalSpy failed(&fetcher, &TileFetcher::TileFailed);
    // Four tiles, more than can run at once, so waiting ones must also end as failed when the port
    // refuses connections.
    for (int x = 0; x < 4; ++x)
        fetcher.Request(TileId { 2, x, 1 });
    ASSERT_TRUE(WaitForOutcomes(ready, failed, 4));
    EXPECT_EQ(failed.size(), 4);
    EXPECT_TRUE(ready.isEmpty());
    // Nothing is left running or waiting after the failures.
    EXPECT_EQ(fetcher.Running() + fetcher.Waiting(), 0);
}

// Never more than two requests at once, the rest waiting in the order
// asked; a tile asked twice is fetched once; tiles no longer wanted that
// still wait are dropped.
TEST_F(TileFetcherTest, AtMostTwoRequestsAtOnceAndDroppedTilesAreNotAsked)
{
    std::vector<TileId> tiles;
    for (int x = 0; x < 8; ++x) {
        tiles.push_back(TileId { 3, x, 2 });
        HttpTestServer::Response slow = TileAnswer();
        // Sent in pieces, so that requests overlap if they can.
        slow.chunkSize = 64;
        slow.chunkDelayMs = 2;
        server.Route(PathOf(tiles.back()), slow);
    }
    TileCache cache;
    TileFetcher fetcher(serverTemplate, cache);
    QSignalSpy ready(&fetcher, &TileFetcher::TileReady);
    QSignalSpy failed(&fetcher, &TileFetcher::TileFailed);
    // mostAtServer counts from the server's side and mostRunning from the fetcher's side; both are
    // sampled each time a request arrives and each time a tile is ready.
    int mostAtServer = 0;
    int mostRunning = 0;
    auto note = [&] {
        // Asked of the server and not yet told: running at the same time.
        mostAtServer = std::max(mostAtServer, int(server.requests.size() - ready.size() - failed.size()));
        mostRunning = std::max(mostRunning, fetcher.Running());
    };
    QObject::connect(&server, &HttpTestServer::RequestReceived, &fetcher, note);
    QObject::connect(&fetcher, &TileFetcher::TileReady, &fetcher, note);

    for (const TileId& tile : tiles)
        fetcher.Request(tile);
    // Asking again for a tile that is running (0) or waiting (7) adds nothing: still 2 running and
    // 6 waiting out of 8.
    fetcher.Request(tiles[0]);
    fetcher.Request(tiles[7]);
    EXPECT_EQ(fetcher.Running(), 2);
    EXPECT_EQ(fetcher.Waiting(), 6);

    // Out of view now: 2, 3, 5 and 6 (0 and 1 already run).
    fetcher.KeepOnly({ tiles[0], tiles[1], tiles[4], tiles[7] });
    EXPECT_EQ(fetcher.Waiting(), 2);
    // Four outcomes: the two running tiles and the two kept waiting tiles.
    ASSERT_TRUE(WaitForOutcomes(ready, failed, 4));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(fetcher.Running() + fetcher.Waiting(), 0);

    EXPECT_LE(mostAtServer, 2);
    EXPECT_EQ(mostRunning, 2);
    // At most two connections for four tiles, so connections are reused.
    EXPECT_LE(server.ConnectionsAccepted(), 2);
    QList<QByteArray> asked;
    for (const HttpTestServer::Request& request : std::as_const(server.requests))
        asked << request.path;
    // Sorted because the order in which the two overlapping requests arrive may vary.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (QList<QByteArray> { "/3/0/2.png", "/3/1/2.png", "/3/4/2.png", "/3/7/2.png" }));
    // The later ones in the order asked.
    EXPECT_EQ(ready[2][1].toInt(), 4);
    EXPECT_EQ(ready[3][1].toInt(), 7);
}

// Through the user's proxy when one is set, with its credentials in UTF-8;
// the tile server itself is not reached.
TEST_F(TileFetcherTest, RequestsGoThroughTheProxyWhenOneIsSet)
{
    struct Case {
        const char* name;
        bool authenticate;
        QString password;
    };
    const Case cases[] = {
        { "open proxy", false, QString() },
        { "proxy with a password", true, QString::fromUtf8("p\u00e4ss\u5bc6") },
    };
    // A different row per case, so each case asks for a tile of its own.
    int row = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TileId tile { 6, 33, row++ };
        HttpTestServer proxy(HttpTestServer::Mode::Proxy);
        ASSERT_TRUE(proxy.Listen());
        if (c.authenticate)
            proxy.RequireProxyAuth("walker", c.password.toUtf8());
        proxy.Route(PathOf(tile), TileAnswer());

        ProxySettings route;
        route.enabled = true;
        route.host = QStringLiteral("127.0.0.1");
        route.port = proxy.Port();
        route.authenticate = c.authenticate;
        route.user = QStringLiteral("walker");
        route.password = c.password;
        TileCache cache;
        // A .invalid host never resolves, so only the proxy can answer.
        const QString far = QStringLiteral("http://tiles.invalid/{z}/{x}/{y}.png");
        TileFetcher fetcher(far, cache);
        fetcher.SetRoute(route);
        QSignalSpy ready(&fetcher, &TileFetcher::TileReady);
        QSignalSpy failed(&fetcher, &TileFetcher::TileFailed);
        fetcher.Request(tile);
        ASSERT_TRUE(WaitForOutcomes(ready, failed, 1));
        ASSERT_EQ(ready.size(), 1) << (failed.isEmpty() ? "" : failed[0][3].toString().toStdString());

        ASSERT_FALSE(proxy.requests.isEmpty());
        const HttpTestServer::Request& last = proxy.requests.last();
        // The proxy receives the absolute URL as its request target, not just the path.
        EXPECT_EQ(last.target, "http://tiles.invalid" + PathOf(tile));
        EXPECT_EQ(last.Header("User-Agent"), TileFetcher::UserAgent().toLatin1());
        if (c.authenticate) {
            // Basic authorization is the Base64 of "walker:" followed by the password in UTF-8.
            EXPECT_EQ(last.Header("Proxy-Authorization"), "Basic " + ("walker:" + c.password.toUtf8()).toBase64());
        }
        // The fixture's own tile server was never asked.
        EXPECT_TRUE(server.requests.isEmpty());
    }
}

TEST(TileSource, TemplatesAndAddresses)
{
    struct Case {
        const char* server;
        bool usable;
    };
    // A usable template needs http or https, in any letter case, and all three of {z}, {x} and
    // {y}, in any order; a query may follow.
    const Case cases[] = {
        { "https://tile.openstreetmap.org/{z}/{x}/{y}.png", true },
        { "http://127.0.0.1:8080/tiles/{z}/{y}/{x}", true },
        { "HTTPS://example.org/{z}-{x}-{y}.png?key=1", true },
        { "https://tile.openstreetmap.org/{z}/{x}.png", false },
        { "ftp://example.org/{z}/{x}/{y}.png", false },
        { "file:///tiles/{z}/{x}/{y}.png", false },
        { "/{z}/{x}/{y}.png", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TileSource::IsTemplate(QString::fromLatin1(c.server)), c.usable) << c.server;

    // Every {z} is replaced, also the one in the query.
    EXPECT_EQ(
        TileFetcher::TileUrl(QStringLiteral("https://a.example/{z}/{x}/{y}.png?z={z}"), TileId { 12, 2200, 1343 }),
        QUrl(QStringLiteral("https://a.example/12/2200/1343.png?z=12")));
}

TEST(TileSource, ServerAndCacheSizeComeFromThePreferences)
{
    Section_Init();
    ProxySettings route;
    route.enabled = true;
    route.host = QStringLiteral("proxy.example");
    route.port = 3128;

    // With nothing set: the default server, 200 MB, and the route passed through unchanged.
    TileSource source = TileSource::FromPreferences(route);
    EXPECT_EQ(source.server, QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
    EXPECT_EQ(source.cacheLimitBytes, qint64(200) * 1024 * 1024);
    EXPECT_EQ(source.route, route);

    struct Case {
        const char* server;
        const char* megabytes;
        const char* expectedServer;
        qint64 expectedMegabytes;
    };
    // A blank server falls back to the default. 0 MB, 100001 MB and a non-number fall back to 200,
    // while 100000 is kept.
    const Case cases[] = {
        { "http://127.0.0.1/{z}/{x}/{y}.png", "50", "http://127.0.0.1/{z}/{x}/{y}.png", 50 },
        { "  ", "0", "https://tile.openstreetmap.org/{z}/{x}/{y}.png", 200 },
        { "https://tiles.example/{z}/{x}/{y}.png", "100000", "https://tiles.example/{z}/{x}/{y}.png", 100000 },
        { "https://tiles.example/{z}/{x}/{y}.png", "100001", "https://tiles.example/{z}/{x}/{y}.png", 200 },
        { "https://tiles.example/{z}/{x}/{y}.png", "lots", "https://tiles.example/{z}/{x}/{y}.png", 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        Prefs::Set(Prefs::MapTileServer, QString::fromLatin1(c.server));
        Prefs::Set(Prefs::MapTileCacheMB, QString::fromLatin1(c.megabytes));
        source = TileSource::FromPreferences(route);
        EXPECT_EQ(source.server, QString::fromLatin1(c.expectedServer));
        // Megabytes become bytes, e.g. 50 becomes 50 × 1024 × 1024 = 52428800.
        EXPECT_EQ(source.cacheLimitBytes, c.expectedMegabytes * 1024 * 1024);
    }
}

} // namespace
