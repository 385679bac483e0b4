/*
 * Runs one HTTP GET at a time through a QNetworkAccessManager and turns the reply's signals into
 * this class's own. Get drops any running request, applies route and limits, and connects the
 * reply; OnReadyRead collects or writes the body; OnFinished chooses between PageReceived and
 * Error; Fail aborts and reports. requestNumber_ and reply_ are the shared state that lets
 * callbacks of an older reply be ignored: Abort bumps the number and clears reply_.
 */
#include "gui/update/httpfetch.h"

#include "core/update/releasenotes.h"
#include "gui/common/proxyroute.h"

#include <QAuthenticator>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace {

// Function-local statics hold the defaults each new fetch copies in its constructor, so changing
// them affects only fetches made afterwards.
int& DefaultTimeoutValue()
{
    static int value = HttpFetch::DefaultTimeoutMs;
    return value;
}

int& DefaultTotalLimitValue()
{
    static int value = HttpFetch::DefaultTotalLimitMs;
    return value;
}

// A short write is tried again for the rest: the next one goes on or fails
// with the system's reason in the sink's errorString().
bool WriteAll(QIODevice* sink, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 written = sink->write(data.constData() + done, data.size() - done);
        // A write of 0 or -1 bytes stops the loop instead of spinning on a sink that takes
        // nothing.
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

HttpFetch::HttpFetch(QObject* parent)
    : QObject(parent)
    , manager_(new QNetworkAccessManager(this))
    , totalTimer_(new QTimer(this))
    , timeoutMs_(DefaultTimeoutValue())
    , totalLimitMs_(DefaultTotalLimitValue())
{
    totalTimer_->setSingleShot(true);
    // The total limit fires once and is reported with the same code as a stalled transfer.
    connect(totalTimer_, &QTimer::timeout, this, [this] { Fail(ConnectionLost); });
    connect(manager_, &QNetworkAccessManager::proxyAuthenticationRequired, this, &HttpFetch::AnswerProxyChallenge);
}

HttpFetch::~HttpFetch()
{
    Abort();
}

void HttpFetch::SetRoute(const ProxySettings& route)
{
    route_ = route;
}

void HttpFetch::SetUserAgent(const QString& agent)
{
    userAgent_ = agent;
}

void HttpFetch::SetBodyLimit(qint64 bytes)
{
    bodyLimit_ = bytes;
}

void HttpFetch::SetTotalLimited(bool limited)
{
    totalLimited_ = limited;
}

void HttpFetch::SetDefaultTimeout(int milliseconds)
{
    DefaultTimeoutValue() = milliseconds;
}

void HttpFetch::SetDefaultTotalLimit(int milliseconds)
{
    DefaultTotalLimitValue() = milliseconds;
}

void HttpFetch::Get(const QUrl& url, QIODevice* sink)
{
    // Bumps requestNumber_, so a deferred NotAWebAddress from an earlier Get is not emitted, and
    // stops the total timer.
    Abort();
    sink_ = sink;
    body_.clear();
    headersSeen_ = false;

    if (!ReleaseNotes::IsWebAddress(url.toString())) {
        // Reported from the event loop, as every other outcome.
        QTimer::singleShot(0, this, [this, request = requestNumber_] {
            // Matches only if no Get or Abort came in between: captured 4, a later Abort makes it
            // 5, nothing is emitted.
            if (request == requestNumber_)
                emit Error(NotAWebAddress);
        });
        return;
    }

    // The route as it is now, for this request. Credentials the manager kept
    // for another route are not offered again.
    if (route_ != usedRoute_)
        manager_->clearAccessCache();
    usedRoute_ = route_;
    proxyAnswers_ = 0;
    manager_->setProxy(ProxyRoute::ProxyOf(route_));
    QNetworkRequest request(url);
    // No redirects followed, no cache read or written, no automatic cookie saving and no HTTP/2,
    // so each answer comes straight from the server asked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The limit on silence; whether Qt reports it as a timeout or a cancel, CodeOf maps both to
    // ConnectionLost.
    request.setTransferTimeout(timeoutMs_);
    if (!userAgent_.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
    if (totalLimited_)
        totalTimer_->start(totalLimitMs_);

    QNetworkReply* reply = manager_->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::requestSent, this, &HttpFetch::Connected);
    // metaDataChanged can fire several times and before a status is known; headersSeen_ lets
    // HeadersReceived out once, for the first signal carrying a status.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply != reply_ || headersSeen_)
            return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        headersSeen_ = true;
        // A body announced larger than the limit is not read at all.
        if (bodyLimit_ >= 0 && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > bodyLimit_) {
            Fail(OutOfMemory);
            return;
        }
        emit HeadersReceived(status.toInt());
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (reply == reply_)
            emit Progress(received, total);
    });
    connect(reply, &QNetworkReply::readyRead, this, &HttpFetch::OnReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpFetch::OnFinished);
}

void HttpFetch::AnswerProxyChallenge(const QNetworkProxy&, QAuthenticator* authenticator)
{
    // Incremented before the call: a request's first challenge passes 1, a repeated one 2.
    ProxyRoute::AnswerChallenge(usedRoute_, ++proxyAnswers_, authenticator);
}

void HttpFetch::Abort()
{
    ++requestNumber_;
    if (QNetworkReply* reply = reply_.data()) {
        reply_ = nullptr;
        // Disconnecting first keeps the finished signal that abort emits from reaching OnFinished,
        // so no signal follows an Abort.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    totalTimer_->stop();
    sink_ = nullptr;
}

void HttpFetch::OnReadyRead()
{
    QNetworkReply* reply = reply_.data();
    // The sender() check ignores a late signal from a reply already replaced.
    if (!reply || sender() != reply)
        return;
    const QByteArray data = reply->readAll();
    if (sink_) {
        if (!WriteAll(sink_, data))
            Fail(WriteFailed);
        return;
    }
    // Example: limit 1048576, 1048000 kept, 1000 more arrive: 1049000 is over, so the request
    // fails and the partial body is dropped.
    if (bodyLimit_ >= 0 && body_.size() + data.size() > bodyLimit_) {
        Fail(OutOfMemory);
        return;
    }
    body_.append(data);
}

void HttpFetch::OnFinished()
{
    QNetworkReply* reply = reply_.data();
    if (!reply || sender() != reply)
        return;
    // Reads bytes left since the last readyRead; a failure there clears reply_ through Fail.
    OnReadyRead();
    if (reply != reply_)
        return; // failed while reading the rest
    reply_ = nullptr;
    reply->deleteLater();
    sink_ = nullptr;
    totalTimer_->stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A response that came complete counts with its status; anything the
    // server or the connection cut short is a failure of the connection.
    const QNetworkReply::NetworkError error = reply->error();
    const bool cut = error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::TimeoutError
        || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::ProxyConnectionClosedError;
    // Example: a complete 404 gives PageReceived(404, body); a status whose connection closed
    // early gives Error(ConnectionLost).
    if (status.isValid() && !cut) {
        emit PageReceived(status.toInt(), std::exchange(body_, QByteArray()));
        return;
    }
    body_.clear();
    emit Error(CodeOf(error));
}

void HttpFetch::Fail(int code)
{
    Abort();
    body_.clear();
    emit Error(code);
}

// Groups Qt's network errors into three codes; anything unlisted, such as an SSL handshake
// failure, becomes InvalidSocketState.
int HttpFetch::CodeOf(int networkError)
{
    switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return UnresolvedHost;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::UnknownProxyError:
        return ConnectionLost;
    default:
        return InvalidSocketState;
    }
}
