/*
 * Reads the map's tile server and disk cache size from the preferences and checks that a server
 * string is a usable address template. An empty server falls back to a process-wide default, and a
 * size outside its range falls back to the preference's own default.
 */
#include "gui/map/tilesource.h"

#include "core/prefs/prefs.h"

#include <QUrl>

namespace {

constexpr qint32 SmallestCacheMB = 1;
constexpr qint32 LargestCacheMB = 100000;

QString& DefaultServerSet()
{
    // Starts as the preference's fallback and lasts for the whole process; SetDefaultServer
    // replaces it for every later FromPreferences.
    static QString server = QString::fromUtf8(Prefs::MapTileServer.fallback);
    return server;
}

} // namespace

bool TileSource::IsTemplate(const QString& server)
{
    for (const char* mark : { "{z}", "{x}", "{y}" }) {
        if (!server.contains(QLatin1String(mark)))
            return false;
    }
    // Each mark is replaced by 0 before parsing, so that the braces do not make the strict parse
    // fail.
    QString sample = server;
    sample.replace(QLatin1String("{z}"), QLatin1String("0"))
        .replace(QLatin1String("{x}"), QLatin1String("0"))
        .replace(QLatin1String("{y}"), QLatin1String("0"));
    const QUrl url(sample, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

TileSource TileSource::FromPreferences(const ProxySettings& route)
{
    TileSource source;
    source.server = Prefs::Get(Prefs::MapTileServer).trimmed();
    if (source.server.isEmpty())
        source.server = DefaultServer();
    qint32 megabytes = Prefs::Get(Prefs::MapTileCacheMB);
    if (megabytes < SmallestCacheMB || megabytes > LargestCacheMB)
        megabytes = QByteArray(Prefs::MapTileCacheMB.fallback).toInt();
    // For example, 200 MB gives 200 * 1024 * 1024 = 209715200 bytes. The 100000 MB maximum exceeds
    // 32 bits, so the product is taken in qint64.
    source.cacheLimitBytes = qint64(megabytes) * 1024 * 1024;
    source.route = route;
    return source;
}

QString TileSource::DefaultServer()
{
    return DefaultServerSet();
}

void TileSource::SetDefaultServer(const QString& server)
{
    DefaultServerSet() = server;
}
