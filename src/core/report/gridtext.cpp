/*
 * Renders the difficulty/terrain grid facts as the plain text of the summary. It writes a table of
 * counts with columns sized to the largest count, then the missing combinations wrapped into
 * lines, and, when a home position is known, the nearest candidate caches for each missing
 * combination. The overload with challenges appends, in this order, the grid's text, the
 * challenges' text, the month candidates and the profile. MonthCandidatesText prints a month label
 * each time the month changes, so candidates of one month must be adjacent to share a label.
 */
#include "core/report/gridtext.h"

#include "core/report/profile.h"

#include "core/report/challenges.h"
#include "core/report/pagelines.h"

#include <algorithm>

namespace GridReport {

namespace {

// The range of doubled ratings that get a row or column, shared with the page so both show the
// same cells. Grid index 0 holds rating First.
constexpr int First = PageLines::FirstCell;
constexpr int Last = PageLines::LastCell;

} // namespace

QByteArray SummaryText(const Facts& facts)
{
    // Column width is the digit count of the largest count, at least 4, plus 2 blanks of
    // separation. For example, a largest count of 12345 gives max(4, 5) + 2 = 7.
    quint64 largest = 0;
    for (const auto& row : facts.grid)
        for (quint64 n : row)
            largest = std::max(largest, n);
    const int width = std::max(4, int(QByteArray::number(largest).size())) + 2;
    auto cell = [width](const QString& text) { return text.rightJustified(width); };

    QString out;
    // The shorter title is used only when finds equals caches. Otherwise both numbers are printed.
    if (facts.finds == facts.caches) {
        out += QStringLiteral("Difficulty/terrain grid of %1 caches (difficulty down, terrain across; - = none)\n\n")
                   .arg(facts.caches);
    } else {
        out += QStringLiteral("Difficulty/terrain grid of %1 finds among %2 caches (difficulty down, terrain across; "
                              "- = none)\n\n")
                   .arg(facts.finds)
                   .arg(facts.caches);
    }
    // The corner label is padded to 6 characters, like every row label, so the count columns line
    // up under the header.
    out += QStringLiteral("D \\ T").leftJustified(6);
    for (int t = First; t <= Last; ++t)
        out += cell(RatingText(t));
    out += QLatin1Char('\n');
    for (int d = First; d <= Last; ++d) {
        out += RatingText(d).leftJustified(6);
        for (int t = First; t <= Last; ++t) {
            // Ratings are offset into the grid: rating d sits at row d - First and rating t at
            // column t - First.
            const quint64 n = facts.grid[d - First][t - First];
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
    // Every label but the last carries a trailing comma. The line is flushed before it would pass
    // 78 characters, and the new line starts with one blank, so continuations are indented by two
    // spaces. A label longer than the room left on a fresh line is still added whole.
    for (size_t i = 0; i < facts.missing.size(); ++i) {
        const QString label
            = Label(facts.missing[i]) + (i + 1 < facts.missing.size() ? QStringLiteral(",") : QString());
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
        // One cursor runs over the candidates. It only moves past a candidate whose combination
        // matches the current missing one, so candidates must come in the order of `missing`, with
        // each combination's candidates together.
        size_t next = 0;
        for (const Combination& c : facts.missing) {
            out += Label(c) + QLatin1Char('\n');
            bool any = false;
            while (next < facts.candidates.size() && facts.candidates[next].combination.difficulty2 == c.difficulty2
                && facts.candidates[next].combination.terrain2 == c.terrain2) {
                const Candidate& k = facts.candidates[next++];
                out += QStringLiteral("  %1 km  %2  %3\n")
                           .arg(k.distanceKm, 9, 'f', 1)
                           .arg(QString::fromUtf8(k.code))
                           .arg(k.name);
                any = true;
            }
            // A missing combination with no matching candidate still gets a line, so every label
            // is followed by something.
            if (!any)
                out += QStringLiteral("  (none in the fill files)\n");
        }
        // The count of gap fillers dropped for an out-of-range position is reported only when
        // nonzero, with singular or plural wording.
        if (facts.fillBadPositions > 0) {
            out += QStringLiteral("\n%1 gap-filler %2 left out: no valid position (latitude -90 to 90, longitude "
                                  "-180 to 180).\n")
                       .arg(facts.fillBadPositions)
                       .arg(facts.fillBadPositions == 1 ? QStringLiteral("cache") : QStringLiteral("caches"));
        }
    }
    return out.toUtf8();
}

// A null `monthCandidates` or `profile` leaves that part out. The challenges' text is always
// appended.
QByteArray SummaryText(const Facts& facts, const Challenges::Facts& challenges,
    const std::vector<MonthCandidate>* monthCandidates, const Profile::Facts* profile)
{
    QByteArray text = SummaryText(facts) + Challenges::SummaryText(challenges);
    if (monthCandidates)
        text += MonthCandidatesText(facts, *monthCandidates);
    if (profile)
        text += Profile::SummaryText(*profile);
    return text;
}

QByteArray MonthCandidatesText(const Facts& facts, const std::vector<MonthCandidate>& candidates)
{
    QString out = QStringLiteral("\nNearest caches for the missing Jasmer months, from %1, %2:\n")
                      .arg(facts.home.latitude, 0, 'f', 5)
                      .arg(facts.home.longitude, 0, 'f', 5);
    // An empty list still gets the heading and one "(none ...)" line.
    if (candidates.empty())
        out += QStringLiteral("  (none in the fill files)\n");
    // -1 matches no month, so the first candidate always prints its month label.
    int month = -1;
    for (const MonthCandidate& c : candidates) {
        if (c.month != month) {
            month = c.month;
            out += Challenges::MonthLabel(month) + QLatin1Char('\n');
        }
        // A cache with an empty type shows "no type" instead of empty parentheses.
        out += QStringLiteral("  %1 km  %2  %3  (%4)\n")
                   .arg(c.cache.distanceKm, 9, 'f', 1)
                   .arg(QString::fromUtf8(c.cache.code))
                   .arg(c.cache.name)
                   .arg(c.cache.type.isEmpty() ? QStringLiteral("no type") : c.cache.type);
    }
    return out.toUtf8();
}

} // namespace GridReport
