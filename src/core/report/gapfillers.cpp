#include "core/report/gapfillers.h"

#include "core/base/textutil.h"
#include "core/gpx/cachelist.h"
#include "core/report/challenges.h"
#include "core/report/pagelines.h"
#include "core/report/xmltext.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace GridReport {

namespace {

QByteArray UpperCode(QByteArrayView code)
{
    return code.toByteArray().toUpper();
}

// FNV-1a of the code in capitals: codes equal but for letter case hash alike.
quint64 CodeHash(QByteArrayView code)
{
    quint64 h = 14695981039346656037ull;
    for (const char c : code) {
        h ^= quint8(c >= 'a' && c <= 'z' ? c - 32 : c);
        h *= 1099511628211ull;
    }
    return h;
}

// The codes of the list's caches that no fill list speaks for: the finds,
// and the caches the list offers itself (CacheList::IsOpen). By a hash of
// their capitals, each checked against the code itself: no copy of the
// codes, however many.
class FoundCodes {
public:
    explicit FoundCodes(const CacheList& found)
        : found_(found)
    {
        for (quint32 k = 0; k < found.CountCaches; ++k) {
            if (found.IsYours(k) || found.IsOpen(k))
                codes_.emplace_back(CodeHash(found.ArrayFoundCode[k]), k);
        }
        std::sort(codes_.begin(), codes_.end());
    }

    bool Contains(QByteArrayView code) const
    {
        auto [from, to] = std::equal_range(codes_.begin(), codes_.end(), std::pair<quint64, quint32>(CodeHash(code), 0),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        for (; from != to; ++from) {
            if (Text::EqualsCI(found_.ArrayFoundCode[from->second], code))
                return true;
        }
        return false;
    }

private:
    const CacheList& found_;
    std::vector<std::pair<quint64, quint32>> codes_;
};

// A cache of a fill list that cannot be a candidate whatever its cell or
// month: no code, unavailable, archived or marked found in its file. Of the
// found list itself, the caches that are not open (CacheList::IsOpen).
bool PassedOver(const CacheList& fill, quint32 k, const CacheList& found)
{
    const quint8 state = fill.ArrayFoundFacts[k].state;
    if (&fill == &found) {
        return !found.IsOpen(k) || fill.ArrayFoundCode[k].isEmpty()
            || (state & (CacheFacts::Unavailable | CacheFacts::Archived)) != 0;
    }
    return fill.ArrayFoundCode[k].isEmpty()
        || (state & (CacheFacts::Unavailable | CacheFacts::Archived | CacheFacts::MarkedFound)) != 0;
}

// The lists candidates come from: the found list's open caches first, then
// the fill lists.
std::vector<const CacheList*> Sources(const CacheList& found, const std::vector<const CacheList*>& fills)
{
    std::vector<const CacheList*> sources { &found };
    for (const CacheList* fill : fills) {
        if (fill != &found)
            sources.push_back(fill);
    }
    return sources;
}

// A fill list's cache that would be weighed as a candidate, were its
// position valid.
bool WithoutPosition(const CacheList& fill, quint32 k)
{
    return !IsValidPosition(fill.ArrayFoundLatitude[k], fill.ArrayFoundLongitude[k]);
}

// The caches of one list a filter lets through, but for their distance:
// the filter's names matched once against the list's tables.
class Accepted {
public:
    Accepted(const CacheList& list, const FillFilter& filter)
        : list_(list)
        , types_(Allowed(list.Types, filter.types))
        , sizes_(Allowed(list.Containers, filter.sizes))
    {
    }

    bool operator()(quint32 k) const
    {
        if (!types_.empty() && !types_[list_.ArrayFoundFacts[k].type])
            return false;
        return sizes_.empty() || sizes_[list_.ArrayFoundDetails.Get(k).container];
    }

private:
    // Per number of `table`, whether its name is one of `names`; empty when
    // every name is.
    template <typename Table> static std::vector<bool> Allowed(const Table& table, const QStringList& names)
    {
        if (names.isEmpty())
            return {};
        std::vector<bool> allowed(table.size() + 1, false);
        for (size_t n = 1; n <= table.size(); ++n) {
            const QString name = DecodeXmlText(table.NameOf(n)).trimmed();
            allowed[n] = std::any_of(names.begin(), names.end(),
                [&](const QString& wanted) { return wanted.trimmed().compare(name, Qt::CaseInsensitive) == 0; });
        }
        return allowed;
    }

    const CacheList& list_;
    std::vector<bool> types_;
    std::vector<bool> sizes_;
};

// Farther from home than the filter lets a gap filler be.
bool TooFar(const FillFilter& filter, double km)
{
    return filter.withinKm > 0 && km > filter.withinKm;
}

Candidate MakeCandidate(const CacheList& list, quint32 k, double distanceKm)
{
    Candidate c;
    c.code = list.ArrayFoundCode[k].toByteArray();
    c.name = DecodeXmlText(list.ArrayFoundName[k]);
    c.position = { list.ArrayFoundLatitude[k], list.ArrayFoundLongitude[k] };
    c.distanceKm = distanceKm;
    c.type = DecodeXmlText(list.TypeOf(k));
    c.size = DecodeXmlText(list.Containers.NameOf(list.ArrayFoundDetails.Get(k).container));
    return c;
}

struct Pick {
    double distanceKm;
    QByteArrayView code;
    const CacheList* list;
    quint32 k;
};

// Nearest first, equal distances by code.
void SortPicks(std::vector<Pick>& picks)
{
    std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) {
        if (a.distanceKm != b.distanceKm)
            return a.distanceKm < b.distanceKm;
        return a.code < b.code;
    });
}

// Of each group's picks, nearest first, up to `perGroup` that are neither
// found (nor, from a fill list, one the found list offers itself) nor listed
// before in any group (letter case ignored); `take(group, pick)` gets each
// in that order.
template <typename Take>
void TakeNearest(std::vector<std::vector<Pick>>& groups, int perGroup, const FoundCodes& foundCodes,
    const CacheList& found, Take take)
{
    QSet<QByteArray> listed;
    const size_t keep = size_t(std::max(perGroup, 0));
    for (size_t i = 0; i < groups.size(); ++i) {
        std::vector<Pick>& picks = groups[i];
        SortPicks(picks);
        size_t taken = 0;
        for (const Pick& p : picks) {
            if (taken == keep)
                break;
            const QByteArray key = UpperCode(p.code);
            if (listed.contains(key) || (p.list != &found && foundCodes.Contains(p.code)))
                continue;
            listed.insert(key);
            take(i, p);
            ++taken;
        }
    }
}

// The Jasmer months `found` misses, as indexes.
std::vector<int> MissingMonths(const CacheList& found)
{
    const Challenges::Facts facts = Challenges::Summarize(found);
    std::vector<int> missing;
    for (int m = 0; m < facts.jasmer.Months(); ++m) {
        if (facts.jasmer.counts[size_t(m)] == 0)
            missing.push_back(m);
    }
    return missing;
}

} // namespace

void AddCandidates(Facts& facts, const CacheList& found, const std::vector<const CacheList*>& fills,
    const Position& home, int perCell, const FillFilter& filter)
{
    facts.hasHome = true;
    facts.home = home;
    facts.candidates.clear();

    const FoundCodes foundCodes(found);

    // The caches of each wanted combination, in one pass per list.
    std::array<std::array<int, 11>, 11> slot;
    for (auto& row : slot)
        row.fill(-1);
    for (size_t i = 0; i < facts.missing.size(); ++i)
        slot[facts.missing[i].difficulty2][facts.missing[i].terrain2] = int(i);
    std::vector<std::vector<Pick>> perCombination(facts.missing.size());
    for (const CacheList* fill : Sources(found, fills)) {
        const Accepted accepted(*fill, filter);
        for (quint32 k = 0; k < fill->CountCaches; ++k) {
            const int d = fill->ArrayFoundDifficulty[k];
            const int t = fill->ArrayFoundTerrain[k];
            if (!PageLines::HasCell(d) || !PageLines::HasCell(t) || slot[d][t] < 0 || PassedOver(*fill, k, found)
                || WithoutPosition(*fill, k) || !accepted(k))
                continue;
            const QByteArrayView code = fill->ArrayFoundCode[k];
            const Position at { fill->ArrayFoundLatitude[k], fill->ArrayFoundLongitude[k] };
            const double km = GreatCircleKm(home, at);
            if (!TooFar(filter, km))
                perCombination[size_t(slot[d][t])].push_back(Pick { km, code, fill, k });
        }
    }

    TakeNearest(perCombination, perCell, foundCodes, found, [&](size_t i, const Pick& p) {
        Candidate c = MakeCandidate(*p.list, p.k, p.distanceKm);
        c.combination = facts.missing[i];
        facts.candidates.push_back(std::move(c));
    });
    facts.fillBadPositions = FillsWithoutPosition(found, fills, filter);
}

quint64 FillsWithoutPosition(
    const CacheList& found, const std::vector<const CacheList*>& fills, const FillFilter& filter)
{
    std::unique_ptr<FoundCodes> foundCodes;
    QSet<QByteArray> counted;
    for (const CacheList* fill : Sources(found, fills)) {
        const Accepted accepted(*fill, filter);
        for (quint32 k = 0; k < fill->CountCaches; ++k) {
            if (!WithoutPosition(*fill, k) || PassedOver(*fill, k, found) || !accepted(k))
                continue;
            // Rare: the found codes are sorted only once one is met.
            if (!foundCodes)
                foundCodes = std::make_unique<FoundCodes>(found);
            if (fill == &found || !foundCodes->Contains(fill->ArrayFoundCode[k]))
                counted.insert(UpperCode(fill->ArrayFoundCode[k]));
        }
    }
    return quint64(counted.size());
}

std::vector<MonthCandidate> JasmerCandidates(const CacheList& found, const std::vector<const CacheList*>& fills,
    const Position& home, int perMonth, const FillFilter& filter)
{
    return MonthCandidates(found, fills, home, MissingMonths(found), perMonth, filter);
}

std::vector<MonthCandidate> MonthCandidates(const CacheList& found, const std::vector<const CacheList*>& fills,
    const Position& home, const std::vector<int>& missing, int perMonth, const FillFilter& filter)
{
    std::vector<int> slot;
    for (size_t i = 0; i < missing.size(); ++i) {
        if (missing[i] < 0)
            continue;
        if (slot.size() <= size_t(missing[i]))
            slot.resize(size_t(missing[i]) + 1, -1);
        slot[size_t(missing[i])] = int(i);
    }
    std::vector<std::vector<Pick>> perMissing(missing.size());
    for (const CacheList* fill : Sources(found, fills)) {
        const Accepted accepted(*fill, filter);
        for (quint32 k = 0; k < fill->CountCaches; ++k) {
            const int month = Challenges::MonthIndex(fill->ArrayFoundFacts[k].placed);
            if (month < 0 || size_t(month) >= slot.size() || slot[size_t(month)] < 0 || PassedOver(*fill, k, found)
                || WithoutPosition(*fill, k) || !accepted(k))
                continue;
            const Position at { fill->ArrayFoundLatitude[k], fill->ArrayFoundLongitude[k] };
            const double km = GreatCircleKm(home, at);
            if (!TooFar(filter, km))
                perMissing[size_t(slot[size_t(month)])].push_back(Pick { km, fill->ArrayFoundCode[k], fill, k });
        }
    }

    std::vector<MonthCandidate> candidates;
    TakeNearest(perMissing, perMonth, FoundCodes(found), found, [&](size_t i, const Pick& p) {
        candidates.push_back(MonthCandidate { missing[i], MakeCandidate(*p.list, p.k, p.distanceKm) });
    });
    return candidates;
}

} // namespace GridReport
