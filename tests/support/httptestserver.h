#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <memory>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.x server on 127.0.0.1 for the tests, run by the test's own
// event loop. As an origin it answers requests by their path; as a proxy it
// takes requests whose target is an absolute URL ("GET http://host/path"),
// can demand Basic proxy authorisation, and answers them from the same table,
// by the path of that URL, as if it had fetched them from the host. A CONNECT
// (authorised, when the proxy demands it) is granted and the connection then
// closed: nothing is served inside a tunnel.
class HttpTestServer : public QObject {
    Q_OBJECT

public:
    enum class Mode { Origin, Proxy };

    struct Response {
        int status = 200;
        QByteArray reason; // empty: a usual text for the status
        QList<QPair<QByteArray, QByteArray>> headers; // sent as given, after the status line
        QByteArray body;
        bool sendContentLength = true; // false: the body ends with the connection
        int chunkSize = 0; // > 0: body sent in pieces of this size ...
        int chunkDelayMs = 0; // ... this far apart
        bool neverAnswer = false; // read the request, send nothing, keep the connection
        bool closeWithoutAnswer = false; // read the request, close the connection
        int stallAfterBytes = -1; // >= 0: send headers and this much body, then nothing more
    };

    struct Request {
        QByteArray method;
        QByteArray target; // as in the request line
        QByteArray path; // path (and query) of the target, also for absolute URLs
        QByteArray version;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray Header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    explicit HttpTestServer(Mode mode = Mode::Origin, QObject* parent = nullptr);
    ~HttpTestServer() override;

    // Starts listening on 127.0.0.1 at a free port.
    bool Listen();
    quint16 Port() const;
    // "http://127.0.0.1:PORT"
    QUrl BaseUrl() const;

    // The answer for a path (with query, if any). Unknown paths get 404.
    void Route(const QByteArray& path, const Response& response);

    // Proxy mode: requests without "Proxy-Authorization: Basic " + the Base64
    // of user ":" password (the bytes as given) are answered 407 with a Basic
    // challenge that asks for UTF-8.
    void RequireProxyAuth(const QByteArray& user, const QByteArray& password);

    // Every request read so far, in order.
    QList<Request> requests;
    // The last request for `path` (with query, if any); an empty request
    // when there was none. Requests of one window may arrive in any order.
    Request LastTo(const QByteArray& path) const
    {
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->path == path)
                return *it;
        }
        return {};
    }
    // Connections accepted so far, and those still open.
    int ConnectionsAccepted() const;
    int ConnectionsOpen() const;

signals:
    void RequestReceived();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
