/*
 * Tests of the challenge views and of the two drawn widgets. Helpers build GridReport::Facts and
 * Challenges::Facts by hand. ChallengeViews turns those facts into a summary line and a
 * CountGrid::Content: row and column labels, plus counts and cell states stored row by row, which
 * the tests read back one cell at a time. The widget tests set that content on a CountGrid, or
 * lines on a TypeBars, press keys through QTest, and inspect the current cell, its spoken text and
 * the painted picture in each palette.
 */
#include "gui/challenges/challengeviews.h"
#include "gui/challenges/countgrid.h"
#include "gui/challenges/typebars.h"

#include "core/report/cellmarks.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Cell = CountGrid::Cell;

// The cell's name as the content gives it, such as D1.5/T2 or 2000-05.
QString Name(const CountGrid::Content& content, int row, int column)
{
    return content.name(row, column);
}

// Cells are stored row by row: row 1, column 2 of a nine-column grid is index 1*9+2 = 11.
Cell At(const CountGrid::Content& content, int row, int column)
{
    return content.cells[size_t(row) * size_t(content.columns.size()) + size_t(column)];
}

// Counts use the same row-by-row index as the cells.
quint64 CountAt(const CountGrid::Content& content, int row, int column)
{
    return content.counts[size_t(row) * size_t(content.columns.size()) + size_t(column)];
}

// ---- Difficulty/terrain grid ----------------------------------------------------------

GridReport::Facts GridOf(const std::vector<std::tuple<int, int, quint64>>& cells)
{
    // Grid indices are d-2 and t-2, so the cell (2,2), shown as D1/T1, is grid[0][0].
    GridReport::Facts facts;
    for (const auto& [d, t, n] : cells)
        facts.grid[size_t(d - 2)][size_t(t - 2)] = n;
    // combinations counts the nonzero cells, and rounds is the smallest count of all 81; missing
    // then lists every cell at that smallest count, in 2..10 units. Three filled cells leave
    // rounds at 0 and 78 cells missing.
    quint64 smallest = ~quint64(0);
    for (int d = 0; d < 9; ++d) {
        for (int t = 0; t < 9; ++t) {
            facts.combinations += facts.grid[size_t(d)][size_t(t)] > 0;
            smallest = std::min(smallest, facts.grid[size_t(d)][size_t(t)]);
        }
    }
    facts.rounds = smallest;
    for (int d = 0; d < 9; ++d) {
        for (int t = 0; t < 9; ++t) {
            if (facts.grid[size_t(d)][size_t(t)] == smallest)
                facts.missing.push_back({ d + 2, t + 2 });
        }
    }
    return facts;
}

// Every cell once and D1/T1 twice: one complete round, with the 80 cells at one cache as the next
// round's.
GridReport::Facts FullGridOnce()
{
    std::vector<std::tuple<int, int, quint64>> cells;
    for (int d = 2; d <= 10; ++d) {
        for (int t = 2; t <= 10; ++t)
            cells.emplace_back(d, t, d == 2 && t == 2 ? 2 : 1);
    }
    return GridOf(cells);
}

struct GridLineCase {
    const char* name;
    GridReport::Facts facts;
    QString line;
    QString neededStart;
};

TEST(ChallengeViews, DiffTerrLineCountsCombinationsRoundsAndTheNextRound)
{
    // In "empty" and "three", the next round is round 1, so the number needed is 81 minus the
    // combinations; "one round" needs the 80 cells at the minimum.
    const GridLineCase cases[] = {
        { "empty", GridOf({}),
            QStringLiteral("0 of 81 combinations \u00B7 0 complete rounds \u00B7 81 needed for round 1"),
            QStringLiteral("Needed for round 1: D1/T1, D1/T1.5, D1/T2,") },
        { "three", GridOf({ { 2, 2, 2 }, { 3, 4, 1 }, { 10, 10, 1 } }),
            QStringLiteral("3 of 81 combinations \u00B7 0 complete rounds \u00B7 78 needed for round 1"),
            QStringLiteral("Needed for round 1: D1/T1.5, D1/T2,") },
        { "one round", FullGridOnce(),
            QStringLiteral("81 of 81 combinations \u00B7 1 complete round \u00B7 80 needed for round 2"),
            QStringLiteral("Needed for round 2: D1/T1.5, D1/T2,") },
    };
    for (const GridLineCase& c : cases) {
        EXPECT_EQ(ChallengeViews::DiffTerrLine(c.facts), c.line) << c.name;
        // Word joiners keep each combination on one line.
        EXPECT_TRUE(ChallengeViews::NeededLine(c.facts).remove(QChar(0x2060)).startsWith(c.neededStart))
            << c.name << ": " << ChallengeViews::NeededLine(c.facts).toStdString();
    }
}

TEST(ChallengeViews, DiffTerrMarksWhatTheNextRoundNeeds)
{
    // Rows are difficulty and columns terrain, labelled 1 to 5 in halves: (3,4) becomes row 1,
    // column 2, D1.5/T2.
    const CountGrid::Content three = ChallengeViews::DiffTerr(GridOf({ { 2, 2, 2 }, { 3, 4, 1 }, { 10, 10, 1 } }));
    ASSERT_EQ(three.rows.size(), 9);
    ASSERT_EQ(three.columns.size(), 9);
    EXPECT_EQ(three.rows.first(), QStringLiteral("1"));
    EXPECT_EQ(three.rows[1], QStringLiteral("1.5"));
    EXPECT_EQ(three.columns.last(), QStringLiteral("5"));
    EXPECT_EQ(CountAt(three, 0, 0), 2u);
    EXPECT_EQ(At(three, 0, 0), Cell::Filled);
    EXPECT_EQ(CountAt(three, 1, 2), 1u);
    EXPECT_EQ(At(three, 1, 2), Cell::Filled);
    EXPECT_EQ(At(three, 0, 1), Cell::Missing);
    EXPECT_EQ(At(three, 8, 8), Cell::Filled);
    EXPECT_EQ(Name(three, 1, 2), QStringLiteral("D1.5/T2"));

    // After a complete round the cells with one cache are the next round's.
    const CountGrid::Content full = ChallengeViews::DiffTerr(FullGridOnce());
    EXPECT_EQ(At(full, 0, 0), Cell::Filled);
    // With every cell found at least once, the cells at the minimum of one are Needed rather than
    // Missing, and D1/T1 with two stays Filled.
    EXPECT_EQ(At(full, 0, 1), Cell::Needed);
    EXPECT_EQ(At(full, 8, 8), Cell::Needed);
}

// ---- Jasmer grid ----------------------------------------------------------------------

Challenges::Facts JasmerOf(int lastYear, int lastMonth, const std::vector<std::pair<int, quint64>>& counts)
{
    Challenges::Facts facts;
    facts.jasmer.lastYear = lastYear;
    facts.jasmer.lastMonth = lastMonth;
    // counts covers each month from 2000-05 through the last month: 2001-02 gives 2001*12+2 -
    // (2000*12+5) + 1 = 10 entries. Each nonzero count adds one to filled.
    facts.jasmer.counts.assign(size_t((lastYear * 12 + lastMonth) - (2000 * 12 + 5) + 1), 0);
    for (const auto& [month, n] : counts) {
        facts.jasmer.counts[size_t(month)] = n;
        facts.jasmer.filled += n > 0;
    }
    return facts;
}

TEST(ChallengeViews, JasmerHasYearsDownMonthsAcrossAndOnlyTheSpansMonths)
{
    // 2000-05 (index 0) to 2001-02 (index 9): ten months.
    const Challenges::Facts facts = JasmerOf(2001, 2, { { 0, 3 }, { 5, 1 } });
    // Months before 2000-05 and after the last month are Absent; months inside the span are Filled
    // or Missing.
    const CountGrid::Content content = ChallengeViews::Jasmer(facts);
    EXPECT_EQ(content.rows, (QStringList { QStringLiteral("2000"), QStringLiteral("2001") }));
    ASSERT_EQ(content.columns.size(), 12);
    EXPECT_EQ(content.columns.first(), QStringLiteral("Jan"));

    struct Expected {
        int row, column;
        Cell cell;
        quint64 count;
        const char* name;
    };
    // Index 5 is 2000-10, five months after 2000-05, so it lands in row 0, column 9.
    const Expected expected[] = {
        { 0, 0, Cell::Absent, 0, "2000-01" }, // before the first caches
        { 0, 3, Cell::Absent, 0, "2000-04" },
        { 0, 4, Cell::Filled, 3, "2000-05" },
        { 0, 5, Cell::Missing, 0, "2000-06" },
        { 0, 9, Cell::Filled, 1, "2000-10" },
        { 1, 1, Cell::Missing, 0, "2001-02" }, // the last month
        { 1, 2, Cell::Absent, 0, "2001-03" }, // after it
        { 1, 11, Cell::Absent, 0, "2001-12" },
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(At(content, e.row, e.column), e.cell) << e.name;
        EXPECT_EQ(CountAt(content, e.row, e.column), e.count) << e.name;
        EXPECT_EQ(Name(content, e.row, e.column), QString::fromLatin1(e.name));
    }
    // The line shows filled months over the length of the span, 2 of 10.
    EXPECT_EQ(ChallengeViews::JasmerLine(facts), QStringLiteral("2 of 10 months \u00B7 from 2000-05 to 2001-02"));
}

// ---- Calendar -------------------------------------------------------------------------

TEST(ChallengeViews, CalendarHasMonthsDownDaysAcrossAndGreysDaysThatDoNotExist)
{
    // Calendar counts are indexed by day of a leap year from zero: 31 January days and 28 February
    // days come first, so 59 is 02-29, and 74 is 03-15.
    Challenges::Facts facts;
    facts.calendar.hasFinds = true;
    facts.calendar.counts[59] = 1; // 02-29
    facts.calendar.counts[74] = 2; // 03-15
    facts.calendar.filled = 2;
    const CountGrid::Content content = ChallengeViews::Calendar(facts);
    ASSERT_EQ(content.rows.size(), 12);
    ASSERT_EQ(content.columns.size(), 31);

    struct Expected {
        int row, column;
        Cell cell;
        quint64 count;
        const char* name;
    };
    const Expected expected[] = {
        { 0, 0, Cell::Missing, 0, "01-01" },
        { 1, 28, Cell::Filled, 1, "02-29" },
        { 1, 29, Cell::Absent, 0, "02-30" },
        { 1, 30, Cell::Absent, 0, "02-31" },
        { 2, 14, Cell::Filled, 2, "03-15" },
        { 3, 30, Cell::Absent, 0, "04-31" },
        { 5, 30, Cell::Absent, 0, "06-31" },
        { 6, 30, Cell::Missing, 0, "07-31" },
        { 8, 30, Cell::Absent, 0, "09-31" },
        { 10, 30, Cell::Absent, 0, "11-31" },
        { 11, 30, Cell::Missing, 0, "12-31" },
    };
    // A 12 by 31 grid has 372 cells and a leap year 366 days, so exactly 6 cells are Absent:
    // 02-30, 02-31, 04-31, 06-31, 09-31 and 11-31.
    int absent = 0;
    for (const Cell c : content.cells)
        absent += c == Cell::Absent;
    EXPECT_EQ(absent, 12 * 31 - 366);
    for (const Expected& e : expected) {
        EXPECT_EQ(At(content, e.row, e.column), e.cell) << e.name;
        EXPECT_EQ(CountAt(content, e.row, e.column), e.count) << e.name;
        EXPECT_EQ(Name(content, e.row, e.column), QString::fromLatin1(e.name));
    }
    EXPECT_EQ(ChallengeViews::CalendarLine(facts), QStringLiteral("2 of 366 days"));
}

TEST(ChallengeViews, CalendarWithoutFoundDatesSaysWhereTheyComeFrom)
{
    // Without hasFinds the real days are Blank instead of Missing, and the line names where found
    // dates come from.
    const Challenges::Facts facts;
    const CountGrid::Content content = ChallengeViews::Calendar(facts);
    EXPECT_EQ(At(content, 0, 0), Cell::Blank);
    EXPECT_EQ(At(content, 1, 30), Cell::Absent);
    const QString line = ChallengeViews::CalendarLine(facts);
    EXPECT_TRUE(line.contains(QStringLiteral("\"My Finds\" pocket query"))) << line.toStdString();
}

// ---- The drawn widgets ----------------------------------------------------------------

TEST(CountGridWidget, ArrowKeysMoveTheCurrentCellWithinTheGrid)
{
    CountGrid grid;
    // Only two cells are filled, so the last cell, D5/T5, is reported as missing.
    grid.SetContent(ChallengeViews::DiffTerr(GridOf({ { 2, 2, 2 }, { 3, 4, 1 } })));
    grid.show();
    QSignalSpy moved(&grid, &CountGrid::CurrentChanged);
    // The current cell starts at row 0, column 0.
    EXPECT_EQ(grid.CurrentText(), QStringLiteral("D1/T1: 2 caches"));
    QTest::keyClick(&grid, Qt::Key_Left); // already at the edge
    QTest::keyClick(&grid, Qt::Key_Up);
    // Left and Up at the top-left corner do not move, so CurrentChanged is not emitted.
    EXPECT_EQ(moved.count(), 0);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Right);
    // Down, Right, Right: from (0,0) to (1,2), which is D1.5/T2.
    EXPECT_EQ(grid.CurrentRow(), 1);
    EXPECT_EQ(grid.CurrentColumn(), 2);
    EXPECT_EQ(grid.accessibleDescription(), QStringLiteral("D1.5/T2: 1 caches"));
    // Ctrl+End goes to the last row and the last column.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.CurrentRow(), 8);
    EXPECT_EQ(grid.CurrentColumn(), 8);
    EXPECT_EQ(grid.CurrentText(), QStringLiteral("D5/T5: none, missing"));
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.CurrentColumn(), 0);
    // Five moves emitted the signal: Down, two Rights, Ctrl+End and Home.
    EXPECT_EQ(moved.count(), 5);
}

// ---- Colours and marks ------------------------------------------------------------------

// One row: found, needed, missing, blank and absent.
CountGrid::Content EveryState()
{
    CountGrid::Content content;
    content.rows << QStringLiteral("1");
    content.columns << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("c") << QStringLiteral("d")
                    << QStringLiteral("e");
    // Only the found and needed cells carry a count.
    content.counts = { 7, 1, 0, 0, 0 };
    content.cells = { Cell::Filled, Cell::Needed, Cell::Missing, Cell::Blank, Cell::Absent };
    return content;
}

bool Near(const QColor& a, const QColor& b)
{
    // Colours are near when the differences in red, green and blue add up to at most 12:
    // (100,100,100) and (104,104,104) are near.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 12;
}

// Of the pixels of `area`, the share near `colour`.
double Share(const QImage& image, const QRect& area, const QColor& colour)
{
    int near = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            near += Near(image.pixelColor(x, y), colour);
    }
    // Right and bottom are inclusive, so the loops visit width times height pixels, the divisor
    // here.
    return double(near) / double(area.width() * area.height());
}

// How often the colour changes along the cell's middle row.
int Changes(const QImage& image, const QRect& cell)
{
    int changes = 0;
    const int y = cell.center().y();
    // Each pixel is compared with its left neighbour, so a plain cell gives 0 and each stripe edge
    // adds 1.
    for (int x = cell.left() + 1; x <= cell.right(); ++x)
        changes += !Near(image.pixelColor(x, y), image.pixelColor(x - 1, y));
    return changes;
}

class GridColours : public ::testing::TestWithParam<Palette::Choice> { };

// Each cell takes its state's colour in the palette chosen; a missing cell is
// striped with the hatch, a needed one has the dark dot in its corner, a
// found one is its colour alone around its count.
TEST_P(GridColours, CellsInThePalettesColoursWithTheirMarks)
{
    // Runs once for each palette listed in the instantiation below.
    const Palette::Choice choice = GetParam();
    const Palette::Colours& colours = Palette::Of(choice);
    CountGrid grid;
    grid.SetContent(EveryState());
    grid.SetPalette(choice);
    EXPECT_EQ(grid.PaletteShown(), choice);
    // The picture is taken without showing the widget, and has its size hint's size.
    const QImage picture = grid.Picture();
    EXPECT_EQ(picture.size(), grid.sizeHint());

    const QRect found = grid.CellRect(0, 0);
    const QRect needed = grid.CellRect(0, 1);
    const QRect missing = grid.CellRect(0, 2);
    // The corners are clear of the count.
    const QRect corner(0, 0, 8, 6);
    EXPECT_EQ(Share(picture, corner.translated(found.topLeft()), QColor::fromRgb(colours.found)), 1.0);
    // The top-right area starts 7 pixels left of the cell's right edge, so its 8 columns end on
    // that edge.
    EXPECT_EQ(Share(picture, corner.translated(found.topRight() - QPoint(7, 0)), QColor::fromRgb(colours.found)), 1.0);
    // The middle row moved up by a third of the height runs above the count, where a found cell
    // shows no change of colour.
    EXPECT_EQ(Changes(picture, found.adjusted(0, -found.height() / 3, 0, -found.height() / 3)), 0);

    // A missing cell is mostly its own colour, with enough hatch pixels and at least 8 changes
    // along its middle row.
    EXPECT_GT(Share(picture, missing, QColor::fromRgb(colours.missing)), 0.3);
    EXPECT_GT(Share(picture, missing, QColor::fromRgb(colours.missingHatch)), 0.08);
    EXPECT_GE(Changes(picture, missing), 8) << "stripes across the row";

    // NeededDot gives the dot's place in a cell, so the pixel at its centre is the one sampled.
    const CellMarks::Dot dot = CellMarks::NeededDot(QRectF(needed));
    EXPECT_TRUE(Near(picture.pixelColor(dot.centre.toPoint()), QColor::fromRgb(colours.neededMark)));
    EXPECT_EQ(Share(picture, corner.translated(needed.topLeft()), QColor::fromRgb(colours.needed)), 1.0);

    EXPECT_EQ(Share(picture, grid.CellRect(0, 3), QColor::fromRgb(colours.blank)), 1.0);
    EXPECT_EQ(Share(picture, grid.CellRect(0, 4), QColor::fromRgb(colours.absent)), 1.0);

    // The other palette's state colours are nowhere.
    const Palette::Colours& other
        = Palette::Of(choice == Palette::Choice::Normal ? Palette::Choice::ColourBlind : Palette::Choice::Normal);
    // No pixel of the whole picture may be near the other palette's found, needed or missing
    // colour.
    for (const Palette::Rgb colour : { other.found, other.needed, other.missing })
        EXPECT_EQ(Share(picture, picture.rect(), QColor::fromRgb(colour)), 0.0) << Palette::Name(colour).toStdString();
    EXPECT_EQ(CountGrid::Colour(Cell::Filled, choice), QColor::fromRgb(colours.found));
}

// The last argument names the two instances normal and colour_blind.
INSTANTIATE_TEST_SUITE_P(Palettes, GridColours,
    ::testing::Values(Palette::Choice::Normal, Palette::Choice::ColourBlind),
    [](const ::testing::TestParamInfo<Palette::Choice>& param) {
        return std::string(param.param == Palette::Choice::Normal ? "normal" : "colour_blind");
    });

// A grid starts in the normal palette, and a change of palette is painted.
TEST(CountGridWidget, NormalPaletteFirstAndAChangeIsPainted)
{
    CountGrid grid;
    grid.SetContent(EveryState());
    EXPECT_EQ(grid.PaletteShown(), Palette::Choice::Normal);
    // Colour without a palette gives the normal palette's colour.
    EXPECT_EQ(CountGrid::Colour(Cell::Missing), QColor::fromRgb(Palette::Missing));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QRect found = grid.CellRect(0, 0);
    // One pixel inside the found cell's top-left corner, grabbed from the shown widget before and
    // after the change.
    EXPECT_EQ(grid.grab().toImage().pixelColor(found.topLeft() + QPoint(1, 1)), QColor::fromRgb(Palette::Found));
    grid.SetPalette(Palette::Choice::ColourBlind);
    EXPECT_EQ(grid.grab().toImage().pixelColor(found.topLeft() + QPoint(1, 1)),
        QColor::fromRgb(Palette::FoundForColourBlind));
}

TEST(TypeBarsWidget, BarsAreAsLongAsTheirShareOfTheLargest)
{
    TypeBars bars;
    bars.SetLines({ { QStringLiteral("Traditional Cache"), 40 }, { QStringLiteral("Multi-cache"), 10 },
        { QStringLiteral("Earthcache"), 0 } });
    // The largest count, 40, gets 320; 10 is a quarter of that, 80; a zero count still gets 2.
    EXPECT_EQ(bars.BarLength(0), 320);
    EXPECT_EQ(bars.BarLength(1), 80);
    EXPECT_EQ(bars.BarLength(2), 2);
    bars.show();
    // Down moves from the first line to Multi-cache, and End to the last line, index 2.
    QTest::keyClick(&bars, Qt::Key_Down);
    EXPECT_EQ(bars.accessibleDescription(), QStringLiteral("Multi-cache: 10 caches"));
    QTest::keyClick(&bars, Qt::Key_End);
    EXPECT_EQ(bars.Current(), 2);
}

} // namespace
