#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHashFunctions>
#include <QString>

#include <optional>

// A raster tile of a slippy map: zoom, column and row.
struct TileId {
    int z = 0;
    int x = 0;
    int y = 0;

    bool operator==(const TileId&) const = default;
};

inline size_t qHash(const TileId& tile, size_t seed = 0)
{
    return qHashMulti(seed, tile.z, tile.x, tile.y);
}

// The tiles kept on disk, under a root folder shared by every tile server:
// one folder per server (named by a hash of its address template), in it
// Z/X/Y.tile holding the time the tile expires and the server's bytes. The
// files of all servers together stay within a size limit: storing beyond it
// deletes the tiles used longest ago (a file's modification time is when it
// was last stored or found). Times come from Now() (core/base/clock.h).
class TileCache {
public:
    static constexpr qint64 DefaultLimitBytes = qint64(200) * 1024 * 1024;
    // However soon the server says a tile changes, it is kept this long:
    // tiles are asked again no more than once a week.
    static constexpr qint64 ShortestLifetimeSecs = qint64(7) * 24 * 3600;
    static constexpr qint64 LongestLifetimeSecs = qint64(365) * 24 * 3600;

    // The cache under `root`, DefaultRoot() unless said otherwise; an empty
    // root keeps nothing.
    explicit TileCache(const QString& root = DefaultRoot(), qint64 limitBytes = DefaultLimitBytes);

    // The user's cache folder + "/lorvanik/tiles" ($XDG_CACHE_HOME on Linux).
    static QString DefaultRoot();
    const QString& Root() const { return root_; }

    // A smaller limit than the tiles take deletes the oldest at once.
    void SetLimit(qint64 bytes);
    qint64 Limit() const { return limit_; }
    // Bytes of the tile files under the root.
    qint64 Size();

    struct Tile {
        QByteArray bytes;
        QDateTime expires;
    };
    // The tile of `server` as stored, fresh or expired, and counted as used
    // now; nothing when there is none or its file is damaged (which is
    // deleted).
    std::optional<Tile> Find(const QString& server, const TileId& tile);
    // Keeps `bytes` until `expires`, then deletes the oldest tiles while the
    // cache is over its limit. False when the tile could not be written or
    // alone is larger than the limit.
    bool Store(const QString& server, const TileId& tile, const QByteArray& bytes, const QDateTime& expires);

    // The folder name of `server`'s tiles: 16 hex digits of the SHA-1 of
    // its address template.
    static QString FolderName(const QString& server);
    QString PathOf(const QString& server, const TileId& tile) const;

    // When a tile received `now` expires, from the server's Cache-Control
    // (max-age) or, without one, its Expires header; at least
    // ShortestLifetimeSecs and at most LongestLifetimeSecs from `now`.
    static QDateTime ExpiryOf(const QByteArray& cacheControl, const QByteArray& expires, const QDateTime& now);

private:
    struct Entry {
        qint64 bytes = 0;
        qint64 usedMs = 0; // milliseconds since the epoch
    };
    // Learns the files on disk, the first time it is needed.
    void ReadIndex();
    void Note(const QString& path, qint64 bytes, qint64 usedMs);
    void Forget(const QString& path);
    // Deletes the tiles used longest ago, `keep` last of all, until the
    // cache is within its limit.
    void Trim(const QString& keep = QString());

    QString root_;
    qint64 limit_;
    bool indexed_ = false;
    QHash<QString, Entry> entries_;
    qint64 total_ = 0;
};
