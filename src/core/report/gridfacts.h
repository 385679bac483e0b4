#pragma once

#include "core/report/geography.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

class CacheList;

// What a geocacher wants to know of the difficulty/terrain grid beyond the
// page: how many of the 81 combinations are there, how many complete rounds,
// which combinations the next round still needs, and which not yet found
// caches near home would fill them (gapfillers.h). Written as plain text
// (gridtext.h), JSON (gridjson.h) or an SVG picture (gridsvg.h).
namespace GridReport {

// A combination as doubled ratings, 2..10 each (ratings 1 to 5).
struct Combination {
    int difficulty2 = 0;
    int terrain2 = 0;
};

struct Candidate {
    Combination combination;
    QByteArray code;
    QString name; // text, character references decoded
    Position position;
    double distanceKm = 0;
    QString type; // the cache type, as the pocket query names it; may be empty
    QString size; // the container, as the pocket query names it; may be empty
};

// A cache placed in a month the Jasmer grid still misses.
struct MonthCandidate {
    int month = 0; // Jasmer month index: 0 is 2000-05
    Candidate cache;
};

// Everything but `caches`, `repeated` and `open` counts the user's finds
// alone (CacheList::IsYours).
struct Facts {
    quint64 caches = 0; // every cache read, each once
    quint64 repeated = 0; // waypoints that met a cache already held
    quint64 finds = 0; // the caches that are yours
    // No file marks a find: every cache counts as yours.
    bool noFindsMarked = false;
    // Caches of the list the user may still go for (CacheList::IsOpen): the
    // list's own gap fillers.
    quint64 open = 0;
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

// The grid facts of the finds among the list held by `found`.
Facts Summarize(const CacheList& found);

// "1.5" for the doubled rating 3, as the page writes it.
QString RatingText(int doubled);

// "D1.5/T4" for a combination.
QString Label(const Combination& combination);

} // namespace GridReport
