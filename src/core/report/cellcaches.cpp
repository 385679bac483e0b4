/*
 * Collects the caches of yours behind one grid cell, in list order: Finds walks the whole list
 * once and keeps each cache that passes a cell test. FindsOf and FindsPlacedIn only supply that
 * test, either a difficulty/terrain pair or a placed month.
 */
#include "core/report/cellcaches.h"

#include "core/gpx/cachelist.h"
#include "core/report/challenges.h"
#include "core/report/xmltext.h"

namespace GridReport {

namespace {

template <typename InCell> std::vector<ListedFind> Finds(const CacheList& list, InCell inCell)
{
    std::vector<ListedFind> finds;
    for (quint32 k = 0; k < list.CountCaches; ++k) {
        if (!list.IsYours(k) || !inCell(k))
            continue;
        finds.push_back(ListedFind { list.ArrayFoundCode[k].toByteArray(), DecodeXmlText(list.ArrayFoundName[k]),
            DecodeXmlText(list.TypeOf(k)), list.ArrayFoundFacts[k].FoundDate() });
    }
    return finds;
}

} // namespace

std::vector<ListedFind> FindsOf(const CacheList& list, const Combination& combination)
{
    return Finds(list, [&](quint32 k) {
        // Both values are compared in the same scale as the combination's difficulty2 and
        // terrain2, by plain equality.
        return list.ArrayFoundDifficulty[k] == combination.difficulty2
            && list.ArrayFoundTerrain[k] == combination.terrain2;
    });
}

std::vector<ListedFind> FindsPlacedIn(const CacheList& list, int month)
{
    return Finds(list, [&](quint32 k) { return Challenges::MonthIndex(list.ArrayFoundFacts[k].placed) == month; });
}

} // namespace GridReport
