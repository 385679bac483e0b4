/*
 * Builds the whole grid report and the tools it needs. It counts the difficulty/terrain grid of a
 * cache list and finds the nearest not yet found caches of the fill lists for the combinations and
 * Jasmer months still missing. It also picks a default home, parses home positions and decodes
 * character references. It writes the facts as text, JSON or SVG. Summarize fills Facts;
 * AddCandidates reads its `missing` and adds the home and candidates; the writers then read both.
 * Candidate searches make one pass per fill list, grouping picks per combination or month.
 * TakeNearest then keeps the nearest codes that are neither found nor already listed.
 */
#include "core/report/gridreport.h"

#include "core/base/appinfo.h"
#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "core/gpx/cachelist.h"
#include "core/report/challenges.h"
#include "core/report/pagelines.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <tuple>

namespace GridReport {

namespace {

// Doubled ratings 1 to 5: the page's rows and columns.
constexpr int First = PageLines::FirstCell;
constexpr int Last = PageLines::LastCell;

double Rating(int doubled)
{
    return doubled / 2.0;
}

QString RatingText(int doubled)
{
    return QString::fromLatin1(Text::RatingLabel(doubled));
}

// An owned copy in capitals, used as a set key, so "gc1abc" and "GC1ABC" are one entry.
QByteArray UpperCode(QByteArrayView code)
{
    return code.toByteArray().toUpper();
}

// FNV-1a of the code in capitals: codes equal but for letter case hash alike.
quint64 CodeHash(QByteArrayView code)
{
    // The 64-bit FNV offset basis; the multiplier below is the 64-bit FNV prime.
    quint64 h = 14695981039346656037ull;
    for (const char c : code) {
        // Only ASCII a to z are raised, for example 'g' (103) to 'G' (71). Every other byte, UTF-8
        // ones included, is hashed unchanged.
        h ^= quint8(c >= 'a' && c <= 'z' ? c - 32 : c);
        h *= 1099511628211ull;
    }
    return h;
}

QJsonValue Number(double value)
{
    return QJsonValue(value);
}

// The codes of a found list, by a hash of their capitals, each checked
// against the code itself: no copy of the codes, however many.
class FoundCodes {
public:
    // Holds (hash, index) pairs sorted by hash, then index, so all codes of one hash sit side by
    // side. Building costs one sort of the whole list.
    explicit FoundCodes(const CacheList& found)
        : found_(found)
    {
        codes_.reserve(found.CountCaches);
        for (quint32 k = 0; k < found.CountCaches; ++k)
            codes_.emplace_back(CodeHash(found.ArrayFoundCode[k]), k);
        std::sort(codes_.begin(), codes_.end());
    }

    bool Contains(QByteArrayView code) const
    {
        // The probe's index 0 plays no part, because the comparator looks at hashes alone. The
        // range holds every code sharing the probe's hash.
        auto [from, to] = std::equal_range(codes_.begin(), codes_.end(), std::pair<quint64, quint32>(CodeHash(code), 0),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        for (; from != to; ++from) {
            // Each code with that hash is compared in full, letter case ignored, so a hash
            // collision never counts as a match.
            if (Text::EqualsCI(found_.ArrayFoundCode[from->second], code))
                return true;
        }
        return false;
    }

private:
    // A reference, not a copy: the list must outlive this object and stay unchanged while it is
    // used.
    const CacheList& found_;
    std::vector<std::pair<quint64, quint32>> codes_;
};

// A cache of a fill list that cannot be a candidate whatever its cell or
// month: no code, unavailable, archived or marked found in its file.
bool PassedOver(const CacheList& fill, quint32 k)
{
    // A cache is passed over when any of the three state bits is set.
    const quint8 state = fill.ArrayFoundFacts[k].state;
    return fill.ArrayFoundCode[k].isEmpty()
        || (state & (CacheFacts::Unavailable | CacheFacts::Archived | CacheFacts::MarkedFound)) != 0;
}

// A fill list's cache that would be weighed as a candidate, were its
// position valid.
bool WithoutPosition(const CacheList& fill, quint32 k)
{
    return !IsValidPosition(fill.ArrayFoundLatitude[k], fill.ArrayFoundLongitude[k]);
}

// Builds the record a writer shows. The caller sets `combination`, and `size` is left empty.
Candidate MakeCandidate(const CacheList& list, quint32 k, double distanceKm)
{
    Candidate c;
    c.code = list.ArrayFoundCode[k].toByteArray();
    c.name = DecodeXmlText(list.ArrayFoundName[k]);
    c.position = { list.ArrayFoundLatitude[k], list.ArrayFoundLongitude[k] };
    c.distanceKm = distanceKm;
    c.type = DecodeXmlText(list.TypeOf(k));
    return c;
}

// `code` views the list's own storage, so each list must stay alive and unchanged until the picks
// are taken.
struct Pick {
    double distanceKm;
    QByteArrayView code;
    const CacheList* list;
    quint32 k;
};

// Nearest first, equal distances by code.
void SortPicks(std::vector<Pick>& picks)
{
    // Distances equal to the bit are ordered by the raw bytes of their codes, so ties come out the
    // same on every run. At 3.2 km each, "GC1" comes before "GC2".
    std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) {
        if (a.distanceKm != b.distanceKm)
            return a.distanceKm < b.distanceKm;
        return a.code < b.code;
    });
}

// Of each group's picks, nearest first, up to `perGroup` that are neither
// found nor listed before in any group (letter case ignored); `take(group,
// pick)` gets each in that order.
template <typename Take>
void TakeNearest(std::vector<std::vector<Pick>>& groups, int perGroup, const FoundCodes& foundCodes, Take take)
{
    // One set shared by all groups. A code met in several lists, or in a later group, is taken
    // only once: at its first place in group order, nearest first.
    QSet<QByteArray> listed;
    // A negative `perGroup` counts as 0, and then nothing is taken.
    const size_t keep = size_t(std::max(perGroup, 0));
    for (size_t i = 0; i < groups.size(); ++i) {
        std::vector<Pick>& picks = groups[i];
        SortPicks(picks);
        size_t taken = 0;
        for (const Pick& p : picks) {
            if (taken == keep)
                break;
            const QByteArray key = UpperCode(p.code);
            // Skipped picks do not count toward `keep`. A group reaches past found or already
            // listed caches to farther ones until it has `keep` or runs out.
            if (listed.contains(key) || foundCodes.Contains(p.code))
                continue;
            listed.insert(key);
            // `take` is called group by group and nearest first within each group. The callers'
            // output order depends on this.
            take(i, p);
            ++taken;
        }
    }
}

QJsonObject CandidateJson(const Candidate& c)
{
    const QString code = QString::fromUtf8(c.code);
    return QJsonObject {
        { QStringLiteral("code"), code },
        { QStringLiteral("name"), c.name },
        { QStringLiteral("type"), c.type },
        { QStringLiteral("latitude"), c.position.latitude },
        { QStringLiteral("longitude"), c.position.longitude },
        { QStringLiteral("distance_km"), std::round(c.distanceKm * 1000) / 1000 },
        { QStringLiteral("url"), QString::fromLatin1(AppInfo::CacheDetailsAddress) + code },
    };
}

// The Jasmer months `found` misses, as indexes.
std::vector<int> MissingMonths(const CacheList& found)
{
    // The full challenge summary is run only for its month counts.
    const Challenges::Facts facts = Challenges::Summarize(found);
    std::vector<int> missing;
    for (int m = 0; m < facts.jasmer.Months(); ++m) {
        if (facts.jasmer.counts[size_t(m)] == 0)
            missing.push_back(m);
    }
    return missing;
}

} // namespace

// Here the grid is the list's own count per cell, every cache included. Example: all cells hold 2
// or more and D1/T1 holds exactly 2, so rounds is 2 and D1/T1 is missing for round 3.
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

void AddCandidates(
    Facts& facts, const CacheList& found, const std::vector<const CacheList*>& fills, const Position& home, int perCell)
{
    // `hasHome` is set even when no candidate is found. The writers then still print the home, and
    // "(none)" for each combination.
    facts.hasHome = true;
    facts.home = home;
    // Cleared, so a second call replaces the candidates instead of appending.
    facts.candidates.clear();

    const FoundCodes foundCodes(found);

    // The caches of each wanted combination, in one pass per list.
    std::array<std::array<int, 11>, 11> slot;
    // The 11 x 11 table is indexed directly by doubled ratings 0 to 10. It holds the combination's
    // index in `missing`, or -1 for one not wanted. Example: missing[2] being D1.5/T4 gives
    // slot[3][8] = 2. Each cache then costs one lookup.
    for (auto& row : slot)
        row.fill(-1);
    for (size_t i = 0; i < facts.missing.size(); ++i)
        slot[facts.missing[i].difficulty2][facts.missing[i].terrain2] = int(i);
    std::vector<std::vector<Pick>> perCombination(facts.missing.size());
    for (const CacheList* fill : fills) {
        for (quint32 k = 0; k < fill->CountCaches; ++k) {
            const int d = fill->ArrayFoundDifficulty[k];
            const int t = fill->ArrayFoundTerrain[k];
            // HasCell is tested before `slot` is read, so the table is indexed only for ratings
            // that pass it. Passed-over caches and caches without a valid position never become
            // picks.
            if (!PageLines::HasCell(d) || !PageLines::HasCell(t) || slot[d][t] < 0 || PassedOver(*fill, k)
                || WithoutPosition(*fill, k))
                continue;
            const QByteArrayView code = fill->ArrayFoundCode[k];
            const Position at { fill->ArrayFoundLatitude[k], fill->ArrayFoundLongitude[k] };
            // Only the distance and a view of the code are stored per cache. The full candidate
            // record is built only for the few that are taken.
            perCombination[size_t(slot[d][t])].push_back(Pick { GreatCircleKm(home, at), code, fill, k });
        }
    }

    // Candidates are appended in the order of `missing`, nearest first within each combination.
    // SummaryText walks them in step with `missing` on the strength of that order.
    TakeNearest(perCombination, perCell, foundCodes, [&](size_t i, const Pick& p) {
        Candidate c = MakeCandidate(*p.list, p.k, p.distanceKm);
        c.combination = facts.missing[i];
        facts.candidates.push_back(std::move(c));
    });
    // Counted in a separate pass, because the loop above drops such caches without counting them.
    facts.fillBadPositions = FillsWithoutPosition(found, fills);
}

bool IsValidPosition(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 && longitude >= -180
        && longitude <= 180;
}

quint64 FillsWithoutPosition(const CacheList& found, const std::vector<const CacheList*>& fills)
{
    // Built only when a cache without a position turns up. With none, the found list is never
    // hashed or sorted.
    std::unique_ptr<FoundCodes> foundCodes;
    QSet<QByteArray> counted;
    for (const CacheList* fill : fills) {
        for (quint32 k = 0; k < fill->CountCaches; ++k) {
            // Only caches that would otherwise qualify are counted: an invalid position, and not
            // passed over.
            if (!WithoutPosition(*fill, k) || PassedOver(*fill, k))
                continue;
            // Rare: the found codes are sorted only once one is met.
            if (!foundCodes)
                foundCodes = std::make_unique<FoundCodes>(found);
            if (!foundCodes->Contains(fill->ArrayFoundCode[k]))
                counted.insert(UpperCode(fill->ArrayFoundCode[k]));
        }
    }
    return quint64(counted.size());
}

bool MeanPosition(const CacheList& found, Position* mean)
{
    // An empty list gives false. Any non-finite coordinate makes the mean non-finite, and the
    // result is then false too.
    if (found.CountCaches == 0)
        return false;
    double lat = 0;
    double lon = 0;
    for (quint32 k = 0; k < found.CountCaches; ++k) {
        lat += found.ArrayFoundLatitude[k];
        lon += found.ArrayFoundLongitude[k];
    }
    mean->latitude = lat / found.CountCaches;
    mean->longitude = lon / found.CountCaches;
    return std::isfinite(mean->latitude) && std::isfinite(mean->longitude);
}

double GreatCircleKm(const Position& a, const Position& b)
{
    constexpr double radians = M_PI / 180.0;
    const double lat1 = a.latitude * radians;
    const double lat2 = b.latitude * radians;
    const double dLat = lat2 - lat1;
    const double dLon = (b.longitude - a.longitude) * radians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push sqrt(h) just above 1 for nearly opposite points. The clamp keeps asin
    // defined.
    return 2 * EarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

namespace {

// "N 59° 51.637 E 017° 41.279" or "N 59.86062 E 17.68798": for each axis
// its hemisphere, then whole degrees and decimal minutes, or (on both axes)
// decimal degrees alone; the degree sign, the minute mark and a comma between the axes
// optional. Whole degrees and minutes need a degree sign or a space between
// them, so that "52.52" is never read as 5° 2.52'. Digits are ASCII: \d
// would also take those of other scripts, which toDouble reads as 0.
bool ParseHemispheres(const QString& text, double* lat, double* lon)
{
    // Built once, on the first call, and then shared by every later call.
    static const QRegularExpression form = [] {
        // Per axis: the hemisphere, then degrees and minutes, or decimal degrees.
        const QString axis
            = QStringLiteral("\\s*(?:([0-9]{1,3})(?:\\s*\u00B0\\s*|\\s+)([0-9]{1,2}(?:\\.[0-9]+)?)\\s*['\u2032]?"
                             "|([0-9]{1,3}(?:\\.[0-9]+)?)\\s*\u00B0?)");
        return QRegularExpression(
            QStringLiteral("^\\s*([NS])") + axis + QStringLiteral("\\s*,?\\s*([EW])") + axis + QStringLiteral("\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
    }();
    // Both axes in one form: "N 52 31.2 E 13" lacks a part rather than
    // mixing the forms.
    const QRegularExpressionMatch match = form.match(text);
    // Groups 2 and 6 are the whole degrees of the degrees-and-minutes form on each axis. In "N 52
    // 31.2 E 13", group 2 is set and group 6 is not, so the text is refused.
    if (!match.hasMatch() || match.hasCaptured(2) != match.hasCaptured(6))
        return false;
    const auto axis = [&](int first, double* value) {
        double degrees = 0;
        // Groups run hemisphere, whole degrees, minutes, decimal degrees: 1 to 4 for latitude and
        // 5 to 8 for longitude.
        if (match.hasCaptured(first + 1)) {
            const double minutes = match.captured(first + 2).toDouble();
            // Minutes of 60 or more are refused, so "N 52 60.0 …" fails. Degrees are not bounded
            // here; ParseHome checks the range afterwards.
            if (minutes >= 60)
                return false;
            degrees = match.captured(first + 1).toDouble() + minutes / 60;
        } else {
            degrees = match.captured(first + 3).toDouble();
        }
        const QChar hemisphere = match.captured(first).at(0).toUpper();
        *value = degrees * (hemisphere == u'S' || hemisphere == u'W' ? -1 : 1);
        return true;
    };
    // If the latitude fails, the longitude is neither parsed nor written.
    return axis(1, lat) && axis(5, lon);
}

} // namespace

// What is wrong with a home position given to the exporter.
constexpr Translations::Text LocHomeNoPosition = QT_TRANSLATE_NOOP3("GridReport",
    "--home wants LAT,LON in decimal degrees, e.g. 52.52,13.405, or degrees and "
    "minutes, e.g. N 52° 31.200 E 013° 24.300",
    "LocHomeNoPosition");
constexpr Translations::Text LocHomeOutOfRange = QT_TRANSLATE_NOOP3(
    "GridReport", "--home is out of range: latitude -90 to 90, longitude -180 to 180", "LocHomeOutOfRange");

bool ParseHome(const QString& text, Position* home, QString* problem)
{
    double lat = 0;
    double lon = 0;
    const QStringList parts = text.split(QLatin1Char(','));
    bool latOk = false;
    bool lonOk = false;
    if (parts.size() == 2) {
        lat = parts[0].trimmed().toDouble(&latOk);
        lon = parts[1].trimmed().toDouble(&lonOk);
    }
    if (!latOk || !lonOk) {
        // One result sets both flags, so from here on they are either both true or both false.
        latOk = lonOk = ParseHemispheres(text, &lat, &lon);
    }
    // A non-finite value counts as no position at all, not as one out of range.
    if (!latOk || !lonOk || !std::isfinite(lat) || !std::isfinite(lon)) {
        *problem = Translations::Tr("GridReport", LocHomeNoPosition);
        return false;
    }
    // Text can parse and still be off Earth: "N 95 E 10" gives latitude 95 and reaches this check.
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180) {
        *problem = Translations::Tr("GridReport", LocHomeOutOfRange);
        return false;
    }
    *home = { lat, lon };
    return true;
}

QString DecodeXmlText(QByteArrayView text)
{
    const QString in = QString::fromUtf8(text);
    // Without '&' there is nothing to decode, and the text is returned as read.
    if (!in.contains(QLatin1Char('&')))
        return in;
    QString out;
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        const QChar c = in[i];
        const qsizetype semicolon = c == u'&' ? in.indexOf(QLatin1Char(';'), i + 1) : -1;
        // A '&' with no ';' within 12 characters is kept as it is. In "Fish & Chips;" the ';' is
        // only 7 away, so " Chips" is tried as a name, is unknown, and the '&' stays.
        if (semicolon < 0 || semicolon - i > 12) {
            out += c;
            ++i;
            continue;
        }
        const QStringView entity = QStringView(in).sliced(i + 1, semicolon - i - 1);
        QString decoded;
        if (entity == u"amp")
            decoded = QStringLiteral("&");
        else if (entity == u"lt")
            decoded = QStringLiteral("<");
        else if (entity == u"gt")
            decoded = QStringLiteral(">");
        else if (entity == u"quot")
            decoded = QStringLiteral("\"");
        else if (entity == u"apos")
            decoded = QStringLiteral("'");
        else if (entity.startsWith(u'#') && entity.size() > 1) {
            bool ok = false;
            // "&#65;" and "&#x41;" both decode to 'A'. Zero, surrogate values and values above
            // 0x10FFFF are left undecoded.
            const bool hex = entity[1] == u'x' || entity[1] == u'X';
            const uint code = hex ? entity.sliced(2).toUInt(&ok, 16) : entity.sliced(1).toUInt(&ok, 10);
            const bool scalar = ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
            if (scalar) {
                const char32_t ucs = code;
                decoded = QString::fromUcs4(&ucs, 1);
            }
        }
        // Undecoded: only the '&' is copied. Scanning resumes at the next character, so "&foo;"
        // comes out unchanged.
        if (decoded.isNull()) {
            out += c;
            ++i;
            continue;
        }
        out += decoded;
        // Decoded: scanning continues after the ';', past the whole reference.
        i = semicolon + 1;
    }
    return out;
}

QString Label(const Combination& combination)
{
    return QStringLiteral("D") + RatingText(combination.difficulty2) + QStringLiteral("/T")
        + RatingText(combination.terrain2);
}

QByteArray SummaryText(const Facts& facts)
{
    quint64 largest = 0;
    for (const auto& row : facts.grid)
        for (quint64 n : row)
            largest = std::max(largest, n);
    // Each column is as wide as the largest count, but at least 4, plus 2 of spacing. A largest
    // count of 12345 gives 7, and any count up to 9999 gives 6.
    const int width = std::max(4, int(QByteArray::number(largest).size())) + 2;
    auto cell = [width](const QString& text) { return text.rightJustified(width); };

    QString out;
    out += QStringLiteral("Difficulty/terrain grid of %1 caches (difficulty down, terrain across; - = none)\n\n")
               .arg(facts.caches);
    // Padded to 6, the width of the row labels below, so the header lines up with the rows.
    out += QStringLiteral("D \\ T").leftJustified(6);
    for (int t = First; t <= Last; ++t)
        out += cell(RatingText(t));
    out += QLatin1Char('\n');
    for (int d = First; d <= Last; ++d) {
        out += RatingText(d).leftJustified(6);
        for (int t = First; t <= Last; ++t) {
            const quint64 n = facts.grid[d - First][t - First];
            // An empty cell is shown as "-", matching the legend in the title line.
            out += cell(n == 0 ? QStringLiteral("-") : QString::number(n));
        }
        out += QLatin1Char('\n');
    }
    out += QStringLiteral("\n%1 of 81 combinations, %2 complete %3.\n")
               .arg(facts.combinations)
               .arg(facts.rounds)
               .arg(facts.rounds == 1 ? QStringLiteral("round") : QStringLiteral("rounds"));
    // The missing combinations, wrapped to lines of at most 78 characters.
    QString line = QStringLiteral("Missing for round %1 (%2):").arg(facts.rounds + 1).arg(facts.missing.size());
    for (size_t i = 0; i < facts.missing.size(); ++i) {
        // Every label but the last is followed by a comma.
        const QString label
            = Label(facts.missing[i]) + (i + 1 < facts.missing.size() ? QStringLiteral(",") : QString());
        // A label that would push the line past 78 characters starts a new line. The new line
        // begins with one space, and with the joining space before each label, continuation lines
        // are indented by two.
        if (line.size() + 1 + label.size() > 78) {
            out += line + QLatin1Char('\n');
            line = QStringLiteral(" ");
        }
        line += QLatin1Char(' ') + label;
    }
    out += line + QLatin1Char('\n');

    if (facts.hasHome) {
        out += QStringLiteral("\nNearest caches for the missing combinations, from %1, %2:\n")
                   .arg(facts.home.latitude, 0, 'f', 5)
                   .arg(facts.home.longitude, 0, 'f', 5);
        // `next` walks the candidates in step with `missing`. This holds only while candidates are
        // grouped in the order of `missing`, as AddCandidates leaves them.
        size_t next = 0;
        for (const Combination& c : facts.missing) {
            out += Label(c) + QLatin1Char('\n');
            bool any = false;
            while (next < facts.candidates.size() && facts.candidates[next].combination.difficulty2 == c.difficulty2
                && facts.candidates[next].combination.terrain2 == c.terrain2) {
                const Candidate& k = facts.candidates[next++];
                // The distance is right-aligned in 9 characters with one decimal, so the codes
                // line up in one column.
                out += QStringLiteral("  %1 km  %2  %3\n")
                           .arg(k.distanceKm, 9, 'f', 1)
                           .arg(QString::fromUtf8(k.code))
                           .arg(k.name);
                any = true;
            }
            if (!any)
                out += QStringLiteral("  (none in the fill files)\n");
        }
        // Shown only when some gap filler was left out.
        if (facts.fillBadPositions > 0) {
            out += QStringLiteral("\n%1 gap-filler %2 left out: no valid position (latitude -90 to 90, longitude "
                                  "-180 to 180).\n")
                       .arg(facts.fillBadPositions)
                       .arg(facts.fillBadPositions == 1 ? QStringLiteral("cache") : QStringLiteral("caches"));
        }
    }
    return out.toUtf8();
}

namespace {

QJsonObject JsonObject(const Facts& facts)
{
    QJsonObject root;
    root.insert(QStringLiteral("caches"), qint64(facts.caches));
    root.insert(QStringLiteral("combinations"), facts.combinations);
    root.insert(QStringLiteral("rounds"), qint64(facts.rounds));
    root.insert(QStringLiteral("repeated"), qint64(facts.repeated));
    QJsonArray grid;
    for (const auto& row : facts.grid) {
        QJsonArray counts;
        for (quint64 n : row)
            counts.append(qint64(n));
        grid.append(counts);
    }
    root.insert(QStringLiteral("grid"), grid);
    QJsonArray missing;
    for (const Combination& c : facts.missing) {
        missing.append(QJsonObject { { QStringLiteral("difficulty"), Number(Rating(c.difficulty2)) },
            { QStringLiteral("terrain"), Number(Rating(c.terrain2)) } });
    }
    root.insert(QStringLiteral("missing"), missing);
    // Without a home, no home, candidate or position-count keys are written at all.
    if (facts.hasHome) {
        root.insert(QStringLiteral("home"),
            QJsonObject { { QStringLiteral("latitude"), facts.home.latitude },
                { QStringLiteral("longitude"), facts.home.longitude } });
        QJsonArray candidates;
        for (const Candidate& c : facts.candidates) {
            // The combination's ratings are added to each candidate, so it stands alone without
            // `missing`.
            QJsonObject candidate = CandidateJson(c);
            candidate.insert(QStringLiteral("difficulty"), Number(Rating(c.combination.difficulty2)));
            candidate.insert(QStringLiteral("terrain"), Number(Rating(c.combination.terrain2)));
            candidates.append(candidate);
        }
        root.insert(QStringLiteral("candidates"), candidates);
        root.insert(QStringLiteral("fill_bad_positions"), qint64(facts.fillBadPositions));
    }
    return root;
}

} // namespace

QByteArray Json(const Facts& facts)
{
    return QJsonDocument(JsonObject(facts)).toJson(QJsonDocument::Indented);
}

QByteArray Json(
    const Facts& facts, const Challenges::Facts& challenges, const std::vector<MonthCandidate>* monthCandidates)
{
    QJsonObject root = JsonObject(facts);

    const Challenges::Jasmer& jasmer = challenges.jasmer;
    QJsonArray missingMonths;
    QJsonObject monthCounts;
    // Every month goes to exactly one of "missing" (count 0) or "counts".
    for (int m = 0; m < jasmer.Months(); ++m) {
        const quint64 n = jasmer.counts[size_t(m)];
        if (n == 0)
            missingMonths.append(Challenges::MonthLabel(m));
        else
            monthCounts.insert(Challenges::MonthLabel(m), qint64(n));
    }
    root.insert(QStringLiteral("jasmer"),
        QJsonObject {
            { QStringLiteral("first"), Challenges::MonthLabel(0) },
            { QStringLiteral("last"),
                QStringLiteral("%1-%2")
                    .arg(jasmer.lastYear, 4, 10, QLatin1Char('0'))
                    .arg(jasmer.lastMonth, 2, 10, QLatin1Char('0')) },
            { QStringLiteral("months"), jasmer.Months() },
            { QStringLiteral("filled"), jasmer.filled },
            { QStringLiteral("missing"), missingMonths },
            { QStringLiteral("counts"), monthCounts },
        });

    const Challenges::Calendar& calendar = challenges.calendar;
    // With no found dates, the calendar is left out rather than shown as every day missing.
    if (calendar.hasFinds) {
        QJsonArray missingDays;
        QJsonObject dayCounts;
        for (int d = 0; d < Challenges::CalendarDays; ++d) {
            const quint64 n = calendar.counts[size_t(d)];
            if (n == 0)
                missingDays.append(Challenges::DayLabel(d));
            else
                dayCounts.insert(Challenges::DayLabel(d), qint64(n));
        }
        root.insert(QStringLiteral("calendar"),
            QJsonObject {
                { QStringLiteral("days"), Challenges::CalendarDays },
                { QStringLiteral("filled"), calendar.filled },
                { QStringLiteral("missing"), missingDays },
                { QStringLiteral("counts"), dayCounts },
            });
    }

    QJsonObject types;
    for (const Challenges::TypeCount& t : challenges.types)
        types.insert(t.type, qint64(t.caches));
    root.insert(QStringLiteral("types"), types);

    // Present only with a pointer. An empty vector gives an empty array.
    if (monthCandidates) {
        QJsonArray candidates;
        for (const MonthCandidate& c : *monthCandidates) {
            QJsonObject candidate = CandidateJson(c.cache);
            candidate.insert(QStringLiteral("month"), Challenges::MonthLabel(c.month));
            candidates.append(candidate);
        }
        root.insert(QStringLiteral("jasmer_candidates"), candidates);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray Svg(const Facts& facts)
{
    constexpr int cellW = 46;
    constexpr int cellH = 30;
    constexpr int gap = 2;
    constexpr int left = 78; // "Difficulty" and the row labels
    constexpr int top = 74; // title, "Terrain" and the column labels
    constexpr int margin = 12;
    // 78 + 9 × 48 + 12 = 522 pixels wide, and 74 + 9 × 32 + 12 = 374 pixels high.
    const int width = left + 9 * (cellW + gap) + margin;
    const int height = top + 9 * (cellH + gap) + margin;
    const QString font = QStringLiteral("Tahoma, Arial, sans-serif");

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(width));
    xml.writeAttribute(QStringLiteral("height"), QString::number(height));
    xml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(width).arg(height));

    auto rect = [&](int x, int y, int w, int h, const QString& fill) {
        xml.writeEmptyElement(QStringLiteral("rect"));
        xml.writeAttribute(QStringLiteral("x"), QString::number(x));
        xml.writeAttribute(QStringLiteral("y"), QString::number(y));
        xml.writeAttribute(QStringLiteral("width"), QString::number(w));
        xml.writeAttribute(QStringLiteral("height"), QString::number(h));
        xml.writeAttribute(QStringLiteral("fill"), fill);
    };
    auto text = [&](double x, double y, const QString& content, int size, bool bold, const QString& anchor,
                    const QString& transform = QString()) {
        xml.writeStartElement(QStringLiteral("text"));
        xml.writeAttribute(QStringLiteral("x"), QString::number(x));
        xml.writeAttribute(QStringLiteral("y"), QString::number(y));
        xml.writeAttribute(QStringLiteral("font-family"), font);
        xml.writeAttribute(QStringLiteral("font-size"), QString::number(size));
        if (bold)
            xml.writeAttribute(QStringLiteral("font-weight"), QStringLiteral("bold"));
        xml.writeAttribute(QStringLiteral("text-anchor"), anchor);
        if (!transform.isEmpty())
            xml.writeAttribute(QStringLiteral("transform"), transform);
        xml.writeCharacters(content);
        xml.writeEndElement();
    };

    xml.writeTextElement(QStringLiteral("title"),
        QStringLiteral("Difficulty/terrain grid: %1 of 81 combinations, %2 complete rounds")
            .arg(facts.combinations)
            .arg(facts.rounds));
    // SVG paints in document order, so the white background comes first to lie under everything
    // else.
    rect(0, 0, width, height, QStringLiteral("#FFFFFF"));
    text(width / 2.0, 24,
        QStringLiteral("%1 of 81 combinations \u00B7 %2 %3")
            .arg(facts.combinations)
            .arg(facts.rounds)
            .arg(facts.rounds == 1 ? QStringLiteral("round") : QStringLiteral("rounds")),
        16, true, QStringLiteral("middle"));
    // Nine cells and eight gaps: 9 × 48 − 2 = 430 pixels.
    const int gridWidth = 9 * (cellW + gap) - gap;
    const int gridHeight = 9 * (cellH + gap) - gap;
    text(left + gridWidth / 2.0, 46, QStringLiteral("Terrain"), 12, true, QStringLiteral("middle"));
    // Turned −90° about its own anchor, so "Difficulty" reads bottom to top along the left edge,
    // centred on the grid.
    text(18, top + gridHeight / 2.0, QStringLiteral("Difficulty"), 12, true, QStringLiteral("middle"),
        QStringLiteral("rotate(-90 18 %1)").arg(top + gridHeight / 2.0));
    for (int i = 0; i < 9; ++i) {
        text(
            left + i * (cellW + gap) + cellW / 2.0, top - 8, RatingText(First + i), 12, true, QStringLiteral("middle"));
        // The y value is the text baseline. Adding 4 to the cell's middle makes 12-pixel text look
        // vertically centred.
        text(left - 10, top + i * (cellH + gap) + cellH / 2.0 + 4, RatingText(First + i), 12, true,
            QStringLiteral("end"));
    }
    for (int d = 0; d < 9; ++d) {
        for (int t = 0; t < 9; ++t) {
            const quint64 n = facts.grid[d][t];
            const int x = left + t * (cellW + gap);
            const int y = top + d * (cellH + gap);
            // Green for any count and red for an empty cell. Only cells with a count get a number.
            rect(x, y, cellW, cellH, n > 0 ? QStringLiteral("#00CC00") : QStringLiteral("#CC0000"));
            if (n > 0)
                text(x + cellW / 2.0, y + cellH / 2.0 + 4, QString::number(n), 12, false, QStringLiteral("middle"));
        }
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

bool DefaultHome(const CacheList& found, Position* home)
{
    // Each position as a point on the unit sphere: within 10 km of each
    // other when their dot product is at least cos(10 km / R).
    struct Point {
        quint32 k;
        double latitude;
        double x, y, z;
    };
    constexpr double radians = M_PI / 180.0;
    constexpr double reachKm = 10.0;
    // The 10 km reach as degrees of latitude, about 0.0899°. `minDot` is its cosine on the unit
    // sphere, a little below 1.
    const double reachDegrees = reachKm / EarthRadiusKm / radians;
    const double minDot = std::cos(reachKm / EarthRadiusKm);
    std::vector<Point> points;
    for (quint32 k = 0; k < found.CountCaches; ++k) {
        const double lat = found.ArrayFoundLatitude[k];
        const double lon = found.ArrayFoundLongitude[k];
        // Caches without a valid position are left out here, so they are neither counted nor
        // chosen.
        if (!IsValidPosition(lat, lon))
            continue;
        points.push_back(Point { k, lat, std::cos(lat * radians) * std::cos(lon * radians),
            std::cos(lat * radians) * std::sin(lon * radians), std::sin(lat * radians) });
    }
    if (points.empty())
        return false;

    // Caches are sorted into cells as tall as the reach, and as wide as the
    // reach is at the pole side of the cell's band and its neighbours, so
    // that a cache's near ones all lie in the 3 x 3 cells around its own.
    const auto bandOf = [&](double lat) { return qint64(std::floor((lat + 90) / reachDegrees)); };
    const auto cellWidth = [&](qint64 band) {
        // The latitude of the three bands' edge nearest a pole. There a degree of longitude is
        // shortest, so a cell of reach / cos wide covers the reach across all three bands.
        const double edge
            = std::max(std::abs((band - 1) * reachDegrees - 90), std::abs((band + 2) * reachDegrees - 90));
        const double c = std::cos(std::min(edge, 90.0) * radians);
        // When a cell would span 120° or more, the band becomes a single 360° cell. This happens
        // near the poles, where any longitude can be near.
        return c * 120 <= reachDegrees ? 360.0 : reachDegrees / c;
    };
    // The remainder of 360 is folded into the last cell, which is why keyOf caps the cell index at
    // cells − 1.
    const auto cellsOf = [&](qint64 band) { return qint64(std::floor(360 / cellWidth(band))); };
    const auto keyOf = [&](qint64 band, double lon) {
        const qint64 cells = cellsOf(band);
        const qint64 cell = std::min(cells - 1, qint64(std::floor((lon + 180) / cellWidth(band))));
        // The band goes in the high bits and the cell in the low 24, so sorting keys groups caches
        // band by band and cell by cell.
        return (band << 24) | cell;
    };
    // Finds at the very same place are counted as one place of their
    // number: a list of finds all at one spot costs as much as one find.
    struct Keyed {
        qint64 key;
        const Point* point;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(points.size());
    for (const Point& p : points)
        keyed.push_back(Keyed { keyOf(bandOf(p.latitude), found.ArrayFoundLongitude[p.k]), &p });
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const Point& p = *a.point;
        const Point& q = *b.point;
        // Within a cell, equal points are adjacent and ordered by list index. The first of each
        // place is therefore its earliest cache in list order.
        return std::tie(a.key, p.x, p.y, p.z, p.k) < std::tie(b.key, q.x, q.y, q.z, q.k);
    });
    // The places, cell by cell side by side, so that counting runs through
    // plain arrays; each with its number of finds and its first in list order.
    std::vector<qint64> keys;
    std::vector<double> xs, ys, zs;
    std::vector<quint32> weights;
    std::vector<const Point*> firsts;
    for (const Keyed& e : keyed) {
        const Point& q = *e.point;
        // A point equal to the previous one in the same cell only adds weight. Each place is then
        // weighed once, however many finds share it.
        if (!keys.empty() && keys.back() == e.key && xs.back() == q.x && ys.back() == q.y && zs.back() == q.z) {
            ++weights.back();
            continue;
        }
        keys.push_back(e.key);
        xs.push_back(q.x);
        ys.push_back(q.y);
        zs.push_back(q.z);
        weights.push_back(1);
        firsts.push_back(&q);
    }

    size_t best = 0;
    quint64 bestCount = 0;
    // Counting runs once per place, not per find, over the 3 × 3 cells around it.
    for (size_t i = 0; i < firsts.size(); ++i) {
        const Point& p = *firsts[i];
        const double lon = found.ArrayFoundLongitude[p.k];
        const qint64 band = bandOf(p.latitude);
        quint64 count = 0;
        for (qint64 b = band - 1; b <= band + 1; ++b) {
            const qint64 cells = cellsOf(b);
            // The place's own cell in band b, computed with that band's width, since neighbouring
            // bands can have different widths.
            const qint64 own = keyOf(b, lon) & ((qint64(1) << 24) - 1);
            // Fewer than three cells: the band is one ring of neighbours.
            const qint64 from = cells < 3 ? 0 : own - 1;
            const qint64 to = cells < 3 ? cells - 1 : own + 1;
            for (qint64 c = from; c <= to; ++c) {
                // The cell index wraps across longitude ±180: with 4000 cells and own cell 0,
                // cells 3999, 0 and 1 are searched.
                const qint64 key = (b << 24) | ((c + cells) % cells);
                // `keys` is sorted, because the places were built from `keyed` in key order.
                const auto range = std::equal_range(keys.begin(), keys.end(), key);
                const size_t end = size_t(range.second - keys.begin());
                for (size_t j = size_t(range.first - keys.begin()); j < end; ++j)
                    count += p.x * xs[j] + p.y * ys[j] + p.z * zs[j] >= minDot ? weights[j] : 0;
            }
        }
        // Itself included, as for every other; equal counts go to the first in list order.
        if (i == 0 || count > bestCount || (count == bestCount && p.k < firsts[best]->k)) {
            best = i;
            bestCount = count;
        }
    }
    *home = { found.ArrayFoundLatitude[firsts[best]->k], found.ArrayFoundLongitude[firsts[best]->k] };
    return true;
}

std::vector<MonthCandidate> JasmerCandidates(
    const CacheList& found, const std::vector<const CacheList*>& fills, const Position& home, int perMonth)
{
    const std::vector<int> missing = MissingMonths(found);
    std::vector<int> slot;
    // `slot` maps a month index to its place in `missing`, or −1. It reaches only up to the last
    // missing month, so later months fail the size check below.
    for (size_t i = 0; i < missing.size(); ++i) {
        if (slot.size() <= size_t(missing[i]))
            slot.resize(size_t(missing[i]) + 1, -1);
        slot[size_t(missing[i])] = int(i);
    }
    std::vector<std::vector<Pick>> perMissing(missing.size());
    for (const CacheList* fill : fills) {
        for (quint32 k = 0; k < fill->CountCaches; ++k) {
            const int month = Challenges::MonthIndex(fill->ArrayFoundFacts[k].placed);
            // A negative month index, a month past the last missing one, a month already found, a
            // passed-over cache and an invalid position are all skipped.
            if (month < 0 || size_t(month) >= slot.size() || slot[size_t(month)] < 0 || PassedOver(*fill, k)
                || WithoutPosition(*fill, k))
                continue;
            const Position at { fill->ArrayFoundLatitude[k], fill->ArrayFoundLongitude[k] };
            perMissing[size_t(slot[size_t(month)])].push_back(
                Pick { GreatCircleKm(home, at), fill->ArrayFoundCode[k], fill, k });
        }
    }

    std::vector<MonthCandidate> candidates;
    // The temporary FoundCodes lives until the end of this statement, through every call of
    // `take`.
    TakeNearest(perMissing, perMonth, FoundCodes(found), [&](size_t i, const Pick& p) {
        // Appended month by month in the order of `missing`, nearest first. MonthCandidatesText
        // prints a month label each time the month changes.
        candidates.push_back(MonthCandidate { missing[i], MakeCandidate(*p.list, p.k, p.distanceKm) });
    });
    return candidates;
}

QByteArray SummaryText(
    const Facts& facts, const Challenges::Facts& challenges, const std::vector<MonthCandidate>* monthCandidates)
{
    // The grid text comes first, then the challenge text, then the month candidates when given.
    QByteArray text = SummaryText(facts) + Challenges::SummaryText(challenges);
    if (monthCandidates)
        text += MonthCandidatesText(facts, *monthCandidates);
    return text;
}

QByteArray MonthCandidatesText(const Facts& facts, const std::vector<MonthCandidate>& candidates)
{
    // The home is taken from `facts`, so it should hold the home the candidates were measured
    // from.
    QString out = QStringLiteral("\nNearest caches for the missing Jasmer months, from %1, %2:\n")
                      .arg(facts.home.latitude, 0, 'f', 5)
                      .arg(facts.home.longitude, 0, 'f', 5);
    // With no candidates at all, a single "(none…)" line is written, not one per month.
    if (candidates.empty())
        out += QStringLiteral("  (none in the fill files)\n");
    int month = -1;
    for (const MonthCandidate& c : candidates) {
        if (c.month != month) {
            month = c.month;
            out += Challenges::MonthLabel(month) + QLatin1Char('\n');
        }
        out += QStringLiteral("  %1 km  %2  %3  (%4)\n")
                   .arg(c.cache.distanceKm, 9, 'f', 1)
                   .arg(QString::fromUtf8(c.cache.code))
                   .arg(c.cache.name)
                   .arg(c.cache.type.isEmpty() ? QStringLiteral("no type") : c.cache.type);
    }
    return out.toUtf8();
}

} // namespace GridReport
