/*
 * Turns the report facts into CountGrid content and the summary lines of the challenges pages.
 * Each grid builder fills the row and column labels, then pushes one count and one cell state per
 * cell in row-major order, row by row and column by column within a row, which is the order
 * CountGrid indexes them in. Places that stand for no real month or day get Absent. Every text is
 * looked up in the WndChallenges context through Loc, and small helpers make the pages' labels,
 * keep grids in the preferred palette, format the home and open a cache's page.
 */
#include "gui/challenges/challengeviews.h"

#include "core/base/appinfo.h"
#include "core/base/translations.h"
#include "core/prefs/prefs.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

#include <vector>

namespace ChallengeViews {

namespace {

constexpr Translations::Text LocFindsLine = QT_TRANSLATE_NOOP3("WndChallenges",
    "Counted over your %1 finds among the %2 caches loaded; the others are gap fillers.", "LocFindsLine");
constexpr Translations::Text LocNoFindsMarked = QT_TRANSLATE_NOOP3("WndChallenges",
    "No loaded file marks a cache as found, so every cache counts as one of your finds.", "LocNoFindsMarked");
constexpr Translations::Text LocUnitCaches = QT_TRANSLATE_NOOP3("WndChallenges", "caches", "LocUnitCaches");
constexpr Translations::Text LocCompleteRound
    = QT_TRANSLATE_NOOP3("WndChallenges", "%1 complete round", "LocCompleteRound");
constexpr Translations::Text LocCompleteRounds
    = QT_TRANSLATE_NOOP3("WndChallenges", "%1 complete rounds", "LocCompleteRounds");
constexpr Translations::Text LocDiffTerrLine
    = QT_TRANSLATE_NOOP3("WndChallenges", "%1 of 81 combinations · %2 · %3 needed for round %4", "LocDiffTerrLine");
constexpr Translations::Text LocNeededLine
    = QT_TRANSLATE_NOOP3("WndChallenges", "Needed for round %1: %2", "LocNeededLine");
constexpr Translations::Text LocJasmerLine
    = QT_TRANSLATE_NOOP3("WndChallenges", "%1 of %2 months · from %3 to %4", "LocJasmerLine");
constexpr Translations::Text LocUnitFinds = QT_TRANSLATE_NOOP3("WndChallenges", "finds", "LocUnitFinds");
constexpr Translations::Text LocNoFoundDatesIn = QT_TRANSLATE_NOOP3("WndChallenges",
    "No found dates in this list: they come from a \"My Finds\" pocket query. Import yours to fill the calendar.",
    "LocNoFoundDatesIn");
constexpr Translations::Text LocCalendarLine = QT_TRANSLATE_NOOP3("WndChallenges", "%1 of %2 days", "LocCalendarLine");
constexpr Translations::Text LocNoTypes
    = QT_TRANSLATE_NOOP3("WndChallenges", "No cache of this list names its type.", "LocNoTypes");
constexpr Translations::Text LocTypesLine
    = QT_TRANSLATE_NOOP3("WndChallenges", "%1 caches of %2 types", "LocTypesLine");

// Looks texts up in the same context they are marked with above, so the marked strings and the
// lookups stay paired.
QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndChallenges", text);
}

// The months as the grids name them.
constexpr Translations::Text LocMonths[] = {
    QT_TRANSLATE_NOOP3("WndChallenges", "Jan", "LocMonth01"),
    QT_TRANSLATE_NOOP3("WndChallenges", "Feb", "LocMonth02"),
    QT_TRANSLATE_NOOP3("WndChallenges", "Mar", "LocMonth03"),
    QT_TRANSLATE_NOOP3("WndChallenges", "Apr", "LocMonth04"),
    QT_TRANSLATE_NOOP3("WndChallenges", "May", "LocMonth05"),
    QT_TRANSLATE_NOOP3("WndChallenges", "Jun", "LocMonth06"),
    QT_TRANSLATE_NOOP3("WndChallenges", "Jul", "LocMonth07"),
    QT_TRANSLATE_NOOP3("WndChallenges", "Aug", "LocMonth08"),
    QT_TRANSLATE_NOOP3("WndChallenges", "Sep", "LocMonth09"),
    QT_TRANSLATE_NOOP3("WndChallenges", "Oct", "LocMonth10"),
    QT_TRANSLATE_NOOP3("WndChallenges", "Nov", "LocMonth11"),
    QT_TRANSLATE_NOOP3("WndChallenges", "Dec", "LocMonth12"),
};

// Expects 1 to 12: the table has twelve entries and the index is not checked.
QString MonthName(int month)
{
    return Loc(LocMonths[month - 1]);
}

// Ratings arrive doubled so half steps stay integers: 5 gives 5 % 2 = 1, so "%1.5" with 5 / 2 = 2,
// i.e. "2.5"; 4 gives "2".
QString Rating(int doubled)
{
    return doubled % 2 ? QStringLiteral("%1.5").arg(doubled / 2) : QString::number(doubled / 2);
}

// Jasmer month index of `year`-`month`; 0 is 2000-05.
int MonthIndex(int year, int month)
{
    // Counts months from year zero for both dates and subtracts; with the first month 2000-05 as
    // above, 2001-01 gives (2001*12+0) - (2000*12+4) = 8.
    return (year * 12 + month - 1) - (Challenges::FirstYear * 12 + Challenges::FirstMonth - 1);
}

} // namespace

CountGrid::Content DiffTerr(const GridReport::Facts& facts)
{
    CountGrid::Content content;
    // Doubled ratings 2 to 10 are nine labels, 1 to 5 in half steps, matching the nine by nine
    // loops below.
    for (int i = 2; i <= 10; ++i) {
        content.rows << Rating(i);
        content.columns << Rating(i);
    }
    for (int d = 0; d < 9; ++d) {
        for (int t = 0; t < 9; ++t) {
            const quint64 n = facts.grid[size_t(d)][size_t(t)];
            content.counts.push_back(n);
            // Zero is tested first, so with no complete round (rounds 0) an empty cell is Missing,
            // not Needed; a cell whose count equals the complete rounds is the one the next round
            // still needs.
            if (n == 0)
                content.cells.push_back(CountGrid::Cell::Missing);
            else if (n == facts.rounds)
                content.cells.push_back(CountGrid::Cell::Needed);
            else
                content.cells.push_back(CountGrid::Cell::Filled);
        }
    }
    // Adds 2 to turn a zero-based index back into a doubled rating: row 0, column 3 names D1/T2.5.
    content.name = [](int row, int column) { return GridReport::Label({ row + 2, column + 2 }); };
    content.unit = Loc(LocUnitCaches);
    return content;
}

QString FindsLine(const GridReport::Facts& facts)
{
    // Checked first: when no file marks a find, the finds-equal-caches case is not reached.
    if (facts.noFindsMarked)
        return Loc(LocNoFindsMarked);
    if (facts.finds == facts.caches)
        return QString();
    return Loc(LocFindsLine).arg(facts.finds).arg(facts.caches);
}

QString DiffTerrLine(const GridReport::Facts& facts)
{
    // Singular or plural picked by the count; its own %1 is filled before it becomes the %2 of the
    // line.
    const QString rounds = facts.rounds == 1 ? Loc(LocCompleteRound) : Loc(LocCompleteRounds);
    // Filled in order: combinations, the rounds phrase, how many combinations are missing, and the
    // next round's number, e.g. "57 of 81 combinations · 0 complete rounds · 24 needed for round
    // 1".
    return Loc(LocDiffTerrLine)
        .arg(facts.combinations)
        .arg(rounds.arg(facts.rounds))
        .arg(facts.missing.size())
        .arg(facts.rounds + 1);
}

QString NeededLine(const GridReport::Facts& facts)
{
    // A line breaks only after a comma, never inside "D4/T2.5".
    QStringList labels;
    for (const GridReport::Combination& c : facts.missing)
        labels << GridReport::Label(c).replace(QLatin1Char('/'), QStringLiteral("\u2060/\u2060"));
    return Loc(LocNeededLine).arg(facts.rounds + 1).arg(labels.join(QStringLiteral(", ")));
}

CountGrid::Content Jasmer(const Challenges::Facts& facts)
{
    CountGrid::Content content;
    const Challenges::Jasmer& jasmer = facts.jasmer;
    for (int m = 1; m <= 12; ++m)
        content.columns << MonthName(m);
    // At least the first year, so the grid always has one row even when there are no months.
    const int lastYear = std::max(jasmer.lastYear, Challenges::FirstYear);
    for (int year = Challenges::FirstYear; year <= lastYear; ++year) {
        content.rows << QString::number(year);
        for (int m = 1; m <= 12; ++m) {
            const int index = MonthIndex(year, m);
            // Below zero covers the months of the first year before its first month; at or past
            // Months() covers those after the last month.
            if (index < 0 || index >= jasmer.Months()) {
                content.counts.push_back(0);
                content.cells.push_back(CountGrid::Cell::Absent);
                continue;
            }
            const quint64 n = jasmer.counts[size_t(index)];
            content.counts.push_back(n);
            content.cells.push_back(n > 0 ? CountGrid::Cell::Filled : CountGrid::Cell::Missing);
        }
    }
    content.cellSize = QSize(40, 22);
    // Row 0 is the first year and the month is padded to two digits: row 0, column 4 names
    // "2000-05".
    content.name = [](int row, int column) {
        return QStringLiteral("%1-%2").arg(Challenges::FirstYear + row).arg(column + 1, 2, 10, QLatin1Char('0'));
    };
    content.unit = Loc(LocUnitCaches);
    return content;
}

QString JasmerLine(const Challenges::Facts& facts)
{
    // First and last month labels; the max keeps the index at 0 when there are no months.
    return Loc(LocJasmerLine)
        .arg(facts.jasmer.filled)
        .arg(facts.jasmer.Months())
        .arg(Challenges::MonthLabel(0), Challenges::MonthLabel(std::max(facts.jasmer.Months() - 1, 0)));
}

CountGrid::Content Calendar(const Challenges::Facts& facts)
{
    CountGrid::Content content;
    for (int d = 1; d <= 31; ++d)
        content.columns << QString::number(d);
    for (int m = 1; m <= 12; ++m) {
        content.rows << MonthName(m);
        for (int d = 1; d <= 31; ++d) {
            // A leap year has every day that can be.
            const QDate day(2000, m, d);
            if (!day.isValid()) {
                content.counts.push_back(0);
                content.cells.push_back(CountGrid::Cell::Absent);
                continue;
            }
            // 2000 is a leap year, so dayOfYear runs 1 to 366 and the counts are read at 0 to 365:
            // 1 March is day 61, index 60, and 29 February index 59.
            const quint64 n = facts.calendar.counts[size_t(day.dayOfYear() - 1)];
            content.counts.push_back(n);
            // Without any found date every real day is Blank rather than Missing, since no day can
            // be judged missing.
            if (!facts.calendar.hasFinds)
                content.cells.push_back(CountGrid::Cell::Blank);
            else
                content.cells.push_back(n > 0 ? CountGrid::Cell::Filled : CountGrid::Cell::Missing);
        }
    }
    // As narrow as the day numbers: 31 days fit the window.
    content.cellSize = QSize(0, 22);
    content.name = [](int row, int column) {
        // Month and day, both padded: row 1, column 28 names "02-29".
        return QStringLiteral("%1-%2").arg(row + 1, 2, 10, QLatin1Char('0')).arg(column + 1, 2, 10, QLatin1Char('0'));
    };
    content.unit = Loc(LocUnitFinds);
    return content;
}

QString CalendarLine(const Challenges::Facts& facts)
{
    if (!facts.calendar.hasFinds)
        return Loc(LocNoFoundDatesIn);
    return Loc(LocCalendarLine).arg(facts.calendar.filled).arg(Challenges::CalendarDays);
}

QString TypesLine(const Challenges::Facts& facts)
{
    // The sum is taken over every type before the empty check; an empty list answers with
    // LocNoTypes instead.
    quint64 caches = 0;
    for (const Challenges::TypeCount& t : facts.types)
        caches += t.caches;
    if (facts.types.empty())
        return Loc(LocNoTypes);
    return Loc(LocTypesLine).arg(caches).arg(facts.types.size());
}

QLabel* WrappedLabel(const char* name, const QString& accessible)
{
    // Created without a parent: the caller owns it until it is placed in a layout or widget.
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAccessibleName(accessible);
    return label;
}

void FollowPalette(QObject* owner, std::initializer_list<CountGrid*> grids)
{
    // The pointers are copied into a vector because the initializer_list's array ends with this
    // call, while the lambda lives on in the connection.
    const auto show = [list = std::vector<CountGrid*>(grids)] {
        for (CountGrid* grid : list)
            grid->SetPalette(Palette::FromPreferences());
    };
    show();
    // With owner as context the connection ends when owner is destroyed; the lambda holds raw grid
    // pointers, so the grids must live at least as long as owner.
    QObject::connect(&Prefs::Changes(), &Prefs::Notifier::Changed, owner, [show](const QString& key) {
        // Only the colour-blind palette key repaints; SetPalette itself skips a palette equal to
        // the current one.
        if (key == QLatin1String(PrefKey::ColorBlindPalette))
            show();
    });
}

QString HomeText(const GridReport::Position& home)
{
    // Fixed notation with five decimals each, latitude first.
    return QStringLiteral("%1, %2").arg(home.latitude, 0, 'f', 5).arg(home.longitude, 0, 'f', 5);
}

void OpenCachePage(const QString& code)
{
    // The code is appended as given to the details address.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(AppInfo::CacheDetailsAddress) + code));
}

} // namespace ChallengeViews
