#pragma once

#include "core/prefs/proxysettings.h"
#include "gui/map/tilecache.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <deque>

class QAuthenticator;
class QImage;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;

// Brings the tiles of one tile server, as they are asked for: a fresh tile
// of the disk cache at once and without a request; any other from the
// server, at most MaxRunning requests at a time and the rest waiting in the
// order asked, through the user's proxy. A tile received is kept in the
// cache for as long as the server allows (at least a week). An expired tile
// of the cache is reported at once as well and then asked again. Nothing is
// fetched that was not asked for.
class TileFetcher : public QObject {
    Q_OBJECT

public:
    static constexpr int MaxRunning = 2;
    // A request without progress for this long is given up.
    static constexpr int TimeoutMs = 30000;
    // A larger answer is no tile.
    static constexpr qint64 LargestTileBytes = qint64(4) * 1024 * 1024;

    // Tiles of `server` (an address template, see TileSource), kept in
    // `cache`, which must outlive the fetcher.
    TileFetcher(const QString& server, TileCache& cache, QObject* parent = nullptr);
    ~TileFetcher() override;

    const QString& Server() const { return server_; }
    // The way requests travel from now on: directly or through the proxy.
    void SetRoute(const ProxySettings& route);

    // "Lorvanik/VERSION (+MAKER'S HOME PAGE)", as tile servers ask to be told.
    static QString UserAgent();
    // The address of `tile` by the template `server`.
    static QUrl TileUrl(const QString& server, const TileId& tile);

    // Asks for `tile`; its outcome arrives as TileReady or TileFailed. A
    // tile of the cache is reported before this returns. A tile already
    // running or waiting is not asked twice.
    void Request(const TileId& tile);
    // Drops the waiting tiles that are not in `wanted` (those no longer in
    // view); running requests end as they would.
    void KeepOnly(const QSet<TileId>& wanted);

    int Running() const { return int(running_.size()); }
    int Waiting() const { return int(waiting_.size()); }

signals:
    void TileReady(int z, int x, int y, const QImage& image);
    // Why, for the log of whoever listens: an HTTP status or the network's
    // error text.
    void TileFailed(int z, int x, int y, const QString& reason);

private:
    void StartWaiting();
    void OnFinished(QNetworkReply* reply);
    void AnswerProxyChallenge(const QNetworkProxy& proxy, QAuthenticator* authenticator);

    QString server_;
    TileCache& cache_;
    QNetworkAccessManager* manager_;
    ProxySettings route_;
    // Challenges of the proxy answered since the route was set or last let
    // a request through.
    int proxyAnswers_ = 0;
    QHash<QNetworkReply*, TileId> running_;
    std::deque<TileId> waiting_;
};
