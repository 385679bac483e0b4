#pragma once

#include "core/report/challenges.h"
#include "core/report/gridfacts.h"
#include "core/report/palette.h"
#include "core/report/profile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// The statistics of one's finds as a page for the profile of a geocaching.com
// account, and the texts the challenges window shows of them. The page is
// one XHTML document whose body holds the block to paste: styled inline
// (style attributes only), its pictures drawn as tables of coloured cells,
// without scripts, images, forms or a reference to anything outside but the
// caches' listing pages. Its texts are in the user's language.
namespace ProfilePage {

// The figures a reader looks for first, in the order shown.
enum Figure {
    FigureFinds,
    FigureMilestone, // the latest milestone reached
    FigureStreak,
    FigureBestDay,
    FigureCombinations, // of the 81 difficulty/terrain combinations
    FigureJasmer, // months of the Jasmer grid
    FigureCalendar, // days of the find calendar
    FigureCountries,
    FigureCount
};

struct Shown {
    QString value; // "24", "#100", "3 days"
    QString label; // "Finds"
    QString detail; // a line under it; may be empty
};

std::array<Shown, FigureCount> Glance(
    const GridReport::Facts& grid, const Challenges::Facts& challenges, const Profile::Facts& profile);

// A line of the records: the best day, month and year, streak and slump,
// days with finds, the oldest cache found and the farthest find.
struct Record {
    QString label; // "Best day"
    QString value; // "5 finds on 2012-04-01"
    QByteArray code; // the cache the record is of; empty for the others
    QString name;
};

std::vector<Record> Records(const Profile::Facts& profile);

// The counts shown as bars, in the order shown.
enum List {
    ListYears,
    ListMonths,
    ListWeekdays,
    ListTypes,
    ListCountries,
    ListStates,
    ListSizes,
    ListOwners,
    ListCount
};

struct Line {
    QString label;
    quint64 count = 0;
};

struct Counts {
    QString title; // "Finds per year"
    std::vector<Line> lines; // empty: nothing to show
};

// Years, months and weekdays count the finds with a found date, the types
// every find with a type; states are named with their country.
std::array<Counts, ListCount> Lists(const Challenges::Facts& challenges, const Profile::Facts& profile);

// "Milestones", and the texts the page and the window share.
QString MilestonesTitle();
QString RecordsTitle();
// "Jan" … "Dec" for 1 … 12, "Mon" … "Sun" for 0 … 6, in the user's language.
QString MonthName(int month);
QString WeekdayName(int weekday);
// "1 find", "5 finds".
QString FindsText(quint64 finds);

// The whole page as UTF-8: the figures at a glance, the milestones, the
// records, the finds per year, month and weekday, the difficulty/terrain
// grid, the Jasmer grid, the find calendar, the types, countries, states,
// sizes and owners. The grids' cells are in the colours of `palette`, and a
// cell without caches also reads "–", so that the grids read without colour.
QByteArray Html(const GridReport::Facts& grid, const Challenges::Facts& challenges, const Profile::Facts& profile,
    Palette::Choice palette = Palette::Choice::Normal);

// The comments around the block to paste.
inline constexpr char PasteFrom[] = "<!-- Lorvanik profile: paste from here -->";
inline constexpr char PasteTo[] = "<!-- Lorvanik profile: paste up to here -->";

} // namespace ProfilePage
