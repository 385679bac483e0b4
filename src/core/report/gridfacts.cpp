/*
 * Turns a parsed cache list into the difficulty/terrain grid facts and writes combinations as
 * labels. Summarize counts the finds in each cell and takes the smallest of the 81 counts as the
 * number of complete rounds. Every cell at that count is listed as what the next round needs.
 * RatingText and Label use the page's rating text, so the report matches the page.
 */
#include "core/report/gridfacts.h"

#include "core/base/textutil.h"
#include "core/gpx/cachelist.h"
#include "core/report/pagelines.h"

#include <algorithm>
#include <limits>

namespace GridReport {

namespace {

// Doubled ratings 1 to 5: the page's rows and columns.
constexpr int First = PageLines::FirstCell;
constexpr int Last = PageLines::LastCell;

} // namespace

Facts Summarize(const CacheList& found)
{
    Facts facts;
    facts.caches = found.CountCaches;
    facts.repeated = found.Repeated;
    facts.finds = found.Finds();
    facts.noFindsMarked = found.NoFindsMarked;
    // The list counts every cache; the finds alone are counted here unless
    // they are every cache.
    CacheList::Grid yours = found.ArrayDiffTerrCount;
    // When some caches are not yours, the list's own counts would include them, so the grid is
    // rebuilt from the finds alone. Open caches are counted only on this path: when every cache is
    // yours, `open` stays 0.
    if (facts.finds != facts.caches) {
        yours = {};
        for (quint32 k = 0; k < found.CountCaches; ++k) {
            if (found.IsOpen(k))
                ++facts.open;
            const quint8 d = found.ArrayFoundDifficulty[k];
            const quint8 t = found.ArrayFoundTerrain[k];
            if (found.IsYours(k) && d <= Last && t <= Last)
                ++yours[d][t];
        }
    }
    // Starting from the largest value, the minimum over the 81 cells is the round count. With any
    // empty cell it is 0, and every empty cell then goes to `missing`.
    quint64 smallest = std::numeric_limits<quint64>::max();
    for (int d = First; d <= Last; ++d) {
        for (int t = First; t <= Last; ++t) {
            const quint64 n = yours[d][t];
            facts.grid[d - First][t - First] = n;
            if (n > 0)
                ++facts.combinations;
            smallest = std::min(smallest, n);
        }
    }
    facts.rounds = smallest;
    // Example: all cells hold at least 3, and D1.5/T4 and D5/T5 hold exactly 3; rounds is 3 and
    // those two are missing for round 4, in that order.
    for (int d = First; d <= Last; ++d) {
        for (int t = First; t <= Last; ++t) {
            if (facts.grid[d - First][t - First] == facts.rounds)
                facts.missing.push_back({ d, t });
        }
    }
    return facts;
}

QString RatingText(int doubled)
{
    return QString::fromLatin1(Text::RatingLabel(doubled));
}

QString Label(const Combination& combination)
{
    return QStringLiteral("D") + RatingText(combination.difficulty2) + QStringLiteral("/T")
        + RatingText(combination.terrain2);
}

} // namespace GridReport
