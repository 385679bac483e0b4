/*
 * Turns a cache list into challenge statistics and renders them as text and as SVG. Summarize
 * makes one pass over the list and fills Facts: caches of yours per Jasmer month placed, finds per
 * day of a leap year, and caches per type. SummaryText, JasmerSvg and CalendarSvg only read that
 * Facts, so Summarize must run first. Month indexes count from FirstYear/FirstMonth and day
 * indexes from 01-01 of a leap year, and the text and both pictures use the same numbering.
 */
#include "core/report/challenges.h"

#include "core/base/clock.h"
#include "core/gpx/cachelist.h"
#include "core/report/svgwriter.h"
#include "core/report/xmltext.h"

#include <algorithm>

namespace Challenges {

namespace {

// The placed value of the first Jasmer month, taking placed as (year - PlacedBaseYear) * 12 +
// month; MonthIndex subtracts it, so that month becomes index 0.
constexpr int FirstMonthNumber = (FirstYear - CacheFacts::PlacedBaseYear) * 12 + FirstMonth;

const char* const MonthNames[12]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// Days of each month in a leap year: the calendar has 02-29.
constexpr int MonthDays[12] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

// `labels` after `line`, wrapped to lines of at most 78 characters.
QString Wrapped(QString line, const QStringList& labels)
{
    // A label joins the current line only while the line, a blank and the label stay within 78
    // characters. Otherwise the line is flushed and the next one starts with a blank, so
    // continuation lines are indented by two. Every label but the last carries a comma.
    QString out;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString label = labels[i] + (i + 1 < labels.size() ? QStringLiteral(",") : QString());
        if (line.size() + 1 + label.size() > 78) {
            out += line + QLatin1Char('\n');
            line = QStringLiteral(" ");
        }
        line += QLatin1Char(' ') + label;
    }
    return out + line + QLatin1Char('\n');
}

int Width(quint64 largest)
{
    // The digits of the largest count, at least 2, plus one separating blank; for example, 1234
    // gives 5.
    return std::max(2, int(QByteArray::number(largest).size())) + 1;
}

QString Count(quint64 n, int width)
{
    // Zero shows as "-", so empty cells stand out from filled ones.
    return (n == 0 ? QStringLiteral("-") : QString::number(n)).rightJustified(width);
}

} // namespace

QString MonthLabel(int index)
{
    // With the first month 2000-05, index 8 gives 24000 + 4 + 8 = 24012 months, which is year
    // 2001, month 0 + 1, so "2001-01".
    const int months = FirstYear * 12 + (FirstMonth - 1) + index;
    return QStringLiteral("%1-%2")
        .arg(months / 12, 4, 10, QLatin1Char('0'))
        .arg(months % 12 + 1, 2, 10, QLatin1Char('0'));
}

QString DayLabel(int index)
{
    // 2000 is a leap year, so index 59 gives "02-29" and index 365 gives "12-31".
    const QDate day = QDate(2000, 1, 1).addDays(index);
    return day.toString(QStringLiteral("MM-dd"));
}

int MonthIndex(quint16 placed)
{
    // Zero means no placed date; a month before the first Jasmer month also yields -1, which no
    // grid index matches.
    return placed == 0 || placed < FirstMonthNumber ? -1 : placed - FirstMonthNumber;
}

int DayIndex(const QDate& date)
{
    // The day is moved into the year 2000, so 02-29 keeps its own slot and every later day has one
    // index in any year; for example, 03-01 is always 60.
    return date.isValid() ? QDate(2000, date.month(), date.day()).dayOfYear() - 1 : -1;
}

Facts Summarize(const CacheList& list)
{
    return Summarize(list, Today());
}

Facts Summarize(const CacheList& list, const QDate& today)
{
    Facts facts;
    // The list's newest header date was valid on the day of its scan; it
    // still has to be on the day asked about.
    const bool dated
        = list.NewestDay != CacheList::NoDay && CacheList::IsHeaderDay(list.NewestDay, qint32(today.toJulianDay()));
    // When the newest header day is not usable, the grid ends at today's month.
    const QDate last = dated ? QDate::fromJulianDay(list.NewestDay) : today;
    facts.jasmer.lastYear = last.year();
    facts.jasmer.lastMonth = last.month();
    // Both ends are counted. With first month 2000-05 and last month 2001-01, the result is (24013
    // - 24005) + 1 = 9; a last date before the first month gives an empty grid.
    const int months = (last.year() * 12 + last.month()) - (FirstYear * 12 + FirstMonth) + 1;
    facts.jasmer.counts.assign(size_t(std::max(months, 0)), 0);

    // Indexed by type number. Slot 0 is counted but never listed, and a number beyond the list's
    // types is skipped.
    std::vector<quint64> perType(list.Types.size() + 1, 0);
    for (quint32 k = 0; k < list.CountCaches; ++k) {
        const CacheFacts& cache = list.ArrayFoundFacts[k];
        if (cache.state & CacheFacts::NotYours)
            continue;
        const int month = MonthIndex(cache.placed);
        // A placed month after the grid's last month has no cell and is left out.
        if (month >= 0 && month < months)
            ++facts.jasmer.counts[size_t(month)];
        if (cache.found != 0) {
            facts.calendar.hasFinds = true;
            ++facts.calendar.counts[size_t(DayIndex(cache.FoundDate()))];
        }
        if (cache.type < perType.size())
            ++perType[cache.type];
    }
    facts.jasmer.filled
        = int(std::count_if(facts.jasmer.counts.begin(), facts.jasmer.counts.end(), [](quint64 n) { return n > 0; }));
    facts.calendar.filled = int(
        std::count_if(facts.calendar.counts.begin(), facts.calendar.counts.end(), [](quint64 n) { return n > 0; }));

    for (size_t t = 1; t < perType.size(); ++t) {
        if (perType[t] > 0)
            facts.types.push_back({ GridReport::DecodeXmlText(list.Types.NameOf(quint16(t))), perType[t] });
    }
    // Types written alike but for their character references are one type.
    std::sort(
        facts.types.begin(), facts.types.end(), [](const TypeCount& a, const TypeCount& b) { return a.type < b.type; });
    // After sorting by decoded name, equal names lie next to each other, so one pass folds each
    // run into a single entry.
    std::vector<TypeCount> merged;
    for (TypeCount& t : facts.types) {
        if (!merged.empty() && merged.back().type == t.type)
            merged.back().caches += t.caches;
        else
            merged.push_back(std::move(t));
    }
    // Stable, so types with equal counts keep their name order, with the largest count first.
    std::stable_sort(
        merged.begin(), merged.end(), [](const TypeCount& a, const TypeCount& b) { return a.caches > b.caches; });
    facts.types = std::move(merged);
    return facts;
}

QByteArray SummaryText(const Facts& facts)
{
    const Jasmer& jasmer = facts.jasmer;
    QString out;
    out += QStringLiteral("\nJasmer grid: caches per month placed, %1 to %2 (years down, months across; - = none)\n\n")
               .arg(MonthLabel(0), MonthLabel(std::max(jasmer.Months() - 1, 0)));
    // One more than Width, so the widest count still has at least two blanks before it.
    const int width
        = Width(jasmer.counts.empty() ? 0 : *std::max_element(jasmer.counts.begin(), jasmer.counts.end())) + 1;
    out += QStringLiteral("Year");
    for (const char* name : MonthNames)
        out += QString::fromLatin1(name).rightJustified(width);
    out += QLatin1Char('\n');
    QStringList missing;
    // When the grid has no months, no year row is written at all.
    for (int year = FirstYear; year <= jasmer.lastYear && jasmer.Months() > 0; ++year) {
        out += QString::number(year);
        for (int month = 1; month <= 12; ++month) {
            // Uses the same numbering as MonthIndex. Months before FirstMonth in the first year
            // and after the last month become blank cells, not "-".
            const int index = (year * 12 + month) - (FirstYear * 12 + FirstMonth);
            if (index < 0 || index >= jasmer.Months()) {
                out += QString(width, QLatin1Char(' '));
                continue;
            }
            const quint64 n = jasmer.counts[size_t(index)];
            out += Count(n, width);
            if (n == 0)
                missing += MonthLabel(index);
        }
        // Blank cells after the last month would otherwise leave trailing spaces.
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        out += QLatin1Char('\n');
    }
    out += QStringLiteral("\n%1 of %2 months.\n").arg(jasmer.filled).arg(jasmer.Months());
    if (!missing.isEmpty())
        out += Wrapped(QStringLiteral("Months missing (%1):").arg(missing.size()), missing);

    const Calendar& calendar = facts.calendar;
    if (calendar.hasFinds) {
        out += QStringLiteral("\nFind calendar: finds per day of the year (months down, days across; - = none)\n\n");
        const int dayWidth = Width(*std::max_element(calendar.counts.begin(), calendar.counts.end()));
        out += QStringLiteral("   ");
        for (int day = 1; day <= 31; ++day)
            out += QString::number(day).rightJustified(dayWidth);
        out += QLatin1Char('\n');
        QStringList days;
        // The index runs on across months, matching DayIndex. February always has 29 cells because
        // MonthDays describes a leap year.
        int index = 0;
        for (int month = 0; month < 12; ++month) {
            out += QString::fromLatin1(MonthNames[month]);
            for (int day = 1; day <= MonthDays[month]; ++day, ++index) {
                const quint64 n = calendar.counts[size_t(index)];
                out += Count(n, dayWidth);
                if (n == 0)
                    days += DayLabel(index);
            }
            out += QLatin1Char('\n');
        }
        out += QStringLiteral("\n%1 of %2 days.\n").arg(calendar.filled).arg(CalendarDays);
        if (!days.isEmpty())
            out += Wrapped(QStringLiteral("Days missing (%1):").arg(days.size()), days);
    }

    out += QStringLiteral("\nCaches per type:\n");
    if (facts.types.empty())
        out += QStringLiteral("  (no cache with a type)\n");
    // Names are padded to the longest one so the counts form a column.
    qsizetype nameWidth = 0;
    for (const TypeCount& t : facts.types)
        nameWidth = std::max(nameWidth, t.type.size());
    for (const TypeCount& t : facts.types)
        out += QStringLiteral("  %1  %2\n").arg(t.type.leftJustified(nameWidth)).arg(t.caches, 6);
    return out.toUtf8();
}

QByteArray JasmerSvg(const Facts& facts, Palette::Choice palette)
{
    const Jasmer& jasmer = facts.jasmer;
    constexpr int cellW = 38;
    constexpr int cellH = 22;
    constexpr int gap = 2;
    constexpr int left = 54;
    constexpr int top = 58;
    constexpr int margin = 12;
    // One row per year, from FirstYear to the last year; the width always holds 12 month columns.
    const int years = jasmer.Months() > 0 ? jasmer.lastYear - FirstYear + 1 : 0;
    const int width = left + 12 * (cellW + gap) + margin;
    const int height = top + years * (cellH + gap) + margin;

    const QString title = QStringLiteral("Jasmer grid: %1 of %2 months").arg(jasmer.filled).arg(jasmer.Months());
    SvgWriter svg(width, height, title, title);
    for (int m = 0; m < 12; ++m) {
        svg.Text(left + m * (cellW + gap) + cellW / 2.0, top - 8, QString::fromLatin1(MonthNames[m]), 12, true,
            QStringLiteral("middle"));
    }
    for (int y = 0; y < years; ++y) {
        const int rowY = top + y * (cellH + gap);
        svg.Text(left - 8, rowY + cellH / 2.0 + 4, QString::number(FirstYear + y), 12, true, QStringLiteral("end"));
        for (int m = 0; m < 12; ++m) {
            // This is the index formula of SummaryText. Cells outside the grid's range are passed
            // as not existing and with count 0, so no count is read for them.
            const int index = ((FirstYear + y) * 12 + m + 1) - (FirstYear * 12 + FirstMonth);
            const bool exists = index >= 0 && index < jasmer.Months();
            svg.CountCell(QRect(left + m * (cellW + gap), rowY, cellW, cellH), Palette::Of(palette), exists,
                exists ? jasmer.counts[size_t(index)] : 0, 11);
        }
    }
    return svg.Finish();
}

QByteArray CalendarSvg(const Facts& facts, Palette::Choice palette)
{
    const Calendar& calendar = facts.calendar;
    constexpr int cellW = 26;
    constexpr int cellH = 22;
    constexpr int gap = 2;
    constexpr int left = 44;
    constexpr int top = 58;
    constexpr int margin = 12;
    const int width = left + 31 * (cellW + gap) + margin;
    const int height = top + 12 * (cellH + gap) + margin;

    const QString title = calendar.hasFinds
        ? QStringLiteral("Find calendar: %1 of %2 days").arg(calendar.filled).arg(CalendarDays)
        : QStringLiteral("Find calendar: no found dates (they come from a \u201CMy Finds\u201D pocket query)");
    SvgWriter svg(width, height, title, title);
    for (int d = 0; d < 31; ++d) {
        svg.Text(left + d * (cellW + gap) + cellW / 2.0, top - 8, QString::number(d + 1), 11, true,
            QStringLiteral("middle"));
    }
    // Day index of the current month's first day. Columns past the month's length are not shown,
    // and their counts are never read.
    int index = 0;
    for (int m = 0; m < 12; ++m) {
        const int rowY = top + m * (cellH + gap);
        svg.Text(left - 8, rowY + cellH / 2.0 + 4, QString::fromLatin1(MonthNames[m]), 12, true, QStringLiteral("end"));
        for (int d = 0; d < 31; ++d) {
            // Without found dates no day is known to be missing: all grey.
            const bool shown = d < MonthDays[m] && calendar.hasFinds;
            svg.CountCell(QRect(left + d * (cellW + gap), rowY, cellW, cellH), Palette::Of(palette), shown,
                shown ? calendar.counts[size_t(index + d)] : 0, 11);
        }
        index += MonthDays[m];
    }
    return svg.Finish();
}

} // namespace Challenges
