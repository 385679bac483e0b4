#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Pieces of the statistics page that its writer puts together and that the
// preview and the grid reports read back or follow: kept in one place so
// that they cannot drift apart.
namespace PageLines {

// The doubled ratings with a row or column on the page: 1 to 5.
inline constexpr int FirstCell = 2;
inline constexpr int LastCell = 10;

inline constexpr bool HasCell(int doubled)
{
    return doubled >= FirstCell && doubled <= LastCell;
}

// Name of the list of a combination, as "4-7"; the matrix cells link to it.
inline QByteArray ListAnchor(int difficulty2, int terrain2)
{
    return QByteArray::number(difficulty2) + '-' + QByteArray::number(terrain2);
}

// A cache's line in a list: CacheStart, the cache's address, CacheTarget,
// the code, CacheName, the name, CacheEnd.
inline constexpr QByteArrayView CacheStart
    = "<tr><td style='background: #CCCCCC; font-weight: bold;' align='center' ><a href='";
inline constexpr QByteArrayView CacheTarget = "' target='_blank'>";
inline constexpr QByteArrayView CacheName = "</a></td><td colspan='11' align='left'>";
inline constexpr QByteArrayView CacheEnd = "</td></tr>";

} // namespace PageLines
