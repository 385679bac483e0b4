/*
 * Builds the indented JSON document of the grid facts and, when asked, of the challenge facts.
 * JsonObject writes the counts, the 9 x 9 grid, the missing combinations and, with a home, the
 * gap-filler candidates. The second Json starts from that object and adds the profile, the Jasmer
 * months, the calendar days, the type counts and the month candidates. Both share CandidateJson,
 * so a grid candidate and a month candidate carry the same keys.
 */
#include "core/report/gridjson.h"

#include "core/report/profile.h"

#include "core/base/appinfo.h"
#include "core/report/challenges.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace GridReport {

namespace {

// A doubled rating back to the rating itself: 3 gives 1.5 and 10 gives 5.
double Rating(int doubled)
{
    return doubled / 2.0;
}

QJsonValue Number(double value)
{
    return QJsonValue(value);
}

// The distance is rounded to three decimals, whole metres: 12.34567 km becomes 12.346. The url is
// the details address with the code appended.
QJsonObject CandidateJson(const Candidate& c)
{
    const QString code = QString::fromUtf8(c.code);
    return QJsonObject {
        { QStringLiteral("code"), code },
        { QStringLiteral("name"), c.name },
        { QStringLiteral("type"), c.type },
        { QStringLiteral("size"), c.size },
        { QStringLiteral("latitude"), c.position.latitude },
        { QStringLiteral("longitude"), c.position.longitude },
        { QStringLiteral("distance_km"), std::round(c.distanceKm * 1000) / 1000 },
        { QStringLiteral("url"), QString::fromLatin1(AppInfo::CacheDetailsAddress) + code },
    };
}

QJsonObject JsonObject(const Facts& facts)
{
    QJsonObject root;
    // The quint64 counts are passed as qint64, the integer type QJsonValue takes.
    root.insert(QStringLiteral("caches"), qint64(facts.caches));
    root.insert(QStringLiteral("finds"), qint64(facts.finds));
    root.insert(QStringLiteral("combinations"), facts.combinations);
    root.insert(QStringLiteral("rounds"), qint64(facts.rounds));
    root.insert(QStringLiteral("repeated"), qint64(facts.repeated));
    QJsonArray grid;
    // Nine rows of nine counts. Row index is difficulty and column is terrain, with index 0 for
    // rating 1 and index 8 for rating 5.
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
    // Without a home, "home", "candidates" and "fill_bad_positions" are left out entirely, not
    // written as empty values.
    if (facts.hasHome) {
        root.insert(QStringLiteral("home"),
            QJsonObject { { QStringLiteral("latitude"), facts.home.latitude },
                { QStringLiteral("longitude"), facts.home.longitude } });
        QJsonArray candidates;
        for (const Candidate& c : facts.candidates) {
            QJsonObject candidate = CandidateJson(c);
            // Each candidate carries its own combination, so a reader need not match candidates to
            // `missing` by order.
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

QByteArray Json(const Facts& facts, const Challenges::Facts& challenges,
    const std::vector<MonthCandidate>* monthCandidates, const Profile::Facts* profile)
{
    QJsonObject root = JsonObject(facts);
    if (profile)
        root.insert(QStringLiteral("profile"), Profile::JsonObject(*profile));

    const Challenges::Jasmer& jasmer = challenges.jasmer;
    QJsonArray missingMonths;
    QJsonObject monthCounts;
    // Each month lands in exactly one place. A count of 0 goes to the "missing" array, and any
    // other count goes to "counts" keyed by the month's label.
    for (int m = 0; m < jasmer.Months(); ++m) {
        const quint64 n = jasmer.counts[size_t(m)];
        if (n == 0)
            missingMonths.append(Challenges::MonthLabel(m));
        else
            monthCounts.insert(Challenges::MonthLabel(m), qint64(n));
    }
    // "last" is the year padded to four digits and the month to two, joined by a hyphen.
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
    // The calendar is written only when there are found dates. Otherwise every day would show as
    // missing.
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
    // QJsonObject::insert replaces an existing key, so a type name met twice keeps its last count.
    for (const Challenges::TypeCount& t : challenges.types)
        types.insert(t.type, qint64(t.caches));
    root.insert(QStringLiteral("types"), types);

    // The key appears only when a pointer is given. An empty vector still gives an empty array.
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

} // namespace GridReport
