#include "gui/update/httpfetch.h"

#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/update/bwupdate.h"
#include "gui/shell/app.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

int& DefaultTimeoutValue()
{
    static int value = HttpFetch::DefaultTimeoutMs;
    return value;
}

} // namespace

NetworkRoute NetworkRoute::Current()
{
    NetworkRoute route;
    route.useProxy = bwUpdate::ProxyFlag;
    route.proxyHost = bwUpdate::ProxyURL;
    route.proxyPort = bwUpdate::ProxyPort;
    route.authenticate = Settings_Get_Boolean(0, QString::fromLatin1(PrefKey::ProxyAuthentification));
    if (App* app = App::Instance()) {
        route.user = app->ProxyUsername;
        route.password = app->ProxyPassword;
    }
    return route;
}

QByteArray NetworkRoute::ProxyAuthorization() const
{
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

HttpFetch::HttpFetch(QObject* parent)
    : QObject(parent)
    , manager_(new QNetworkAccessManager(this))
    , timeoutMs_(DefaultTimeoutValue())
{
    manager_->setProxy(QNetworkProxy::NoProxy);
}

HttpFetch::~HttpFetch()
{
    Abort();
}

void HttpFetch::SetRoute(const NetworkRoute& route)
{
    route_ = route;
    if (route.useProxy && route.proxyPort > 0 && route.proxyPort < 65536)
        manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, route.proxyHost, quint16(route.proxyPort)));
    else if (route.useProxy)
        // A port no proxy can listen on: the request fails like any unreachable proxy.
        manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, route.proxyHost, 0));
    else
        manager_->setProxy(QNetworkProxy::NoProxy);
}

void HttpFetch::SetUserAgent(const QString& agent)
{
    userAgent_ = agent;
}

void HttpFetch::SetTimeout(int milliseconds)
{
    timeoutMs_ = milliseconds;
}

void HttpFetch::SetBodyLimit(qint64 bytes)
{
    bodyLimit_ = bytes;
}

void HttpFetch::SetDefaultTimeout(int milliseconds)
{
    DefaultTimeoutValue() = milliseconds;
}

int HttpFetch::DefaultTimeout()
{
    return DefaultTimeoutValue();
}

void HttpFetch::Get(const QUrl& url, QIODevice* sink)
{
    Abort();
    sink_ = sink;
    body_.clear();
    headersSeen_ = false;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(timeoutMs_);
    if (!userAgent_.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
    // The proxy's credentials are for the proxy alone: never sent to a server
    // that is asked directly.
    if (route_.useProxy && route_.authenticate)
        request.setRawHeader("Proxy-Authorization", route_.ProxyAuthorization());

    QNetworkReply* reply = manager_->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::requestSent, this, &HttpFetch::Connected);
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

void HttpFetch::Abort()
{
    if (QNetworkReply* reply = reply_.data()) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    sink_ = nullptr;
}

bool HttpFetch::IsRunning() const
{
    return reply_ != nullptr;
}

void HttpFetch::OnReadyRead()
{
    QNetworkReply* reply = reply_.data();
    if (!reply || sender() != reply)
        return;
    const QByteArray data = reply->readAll();
    if (sink_) {
        if (sink_->write(data) != data.size())
            Fail(OutOfMemory);
        return;
    }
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
    OnReadyRead();
    if (reply != reply_)
        return; // failed while reading the rest
    reply_ = nullptr;
    reply->deleteLater();
    sink_ = nullptr;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A response that came complete counts with its status; anything the
    // server or the connection cut short is a failure of the connection.
    const QNetworkReply::NetworkError error = reply->error();
    const bool cut = error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::TimeoutError
        || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::ProxyConnectionClosedError;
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
