#pragma once

#include "core/report/palette.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <vector>

class CacheList;

// The statistics geocachers chase besides the difficulty/terrain grid, from
// the list as it stands: the Jasmer grid (caches per placed month since the
// oldest caches of May 2000), the find calendar (finds per day of the year,
// from a "My Finds" pocket query) and the caches per cache type. Written as
// plain text, JSON or SVG pictures; the window draws the same facts.
namespace Challenges {

// The Jasmer grid starts with the month the first caches were placed.
inline constexpr int FirstYear = 2000;
inline constexpr int FirstMonth = 5;
inline constexpr int CalendarDays = 366;

struct Jasmer {
    // The last month of the grid: the month of the newest valid header date
    // among the list's files (CacheList::IsHeaderDay), the current month
    // when no file has one.
    int lastYear = FirstYear;
    int lastMonth = FirstMonth;
    // Caches per month, one entry per month from 2000-05 to the last month.
    std::vector<quint64> counts;
    // Months with at least one cache.
    int filled = 0;

    int Months() const { return int(counts.size()); }
};

struct Calendar {
    // False when no cache of the list has a found date: there is no calendar.
    bool hasFinds = false;
    // Finds per day of a leap year: 0 is 01-01, 59 is 02-29, 365 is 12-31.
    std::array<quint64, CalendarDays> counts {};
    // Days with at least one find.
    int filled = 0;
};

struct TypeCount {
    QString type; // as the pocket query names it: "Traditional Cache"
    quint64 caches = 0;
};

struct Facts {
    Jasmer jasmer;
    Calendar calendar;
    // Caches per type, largest first, equal counts by name; a cache without
    // a type is not counted.
    std::vector<TypeCount> types;
};

// "YYYY-MM" of the Jasmer month `index` (0 is "2000-05").
QString MonthLabel(int index);
// "MM-DD" of the calendar day `index` (0 is "01-01", 59 is "02-29").
QString DayLabel(int index);

// The facts of the finds among the list held by `list` (CacheList::IsYours),
// as of Today().
Facts Summarize(const CacheList& list);
// The same, with `today` standing for the current date.
Facts Summarize(const CacheList& list, const QDate& today);

// The Jasmer month index of a cache's placed month (CacheFacts::placed);
// -1 when it has none or it lies before 2000-05.
int MonthIndex(quint16 placed);
// The calendar day index (0 is 01-01) of a found date; -1 for no date.
int DayIndex(const QDate& date);

// The lines --summary adds after the grid's: the Jasmer grid, the calendar
// (when there are finds) and the types.
QByteArray SummaryText(const Facts& facts);
// The grids as SVG pictures in the colours of `palette`: years down and
// months across with counts and the missing months hatched; months down and
// days across likewise, days a month does not have greyed.
QByteArray JasmerSvg(const Facts& facts, Palette::Choice palette = Palette::Choice::Normal);
QByteArray CalendarSvg(const Facts& facts, Palette::Choice palette = Palette::Choice::Normal);

} // namespace Challenges
