/*
 * Summarize walks a cache list once. It counts the user's own finds by country, size, owner and
 * state, keeps the oldest placed cache and the cache farthest from an optional home, and collects
 * the finds that have a found day. It then sorts those dated finds to derive milestones, counts
 * per year, month and weekday, the best day, month and year, the longest run of consecutive find
 * days (streak) and the longest gap between finds (slump). JsonObject and SummaryText only render
 * a Facts that Summarize has filled, and both leave out every date-based part when no find has a
 * date.
 */
#include "core/report/profile.h"

#include "core/gpx/cachelist.h"
#include "core/report/xmltext.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <map>

namespace Profile {

namespace {

constexpr const char* Weekdays[7] = { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
constexpr const char* MonthNames[12]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// Largest first, then by name.
template <typename T> void SortCounts(std::vector<T>& counts)
{
    // Ties in finds are broken by name ascending, so equal counts always come out in the same
    // order.
    std::sort(counts.begin(), counts.end(), [](const T& a, const T& b) {
        if (a.finds != b.finds)
            return a.finds > b.finds;
        return a.name < b.name;
    });
}

// Counts per number of a name table, as names: numbers whose texts read
// alike once decoded are one name.
std::vector<Count> Named(const std::vector<quint64>& perNumber, const auto& table)
{
    // The std::map merges equal names and adds up their finds before the sort by finds.
    std::map<QString, quint64> byName;
    // Number 0 is skipped, so a find whose detail holds 0 is counted under no name.
    for (size_t n = 1; n < perNumber.size(); ++n) {
        if (perNumber[n] > 0)
            byName[GridReport::DecodeXmlText(table.NameOf(n))] += perNumber[n];
    }
    std::vector<Count> counts;
    for (const auto& [name, finds] : byName)
        counts.push_back({ name, finds });
    SortCounts(counts);
    return counts;
}

QString Iso(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

QJsonObject SpanJson(const Span& span)
{
    // "days" is always written; "first" and "last" only when the span is not empty.
    QJsonObject o { { QStringLiteral("days"), span.days } };
    if (span.days > 0) {
        o.insert(QStringLiteral("first"), Iso(span.first));
        o.insert(QStringLiteral("last"), Iso(span.last));
    }
    return o;
}

QString SpanText(const Span& span)
{
    // For example, 3 days from 2020-05-01 reads "3 days, 2020-05-01 to 2020-05-03", and 1 day
    // reads "1 day, …".
    if (span.days == 0)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2, %3 to %4")
        .arg(span.days)
        .arg(span.days == 1 ? QStringLiteral("day") : QStringLiteral("days"))
        .arg(Iso(span.first), Iso(span.last));
}

} // namespace

const char* WeekdayName(int weekday)
{
    // Index 0 is Monday, matching Qt's dayOfWeek minus one. An index outside 0..6 gives an empty
    // string instead of reading past the table.
    return weekday >= 0 && weekday < 7 ? Weekdays[weekday] : "";
}

// For 1234 finds this gives 1, 10, 50 and 100 to 1000 in steps of 100, which is 13 numbers; 2000
// finds add 1500 and 2000; 0 finds give an empty list.
std::vector<quint64> MilestoneNumbers(quint64 finds)
{
    std::vector<quint64> numbers;
    for (const quint64 n : { 1, 10, 50 }) {
        if (n <= finds)
            numbers.push_back(n);
    }
    // The cap at 1000 stops the steps of 100 there; from 1500 on, the steps are 500.
    for (quint64 n = 100; n <= finds && n <= 1000; n += 100)
        numbers.push_back(n);
    for (quint64 n = 1500; n <= finds; n += 500)
        numbers.push_back(n);
    return numbers;
}

Facts Summarize(const CacheList& list, const GridReport::Position* home)
{
    Facts f;
    // A dated find: its found day number, its log value as the first tie-break, its code as the
    // second, and its index into the list.
    struct Dated {
        quint16 found;
        quint64 log;
        QByteArrayView code;
        quint32 k;
    };
    std::vector<Dated> dated;
    // The tables have one slot more than the name tables, so numbers 1..size index directly. A
    // detail number past the end is ignored by the checks below.
    std::vector<quint64> countries(list.Countries.size() + 1, 0);
    std::vector<quint64> sizes(list.Containers.size() + 1, 0);
    std::vector<quint64> owners(list.Owners.size() + 1, 0);
    // The key holds the country in the high 16 bits and the state in the low 16; for example,
    // country 3 with state 7 gives 0x00030007. The same state number under two countries is
    // therefore counted apart.
    QHash<quint32, quint64> states;
    quint16 oldestDay = 0;
    quint32 oldestK = 0;
    double farthest = -1;
    quint32 farthestK = 0;

    for (quint32 k = 0; k < list.CountCaches; ++k) {
        // Only the user's own finds are counted; every other cache is skipped.
        if (!list.IsYours(k))
            continue;
        ++f.finds;
        const CacheFacts& facts = list.ArrayFoundFacts[k];
        const CacheDetails details = list.ArrayFoundDetails.Get(k);
        // Found day 0 means no date. Such a find still counts in the totals and tables, but not in
        // any date-based figure.
        if (facts.found != 0)
            dated.push_back({ facts.found, details.foundLog, list.ArrayFoundCode[k], k });
        if (details.country < countries.size())
            ++countries[details.country];
        if (details.container < sizes.size())
            ++sizes[details.container];
        if (details.owner < owners.size())
            ++owners[details.owner];
        if (details.state != 0)
            ++states[quint32(details.country) << 16 | details.state];
        // Placed day 0 means unknown. The first known day seen, and then only a strictly earlier
        // one, wins, so a tie keeps the lowest index.
        if (details.placedDay != 0 && (oldestDay == 0 || details.placedDay < oldestDay)) {
            oldestDay = details.placedDay;
            oldestK = k;
        }
        if (home) {
            const double lat = list.ArrayFoundLatitude[k];
            const double lon = list.ArrayFoundLongitude[k];
            // Only valid positions count. farthest starts at -1 so that a find at distance 0 still
            // qualifies, and the strict > keeps the earlier find on a tie.
            if (GridReport::IsValidPosition(lat, lon)) {
                const double km = GridReport::GreatCircleKm(*home, { lat, lon });
                if (km > farthest) {
                    farthest = km;
                    farthestK = k;
                }
            }
        }
    }

    f.countries = Named(countries, list.Countries);
    f.sizes = Named(sizes, list.Containers);
    f.owners = Named(owners, list.Owners);
    // The cut comes after sorting, so only the 10 owners with most finds stay; ties at the cut go
    // by name.
    if (f.owners.size() > 10)
        f.owners.resize(10);
    {
        // Keys whose country and state names decode alike add up into one entry. The result is
        // then ordered by finds, and by country and state within equal finds.
        std::map<std::pair<QString, QString>, quint64> byName;
        for (auto it = states.cbegin(); it != states.cend(); ++it) {
            const QString country = GridReport::DecodeXmlText(list.Countries.NameOf(quint16(it.key() >> 16)));
            const QString state = GridReport::DecodeXmlText(list.States.NameOf(quint16(it.key() & 0xFFFF)));
            byName[{ country, state }] += it.value();
        }
        for (const auto& [names, finds] : byName)
            f.states.push_back({ names.first, names.second, finds });
        std::sort(f.states.begin(), f.states.end(), [](const StateCount& a, const StateCount& b) {
            if (a.finds != b.finds)
                return a.finds > b.finds;
            return std::tie(a.country, a.state) < std::tie(b.country, b.state);
        });
    }
    if (oldestDay != 0) {
        f.hasOldest = true;
        f.oldestCode = list.ArrayFoundCode[oldestK].toByteArray();
        f.oldestName = GridReport::DecodeXmlText(list.ArrayFoundName[oldestK]);
        f.oldestPlaced = list.ArrayFoundDetails.Get(oldestK).PlacedDate();
    }
    // farthest is at least 0 only when a home was given and at least one find had a valid
    // position.
    if (farthest >= 0) {
        f.hasFarthest = true;
        f.farthestCode = list.ArrayFoundCode[farthestK].toByteArray();
        f.farthestName = GridReport::DecodeXmlText(list.ArrayFoundName[farthestK]);
        f.farthestKm = farthest;
    }

    f.dated = dated.size();
    // With no dated find, every date field of f keeps its default and JsonObject and SummaryText
    // leave those parts out.
    if (dated.empty())
        return f;
    // Ordering by day, then log, then code makes milestone n the nth find in a fixed order even
    // among finds of the same day.
    std::sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) {
        if (a.found != b.found)
            return a.found < b.found;
        if (a.log != b.log)
            return a.log < b.log;
        return a.code < b.code;
    });
    // Grouping uses the raw day number, while each shown date comes from FoundDate of the same
    // find.
    const auto dateOf = [&](const Dated& d) { return list.ArrayFoundFacts[d.k].FoundDate(); };
    for (const quint64 n : MilestoneNumbers(dated.size())) {
        // MilestoneNumbers never returns a number above dated.size(), so index n - 1 is in range.
        const Dated& d = dated[size_t(n - 1)];
        f.milestones.push_back(
            { n, d.code.toByteArray(), GridReport::DecodeXmlText(list.ArrayFoundName[d.k]), dateOf(d) });
    }
    f.first = dateOf(dated.front());
    f.last = dateOf(dated.back());

    std::map<int, quint64> years;
    std::map<int, quint64> months; // year * 12 + month - 1
    Span run;
    QDate previous;
    // Each pass takes one run of equal found days, from i up to j, and then jumps i to j.
    for (size_t i = 0; i < dated.size();) {
        // One day's finds.
        size_t j = i;
        while (j < dated.size() && dated[j].found == dated[i].found)
            ++j;
        const quint64 finds = j - i;
        const QDate day = dateOf(dated[i]);
        ++f.daysWithFinds;
        years[day.year()] += finds;
        months[day.year() * 12 + day.month() - 1] += finds;
        // Qt's month and dayOfWeek start at 1, with Monday as day 1, hence the minus one.
        f.months[size_t(day.month() - 1)] += finds;
        f.weekdays[size_t(day.dayOfWeek() - 1)] += finds;
        // Days arrive in ascending order, so the strict > keeps the earliest of equally good days.
        if (finds > f.bestDayFinds) {
            f.bestDay = day;
            f.bestDayFinds = finds;
        }
        // For finds on 1, 2 and 3 May and then on 7 May: the run grows to 3 days (1 to 3 May). At
        // 7 May, daysTo is 4, so the slump becomes 3 days (4 to 6 May) and the run starts again.
        if (previous.isValid() && previous.daysTo(day) == 1) {
            ++run.days;
            run.last = day;
        } else {
            if (previous.isValid() && previous.daysTo(day) - 1 > f.slump.days)
                f.slump = { previous.daysTo(day) - 1, previous.addDays(1), day.addDays(-1) };
            run = { 1, day, day };
        }
        // The strict > keeps the earliest of equally long streaks, and the same holds for slumps
        // above.
        if (run.days > f.streak.days)
            f.streak = run;
        previous = day;
        i = j;
    }
    // The map yields years in ascending order, so a tie for best year goes to the earliest year.
    for (const auto& [year, finds] : years) {
        f.years.push_back({ year, finds });
        if (finds > f.bestYearFinds) {
            f.bestYear = year;
            f.bestYearFinds = finds;
        }
    }
    for (const auto& [month, finds] : months) {
        if (finds > f.bestMonthFinds) {
            // The key is decoded back into year and month; for example, 24244 (2020 * 12 + 4)
            // gives year 2020, month 5.
            f.bestMonthYear = month / 12;
            f.bestMonth = month % 12 + 1;
            f.bestMonthFinds = finds;
        }
    }
    return f;
}

QJsonObject JsonObject(const Facts& f)
{
    QJsonObject o;
    // Counts are stored as qint64, because QJsonValue has no unsigned 64-bit constructor.
    o.insert(QStringLiteral("finds"), qint64(f.finds));
    o.insert(QStringLiteral("dated"), qint64(f.dated));
    if (f.dated > 0) {
        o.insert(QStringLiteral("first"), Iso(f.first));
        o.insert(QStringLiteral("last"), Iso(f.last));
        o.insert(QStringLiteral("days_with_finds"), qint64(f.daysWithFinds));
        QJsonArray milestones;
        for (const Milestone& m : f.milestones) {
            milestones.append(QJsonObject { { QStringLiteral("number"), qint64(m.number) },
                { QStringLiteral("code"), QString::fromUtf8(m.code) }, { QStringLiteral("name"), m.name },
                { QStringLiteral("date"), Iso(m.date) } });
        }
        o.insert(QStringLiteral("milestones"), milestones);
        QJsonObject years;
        for (const auto& [year, finds] : f.years)
            years.insert(QString::number(year), qint64(finds));
        o.insert(QStringLiteral("years"), years);
        QJsonObject months;
        for (int m = 0; m < 12; ++m)
            months.insert(QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0')), qint64(f.months[size_t(m)]));
        o.insert(QStringLiteral("months"), months);
        QJsonObject weekdays;
        for (int d = 0; d < 7; ++d)
            weekdays.insert(QString::fromLatin1(Weekdays[d]), qint64(f.weekdays[size_t(d)]));
        o.insert(QStringLiteral("weekdays"), weekdays);
        o.insert(QStringLiteral("best_day"),
            QJsonObject {
                { QStringLiteral("date"), Iso(f.bestDay) }, { QStringLiteral("finds"), qint64(f.bestDayFinds) } });
        // The best month is written as "YYYY-MM", for example "2020-05".
        o.insert(QStringLiteral("best_month"),
            QJsonObject { { QStringLiteral("month"),
                              QStringLiteral("%1-%2").arg(f.bestMonthYear).arg(f.bestMonth, 2, 10, QLatin1Char('0')) },
                { QStringLiteral("finds"), qint64(f.bestMonthFinds) } });
        o.insert(QStringLiteral("best_year"),
            QJsonObject { { QStringLiteral("year"), QString::number(f.bestYear) },
                { QStringLiteral("finds"), qint64(f.bestYearFinds) } });
        o.insert(QStringLiteral("streak"), SpanJson(f.streak));
        o.insert(QStringLiteral("slump"), SpanJson(f.slump));
    }
    QJsonArray countries;
    for (const Count& c : f.countries)
        countries.append(
            QJsonObject { { QStringLiteral("country"), c.name }, { QStringLiteral("finds"), qint64(c.finds) } });
    o.insert(QStringLiteral("countries"), countries);
    QJsonArray states;
    for (const StateCount& s : f.states) {
        states.append(QJsonObject { { QStringLiteral("country"), s.country }, { QStringLiteral("state"), s.state },
            { QStringLiteral("finds"), qint64(s.finds) } });
    }
    o.insert(QStringLiteral("states"), states);
    QJsonObject sizes;
    for (const Count& c : f.sizes)
        sizes.insert(c.name, qint64(c.finds));
    o.insert(QStringLiteral("sizes"), sizes);
    // Countries, states and owners go into arrays, which keep the order of most finds first.
    QJsonArray owners;
    for (const Count& c : f.owners)
        owners.append(
            QJsonObject { { QStringLiteral("owner"), c.name }, { QStringLiteral("finds"), qint64(c.finds) } });
    o.insert(QStringLiteral("owners"), owners);
    if (f.hasOldest) {
        o.insert(QStringLiteral("oldest"),
            QJsonObject { { QStringLiteral("code"), QString::fromUtf8(f.oldestCode) },
                { QStringLiteral("name"), f.oldestName }, { QStringLiteral("placed"), Iso(f.oldestPlaced) } });
    }
    if (f.hasFarthest) {
        o.insert(QStringLiteral("farthest"),
            QJsonObject { { QStringLiteral("code"), QString::fromUtf8(f.farthestCode) },
                { QStringLiteral("name"), f.farthestName },
                { QStringLiteral("distance_km"), std::round(f.farthestKm * 1000) / 1000 } });
    }
    return o;
}

QByteArray SummaryText(const Facts& f)
{
    QString out = QStringLiteral("\nProfile: %1 finds, %2 with a found date").arg(f.finds).arg(f.dated);
    if (f.dated > 0) {
        out += QStringLiteral(", from %1 to %2 on %3 days").arg(Iso(f.first), Iso(f.last)).arg(f.daysWithFinds);
    }
    out += QStringLiteral(".\n");
    // An empty list writes no line at all, so with no owners there is no "Owners found most" line.
    const auto list = [&](const QString& title, const QStringList& items) {
        if (!items.isEmpty())
            out += title + QStringLiteral(": ") + items.join(QStringLiteral(", ")) + QLatin1Char('\n');
    };
    if (f.dated > 0) {
        QStringList milestones;
        for (const Milestone& m : f.milestones) {
            milestones
                << QStringLiteral("#%1 %2 %3 %4").arg(m.number).arg(Iso(m.date), QString::fromUtf8(m.code), m.name);
        }
        list(QStringLiteral("Milestones"), milestones);
        QStringList years;
        for (const auto& [year, finds] : f.years)
            years << QStringLiteral("%1 %2").arg(year).arg(finds);
        list(QStringLiteral("Finds per year"), years);
        QStringList months;
        for (int m = 0; m < 12; ++m)
            months << QStringLiteral("%1 %2").arg(QLatin1String(MonthNames[m])).arg(f.months[size_t(m)]);
        list(QStringLiteral("Finds per month"), months);
        QStringList weekdays;
        for (int d = 0; d < 7; ++d)
            weekdays << QStringLiteral("%1 %2").arg(QLatin1String(Weekdays[d])).arg(f.weekdays[size_t(d)]);
        list(QStringLiteral("Finds per weekday"), weekdays);
        // The month is zero-padded to two digits, matching best_month in the JSON.
        out += QStringLiteral("Best day: %1 with %2. Best month: %3-%4 with %5. Best year: %6 with %7.\n")
                   .arg(Iso(f.bestDay))
                   .arg(f.bestDayFinds)
                   .arg(f.bestMonthYear)
                   .arg(f.bestMonth, 2, 10, QLatin1Char('0'))
                   .arg(f.bestMonthFinds)
                   .arg(f.bestYear)
                   .arg(f.bestYearFinds);
        out += QStringLiteral("Longest streak: %1. Longest slump: %2.\n").arg(SpanText(f.streak), SpanText(f.slump));
    }
    const auto counts = [](const std::vector<Count>& all) {
        QStringList items;
        for (const Count& c : all)
            items << QStringLiteral("%1 %2").arg(c.name).arg(c.finds);
        return items;
    };
    list(QStringLiteral("Countries"), counts(f.countries));
    QStringList states;
    for (const StateCount& s : f.states)
        states << QStringLiteral("%1 / %2 %3").arg(s.country, s.state).arg(s.finds);
    list(QStringLiteral("States"), states);
    list(QStringLiteral("Sizes"), counts(f.sizes));
    list(QStringLiteral("Owners found most"), counts(f.owners));
    if (f.hasOldest) {
        out += QStringLiteral("Oldest cache found: %1 %2, placed %3.\n")
                   .arg(QString::fromUtf8(f.oldestCode), f.oldestName, Iso(f.oldestPlaced));
    }
    if (f.hasFarthest) {
        out += QStringLiteral("Farthest find: %1 %2, %3 km from home.\n")
                   .arg(QString::fromUtf8(f.farthestCode), f.farthestName)
                   .arg(f.farthestKm, 0, 'f', 1);
    }
    // The summary is returned as UTF-8 bytes; it starts with an empty line, and each line ends in
    // a newline.
    return out.toUtf8();
}

} // namespace Profile
