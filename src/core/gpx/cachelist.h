#pragma once

#include "core/gpx/cachecolumns.h"

#include <QByteArrayView>
#include <QString>

#include <array>

// The caches read so far and their difficulty/terrain grid. Entry k of every
// column is cache k; the first CountCaches entries are the list. Codes and
// names read as views (`ArrayFoundCode[k]`). A waypoint without a value of its
// own keeps the one of the waypoint before it, and such a value is stored once
// however often it is kept.
//
// The grid follows every change made through the list's own operations; a
// caller that writes the columns itself recounts it with CountGrid().
class CacheList {
public:
    TextColumn ArrayFoundCode;
    TextColumn ArrayFoundName;
    CacheColumn<double> ArrayFoundLatitude;
    CacheColumn<double> ArrayFoundLongitude;
    // Doubled ratings, truncated towards zero: 0..10, or RatingOutOfRange.
    CacheColumn<quint8> ArrayFoundDifficulty;
    CacheColumn<quint8> ArrayFoundTerrain;
    quint32 CountCaches = 0;

    // Caches per [doubled difficulty][doubled terrain]; 2..10 are shown.
    using Grid = std::array<std::array<quint32, 11>, 11>;
    Grid ArrayDiffTerrCount {};

    // Date of the first file scanned, "yyyy-MM-dd" as the file has it; kept
    // across new lists.
    QString GPXDate;

    // Empties the list for "Import new gpx file..." and frees its memory.
    void StartNewList();

    // Appends one cache. `freshCode`/`freshName`: the value was read since the
    // last record of this scan; otherwise the last record's stored value is
    // shared. False when the list cannot count one more.
    bool AppendRecord(QByteArrayView code, bool freshCode, QByteArrayView name, bool freshName, double lat, double lon,
        quint8 difficulty, quint8 terrain);

    // Recounts ArrayDiffTerrCount from the whole list. Ratings out of range
    // have no cell and are not counted.
    void CountGrid();
    // Number of shown combinations (ratings 1 to 5) that hold at least one cache.
    int CombinationsPresent() const;

    // Where the list stands, to go back to when an import does not get through.
    struct Mark {
        TextColumn::Mark code;
        TextColumn::Mark name;
        size_t size = 0;
    };
    Mark MarkList() const;
    // Forgets every cache appended after `mark` and frees what they took.
    void RollbackList(const Mark& mark);
};
