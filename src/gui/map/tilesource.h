#pragma once

#include "core/prefs/proxysettings.h"
#include "gui/map/tilecache.h"

#include <QString>

// Where the map's tiles come from, how they travel and how much of them the
// disk may keep.
struct TileSource {
    // Address template: {z}, {x} and {y} stand for the zoom and the tile's
    // column and row.
    QString server;
    ProxySettings route;
    qint64 cacheLimitBytes = TileCache::DefaultLimitBytes;

    // An http: or https: address with a host and all of {z}, {x} and {y}.
    static bool IsTemplate(const QString& server);

    // The tile server and cache size the preferences hold (MapTileServer and
    // MapTileCacheMB, their defaults when unset or out of range), travelling
    // `route` (the user's proxy with its credentials).
    static TileSource FromPreferences(const ProxySettings& route);

    // The server used while the preferences name none: OpenStreetMap's
    // standard layer. Tests set an empty one, so that no map asks for tiles.
    static QString DefaultServer();
    static void SetDefaultServer(const QString& server);
};
