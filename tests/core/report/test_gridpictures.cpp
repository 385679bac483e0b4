/*
 * Checks the difficulty/terrain grid picture and the Jasmer and calendar challenge pictures in
 * both palettes. Cells reads an SVG with a stream reader. It makes one PictureCell for each
 * rectangle after the first and attaches every later path and text to the newest cell. The
 * parameterised test then sorts the cells by fill into found, missing and absent, checks each
 * kind's hatch and text, and compares the three counts with those in its PictureCase. The facts
 * are filled in by hand, not scanned from caches, so each expected count follows from the few
 * cells that are set.
 */
#include "core/report/cellmarks.h"
#include "core/report/challenges.h"
#include "core/report/gridfacts.h"
#include "core/report/gridsvg.h"
#include "core/report/palette.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A cell of a picture: its rectangle, the hatch written after it and the
// text written in it.
struct PictureCell {
    QRectF rect;
    QString fill;
    QList<QPointF> hatch; // the ends of the hatch's lines
    QString hatchStroke;
    // Read from "stroke-width"; it stays 0 when the attribute is absent or not a number.
    double hatchWidth = 0;
    // Counts the path elements that follow this rectangle, so the test can require exactly one on
    // a missing cell and none on any other cell.
    int paths = 0;
    QString text;
};

// The cells of `svg`: every rectangle after the background.
QList<PictureCell> Cells(const QByteArray& svg)
{
    QXmlStreamReader xml(svg);
    QList<PictureCell> cells;
    // The first rectangle is the background. std::exchange returns true once and clears the flag,
    // so every later rect becomes a cell.
    bool background = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // A missing or non-numeric attribute reads as 0.
        const auto number = [&a](const char* name) { return a.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("rect")) {
            if (std::exchange(background, false))
                continue;
            PictureCell cell;
            cell.rect = QRectF(number("x"), number("y"), number("width"), number("height"));
            cell.fill = a.value(QLatin1String("fill")).toString();
            cells.append(cell);
        } else if (xml.name() == QLatin1String("path") && !cells.isEmpty()) {
            PictureCell& cell = cells.last();
            ++cell.paths;
            // Each path overwrites the stroke and width, so only the last path's values are kept;
            // `paths` makes that visible to the test.
            cell.hatchStroke = a.value(QLatin1String("stroke")).toString();
            cell.hatchWidth = number("stroke-width");
            // Captures the absolute coordinate pairs after M and L commands in the path data. A
            // hatch drawn with other or relative commands would show no ends here.
            static const QRegularExpression point(QStringLiteral("[ML]([-0-9.]+) ([-0-9.]+)"));
            for (const QRegularExpressionMatch& m : point.globalMatch(a.value(QLatin1String("d")).toString()))
                cell.hatch.append(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()));
        } else if (xml.name() == QLatin1String("text") && !cells.isEmpty()) {
            const QPointF at(number("x"), number("y"));
            // readElementText moves the reader past the element's end, so the loop does not see
            // the text's content again.
            const QString text = xml.readElementText();
            // The text counts only when its anchor lies inside the latest rectangle. Labels
            // outside the grid therefore never become a cell's count.
            if (cells.last().rect.contains(at))
                cells.last().text = text;
        }
    }
    // A malformed document fails the test here, but the cells parsed before the error are still
    // returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return cells;
}

// Three cells hold caches, so the 9×9 picture should show 3 found cells and 81 − 3 = 78 missing
// ones.
GridReport::Facts DiffTerrFacts()
{
    GridReport::Facts facts;
    facts.grid[0][0] = 2;
    facts.grid[3][5] = 17;
    facts.grid[8][8] = 1;
    facts.combinations = 3;
    return facts;
}

// Jasmer counts are indexed by month from the first month, so indices 1 and 10 give filled = 2.
// Calendar counts are indexed by day of a 366-day year: 3 days found, 366 − 3 = 363 missing.
Challenges::Facts ChallengeFacts(bool finds)
{
    Challenges::Facts facts;
    // 2000-05 to 2001-03: eleven months, two with caches.
    facts.jasmer.lastYear = 2001;
    facts.jasmer.lastMonth = 3;
    // Eleven months cover the two calendar years 2000 and 2001, which have 24 cells: 24 − 11 = 13
    // cells absent.
    facts.jasmer.counts.assign(11, 0);
    facts.jasmer.counts[1] = 4;
    facts.jasmer.counts[10] = 1;
    facts.jasmer.filled = 2;
    facts.calendar.hasFinds = finds;
    if (finds) {
        facts.calendar.counts[0] = 3;
        facts.calendar.counts[59] = 1; // 02-29
        facts.calendar.counts[365] = 12;
        facts.calendar.filled = 3;
    }
    return facts;
}

// `make` draws the picture with the palette given and `madeByDefault` with none. The three counts
// are the cells expected to be found, missing and absent.
struct PictureCase {
    const char* name;
    std::function<QByteArray(Palette::Choice)> make;
    std::function<QByteArray()> madeByDefault;
    int found;
    int missing;
    int absent;
};

// Lets googletest print a case by its name instead of dumping the bytes of its std::function
// members.
void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << c.name;
}

const PictureCase Pictures[] = {
    { "grid", [](Palette::Choice p) { return GridReport::Svg(DiffTerrFacts(), p); },
        [] { return GridReport::Svg(DiffTerrFacts()); }, 3, 78, 0 },
    // Twelve months a year: four before 2000-05 and nine after 2001-03.
    { "jasmer", [](Palette::Choice p) { return Challenges::JasmerSvg(ChallengeFacts(true), p); },
        [] { return Challenges::JasmerSvg(ChallengeFacts(true)); }, 2, 9, 13 },
    // 31 days a month: six days that no month has.
    { "calendar", [](Palette::Choice p) { return Challenges::CalendarSvg(ChallengeFacts(true), p); },
        [] { return Challenges::CalendarSvg(ChallengeFacts(true)); }, 3, 363, 6 },
    // Without found dates no day is known to be missing.
    { "calendar_without_finds", [](Palette::Choice p) { return Challenges::CalendarSvg(ChallengeFacts(false), p); },
        [] { return Challenges::CalendarSvg(ChallengeFacts(false)); }, 0, 0, 372 },
};

class GridPicture : public ::testing::TestWithParam<std::tuple<PictureCase, Palette::Choice>> { };

// Every cell of a picture is in the chosen palette's colours and none of the
// other's; a missing cell carries the hatch inside it and no count, a found
// one its count and no hatch, one that does not exist neither.
TEST_P(GridPicture, CellsInThePalettesColoursAndMissingOnesHatched)
{
    const auto& [picture, choice] = GetParam();
    const Palette::Colours& colours = Palette::Of(choice);
    const Palette::Colours& other
        = Palette::Of(choice == Palette::Choice::Normal ? Palette::Choice::ColourBlind : Palette::Choice::Normal);
    const QByteArray svg = picture.make(choice);
    // None of the other palette's cell colours may appear anywhere in the document, in the form
    // Palette::Hash gives them.
    for (const Palette::Rgb colour : { other.found, other.missing, other.missingHatch }) {
        const QByteArray name = Palette::Hash(colour).View().toByteArray();
        EXPECT_FALSE(svg.contains(name)) << name.constData();
    }
    if (choice == Palette::Choice::Normal) {
        // Drawing without a palette must give exactly the Normal picture.
        EXPECT_EQ(svg, picture.madeByDefault());
    }

    int found = 0;
    int missing = 0;
    int absent = 0;
    for (const PictureCell& cell : Cells(svg)) {
        const std::string at = QStringLiteral("%1,%2").arg(cell.rect.x()).arg(cell.rect.y()).toStdString();
        if (cell.fill == Palette::Name(colours.missing)) {
            ++missing;
            EXPECT_EQ(cell.paths, 1) << at;
            EXPECT_EQ(cell.hatchStroke, Palette::Name(colours.missingHatch)) << at;
            EXPECT_EQ(cell.hatchWidth, CellMarks::HatchWidth) << at;
            // At least four ends means at least two hatch lines.
            EXPECT_GE(cell.hatch.size(), 4) << at;
            for (const QPointF& end : cell.hatch)
                EXPECT_TRUE(cell.rect.adjusted(1, 1, -1, -1).contains(end)) << at;
            EXPECT_TRUE(cell.text.isEmpty()) << at;
            continue;
        }
        // A hatch belongs only to missing cells, so found and absent cells carry no path.
        EXPECT_EQ(cell.paths, 0) << at;
        if (cell.fill == Palette::Name(colours.found)) {
            ++found;
            // toULongLong returns 0 for text that is not a number, so a missing or non-numeric
            // count fails this check.
            EXPECT_GT(cell.text.toULongLong(), 0u) << at;
        } else {
            ++absent;
            // Any cell that is neither found nor missing must be in the absent colour; another
            // colour would be counted as absent but fail here.
            EXPECT_EQ(cell.fill, Palette::Name(colours.absentInPicture)) << at;
            EXPECT_TRUE(cell.text.isEmpty()) << at;
        }
    }
    EXPECT_EQ(found, picture.found);
    EXPECT_EQ(missing, picture.missing);
    EXPECT_EQ(absent, picture.absent);
}

// Crosses the four cases with both palettes to make eight tests, named for example
// "calendar_without_finds_colour_blind".
INSTANTIATE_TEST_SUITE_P(Pictures, GridPicture,
    ::testing::Combine(
        ::testing::ValuesIn(Pictures), ::testing::Values(Palette::Choice::Normal, Palette::Choice::ColourBlind)),
    [](const ::testing::TestParamInfo<std::tuple<PictureCase, Palette::Choice>>& param) {
        return std::string(std::get<0>(param.param).name)
            + (std::get<1>(param.param) == Palette::Choice::Normal ? "_normal" : "_colour_blind");
    });

} // namespace
