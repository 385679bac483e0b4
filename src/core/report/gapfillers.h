#pragma once

#include "core/report/gridfacts.h"

#include <vector>

class CacheList;

// The not yet found caches of other pocket queries (the fill lists) that
// would fill what the grids miss, nearest to home first.
namespace GridReport {

// Adds up to `perCell` candidates per missing combination from the lists of
// `fills`, leaving out every code of `found` (letter case ignored), caches
// without a valid position (counted in `fillBadPositions`), and listing a
// code met in several lists once.
void AddCandidates(Facts& facts, const CacheList& found, const std::vector<const CacheList*>& fills,
    const Position& home, int perCell);

// The caches of `fills` that could fill a gap but for their position, which
// is no valid one: each code once (letter case ignored), leaving out codes
// of `found` and what AddCandidates leaves out anyway (no code, unavailable,
// archived, marked found). What the gap-filler lists say they left out.
quint64 FillsWithoutPosition(const CacheList& found, const std::vector<const CacheList*>& fills);

// For every month the Jasmer grid of `found` misses (in month order), up to
// `perMonth` caches of `fills` placed in that month, nearest first; the same
// exclusions as AddCandidates (FillsWithoutPosition counts those without a
// valid position).
std::vector<MonthCandidate> JasmerCandidates(
    const CacheList& found, const std::vector<const CacheList*>& fills, const Position& home, int perMonth);

} // namespace GridReport
