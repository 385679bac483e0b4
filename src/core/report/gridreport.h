#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <vector>

class CacheList;

namespace Challenges {
struct Facts;
}

// What a geocacher wants to know of the difficulty/terrain grid beyond the
// page: how many of the 81 combinations are there, how many complete rounds,
// which combinations the next round still needs, and which not yet found
// caches near home would fill them. Written as plain text, JSON or an SVG
// picture.
namespace GridReport {

// A combination as doubled ratings, 2..10 each (ratings 1 to 5).
struct Combination {
    int difficulty2 = 0;
    int terrain2 = 0;
};

struct Position {
    double latitude = 0;
    double longitude = 0;
};

struct Candidate {
    Combination combination;
    QByteArray code;
    QString name; // text, character references decoded
    Position position;
    double distanceKm = 0;
    QString type; // the cache type, as the pocket query names it; may be empty
};

// A cache placed in a month the Jasmer grid still misses.
struct MonthCandidate {
    int month = 0; // Jasmer month index: 0 is 2000-05
    Candidate cache;
};

struct Facts {
    quint64 caches = 0; // every cache read, each once
    quint64 repeated = 0; // waypoints that met a cache already held
    int combinations = 0; // of the 81, those with at least one cache
    quint64 rounds = 0; // complete passes: the smallest count of the 81
    // Counts per [difficulty][terrain], both from 1 to 5 in half steps.
    std::array<std::array<quint64, 9>, 9> grid {};
    // The combinations of the next round: count equal to `rounds`, in order
    // of difficulty, then terrain.
    std::vector<Combination> missing;

    bool hasHome = false;
    Position home;
    // Per combination of `missing`, in that order: nearest first, equal
    // distances by code.
    std::vector<Candidate> candidates;
    // Caches of the fill lists left out of the candidates for a position no
    // place on Earth has (FillsWithoutPosition).
    quint64 fillBadPositions = 0;
};

// Mean Earth radius of the great-circle distances.
inline constexpr double EarthRadiusKm = 6371.0088;

// The grid facts of the list held by `found`.
Facts Summarize(const CacheList& found);

// Adds up to `perCell` candidates per missing combination from the lists of
// `fills`, leaving out every code of `found` (letter case ignored), caches
// without a valid position (counted in `fillBadPositions`), and listing a
// code met in several lists once.
void AddCandidates(Facts& facts, const CacheList& found, const std::vector<const CacheList*>& fills,
    const Position& home, int perCell);

// A position on Earth: latitude -90 to 90, longitude -180 to 180, both finite.
bool IsValidPosition(double latitude, double longitude);

// The caches of `fills` that could fill a gap but for their position, which
// is no valid one: each code once (letter case ignored), leaving out codes
// of `found` and what AddCandidates leaves out anyway (no code, unavailable,
// archived, marked found). What the gap-filler lists say they left out.
quint64 FillsWithoutPosition(const CacheList& found, const std::vector<const CacheList*>& fills);

// The mean position of the caches of `found`; false when it holds none.
bool MeanPosition(const CacheList& found, Position* mean);

// Where distances are measured from when no home is given: the position of
// the found cache with the most found caches within 10 km (the first such in
// list order); caches without a valid position neither count nor are
// chosen. False when the list holds no cache with a valid position.
bool DefaultHome(const CacheList& found, Position* home);

// For every month the Jasmer grid of `found` misses (in month order), up to
// `perMonth` caches of `fills` placed in that month, nearest first; the same
// exclusions as AddCandidates (FillsWithoutPosition counts those without a
// valid position).
std::vector<MonthCandidate> JasmerCandidates(
    const CacheList& found, const std::vector<const CacheList*>& fills, const Position& home, int perMonth);

double GreatCircleKm(const Position& a, const Position& b);

// "LAT,LON" with latitude -90..90 and longitude -180..180, the listing
// service's form "N 59° 51.637 E 017° 41.279", or decimal degrees after the
// hemispheres, "N 59.86062 E 17.68798" (S and W negative; the degree sign,
// the minute mark and a comma optional); otherwise false with what is wrong
// in `problem`.
bool ParseHome(const QString& text, Position* home, QString* problem);

// XML text with its character references decoded (&amp; &lt; &gt; &quot;
// &apos; &#N; &#xH;); anything else stays as it stands.
QString DecodeXmlText(QByteArrayView text);

// "D1.5/T4" for a combination.
QString Label(const Combination& combination);

// With candidates, a line after them says how many gap fillers were left
// out for their position, when any were.
QByteArray SummaryText(const Facts& facts);
// The grid's text, then the challenges' and, with `monthCandidates`, the
// caches for the missing Jasmer months: the whole summary of a list.
QByteArray SummaryText(
    const Facts& facts, const Challenges::Facts& challenges, const std::vector<MonthCandidate>* monthCandidates);
// The caches for the missing Jasmer months as text, after SummaryText's.
QByteArray MonthCandidatesText(const Facts& facts, const std::vector<MonthCandidate>& candidates);
// With candidates, "fill_bad_positions" counts the gap fillers left out for
// their position.
QByteArray Json(const Facts& facts);
// The grid facts with the challenges: "jasmer", "calendar" (when there are
// found dates), "types", and with `monthCandidates` "jasmer_candidates".
QByteArray Json(
    const Facts& facts, const Challenges::Facts& challenges, const std::vector<MonthCandidate>* monthCandidates);
// The grid as an SVG picture: cells in the page's colours with their
// counts, axis labels and a title line with combinations and rounds.
QByteArray Svg(const Facts& facts);

} // namespace GridReport
