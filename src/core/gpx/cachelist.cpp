#include "core/gpx/cachelist.h"

#include <limits>

namespace {

// RatingOutOfRange is above 10: such a cache has no cell.
inline bool HasCount(quint8 difficulty, quint8 terrain)
{
    return difficulty <= 10 && terrain <= 10;
}

} // namespace

void CacheList::StartNewList()
{
    CountCaches = 0;
    ArrayFoundCode.clear();
    ArrayFoundName.clear();
    ArrayFoundLatitude.clear();
    ArrayFoundLongitude.clear();
    ArrayFoundDifficulty.clear();
    ArrayFoundTerrain.clear();
    ArrayDiffTerrCount = {};
}

bool CacheList::AppendRecord(QByteArrayView code, bool freshCode, QByteArrayView name, bool freshName, double lat,
    double lon, quint8 difficulty, quint8 terrain)
{
    if (CountCaches == std::numeric_limits<quint32>::max())
        return false;
    // Entries above the count belong to an earlier list.
    const size_t i = CountCaches;
    if (ArrayFoundCode.size() != i) {
        ArrayFoundCode.truncate(i);
        ArrayFoundName.truncate(i);
        ArrayFoundLatitude.truncate(i);
        ArrayFoundLongitude.truncate(i);
        ArrayFoundDifficulty.truncate(i);
        ArrayFoundTerrain.truncate(i);
        freshCode = freshName = true;
    }
    if (freshCode || i == 0)
        ArrayFoundCode.push_back(code);
    else
        ArrayFoundCode.RepeatLast();
    if (freshName || i == 0)
        ArrayFoundName.push_back(name);
    else
        ArrayFoundName.RepeatLast();
    ArrayFoundLatitude.push_back(lat);
    ArrayFoundLongitude.push_back(lon);
    ArrayFoundDifficulty.push_back(difficulty);
    ArrayFoundTerrain.push_back(terrain);
    ++CountCaches;
    if (HasCount(difficulty, terrain))
        ++ArrayDiffTerrCount[difficulty][terrain];
    return true;
}

void CacheList::CountGrid()
{
    ArrayDiffTerrCount = {};
    for (quint32 k = 0; k < CountCaches; ++k) {
        const quint8 d = ArrayFoundDifficulty[k];
        const quint8 t = ArrayFoundTerrain[k];
        if (HasCount(d, t))
            ++ArrayDiffTerrCount[d][t];
    }
}

int CacheList::CombinationsPresent() const
{
    int present = 0;
    for (int d = 2; d <= 10; ++d) {
        for (int t = 2; t <= 10; ++t) {
            if (ArrayDiffTerrCount[d][t] > 0)
                ++present;
        }
    }
    return present;
}

CacheList::Mark CacheList::MarkList() const
{
    return Mark { ArrayFoundCode.Position(), ArrayFoundName.Position(), size_t(CountCaches) };
}

void CacheList::RollbackList(const Mark& mark)
{
    CountCaches = quint32(mark.size);
    ArrayFoundCode.Rollback(mark.code);
    ArrayFoundName.Rollback(mark.name);
    ArrayFoundLatitude.truncate(mark.size);
    ArrayFoundLongitude.truncate(mark.size);
    ArrayFoundDifficulty.truncate(mark.size);
    ArrayFoundTerrain.truncate(mark.size);
    CountGrid();
}
