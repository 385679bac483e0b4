#pragma once

#include "core/report/gridfacts.h"

#include <QStringList>

#include <vector>

class CacheList;

// The not yet found caches that would fill what the grids of the finds miss,
// nearest to home first: the caches of the found list itself that are not
// yours and that a file other than a finds file lists (CacheList::IsOpen),
// and those of other pocket queries (the fill lists).
namespace GridReport {

// Which caches may be gap fillers at all: of these cache types and container
// sizes (as the files name them, letter case ignored; none named: all), and
// no farther from home than `withinKm` (0: at any distance). Applied before
// the nearest are taken.
struct FillFilter {
    QStringList types;
    QStringList sizes;
    double withinKm = 0;
};

// Adds up to `perCell` candidates per missing combination from the open
// caches of `found` and the lists of `fills`, leaving out every cache of
// yours (letter case ignored), caches without a valid position (counted in
// `fillBadPositions`), and listing a code met in several lists once (the
// found list's record first).
void AddCandidates(Facts& facts, const CacheList& found, const std::vector<const CacheList*>& fills,
    const Position& home, int perCell, const FillFilter& filter = {});

// The caches that could fill a gap but for their position, which is no
// valid one: each code once (letter case ignored), of the same lists and
// with the same exclusions as AddCandidates (no code, unavailable, archived,
// marked found, yours). What the gap-filler lists say they left out.
quint64 FillsWithoutPosition(
    const CacheList& found, const std::vector<const CacheList*>& fills, const FillFilter& filter = {});

// For every month the Jasmer grid of `found` misses (in month order), up to
// `perMonth` caches of the same lists placed in that month, nearest first; the same
// exclusions as AddCandidates (FillsWithoutPosition counts those without a
// valid position).
std::vector<MonthCandidate> JasmerCandidates(const CacheList& found, const std::vector<const CacheList*>& fills,
    const Position& home, int perMonth, const FillFilter& filter = {});

// For each of the Jasmer months `months` (indexes, in the order given), up to
// `perMonth` caches placed in it, from the same lists and with the same
// exclusions as JasmerCandidates, whether or not a find fills the month.
std::vector<MonthCandidate> MonthCandidates(const CacheList& found, const std::vector<const CacheList*>& fills,
    const Position& home, const std::vector<int>& months, int perMonth, const FillFilter& filter = {});

} // namespace GridReport
