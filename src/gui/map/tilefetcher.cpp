/*
 * Fetches the map tiles of one server on demand. Request drops duplicates and off-map tiles, then
 * asks TileCache::Find; a stored tile that decodes is emitted at once, and only a missing or
 * expired one joins the waiting deque. StartWaiting moves tiles from that deque into running_,
 * keyed by their QNetworkReply, while fewer than MaxRunning run. OnFinished takes a reply out
 * again, stores a good image with its expiry, starts the next requests and only then emits
 * TileReady or TileFailed. Proxy challenges are answered from route_, and proxyAnswers_ counts the
 * tries until a request gets any answer other than 407.
 */
#include "gui/map/tilefetcher.h"

#include "core/base/appinfo.h"
#include "core/base/clock.h"
#include "gui/common/proxyroute.h"
#include "gui/map/mercator.h"
#include "gui/map/tilesource.h"

#include <QAuthenticator>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>

namespace {

// A tile exists only within Mercator's zoom range, and only with column and row each from 0 up to
// TilesAcross(z) - 1.
bool IsOnTheMap(const TileId& tile)
{
    if (tile.z < Mercator::MinZoom || tile.z > Mercator::MaxZoom)
        return false;
    const int across = Mercator::TilesAcross(tile.z);
    return tile.x >= 0 && tile.x < across && tile.y >= 0 && tile.y < across;
}

} // namespace

TileFetcher::TileFetcher(const QString& server, TileCache& cache, QObject* parent)
    : QObject(parent)
    , server_(server)
    , cache_(cache)
    , manager_(new QNetworkAccessManager(this))
{
    // Until SetRoute is called, the proxy is whatever ProxyOf gives for a default-constructed
    // ProxySettings.
    manager_->setProxy(ProxyRoute::ProxyOf(route_));
    connect(manager_, &QNetworkAccessManager::proxyAuthenticationRequired, this, &TileFetcher::AnswerProxyChallenge);
}

TileFetcher::~TileFetcher()
{
    // An aborted reply reports its end at once: nothing of it may come back here.
    const QList<QNetworkReply*> replies = running_.keys();
    running_.clear();
    for (QNetworkReply* reply : replies) {
        reply->disconnect(this);
        reply->abort();
        delete reply;
    }
}

void TileFetcher::SetRoute(const ProxySettings& route)
{
    // Setting the same route again keeps both the access cache and the count of proxy answers.
    if (route == route_)
        return;
    route_ = route;
    // A new route counts its challenges from zero again, so AnswerChallenge sees its first try.
    proxyAnswers_ = 0;
    // Credentials and connections of the old route are not used again.
    manager_->clearAccessCache();
    manager_->setProxy(ProxyRoute::ProxyOf(route_));
}

QString TileFetcher::UserAgent()
{
    return QStringLiteral("Lorvanik/%1 (+%2)")
        .arg(QString::fromLatin1(AppInfo::ShortVersion), QString::fromLatin1(AppInfo::MakerHomePage));
}

QUrl TileFetcher::TileUrl(const QString& server, const TileId& tile)
{
    // Every occurrence of each mark is replaced. For z=3, x=5, y=2 the template
    // ".../{z}/{x}/{y}.png" becomes ".../3/5/2.png".
    QString address = server;
    address.replace(QLatin1String("{z}"), QString::number(tile.z))
        .replace(QLatin1String("{x}"), QString::number(tile.x))
        .replace(QLatin1String("{y}"), QString::number(tile.y));
    return QUrl(address);
}

void TileFetcher::Request(const TileId& tile)
{
    // A tile already waiting or running is neither looked up in the cache nor queued again, so it
    // produces no second TileReady. Scanning running_ by value walks at most MaxRunning entries.
    if (std::find(waiting_.cbegin(), waiting_.cend(), tile) != waiting_.cend())
        return;
    for (const TileId& running : std::as_const(running_)) {
        if (running == tile)
            return;
    }
    // Such a tile fails before reaching the cache or the network; an empty default server, as
    // tests set, also ends here.
    if (!IsOnTheMap(tile) || !TileSource::IsTemplate(server_)) {
        emit TileFailed(tile.z, tile.x, tile.y, QStringLiteral("no such tile"));
        return;
    }

    // A stored tile that does not decode counts as absent and is fetched again.
    if (const std::optional<TileCache::Tile> stored = cache_.Find(server_, tile)) {
        const QImage image = QImage::fromData(stored->bytes);
        if (!image.isNull()) {
            const bool fresh = stored->expires > Now();
            // A listener of TileReady may delete the fetcher; the QPointer tells whether this
            // still exists before waiting_ is touched. An expired tile is shown now and is still
            // queued so that a new copy is fetched.
            const QPointer<TileFetcher> alive(this);
            emit TileReady(tile.z, tile.x, tile.y, image);
            if (fresh || !alive)
                return;
        }
    }
    waiting_.push_back(tile);
    StartWaiting();
}

void TileFetcher::KeepOnly(const QSet<TileId>& wanted)
{
    // Running requests are not in waiting_ and are left alone; an empty set clears every waiting
    // tile.
    std::erase_if(waiting_, [&wanted](const TileId& tile) { return !wanted.contains(tile); });
}

void TileFetcher::StartWaiting()
{
    while (running_.size() < MaxRunning && !waiting_.empty()) {
        // The front of the deque is the oldest request, so tiles go out in the order they were
        // asked for.
        const TileId tile = waiting_.front();
        waiting_.pop_front();

        QNetworkRequest request(TileUrl(server_, tile));
        request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
        request.setRawHeader("Accept", "image/png,image/*;q=0.8");
        // The disk cache is the only one; no cookies go to tile servers.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setTransferTimeout(TimeoutMs);

        QNetworkReply* reply = manager_->get(request);
        running_.insert(reply, tile);
        // Qt passes -1 as total while the size is unknown, so then only the received count can
        // stop the reply. An aborted reply finishes with an error, and OnFinished reports it as
        // failed.
        connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
            if (received > LargestTileBytes || total > LargestTileBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
    }
}

void TileFetcher::OnFinished(QNetworkReply* reply)
{
    const auto it = running_.constFind(reply);
    // A reply that is no longer in running_ is ignored.
    if (it == running_.constEnd())
        return;
    const TileId tile = *it;
    running_.erase(it);
    // deleteLater is used because the reply is still read below and is the sender of the signal
    // being handled.
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any HTTP status other than 407 means the proxy let the request through, so the next
    // challenge is counted from one again. Without a status, as on a failed connection, the count
    // stays.
    if (status.isValid() && status.toInt() != 407)
        proxyAnswers_ = 0;
    QImage image;
    QString reason;
    const QNetworkReply::NetworkError error = reply->error();
    // The server answered (and said no), or the way to it failed.
    const bool answered
        = status.isValid() && (error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied);
    // Only 200 gives an image; for example, NoError with status 204 falls to the answered branch
    // and fails as "HTTP 204 No Content".
    if (error == QNetworkReply::NoError && status.toInt() == 200) {
        const QByteArray bytes = reply->readAll();
        image = QImage::fromData(bytes);
        if (image.isNull()) {
            reason = QStringLiteral("not an image");
        } else {
            const QDateTime now = Now();
            // The server's bytes are stored, not the decoded image. Store's result is not checked,
            // so a tile that cannot be kept is still shown.
            cache_.Store(server_, tile, bytes,
                TileCache::ExpiryOf(reply->rawHeader("Cache-Control"), reply->rawHeader("Expires"), now));
        }
    } else if (answered) {
        reason
            = QStringLiteral("HTTP %1 %2")
                  .arg(status.toInt())
                  .arg(QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray()));
    } else {
        reason = reply->errorString();
    }

    // The next requests start before the outcome is told, whatever the
    // listener does then.
    StartWaiting();
    // The reason is trimmed because the reason phrase can be empty, which would leave "HTTP 404 "
    // with a trailing space.
    if (image.isNull())
        emit TileFailed(tile.z, tile.x, tile.y, reason.trimmed());
    else
        emit TileReady(tile.z, tile.x, tile.y, image);
}

void TileFetcher::AnswerProxyChallenge(const QNetworkProxy&, QAuthenticator* authenticator)
{
    // The count is raised before each answer, so AnswerChallenge gets 1 for the first challenge on
    // a route and higher numbers for repeated ones.
    ProxyRoute::AnswerChallenge(route_, ++proxyAnswers_, authenticator);
}
