#pragma once

#include "core/prefs/proxysettings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QAuthenticator;
class QIODevice;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class QTimer;

// One HTTP GET at a time, asynchronous on the main thread, as the update
// service needs it: redirections are not followed, a request that makes no
// progress for a while ends as a lost connection, and a body kept in memory
// has a size limit. Outcomes arrive as signals: PageReceived for every
// complete response (any status), Error with a socket error code otherwise.
class HttpFetch : public QObject {
    Q_OBJECT

public:
    // Socket error codes of the failures.
    static constexpr int ConnectionLost = 102;
    static constexpr int UnresolvedHost = 103;
    static constexpr int InvalidSocketState = 106;
    static constexpr int OutOfMemory = 108;
    // Not the socket's: the sink refused the data (a full disk, a file-size
    // limit); the sink's errorString() tells why.
    static constexpr int WriteFailed = 109;
    // Not the socket's either: the address is not an http: or https: one, so
    // nothing was asked.
    static constexpr int NotAWebAddress = 110;

    static constexpr int DefaultTimeoutMs = 30000;
    static constexpr int DefaultTotalLimitMs = 60000;

    explicit HttpFetch(QObject* parent = nullptr);
    ~HttpFetch() override;

    // The way every later request travels: directly, or through the proxy
    // with its Basic authorisation (UTF-8) when the route asks for it.
    void SetRoute(const ProxySettings& route);
    void SetUserAgent(const QString& agent);
    // Largest body kept in memory; a larger one ends the request as a failure.
    void SetBodyLimit(qint64 bytes);

    // Gives every later request a limit on its whole time, from the start to
    // the last byte, besides the limit on silence; without it a request runs
    // as long as data flows.
    void SetTotalLimited(bool limited);

    // Time without progress after which the requests of fetches made from now
    // on are given up (tests shorten it).
    static void SetDefaultTimeout(int milliseconds);
    // The whole time a request with a total limit may take, for fetches made
    // from now on (tests shorten it).
    static void SetDefaultTotalLimit(int milliseconds);

    // Starts a GET of `url`; a running one is dropped first. The body is kept
    // for PageReceived, or written to `sink` as it arrives when one is given.
    // Only http: and https: addresses are asked; any other ends at once with
    // NotAWebAddress.
    void Get(const QUrl& url, QIODevice* sink = nullptr);
    // Stops the running request; no signal follows.
    void Abort();

signals:
    // The request went out on a connection.
    void Connected();
    void HeadersReceived(int status);
    void Progress(qint64 received, qint64 total);
    // A complete response; `body` is empty when it went to a sink.
    void PageReceived(int status, const QByteArray& body);
    void Error(int code);

private:
    void OnReadyRead();
    void OnFinished();
    void AnswerProxyChallenge(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void Fail(int code);
    static int CodeOf(int networkError);

    QNetworkAccessManager* manager_;
    QTimer* totalTimer_;
    QPointer<QNetworkReply> reply_;
    QIODevice* sink_ = nullptr;
    QByteArray body_;
    QString userAgent_;
    ProxySettings route_;
    // The route of the running request, and how often its proxy asked for
    // the credentials.
    ProxySettings usedRoute_;
    int proxyAnswers_ = 0;
    int timeoutMs_;
    int totalLimitMs_;
    bool totalLimited_ = false;
    // Counts requests and aborts, so that an outcome due to an earlier
    // request is not reported.
    quint64 requestNumber_ = 0;
    qint64 bodyLimit_ = -1;
    bool headersSeen_ = false;
};
