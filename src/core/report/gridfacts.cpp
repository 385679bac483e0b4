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
    quint64 smallest = std::numeric_limits<quint64>::max();
    for (int d = First; d <= Last; ++d) {
        for (int t = First; t <= Last; ++t) {
            const quint64 n = found.ArrayDiffTerrCount[d][t];
            facts.grid[d - First][t - First] = n;
            if (n > 0)
                ++facts.combinations;
            smallest = std::min(smallest, n);
        }
    }
    facts.rounds = smallest;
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
