/*
 * Builds the HTML statistics page from three sets of facts: the difficulty/terrain grid report,
 * the challenge facts (Jasmer months, calendar days, cache types) and the profile, and exports
 * smaller pieces other outputs use (month and weekday names, find counts, the glance figures, the
 * records and the count lists). Html is the entry point. It gathers Lists, Glance and Records,
 * then appends headings, tiles, bar tables and three grids, each grid followed by its key, in a
 * fixed order. Every text is translated through Loc and escaped through Text before it joins the
 * markup, and colours enter as Palette hash strings. The functions keep no state of their own.
 */
#include "core/report/profilepage.h"

#include "core/base/appinfo.h"
#include "core/base/translations.h"
#include "core/report/htmltext.h"

#include <QDate>

#include <algorithm>

namespace ProfilePage {

namespace {

// The language the page declares: "en", or the translation's.
constexpr Translations::Text LocLanguage = QT_TRANSLATE_NOOP3("ProfilePage", "en", "LocLanguage");
// Serves both as the document's <title> and as the page's top heading.
constexpr Translations::Text LocTitle = QT_TRANSLATE_NOOP3("ProfilePage", "Geocaching statistics", "LocTitle");
// Shown as a note under the heading only when the grid report says no file marks a cache as found.
constexpr Translations::Text LocEveryCacheAFind = QT_TRANSLATE_NOOP3(
    "ProfilePage", "No file marks a cache as found, so every cache counts as a find.", "LocEveryCacheAFind");
// %1 receives AppInfo::ShortVersion in the footer.
constexpr Translations::Text LocMadeWith = QT_TRANSLATE_NOOP3("ProfilePage", "Made with Lorvanik %1", "LocMadeWith");

constexpr Translations::Text LocFinds = QT_TRANSLATE_NOOP3("ProfilePage", "Finds", "LocFinds");
// Used both for ranges of ISO dates and for the first and last Jasmer month labels.
constexpr Translations::Text LocFromTo = QT_TRANSLATE_NOOP3("ProfilePage", "%1 to %2", "LocFromTo");
constexpr Translations::Text LocLatestMilestone
    = QT_TRANSLATE_NOOP3("ProfilePage", "Latest milestone", "LocLatestMilestone");
constexpr Translations::Text LocLongestStreak = QT_TRANSLATE_NOOP3("ProfilePage", "Longest streak", "LocLongestStreak");
constexpr Translations::Text LocBestDay = QT_TRANSLATE_NOOP3("ProfilePage", "Best day", "LocBestDay");
constexpr Translations::Text LocCombinations = QT_TRANSLATE_NOOP3("ProfilePage", "D/T combinations", "LocCombinations");
// Chosen only when rounds is exactly 1, so 0 rounds takes the plural form, e.g. "0 complete
// rounds".
constexpr Translations::Text LocCompleteRound
    = QT_TRANSLATE_NOOP3("ProfilePage", "%1 complete round", "LocCompleteRound");
constexpr Translations::Text LocCompleteRounds
    = QT_TRANSLATE_NOOP3("ProfilePage", "%1 complete rounds", "LocCompleteRounds");
constexpr Translations::Text LocJasmerMonths = QT_TRANSLATE_NOOP3("ProfilePage", "Jasmer months", "LocJasmerMonths");
constexpr Translations::Text LocCalendarDays = QT_TRANSLATE_NOOP3("ProfilePage", "Calendar days", "LocCalendarDays");
constexpr Translations::Text LocNoFoundDates = QT_TRANSLATE_NOOP3("ProfilePage", "no found dates", "LocNoFoundDates");
constexpr Translations::Text LocCountries = QT_TRANSLATE_NOOP3("ProfilePage", "Countries", "LocCountries");
// Picked only for exactly one state; 0 states reads "0 states".
constexpr Translations::Text LocOneState = QT_TRANSLATE_NOOP3("ProfilePage", "%1 state", "LocOneState");
constexpr Translations::Text LocStatesCount = QT_TRANSLATE_NOOP3("ProfilePage", "%1 states", "LocStatesCount");

// FindsText picks the singular only for exactly 1, so 0 reads "0 finds".
constexpr Translations::Text LocOneFind = QT_TRANSLATE_NOOP3("ProfilePage", "%1 find", "LocOneFind");
constexpr Translations::Text LocManyFinds = QT_TRANSLATE_NOOP3("ProfilePage", "%1 finds", "LocManyFinds");
constexpr Translations::Text LocOneDay = QT_TRANSLATE_NOOP3("ProfilePage", "%1 day", "LocOneDay");
constexpr Translations::Text LocManyDays = QT_TRANSLATE_NOOP3("ProfilePage", "%1 days", "LocManyDays");

constexpr Translations::Text LocMilestones = QT_TRANSLATE_NOOP3("ProfilePage", "Milestones", "LocMilestones");
constexpr Translations::Text LocMilestoneFind = QT_TRANSLATE_NOOP3("ProfilePage", "Find", "LocMilestoneFind");
constexpr Translations::Text LocDate = QT_TRANSLATE_NOOP3("ProfilePage", "Date", "LocDate");
constexpr Translations::Text LocCache = QT_TRANSLATE_NOOP3("ProfilePage", "Cache", "LocCache");

constexpr Translations::Text LocRecords = QT_TRANSLATE_NOOP3("ProfilePage", "Records", "LocRecords");
constexpr Translations::Text LocDaysWithFinds
    = QT_TRANSLATE_NOOP3("ProfilePage", "Days with finds", "LocDaysWithFinds");
// Has the same source text as LocInMonth and LocInYear but its own key, so each record's wording
// can be translated differently.
constexpr Translations::Text LocOnDay = QT_TRANSLATE_NOOP3("ProfilePage", "%1 on %2", "LocOnDay");
constexpr Translations::Text LocBestMonth = QT_TRANSLATE_NOOP3("ProfilePage", "Best month", "LocBestMonth");
constexpr Translations::Text LocInMonth = QT_TRANSLATE_NOOP3("ProfilePage", "%1 in %2", "LocInMonth");
constexpr Translations::Text LocBestYear = QT_TRANSLATE_NOOP3("ProfilePage", "Best year", "LocBestYear");
constexpr Translations::Text LocInYear = QT_TRANSLATE_NOOP3("ProfilePage", "%1 in %2", "LocInYear");
constexpr Translations::Text LocLongestSlump = QT_TRANSLATE_NOOP3("ProfilePage", "Longest slump", "LocLongestSlump");
// %1 is a day count and %2 the dates. Records also reuses it with a bare number of days with
// finds.
constexpr Translations::Text LocSpan = QT_TRANSLATE_NOOP3("ProfilePage", "%1, %2", "LocSpan");
constexpr Translations::Text LocNone = QT_TRANSLATE_NOOP3("ProfilePage", "none", "LocNone");
constexpr Translations::Text LocOldest = QT_TRANSLATE_NOOP3("ProfilePage", "Oldest cache found", "LocOldest");
constexpr Translations::Text LocPlaced = QT_TRANSLATE_NOOP3("ProfilePage", "placed %1", "LocPlaced");
constexpr Translations::Text LocFarthest = QT_TRANSLATE_NOOP3("ProfilePage", "Farthest find", "LocFarthest");
constexpr Translations::Text LocFromHome = QT_TRANSLATE_NOOP3("ProfilePage", "%1 km from home", "LocFromHome");

constexpr Translations::Text LocPerYear = QT_TRANSLATE_NOOP3("ProfilePage", "Finds per year", "LocPerYear");
constexpr Translations::Text LocPerMonth = QT_TRANSLATE_NOOP3("ProfilePage", "Finds per month", "LocPerMonth");
constexpr Translations::Text LocPerWeekday = QT_TRANSLATE_NOOP3("ProfilePage", "Finds per weekday", "LocPerWeekday");
constexpr Translations::Text LocTypes = QT_TRANSLATE_NOOP3("ProfilePage", "Cache types", "LocTypes");
constexpr Translations::Text LocStates = QT_TRANSLATE_NOOP3("ProfilePage", "States and regions", "LocStates");
constexpr Translations::Text LocSizes = QT_TRANSLATE_NOOP3("ProfilePage", "Container sizes", "LocSizes");
constexpr Translations::Text LocOwners = QT_TRANSLATE_NOOP3("ProfilePage", "Owners found most", "LocOwners");

constexpr Translations::Text LocDiffTerr = QT_TRANSLATE_NOOP3("ProfilePage", "Difficulty/terrain grid", "LocDiffTerr");
// %1 is the number of combinations found, %2 the rounds text built from LocCompleteRound or
// LocCompleteRounds.
constexpr Translations::Text LocDiffTerrLine = QT_TRANSLATE_NOOP3(
    "ProfilePage", "%1 of 81 combinations, %2. Difficulty down, terrain across.", "LocDiffTerrLine");
constexpr Translations::Text LocJasmer = QT_TRANSLATE_NOOP3("ProfilePage", "Jasmer grid", "LocJasmer");
// %1 is the filled months, %2 all months, and %3 and %4 the labels of the first and last month.
constexpr Translations::Text LocJasmerLine = QT_TRANSLATE_NOOP3("ProfilePage",
    "%1 of %2 months from %3 to %4 with a cache found that was placed then. Years down, months across.",
    "LocJasmerLine");
constexpr Translations::Text LocCalendar = QT_TRANSLATE_NOOP3("ProfilePage", "Find calendar", "LocCalendar");
constexpr Translations::Text LocCalendarLine = QT_TRANSLATE_NOOP3(
    "ProfilePage", "%1 of 366 days of the year with a find. Months down, days across.", "LocCalendarLine");
// Takes the place of the calendar grid when challenges.calendar.hasFinds is false.
constexpr Translations::Text LocNoCalendar
    = QT_TRANSLATE_NOOP3("ProfilePage", "No found dates: they come from a \"My Finds\" pocket query.", "LocNoCalendar");
constexpr Translations::Text LocKeyFound = QT_TRANSLATE_NOOP3("ProfilePage", "found", "LocKeyFound");
// The key shows this entry only when the difficulty/terrain grid holds a Needed cell.
constexpr Translations::Text LocKeyNeeded
    = QT_TRANSLATE_NOOP3("ProfilePage", "needed for the next round", "LocKeyNeeded");
constexpr Translations::Text LocKeyMissing = QT_TRANSLATE_NOOP3("ProfilePage", "none yet", "LocKeyMissing");

// MonthName indexes this with month - 1, so the order must stay January first. Lists and the grids
// reach it only through MonthName.
constexpr Translations::Text LocMonths[] = {
    QT_TRANSLATE_NOOP3("ProfilePage", "Jan", "LocMonth01"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Feb", "LocMonth02"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Mar", "LocMonth03"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Apr", "LocMonth04"),
    QT_TRANSLATE_NOOP3("ProfilePage", "May", "LocMonth05"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Jun", "LocMonth06"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Jul", "LocMonth07"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Aug", "LocMonth08"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Sep", "LocMonth09"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Oct", "LocMonth10"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Nov", "LocMonth11"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Dec", "LocMonth12"),
};
// Monday first, to line up with Profile::Facts::weekdays, which WeekdayName indexes with 0 to 6.
constexpr Translations::Text LocWeekdays[] = {
    QT_TRANSLATE_NOOP3("ProfilePage", "Mon", "LocWeekday1"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Tue", "LocWeekday2"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Wed", "LocWeekday3"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Thu", "LocWeekday4"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Fri", "LocWeekday5"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Sat", "LocWeekday6"),
    QT_TRANSLATE_NOOP3("ProfilePage", "Sun", "LocWeekday7"),
};

// The context passed here must match the first argument of every QT_TRANSLATE_NOOP3 above, or no
// translation is found.
QString Loc(const Translations::Text& text)
{
    return Translations::Tr("ProfilePage", text);
}

// Every date on the page uses this ISO form whatever the language. An invalid QDate gives an empty
// string.
QString Iso(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// Singular only for exactly 1, so 0 reads "0 days".
QString DaysText(qint64 days)
{
    return Loc(days == 1 ? LocOneDay : LocManyDays).arg(days);
}

// "3 days, 2012-04-01 to 2012-04-03"; "none" for no days.
QString SpanText(const Profile::Span& span)
{
    if (span.days == 0)
        return Loc(LocNone);
    // A single date when the span starts and ends on the same day, otherwise a range.
    const QString dates
        = span.first == span.last ? Iso(span.first) : Loc(LocFromTo).arg(Iso(span.first), Iso(span.last));
    return Loc(LocSpan).arg(DaysText(span.days), dates);
}

// ---- The page's markup ----------------------------------------------------------------

// The page's own colours besides the palette's.
constexpr Palette::Rgb Ink = 0x222222;
constexpr Palette::Rgb Quiet = 0x666666;
// Colours the section headings, the h2 title, the glance values and the tile text.
constexpr Palette::Rgb Heading = 0x2F4F2F;
// The line under each section heading.
constexpr Palette::Rgb Rule = 0xB8CCB8;
// Background of the glance tiles.
constexpr Palette::Rgb Tile = 0xEEF4EE;
constexpr Palette::Rgb Link = 0x1F55A0;
// Shades every second milestone row.
constexpr Palette::Rgb Stripe = 0xF5F8F5;

// Turns a colour into Palette's hash form as a QByteArray, so it can be concatenated straight into
// style attributes.
QByteArray Hash(Palette::Rgb colour)
{
    return Palette::Hash(colour).View().toByteArray();
}

// Every translated or data text goes through here before it joins the markup. Raw markup must
// never pass through it, or its tags would be escaped too.
QByteArray Text(const QString& text)
{
    return Html::EscapeText(text);
}

QByteArray Number(quint64 n)
{
    return QByteArray::number(n);
}

// The address comes from Html::EncodedCacheAddress. The visible code is escaped as text.
QByteArray CacheLink(const QByteArray& code)
{
    return "<a href=\"" + Html::EncodedCacheAddress(code) + "\" style=\"color:" + Hash(Link)
        + ";text-decoration:none;font-weight:bold\">" + Text(QString::fromUtf8(code)) + "</a>";
}

// The code linked to its listing, then the name.
QByteArray CacheText(const QByteArray& code, const QString& name)
{
    return CacheLink(code) + ' ' + Text(name);
}

// The title is escaped here, so callers pass plain text.
QByteArray SectionHeading(const QString& title)
{
    return "<h3 style=\"font-size:15px;margin:20px 0 6px 0;padding:0 0 2px 0;color:" + Hash(Heading)
        + ";border-bottom:1px solid " + Hash(Rule) + "\">" + Text(title) + "</h3>\n";
}

// Takes markup that is already escaped, so callers wrap plain text in Text first. The colour
// defaults to Quiet.
QByteArray Paragraph(const QByteArray& markup, Palette::Rgb colour = Quiet)
{
    return "<p style=\"margin:0 0 6px 0;font-size:12px;color:" + Hash(colour) + "\">" + markup + "</p>\n";
}

// The opening tag shared by the milestones and records tables.
constexpr char TableStart[] = "<table style=\"border-collapse:collapse\">\n";

// Reads shown[0] to shown[7] row by row, so entry i goes to row i / 4 and column i % 4. For
// example, index 5 lands in row 1, column 1. An empty detail becomes a non-breaking space, so
// every tile keeps its third line.
QByteArray GlanceTable(const std::array<Shown, FigureCount>& shown)
{
    QByteArray out = "<table style=\"border-collapse:collapse;margin:4px 0 0 0\">\n";
    for (int row = 0; row < 2; ++row) {
        out += "<tr>";
        for (int column = 0; column < 4; ++column) {
            const Shown& s = shown[size_t(row * 4 + column)];
            out += "<td width=\"160\" style=\"padding:8px 10px;vertical-align:top;background-color:" + Hash(Tile)
                + ";border:3px solid " + Hash(Palette::Background) + "\">"
                + "<div style=\"font-size:22px;font-weight:bold;white-space:nowrap;color:" + Hash(Heading) + "\">"
                + Text(s.value) + "</div><div style=\"font-size:12px;font-weight:bold;white-space:nowrap\">"
                + Text(s.label) + "</div>" + "<div style=\"font-size:11px;white-space:nowrap;color:" + Hash(Quiet)
                + "\">" + (s.detail.isEmpty() ? QByteArray("&#160;") : Text(s.detail)) + "</div></td>";
        }
        out += "</tr>\n";
    }
    return out + "</table>\n";
}

// A header row, then one row per milestone in the vector's order, each with the number, the ISO
// date and the linked cache.
QByteArray MilestonesTable(const Profile::Facts& profile)
{
    const QByteArray th
        = "<th style=\"padding:2px 12px 2px 0;text-align:left;font-size:12px;color:" + Hash(Quiet) + "\">";
    QByteArray out = TableStart;
    out += "<tr>" + th + Text(Loc(LocMilestoneFind)) + "</th>" + th + Text(Loc(LocDate)) + "</th>" + th
        + Text(Loc(LocCache)) + "</th></tr>\n";
    for (size_t i = 0; i < profile.milestones.size(); ++i) {
        const Profile::Milestone& m = profile.milestones[i];
        // Odd indices, which are the second, fourth and later rows, get the Stripe background. The
        // first row stays plain.
        const QByteArray shade = i % 2 ? " background-color:" + Hash(Stripe) + ";" : QByteArray();
        out += "<tr><td style=\"padding:2px 12px 2px 0;text-align:right;font-weight:bold;" + shade + "\">#"
            + Number(m.number) + "</td><td style=\"padding:2px 12px 2px 0;" + shade + "\">" + Text(Iso(m.date))
            + "</td><td style=\"padding:2px 0;" + shade + "\">" + CacheText(m.code, m.name) + "</td></tr>\n";
    }
    return out + "</table>\n";
}

// Each record is one row. When the record carries a cache code, the linked code and name come
// before the value, separated by a comma.
QByteArray RecordsTable(const std::vector<Record>& records)
{
    QByteArray out = TableStart;
    for (const Record& r : records) {
        out += "<tr><td style=\"padding:2px 16px 2px 0;font-weight:bold;vertical-align:top\">" + Text(r.label)
            + "</td><td style=\"padding:2px 0\">";
        if (!r.code.isEmpty())
            out += CacheText(r.code, r.name) + ", ";
        out += Text(r.value) + "</td></tr>\n";
    }
    return out + "</table>\n";
}

// A list of counts with a bar each, the largest `longest` pixels long.
QByteArray BarTable(const Counts& counts, int longest)
{
    // The largest count is found first, so each bar can be scaled against it.
    quint64 largest = 0;
    for (const Line& l : counts.lines)
        largest = std::max(largest, l.count);
    QByteArray out = "<table style=\"border-collapse:collapse;font-size:12px\">\n";
    // Example with longest 240 and largest 50: a count of 20 gives 20/50*240+0.5 = 96.5, which
    // truncates to 96, and a count of 0 gives 0. If largest is 1000, a count of 1 gives 0.74,
    // which truncates to 0 and is raised to 2. When every count is 0, largest stays 0 and no
    // division happens.
    for (const Line& l : counts.lines) {
        // Every count above 0 shows at least a sliver.
        const int length
            = largest == 0 ? 0 : std::max(l.count > 0 ? 2 : 0, int(double(l.count) / double(largest) * longest + 0.5));
        out += "<tr><td style=\"padding:1px 8px 1px 0\">" + Text(l.label) + "</td><td style=\"padding:1px 0\">";
        // A count that ends up with length 0 emits no bar, leaving the middle cell empty.
        if (length > 0) {
            // The bar is a nested one-cell table sized by its width attribute. The non-breaking
            // space keeps the cell from collapsing.
            out += "<table style=\"border-collapse:collapse\"><tr><td width=\"" + QByteArray::number(length)
                + "\" style=\"background-color:" + Hash(Palette::TypeBar)
                + ";font-size:8px;line-height:10px\">&#160;</td></tr></table>";
        }
        out += "</td><td style=\"padding:1px 0 1px 6px;text-align:right\">" + Number(l.count) + "</td></tr>\n";
    }
    return out + "</table>\n";
}

QByteArray ListSection(const Counts& counts, int longest)
{
    // An empty list yields nothing, not even its heading. For example, the per-year list
    // disappears when there are no dated finds.
    if (counts.lines.empty())
        return QByteArray();
    return SectionHeading(counts.title) + BarTable(counts, longest);
}

// Two lists side by side, each half as wide.
QByteArray ListPair(const Counts& left, const Counts& right)
{
    // When either list is empty, both fall back to stacked full-width sections. The empty one adds
    // nothing, so the remaining list keeps the full 240 pixels instead of half.
    if (left.lines.empty() || right.lines.empty())
        return ListSection(left, 240) + ListSection(right, 240);
    return "<table style=\"border-collapse:collapse\"><tr><td style=\"vertical-align:top;padding:0 32px 0 0\">"
        + ListSection(left, 120) + "</td><td style=\"vertical-align:top\">" + ListSection(right, 120)
        + "</td></tr></table>\n";
}

// ---- The grids ------------------------------------------------------------------------

enum class Cell : quint8 { Filled, Needed, Missing, Absent };

// The labels of the rows and columns, plus counts and cells stored row by row. Counts and cells
// must each hold rows.size() * columns.size() entries, because GridTable indexes them as r *
// columns + c without checking.
struct Grid {
    std::vector<QString> rows;
    std::vector<QString> columns;
    std::vector<quint64> counts; // row by row
    std::vector<Cell> cells;
    int cellWidth = 30;
    int fontSize = 11;
};

// A header row of column labels after an empty corner cell, then one row per label with a cell per
// column. Each cell's state picks the background from the palette's found, needed, missing or
// absentInPicture colour.
QByteArray GridTable(const Grid& grid, const Palette::Colours& colours)
{
    const QByteArray font = QByteArray::number(grid.fontSize);
    const QByteArray width = QByteArray::number(grid.cellWidth);
    const QByteArray border = "border:1px solid " + Hash(Palette::Background);
    QByteArray out = "<table style=\"border-collapse:collapse;font-size:" + font + "px\">\n<tr><th></th>";
    for (const QString& c : grid.columns) {
        out += "<th width=\"" + width + "\" style=\"padding:2px 0;text-align:center;color:" + Hash(Quiet) + "\">"
            + Text(c) + "</th>";
    }
    out += "</tr>\n";
    const size_t columns = grid.columns.size();
    for (size_t r = 0; r < grid.rows.size(); ++r) {
        out += "<tr><th style=\"padding:0 6px 0 0;text-align:right;vertical-align:middle;color:" + Hash(Quiet) + "\">"
            + Text(grid.rows[r]) + "</th>";
        for (size_t c = 0; c < columns; ++c) {
            const size_t i = r * columns + c;
            QByteArray background;
            // The ink stays NeededMark for every state except Missing, which writes its dash in
            // the background colour.
            QByteArray ink = Hash(Palette::NeededMark);
            QByteArray text;
            switch (grid.cells[i]) {
            case Cell::Filled:
                background = Hash(colours.found);
                text = Number(grid.counts[i]);
                break;
            case Cell::Needed:
                background = Hash(colours.needed);
                text = Number(grid.counts[i]);
                break;
            case Cell::Missing:
                background = Hash(colours.missing);
                ink = Hash(Palette::Background);
                text = "\xE2\x80\x93"; // "–"
                break;
            case Cell::Absent:
                // An absent cell shows only a non-breaking space, so it keeps its height without a
                // number.
                background = Hash(colours.absentInPicture);
                text = "&#160;";
                break;
            }
            out += "<td width=\"" + width
                + "\" style=\"padding:3px 0;text-align:center;vertical-align:middle;background-color:" + background
                + ";color:" + ink + ";" + border + "\">" + text + "</td>";
        }
        out += "</tr>\n";
    }
    return out + "</table>\n";
}

// The key under a grid: a cell of each state it shows and what it means.
QByteArray GridKey(const Palette::Colours& colours, bool needed)
{
    // Builds one sample cell with its meaning beside it, using the same background and ink pairs
    // as GridTable.
    const auto entry = [](Palette::Rgb background, Palette::Rgb ink, const char* mark, const QString& meaning) {
        return "<td width=\"18\" style=\"padding:1px 0;text-align:center;background-color:" + Hash(background)
            + ";color:" + Hash(ink) + "\">" + QByteArray(mark) + "</td><td style=\"padding:1px 14px 1px 5px\">"
            + Text(meaning) + "</td>";
    };
    QByteArray out = "<table style=\"border-collapse:collapse;font-size:11px;margin:4px 0 0 0\"><tr>"
        + entry(colours.found, Palette::NeededMark, "1", Loc(LocKeyFound));
    // Only the difficulty/terrain grid can hold Needed cells. The Jasmer and calendar grids pass
    // false.
    if (needed)
        out += entry(colours.needed, Palette::NeededMark, "1", Loc(LocKeyNeeded));
    out += entry(colours.missing, Palette::Background, "\xE2\x80\x93", Loc(LocKeyMissing));
    return out + "</tr></table>\n";
}

// DiffTerrGrid passes 2 to 10, which gives the nine labels shared by both axes.
QString Rating(int doubled)
{
    return GridReport::RatingText(doubled);
}

// Nine rows of difficulty by nine columns of terrain, read from facts.grid[d][t]. A count of 0 is
// Missing; a count equal to facts.rounds is Needed; any other count is Filled. The zero test comes
// first, so with 0 rounds an empty cell is Missing, not Needed. With 2 rounds, a cell with 2 finds
// is Needed and one with 5 is Filled.
Grid DiffTerrGrid(const GridReport::Facts& facts)
{
    Grid g;
    for (int i = 2; i <= 10; ++i) {
        g.rows.push_back(Rating(i));
        g.columns.push_back(Rating(i));
    }
    for (size_t d = 0; d < 9; ++d) {
        for (size_t t = 0; t < 9; ++t) {
            const quint64 n = facts.grid[d][t];
            g.counts.push_back(n);
            g.cells.push_back(n == 0 ? Cell::Missing : n == facts.rounds ? Cell::Needed : Cell::Filled);
        }
    }
    // Wider than the default 30 pixels.
    g.cellWidth = 34;
    return g;
}

// Twelve month columns and one row per year, from Challenges::FirstYear through jasmer.lastYear.
// There is always at least one row, even when lastYear is earlier. Cells before the first month or
// past Months() are Absent. Every other cell is Filled or Missing depending on its count, never
// Needed.
Grid JasmerGrid(const Challenges::Jasmer& jasmer)
{
    Grid g;
    for (int m = 1; m <= 12; ++m)
        g.columns.push_back(MonthName(m));
    // A month written as year * 12 + month - 1, so subtracting it gives the number of months since
    // the start. In the first year, months before FirstMonth give a negative index and show as
    // Absent.
    const int first = Challenges::FirstYear * 12 + Challenges::FirstMonth - 1;
    for (int year = Challenges::FirstYear; year <= std::max(jasmer.lastYear, Challenges::FirstYear); ++year) {
        g.rows.push_back(QString::number(year));
        for (int m = 1; m <= 12; ++m) {
            const int index = year * 12 + m - 1 - first;
            if (index < 0 || index >= jasmer.Months()) {
                g.counts.push_back(0);
                g.cells.push_back(Cell::Absent);
                continue;
            }
            const quint64 n = jasmer.counts[size_t(index)];
            g.counts.push_back(n);
            g.cells.push_back(n > 0 ? Cell::Filled : Cell::Missing);
        }
    }
    return g;
}

// Twelve month rows by 31 day columns. The counts are indexed by day of the year in a leap year,
// so calendar.counts must hold 366 entries.
Grid CalendarGrid(const Challenges::Calendar& calendar)
{
    Grid g;
    for (int d = 1; d <= 31; ++d)
        g.columns.push_back(QString::number(d));
    for (int m = 1; m <= 12; ++m) {
        g.rows.push_back(MonthName(m));
        for (int d = 1; d <= 31; ++d) {
            // A leap year has every day there can be.
            const QDate day(2000, m, d);
            // Dates that do not exist, such as 30 February or 31 April, are Absent. Example:
            // QDate(2000, 3, 1) has dayOfYear 61, so it reads counts[60] after 29 February's
            // counts[59].
            if (!day.isValid()) {
                g.counts.push_back(0);
                g.cells.push_back(Cell::Absent);
                continue;
            }
            const quint64 n = calendar.counts[size_t(day.dayOfYear() - 1)];
            g.counts.push_back(n);
            g.cells.push_back(n > 0 ? Cell::Filled : Cell::Missing);
        }
    }
    // Narrower cells and a smaller font than the defaults, so all 31 columns fit.
    g.cellWidth = 18;
    g.fontSize = 10;
    return g;
}

} // namespace

// 1 to 12 gives the translated short name. Anything else gives an empty string.
QString MonthName(int month)
{
    return month >= 1 && month <= 12 ? Loc(LocMonths[month - 1]) : QString();
}

// 0 is Monday and 6 is Sunday. Anything else gives an empty string.
QString WeekdayName(int weekday)
{
    return weekday >= 0 && weekday < 7 ? Loc(LocWeekdays[weekday]) : QString();
}

QString FindsText(quint64 finds)
{
    return Loc(finds == 1 ? LocOneFind : LocManyFinds).arg(finds);
}

QString MilestonesTitle()
{
    return Loc(LocMilestones);
}

QString RecordsTitle()
{
    return Loc(LocRecords);
}

// Fills one tile per Figure index, and GlanceTable places each tile by that index. A figure
// without data shows an en dash as its value and an empty or explanatory detail.
std::array<Shown, FigureCount> Glance(
    const GridReport::Facts& grid, const Challenges::Facts& challenges, const Profile::Facts& profile)
{
    const QString none = QStringLiteral("\u2013");
    // Without dated finds, first, last and the streak keep their default dates, so every tile that
    // uses dates checks this flag.
    const bool dated = profile.dated > 0;
    std::array<Shown, FigureCount> shown;
    shown[FigureFinds] = { QString::number(profile.finds), Loc(LocFinds),
        dated ? Loc(LocFromTo).arg(Iso(profile.first), Iso(profile.last)) : QString() };
    if (profile.milestones.empty()) {
        shown[FigureMilestone] = { none, Loc(LocLatestMilestone), QString() };
    } else {
        // The vector's last milestone is taken as the latest. Its detail reads the ISO date and
        // the code joined by a middle dot.
        const Profile::Milestone& m = profile.milestones.back();
        shown[FigureMilestone] = { QStringLiteral("#%1").arg(m.number), Loc(LocLatestMilestone),
            QStringLiteral("%1 \u00B7 %2").arg(Iso(m.date), QString::fromUtf8(m.code)) };
    }
    // Built even without dated finds, but used only when dated is true.
    const QString streakDates = profile.streak.first == profile.streak.last
        ? Iso(profile.streak.first)
        : Loc(LocFromTo).arg(Iso(profile.streak.first), Iso(profile.streak.last));
    shown[FigureStreak] = dated ? Shown { DaysText(profile.streak.days), Loc(LocLongestStreak), streakDates }
                                : Shown { none, Loc(LocLongestStreak), QString() };
    shown[FigureBestDay] = dated ? Shown { FindsText(profile.bestDayFinds), Loc(LocBestDay), Iso(profile.bestDay) }
                                 : Shown { none, Loc(LocBestDay), QString() };
    // Example: 40 combinations and 1 round show "40/81" with "1 complete round".
    shown[FigureCombinations] = { QStringLiteral("%1/81").arg(grid.combinations), Loc(LocCombinations),
        Loc(grid.rounds == 1 ? LocCompleteRound : LocCompleteRounds).arg(grid.rounds) };
    const Challenges::Jasmer& jasmer = challenges.jasmer;
    // The range runs from the label of month 0 to that of the last month. std::max keeps the index
    // at 0 when Months() is 0.
    shown[FigureJasmer] = { QStringLiteral("%1/%2").arg(jasmer.filled).arg(jasmer.Months()), Loc(LocJasmerMonths),
        Loc(LocFromTo).arg(Challenges::MonthLabel(0), Challenges::MonthLabel(std::max(jasmer.Months() - 1, 0))) };
    // Shows filled days out of Challenges::CalendarDays, or a dash with "no found dates" when the
    // calendar has no finds.
    shown[FigureCalendar] = challenges.calendar.hasFinds
        ? Shown { QStringLiteral("%1/%2").arg(challenges.calendar.filled).arg(Challenges::CalendarDays),
              Loc(LocCalendarDays), QString() }
        : Shown { none, Loc(LocCalendarDays), Loc(LocNoFoundDates) };
    // The value counts countries, and the detail counts states.
    shown[FigureCountries] = { QString::number(profile.countries.size()), Loc(LocCountries),
        Loc(profile.states.size() == 1 ? LocOneState : LocStatesCount).arg(profile.states.size()) };
    return shown;
}

// The records come in a fixed order. The six date records appear only with dated finds. The oldest
// and farthest records appear only when their flags are set, and only those two carry a code and
// name, so RecordsTable links a cache just for them.
std::vector<Record> Records(const Profile::Facts& f)
{
    std::vector<Record> records;
    if (f.dated > 0) {
        // LocSpan reused with a plain number, e.g. "120, 2010-01-02 to 2020-05-06".
        records.push_back({ Loc(LocDaysWithFinds),
            Loc(LocSpan).arg(QString::number(f.daysWithFinds), Loc(LocFromTo).arg(Iso(f.first), Iso(f.last))), {},
            {} });
        records.push_back({ Loc(LocBestDay), Loc(LocOnDay).arg(FindsText(f.bestDayFinds), Iso(f.bestDay)), {}, {} });
        // The month reads as its short name and the year, e.g. "12 finds in Mar 2015".
        records.push_back({ Loc(LocBestMonth),
            Loc(LocInMonth)
                .arg(FindsText(f.bestMonthFinds),
                    QStringLiteral("%1 %2").arg(MonthName(f.bestMonth)).arg(f.bestMonthYear)),
            {}, {} });
        records.push_back(
            { Loc(LocBestYear), Loc(LocInYear).arg(FindsText(f.bestYearFinds), QString::number(f.bestYear)), {}, {} });
        records.push_back({ Loc(LocLongestStreak), SpanText(f.streak), {}, {} });
        records.push_back({ Loc(LocLongestSlump), SpanText(f.slump), {}, {} });
    }
    if (f.hasOldest)
        records.push_back({ Loc(LocOldest), Loc(LocPlaced).arg(Iso(f.oldestPlaced)), f.oldestCode, f.oldestName });
    if (f.hasFarthest) {
        // One decimal in fixed notation, so 1234.56 km reads "1234.6 km from home".
        records.push_back(
            { Loc(LocFarthest), Loc(LocFromHome).arg(f.farthestKm, 0, 'f', 1), f.farthestCode, f.farthestName });
    }
    return records;
}

// Every title is set even when its list stays empty, and ListSection then drops that list. With
// dated finds, the month and weekday lists always have 12 and 7 lines, zeros included. The other
// lists keep the order their sources give.
std::array<Counts, ListCount> Lists(const Challenges::Facts& challenges, const Profile::Facts& f)
{
    std::array<Counts, ListCount> lists;
    lists[ListYears].title = Loc(LocPerYear);
    lists[ListMonths].title = Loc(LocPerMonth);
    lists[ListWeekdays].title = Loc(LocPerWeekday);
    if (f.dated > 0) {
        for (const auto& [year, finds] : f.years)
            lists[ListYears].lines.push_back({ QString::number(year), finds });
        for (int m = 0; m < 12; ++m)
            lists[ListMonths].lines.push_back({ MonthName(m + 1), f.months[size_t(m)] });
        for (int d = 0; d < 7; ++d)
            lists[ListWeekdays].lines.push_back({ WeekdayName(d), f.weekdays[size_t(d)] });
    }
    lists[ListTypes].title = Loc(LocTypes);
    for (const Challenges::TypeCount& t : challenges.types)
        lists[ListTypes].lines.push_back({ t.type, t.caches });
    const auto named = [](Counts& counts, const std::vector<Profile::Count>& all) {
        for (const Profile::Count& c : all)
            counts.lines.push_back({ c.name, c.finds });
    };
    lists[ListCountries].title = Loc(LocCountries);
    named(lists[ListCountries], f.countries);
    lists[ListStates].title = Loc(LocStates);
    for (const Profile::StateCount& s : f.states)
        lists[ListStates].lines.push_back({ QStringLiteral("%1 / %2").arg(s.country, s.state), s.finds });
    lists[ListSizes].title = Loc(LocSizes);
    named(lists[ListSizes], f.sizes);
    lists[ListOwners].title = Loc(LocOwners);
    named(lists[ListOwners], f.owners);
    return lists;
}

// Assembles the whole document in order: the head, the title, an optional note, the glance tiles,
// milestones, records and the date lists. Then come the three grids with their keys, the type,
// country, size, state and owner lists, and the footer. The content div sits between PasteFrom and
// PasteTo.
QByteArray Html(const GridReport::Facts& grid, const Challenges::Facts& challenges, const Profile::Facts& profile,
    Palette::Choice palette)
{
    const Palette::Colours& colours = Palette::Of(palette);
    const std::array<Counts, ListCount> lists = Lists(challenges, profile);

    // The lang attribute comes from translating LocLanguage, so it follows the active translation.
    QByteArray out = "<!DOCTYPE html>\n<html lang=\"" + Text(Loc(LocLanguage)) + "\">\n<head>\n"
        + "<meta charset=\"utf-8\" />\n<title>" + Text(Loc(LocTitle)) + "</title>\n</head>\n"
        + "<body style=\"margin:0;padding:16px;background-color:" + Hash(Palette::Background) + "\">\n" + PasteFrom
        + "\n<div style=\"font-family:Verdana,Arial,Helvetica,sans-serif;font-size:13px;color:" + Hash(Ink)
        + ";background-color:" + Hash(Palette::Background) + "\">\n";
    out += "<h2 style=\"font-size:20px;margin:0 0 4px 0;color:" + Hash(Heading) + "\">" + Text(Loc(LocTitle))
        + "</h2>\n";
    if (grid.noFindsMarked)
        out += Paragraph(Text(Loc(LocEveryCacheAFind)));
    out += GlanceTable(Glance(grid, challenges, profile));

    // The section, heading included, appears only when there are milestones. The same holds for
    // records below.
    if (!profile.milestones.empty())
        out += SectionHeading(MilestonesTitle()) + MilestonesTable(profile);
    const std::vector<Record> records = Records(profile);
    if (!records.empty())
        out += SectionHeading(RecordsTitle()) + RecordsTable(records);
    out += ListSection(lists[ListYears], 240);
    out += ListPair(lists[ListMonths], lists[ListWeekdays]);

    out += SectionHeading(Loc(LocDiffTerr));
    const QString rounds = Loc(grid.rounds == 1 ? LocCompleteRound : LocCompleteRounds).arg(grid.rounds);
    out += Paragraph(Text(Loc(LocDiffTerrLine).arg(QString::number(grid.combinations), rounds)));
    const Grid diffTerr = DiffTerrGrid(grid);
    // Scans the built grid so the key lists "needed for the next round" only when some cell really
    // is Needed.
    const bool needed = std::find(diffTerr.cells.begin(), diffTerr.cells.end(), Cell::Needed) != diffTerr.cells.end();
    out += GridTable(diffTerr, colours) + GridKey(colours, needed);

    const Challenges::Jasmer& jasmer = challenges.jasmer;
    out += SectionHeading(Loc(LocJasmer));
    out += Paragraph(
        Text(Loc(LocJasmerLine)
                 .arg(QString::number(jasmer.filled), QString::number(jasmer.Months()), Challenges::MonthLabel(0),
                     Challenges::MonthLabel(std::max(jasmer.Months() - 1, 0)))));
    out += GridTable(JasmerGrid(jasmer), colours) + GridKey(colours, false);

    out += SectionHeading(Loc(LocCalendar));
    // The calendar grid needs found dates. Without them, only the explanatory paragraph follows
    // the heading.
    if (challenges.calendar.hasFinds) {
        out += Paragraph(Text(Loc(LocCalendarLine).arg(challenges.calendar.filled)));
        out += GridTable(CalendarGrid(challenges.calendar), colours) + GridKey(colours, false);
    } else {
        out += Paragraph(Text(Loc(LocNoCalendar)));
    }

    out += ListSection(lists[ListTypes], 240);
    out += ListPair(lists[ListCountries], lists[ListSizes]);
    out += ListSection(lists[ListStates], 240);
    out += ListSection(lists[ListOwners], 240);

    // The footer states the version from AppInfo::ShortVersion.
    out += "<p style=\"margin:20px 0 0 0;font-size:10px;color:" + Hash(Quiet) + "\">"
        + Text(Loc(LocMadeWith).arg(QLatin1String(AppInfo::ShortVersion))) + "</p>\n";
    out += "</div>\n" + QByteArray(PasteTo) + "\n</body>\n</html>\n";
    return out;
}

} // namespace ProfilePage
