/*
 * Keeps map tiles as files under a root folder, one subfolder per server, and lets each file's
 * modification time stand for its last use. An index of paths, sizes and use times is built by
 * scanning the root once, on first need. Find and Store then keep the index and its running total
 * in step with the disk, and Trim deletes the least recently used files whenever the total passes
 * the limit. An empty root turns the cache off.
 */
#include "gui/map/tilecache.h"

#include "core/base/clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// A tile file: these 8 bytes, the expiry in seconds since the epoch (8 bytes,
// big-endian), then the server's bytes.
constexpr char Magic[] = "LVKTILE1";
constexpr qsizetype MagicSize = 8;
constexpr qsizetype HeaderSize = MagicSize + 8;
const QString TileSuffix = QStringLiteral(".tile");

QByteArray Header(const QDateTime& expires)
{
    // resize grows the array past the magic to make room for the 8-byte expiry.
    QByteArray header(Magic, MagicSize);
    header.resize(HeaderSize);
    qToBigEndian(qint64(expires.toSecsSinceEpoch()), header.data() + MagicSize);
    return header;
}

// Sets the time of a file's last use; a file that refuses keeps its old one.
void Touch(QFileDevice& file, const QDateTime& when)
{
    file.setFileTime(when, QFileDevice::FileModificationTime);
}

// An HTTP date as servers send it, "Sun, 06 Nov 1994 08:49:37 GMT"; invalid
// when it is not one.
QDateTime HttpDate(const QByteArray& text)
{
    // The C locale keeps English day and month names, whatever the user's locale.
    QDateTime date = QLocale::c().toDateTime(
        QString::fromLatin1(text.trimmed()), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!date.isValid())
        return date;
    // The clock fields stay as parsed, and only the zone becomes UTC.
    date.setTimeSpec(Qt::UTC);
    return date;
}

} // namespace

TileCache::TileCache(const QString& root, qint64 limitBytes)
    : root_(root)
    , limit_(limitBytes)
{
}

QString TileCache::DefaultRoot()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return QString();
    return base + QStringLiteral("/lorvanik/tiles");
}

void TileCache::SetLimit(qint64 bytes)
{
    limit_ = bytes;
    // Before the first scan the total is unknown, and ReadIndex trims on its own when it runs.
    if (indexed_)
        Trim();
}

qint64 TileCache::Size()
{
    ReadIndex();
    return total_;
}

QString TileCache::FolderName(const QString& server)
{
    const QByteArray hash = QCryptographicHash::hash(server.toUtf8(), QCryptographicHash::Sha1).toHex();
    // The first 16 hex digits of the server's SHA-1 make a short folder name of hex characters
    // only.
    return QString::fromLatin1(hash.left(16));
}

QString TileCache::PathOf(const QString& server, const TileId& tile) const
{
    return QStringLiteral("%1/%2/%3/%4/%5%6")
        .arg(root_, FolderName(server))
        .arg(tile.z)
        .arg(tile.x)
        .arg(tile.y)
        .arg(TileSuffix);
}

std::optional<TileCache::Tile> TileCache::Find(const QString& server, const TileId& tile)
{
    if (root_.isEmpty())
        return std::nullopt;
    ReadIndex();
    const QString path = PathOf(server, tile);
    QFile file(path);
    // A file that cannot be opened is dropped from the index, so that the total stays right.
    if (!file.open(QIODevice::ReadOnly)) {
        Forget(path);
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    // Files that are too short or lack the magic are deleted and forgotten, so they are not read
    // again.
    if (data.size() <= HeaderSize || !data.startsWith(QByteArray(Magic, MagicSize))) {
        file.close();
        QFile::remove(path);
        Forget(path);
        return std::nullopt;
    }
    const QDateTime now = Now();
    // Reading counts as use, so Trim deletes this tile last.
    Touch(file, now);
    Note(path, data.size(), now.toMSecsSinceEpoch());

    Tile found;
    found.expires = QDateTime::fromSecsSinceEpoch(qFromBigEndian<qint64>(data.constData() + MagicSize), Qt::UTC);
    found.bytes = data.mid(HeaderSize);
    return found;
}

bool TileCache::Store(const QString& server, const TileId& tile, const QByteArray& bytes, const QDateTime& expires)
{
    // A tile larger than the whole limit is refused.
    if (root_.isEmpty() || bytes.isEmpty() || HeaderSize + bytes.size() > limit_)
        return false;
    ReadIndex();
    const QString path = PathOf(server, tile);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile replaces the tile only on commit, so a failed write leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(Header(expires));
    file.write(bytes);
    // The time of use is set once the bytes are written, so that it stays.
    const QDateTime now = Now();
    if (!file.flush())
        return false;
    Touch(file, now);
    if (!file.commit())
        return false;
    Note(path, HeaderSize + bytes.size(), now.toMSecsSinceEpoch());
    // The new tile is spared, so a store that passes the limit removes older files instead of
    // itself.
    Trim(path);
    return true;
}

QDateTime TileCache::ExpiryOf(const QByteArray& cacheControl, const QByteArray& expires, const QDateTime& now)
{
    std::optional<qint64> lifetime;
    // The first max-age that parses wins, and a quoted value such as max-age="60" is unquoted to
    // 60.
    for (const QByteArray& part : cacheControl.split(',')) {
        const QByteArray directive = part.trimmed().toLower();
        if (!directive.startsWith("max-age="))
            continue;
        QByteArray value = directive.mid(8).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        bool ok = false;
        const qint64 seconds = value.toLongLong(&ok);
        if (ok) {
            lifetime = seconds;
            break;
        }
    }
    // Without a max-age, the Expires date gives the seconds from now, negative when it is already
    // past.
    if (!lifetime) {
        const QDateTime at = HttpDate(expires);
        if (at.isValid())
            lifetime = now.secsTo(at);
    }
    // No usable header counts as 0, and every lifetime is held between ShortestLifetimeSecs and
    // LongestLifetimeSecs.
    return now.addSecs(std::clamp(lifetime.value_or(0), ShortestLifetimeSecs, LongestLifetimeSecs));
}

void TileCache::ReadIndex()
{
    if (indexed_ || root_.isEmpty())
        return;
    // Set first, so later calls skip the scan even when it finds nothing.
    indexed_ = true;
    QDirIterator it(root_, { QStringLiteral("*") + TileSuffix }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        Note(info.filePath(), info.size(), info.lastModified().toMSecsSinceEpoch());
    }
    Trim();
}

void TileCache::Note(const QString& path, qint64 bytes, qint64 usedMs)
{
    // A new path gets a zero entry, so one line both adds and updates: a 300-byte entry rewritten
    // as 500 bytes raises the total by 200.
    Entry& entry = entries_[path];
    total_ += bytes - entry.bytes;
    entry.bytes = bytes;
    entry.usedMs = usedMs;
}

void TileCache::Forget(const QString& path)
{
    const auto it = entries_.constFind(path);
    if (it == entries_.constEnd())
        return;
    total_ -= it->bytes;
    entries_.erase(it);
}

void TileCache::Trim(const QString& keep)
{
    if (total_ <= limit_)
        return;
    struct Use {
        qint64 usedMs;
        QString path;
    };
    std::vector<Use> uses;
    uses.reserve(size_t(entries_.size()));
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        if (it.key() != keep)
            uses.push_back({ it->usedMs, it.key() });
    }
    // Oldest use comes first, and equal times fall back to path order.
    std::sort(uses.begin(), uses.end(),
        [](const Use& a, const Use& b) { return a.usedMs != b.usedMs ? a.usedMs < b.usedMs : a.path < b.path; });
    for (const Use& use : uses) {
        // Deleting stops as soon as the total fits.
        if (total_ <= limit_)
            break;
        // A file another program already took away frees its room all the same.
        QFile::remove(use.path);
        Forget(use.path);
    }
}
