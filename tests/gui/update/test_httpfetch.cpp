/*
 * Drives HttpFetch against the local HttpTestServer. The first tests check that a download written
 * into a QIODevice sink survives a sink that takes only part of each write, and ends as a
 * WriteFailed error when the sink refuses. The last test checks that proxy credentials go out as
 * Basic authorisation in UTF-8, with a retry in Latin-1. Each test starts a fetch, then waits on
 * QSignalSpy for PageReceived (status first, then body) or Error (its code first), so the event
 * loop runs while the spies wait.
 */
#include "support/httptestserver.h"

#include "gui/update/httpfetch.h"

#include <QIODevice>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A sink that takes at most `piece` bytes a call and `room` bytes in all,
// then refuses with the reason a full disk gives.
class SmallSink : public QIODevice {
public:
    // Opens itself write-only at once, so HttpFetch can write into it without opening it; reads
    // are never served.
    SmallSink(qint64 piece, qint64 room)
        : piece_(piece)
        , room_(room)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray data;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* bytes, qint64 size) override
    {
        // Takes the smallest of the offered size, one piece and the room still left. With piece
        // 777 and room 40000, fifty-one calls fill 39627 bytes, the next takes the remaining 373,
        // and the call after that finds no room and fails.
        const qint64 taken = std::min({ size, piece_, room_ - qint64(data.size()) });
        // A take of zero or less means the sink is full; returning -1 with an error string is how
        // a QIODevice reports a failed write.
        if (taken <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        data.append(bytes, taken);
        return taken;
    }

private:
    qint64 piece_;
    qint64 room_;
};

class UpdateTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listen());
        // A payload of 100000 bytes cycling through a to z, so a lost or shifted piece shows in
        // the comparison.
        for (int i = 0; i < 100000; ++i)
            payload += char('a' + i % 26);
        HttpTestServer::Response file;
        file.body = payload;
        // Asks the server to send the body in pieces of 30000 bytes, so the download reaches the
        // sink in several parts.
        file.chunkSize = 30000;
        server.Route("/file", file);
    }

    QUrl File() const { return QUrl(server.BaseUrl().toString() + QStringLiteral("/file")); }

    HttpTestServer server;
    QByteArray payload;
};

TEST_F(UpdateTransport, ShortWritesIntoTheSinkAreCarriedOn)
{
    HttpFetch fetch;
    // 777 bytes a call but room for a whole mebibyte: every write is short, none is refused, and
    // the whole 100000 bytes must still arrive in order.
    SmallSink sink(777, 1 << 20);
    QSignalSpy received(&fetch, &HttpFetch::PageReceived);
    QSignalSpy failed(&fetch, &HttpFetch::Error);
    fetch.Get(File(), &sink);
    ASSERT_TRUE(received.wait(10000));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(received[0][0].toInt(), 200);
    EXPECT_EQ(sink.data, payload);
}

TEST_F(UpdateTransport, SinkThatRefusesEndsTheFetchAsAWriteFailure)
{
    HttpFetch fetch;
    // Room for 40000 of the 100000 bytes, so the sink refuses part-way through the body.
    SmallSink sink(777, 40000);
    QSignalSpy received(&fetch, &HttpFetch::PageReceived);
    QSignalSpy failed(&fetch, &HttpFetch::Error);
    fetch.Get(File(), &sink);
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed[0][0].toInt(), HttpFetch::WriteFailed);
    EXPECT_EQ(sink.errorString(), QStringLiteral("No space left on device"));
    // Exactly the first 40000 bytes: what the sink took before refusing is kept, and nothing is
    // written twice.
    EXPECT_EQ(sink.data, payload.left(40000));
    // Nothing follows the failure: a later fetch of the same file ends, and
    // still the first has told nothing more.
    HttpFetch later;
    QSignalSpy laterReceived(&later, &HttpFetch::PageReceived);
    // With no sink given, the body comes as the second argument of PageReceived. Running this
    // fetch also gives the event loop time in which any late signal of the first fetch would be
    // counted.
    later.Get(File());
    ASSERT_TRUE(laterReceived.wait(10000));
    EXPECT_EQ(laterReceived[0][1].toByteArray(), payload);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(failed.size(), 1);
}

} // namespace

namespace {

// The proxy's credentials travel as Base64 of the UTF-8 of "user:password",
// on a plain request and on the CONNECT of a tunnel; a name and password
// that Latin-1 can write are tried in Latin-1 when UTF-8 is refused.
TEST(ProxyCredentials, TravelInUtf8AndFallBackToLatin1)
{
    // One proxy setup per case: the name and password the client is given, the user:password bytes
    // the proxy accepts, and whether the client should get through.
    struct Case {
        const char* name;
        QString user;
        QString password;
        QByteArray accepted; // the bytes of "user:password" the proxy takes
        bool taken;
    };
    const QString cyrillic = QString::fromUtf8("\u043f\u0430\u0440\u043e\u043b\u044c");
    const QString chinese = QString::fromUtf8("\u5bc6\u7801");
    const QString latin1 = QString::fromUtf8("p\u00e4ssw\u00f6rt");
    // In the wrong-password case the client holds the Chinese password while the proxy waits for
    // the Cyrillic one, so no encoding can match.
    const Case cases[] = {
        { "Cyrillic password", QStringLiteral("walker"), cyrillic, "walker:" + cyrillic.toUtf8(), true },
        { "Chinese password", QStringLiteral("walker"), chinese, "walker:" + chinese.toUtf8(), true },
        { "Latin-1 name and password, proxy asks UTF-8", QString::fromUtf8("w\u00e4nderer"), latin1,
            QString::fromUtf8("w\u00e4nderer:").toUtf8() + latin1.toUtf8(), true },
        { "Latin-1 password, proxy takes Latin-1", QStringLiteral("walker"), latin1, "walker:" + latin1.toLatin1(),
            true },
        { "ASCII password", QStringLiteral("walker"), QStringLiteral("s3cret:pw"), "walker:s3cret:pw", true },
        { "wrong password", QStringLiteral("walker"), chinese, "walker:" + cyrillic.toUtf8(), false },
    };
    for (const Case& c : cases) {
        // Each case runs once as a plain http GET through the proxy and once as an https address,
        // which reaches the proxy as a CONNECT.
        for (const bool tunnel : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (tunnel ? ", CONNECT" : ", plain request"));
            HttpTestServer proxy(HttpTestServer::Mode::Proxy);
            ASSERT_TRUE(proxy.Listen());
            // Splits at the first colon, so the ASCII case's accepted bytes walker:s3cret:pw
            // become user walker and password s3cret:pw.
            const int colon = int(c.accepted.indexOf(':'));
            proxy.RequireProxyAuth(c.accepted.left(colon), c.accepted.mid(colon + 1));
            HttpTestServer::Response page;
            page.body = "through the proxy";
            proxy.Route("/x", page);

            HttpFetch fetch;
            ProxySettings route;
            route.host = QStringLiteral("127.0.0.1");
            route.port = proxy.Port();
            route.enabled = true;
            route.authenticate = true;
            route.user = c.user;
            route.password = c.password;
            fetch.SetRoute(route);
            QSignalSpy received(&fetch, &HttpFetch::PageReceived);
            QSignalSpy failed(&fetch, &HttpFetch::Error);
            fetch.Get(
                QUrl(tunnel ? QStringLiteral("https://notes.invalid/x") : QStringLiteral("http://update.invalid/x")));
            // Waits for either outcome, since a refused tunnel ends as an Error while a refused
            // plain request ends as a page.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty() || !failed.isEmpty(); }, 10000));

            ASSERT_FALSE(proxy.requests.isEmpty());
            // The question without credentials, UTF-8, Latin-1 at most: no endless asking.
            EXPECT_LE(proxy.requests.size(), 3);
            const HttpTestServer::Request& last = proxy.requests.last();
            EXPECT_EQ(last.method, tunnel ? QByteArray("CONNECT") : QByteArray("GET"));
            const QByteArray expected = "Basic " + c.accepted.toBase64();
            if (c.taken) {
                EXPECT_EQ(last.Header("Proxy-Authorization"), expected);
                if (!tunnel) {
                    ASSERT_EQ(received.size(), 1);
                    EXPECT_EQ(received[0][0].toInt(), 200);
                    EXPECT_EQ(received[0][1].toByteArray(), "through the proxy");
                }
            } else {
                for (const HttpTestServer::Request& r : std::as_const(proxy.requests))
                    EXPECT_NE(r.Header("Proxy-Authorization"), expected);
                // The Chinese password has no Latin-1 form, so the UTF-8 attempt is the last one
                // the client makes.
                EXPECT_EQ(last.Header("Proxy-Authorization"), "Basic " + ("walker:" + chinese.toUtf8()).toBase64());
                // The proxy's refusal is the answer of a plain request.
                if (tunnel) {
                    EXPECT_EQ(failed.size(), 1);
                } else {
                    ASSERT_EQ(received.size(), 1);
                    EXPECT_EQ(received[0][0].toInt(), 407);
                }
            }
        }
    }
}

} // namespace
