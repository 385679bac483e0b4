#include "support/httptestserver.h"

#include "gui/update/httpfetch.h"

#include <QIODevice>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A sink that takes at most `piece` bytes a call and `room` bytes in all,
// then refuses with the reason a full disk gives.
class SmallSink : public QIODevice {
public:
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
        const qint64 taken = std::min({ size, piece_, room_ - qint64(data.size()) });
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
        for (int i = 0; i < 100000; ++i)
            payload += char('a' + i % 26);
        HttpTestServer::Response file;
        file.body = payload;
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
    SmallSink sink(777, 40000);
    QSignalSpy received(&fetch, &HttpFetch::PageReceived);
    QSignalSpy failed(&fetch, &HttpFetch::Error);
    fetch.Get(File(), &sink);
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed[0][0].toInt(), HttpFetch::WriteFailed);
    EXPECT_EQ(sink.errorString(), QStringLiteral("No space left on device"));
    EXPECT_EQ(sink.data, payload.left(40000));
    // Nothing follows the failure.
    EXPECT_FALSE(received.wait(300));
    EXPECT_EQ(failed.size(), 1);
}

} // namespace
