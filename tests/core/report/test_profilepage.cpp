/*
 * Tests the generated profile page by rendering it from facts summarized out of a cache list and
 * reading it back with an XML stream reader. Parse turns the page into element names, attributes,
 * joined text and tables of trimmed cells with their style, and HasRow, TableHeaded and Background
 * query that form. Each test fills a Page's list, either from the test-data finds file or from
 * pocket queries built in the test. It then calls Summarize to derive the grid, challenge and
 * profile facts, and only then calls Html, because Html reads the facts and not the list. The
 * checks cover figures, markup the page must not hold, the colour grids, how names are shown and
 * translation.
 */
#include "core/base/appinfo.h"
#include "core/base/translations.h"
#include "core/gpx/cachelist.h"
#include "core/report/challenges.h"
#include "core/report/geography.h"
#include "core/report/gridfacts.h"
#include "core/report/palette.h"
#include "core/report/profile.h"
#include "core/report/profilepage.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using TestSupport::PqCache;

namespace {

// The page as an XML reader sees it: every table's rows of cells, every
// element and attribute, and the text.
struct Cell {
    QString text; // trimmed, the text of cells nested in it included
    // The raw style attribute of the td or th, read later by Background.
    QString style;
};

using Row = QList<Cell>;
using Table = QList<Row>;

struct Parsed {
    QString error; // empty when the page is well-formed
    // Names only, so a test can ask whether an element appears anywhere, not how often.
    QSet<QString> elements;
    // Every attribute of every element in document order, duplicates kept, so a test can scan all
    // values or look for one exact name and value pair.
    QList<QPair<QString, QString>> attributes; // name, value
    QList<Table> tables; // in the order their start tags stand
    // All character data joined with nothing between, so adjacent texts run together: a tile reads
    // as its value, label and detail with no spaces.
    QString text;
    // The html element's lang attribute, empty if it has none.
    QString language;
};

// Reads the page once as XML and stops at the first error; whatever was read before the error
// stays in the result.
Parsed Parse(const QByteArray& page)
{
    Parsed p;
    QXmlStreamReader reader(page);
    // A cell not yet closed: the index of the table it was opened in, its text so far and its
    // style attribute.
    struct Open {
        qsizetype table;
        QString text;
        QString style;
    };
    // Indexes into p.tables, innermost last; a nested table gets its own entry in p.tables while
    // its outer table stays open.
    QList<qsizetype> tables; // open tables
    // Cells are stacked, innermost last, so text goes to the cell that directly holds it.
    QList<Open> cells; // open cells
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            p.elements.insert(name);
            for (const QXmlStreamAttribute& a : reader.attributes())
                p.attributes.append({ a.name().toString(), a.value().toString() });
            if (name == QLatin1String("html"))
                p.language = reader.attributes().value(QLatin1String("lang")).toString();
            if (name == QLatin1String("table")) {
                // The index is taken before the append, so it names the new table.
                tables.append(p.tables.size());
                p.tables.append(Table());
            } else if (name == QLatin1String("tr") && !tables.isEmpty()) {
                // A row goes to the innermost open table; tr, td and th outside any table are
                // ignored.
                p.tables[tables.last()].append(Row());
            } else if ((name == QLatin1String("td") || name == QLatin1String("th")) && !tables.isEmpty()) {
                // The table is fixed when the cell opens, so the cell still lands in its own table
                // even if a nested table opened and closed inside it.
                cells.append(
                    { tables.last(), QString(), reader.attributes().value(QLatin1String("style")).toString() });
            }
        } else if (reader.isEndElement()) {
            const QStringView name = reader.name();
            if (name == QLatin1String("table") && !tables.isEmpty()) {
                tables.removeLast();
            } else if ((name == QLatin1String("td") || name == QLatin1String("th")) && !cells.isEmpty()) {
                // The cell is added to the last row of its table. Its text reaches the enclosing
                // cell only now, at close: for a td holding "a" and a nested td holding "b", the
                // inner cell reads "b" and the outer one "ab".
                const Open cell = cells.takeLast();
                p.tables[cell.table].last().append({ cell.text.trimmed(), cell.style });
                if (!cells.isEmpty())
                    cells.last().text += cell.text;
            }
        } else if (reader.isCharacters()) {
            // Character data goes to the whole-page text and to the innermost open cell only;
            // outer cells get it when that cell closes.
            p.text += reader.text();
            if (!cells.isEmpty())
                cells.last().text += reader.text();
        }
    }
    // The line number is added so the failing spot can be found in the printed page.
    if (reader.hasError())
        p.error = reader.errorString() + QStringLiteral(" at line %1").arg(reader.lineNumber());
    return p;
}

// The texts of the cells of `row` that are not empty (a bar's cell is).
QStringList Texts(const Row& row)
{
    QStringList texts;
    for (const Cell& c : row) {
        if (!c.text.isEmpty())
            texts << c.text;
    }
    return texts;
}

// True if any row of any table has exactly these non-empty texts in this order; a row with extra
// cells does not match.
bool HasRow(const Parsed& p, const QStringList& texts)
{
    for (const Table& t : p.tables) {
        for (const Row& r : t) {
            if (Texts(r) == texts)
                return true;
        }
    }
    return false;
}

// The table whose first row reads `header` after its empty corner.
const Table* TableHeaded(const Parsed& p, const QStringList& header)
{
    // The first match wins; the pointer points into p and holds only while p lives unchanged.
    for (const Table& t : p.tables) {
        if (!t.isEmpty() && Texts(t[0]) == header)
            return &t;
    }
    return nullptr;
}

// Finds the first background-color key in the style and returns the seven characters right after
// its 17, so the value must follow the colon with no space; gives an empty string when the key is
// absent.
QString Background(const Cell& cell)
{
    const qsizetype at = cell.style.indexOf(QLatin1String("background-color:"));
    return at < 0 ? QString() : cell.style.mid(at + 17, 7);
}

// Holds the list and the facts derived from it; the facts stay default until Summarize runs.
struct Page {
    CacheList list;
    GridReport::Facts grid;
    Challenges::Facts challenges;
    Profile::Facts profile;

    // Renders from the stored facts only, so changes to the list after Summarize do not show.
    QByteArray Html(Palette::Choice palette = Palette::Choice::Normal) const
    {
        return ProfilePage::Html(grid, challenges, profile, palette);
    }
};

// The profile measures distances from a home; when the list yields no default home it gets nullptr
// rather than an unfilled position.
void Summarize(Page& page)
{
    GridReport::Position home;
    const bool hasHome = GridReport::DefaultHome(page.list, &home);
    page.grid = GridReport::Summarize(page.list);
    page.challenges = Challenges::Summarize(page.list);
    page.profile = Profile::Summarize(page.list, hasHome ? &home : nullptr);
}

// The generated "My Finds" of tests/data: 24 finds on 24 days from
// 2002-08-24 to 2013-11-15, dated 2024-03-10.
void SmallFinds(Page& page)
{
    TestSupport::ScanText(page.list, TestSupport::ReadAll(TestSupport::TestData(QStringLiteral("small-finds.gpx"))));
    Summarize(page);
}

QString Iso(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

TEST(ProfilePage, HoldsEveryFigureOfTheProfile)
{
    Page page;
    SmallFinds(page);
    const Profile::Facts& f = page.profile;
    // Asserted first, so the figures below are checked against the known file and not an empty
    // list.
    ASSERT_EQ(f.finds, 24u);
    ASSERT_EQ(f.dated, 24u);
    const Parsed p = Parse(page.Html());
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    EXPECT_EQ(p.language, QStringLiteral("en"));

    // Figures of this file, as known from its lines: the tiles on top, then
    // rows of the tables.
    for (const char* tile : { "24Finds2002-08-24 to 2013-11-15", "#10Latest milestone2010-09-15 \u00B7 GCE7E3",
             "1 dayLongest streak2002-08-24", "1 findBest day2002-08-24", "16/81D/T combinations0 complete rounds",
             "6Countries15 states" })
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(tile))) << tile;
    // Rows typed by hand from the data, so a wrong summary that the page shows faithfully still
    // fails here.
    const QList<QStringList> known = {
        { QStringLiteral("#1"), QStringLiteral("2002-08-24"), QStringLiteral("GCEA7D Zo\u00EB's Fjord") },
        { QStringLiteral("Best year"), QStringLiteral("8 finds in 2013") },
        { QStringLiteral("Best month"), QStringLiteral("2 finds in Apr 2012") },
        { QStringLiteral("Longest slump"), QStringLiteral("1043 days, 2003-09-29 to 2006-08-06") },
        { QStringLiteral("Longest streak"), QStringLiteral("1 day, 2002-08-24") },
        { QStringLiteral("Oldest cache found"), QStringLiteral("GCE9E7 Grand Bunker, placed 2000-06-13") },
        { QStringLiteral("Farthest find"), QStringLiteral("GCE925 Sch\u00F6ner Br\u00FCcke, 90.3 km from home") },
        { QStringLiteral("Austria"), QStringLiteral("7") },
        { QStringLiteral("Wed"), QStringLiteral("9") },
        { QStringLiteral("S\u00F8ren & Co"), QStringLiteral("2") },
    };
    for (const QStringList& row : known)
        EXPECT_TRUE(HasRow(p, row)) << row.join(QLatin1Char('|')).toStdString();

    // Every figure of the facts, in its row.
    QList<QStringList> rows;
    // From here the rows are rebuilt from the facts in the page's own formatting, so every figure
    // in the facts must appear in some row, not only the hand-picked ones.
    for (const Profile::Milestone& m : f.milestones) {
        rows << QStringList { QStringLiteral("#%1").arg(m.number), Iso(m.date),
            QString::fromUtf8(m.code) + QLatin1Char(' ') + m.name };
    }
    for (const auto& [year, finds] : f.years)
        rows << QStringList { QString::number(year), QString::number(finds) };
    // The months and weekdays arrays are indexed from 0; MonthName takes 1 to 12 while WeekdayName
    // takes 0 to 6.
    for (int m = 0; m < 12; ++m)
        rows << QStringList { ProfilePage::MonthName(m + 1), QString::number(f.months[size_t(m)]) };
    for (int d = 0; d < 7; ++d)
        rows << QStringList { ProfilePage::WeekdayName(d), QString::number(f.weekdays[size_t(d)]) };
    for (const Challenges::TypeCount& t : page.challenges.types)
        rows << QStringList { t.type, QString::number(t.caches) };
    for (const auto* counts : { &f.countries, &f.sizes, &f.owners }) {
        // Keeps an empty list from letting the check below pass with nothing checked.
        ASSERT_FALSE(counts->empty());
        for (const Profile::Count& c : *counts)
            rows << QStringList { c.name, QString::number(c.finds) };
    }
    for (const Profile::StateCount& s : f.states)
        rows << QStringList { s.country + QStringLiteral(" / ") + s.state, QString::number(s.finds) };
    // A record with a cache code shows code, name and value joined; a record without one shows the
    // value alone.
    for (const ProfilePage::Record& r : ProfilePage::Records(f)) {
        rows << QStringList { r.label,
            r.code.isEmpty() ? r.value : QStringLiteral("%1 %2, %3").arg(QString::fromUtf8(r.code), r.name, r.value) };
    }
    // Pinned at eight, so adding or losing a record changes this test.
    EXPECT_EQ(ProfilePage::Records(f).size(), 8u);
    for (const QStringList& row : rows)
        EXPECT_TRUE(HasRow(p, row)) << row.join(QLatin1Char('|')).toStdString();
    // Each tile is checked with value, label and detail joined with nothing between, as Parse's
    // text joins them.
    for (const ProfilePage::Shown& s : ProfilePage::Glance(page.grid, page.challenges, f))
        EXPECT_TRUE(p.text.contains(s.value + s.label + s.detail)) << s.label.toStdString();
    // The cache links lead to the listings.
    EXPECT_TRUE(p.attributes.contains(
        { QStringLiteral("href"), QLatin1String(AppInfo::CacheDetailsAddress) + QStringLiteral("GCEA7D") }));
}

// Nothing runs, loads or leaves the page: no script, style sheet, image,
// frame or form, no event attribute, no address but the caches' listings.
TEST(ProfilePage, HoldsNothingThatRunsOrLoads)
{
    Page page;
    SmallFinds(page);
    const QByteArray html = page.Html();
    const Parsed p = Parse(html);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    for (const char* element :
        { "script", "style", "link", "img", "iframe", "object", "embed", "form", "input", "base", "svg", "video" })
        EXPECT_FALSE(p.elements.contains(QLatin1String(element))) << element;
    // Any attribute starting with "on", in any case, is an event handler in HTML, and src would
    // load a resource.
    for (const auto& [name, value] : p.attributes) {
        EXPECT_FALSE(name.startsWith(QLatin1String("on"), Qt::CaseInsensitive)) << name.toStdString();
        EXPECT_NE(name, QLatin1String("src"));
        if (name == QLatin1String("href")) {
            EXPECT_TRUE(value.startsWith(QLatin1String(AppInfo::CacheDetailsAddress))) << value.toStdString();
        }
        // Checked in every attribute value, style included, since these can load or run something
        // from CSS or a link.
        for (const char* loads : { "url(", "expression", "@import", "javascript:" })
            EXPECT_FALSE(value.contains(QLatin1String(loads), Qt::CaseInsensitive)) << value.toStdString();
    }
    // Every address is a cache's.
    EXPECT_EQ(html.count("://"), html.count(AppInfo::CacheDetailsAddress));
    // The part to paste is marked.
    EXPECT_LT(html.indexOf(ProfilePage::PasteFrom), html.indexOf("<h2"));
    // PasteTo must stand after the last table closes, so the marked part takes in every table.
    EXPECT_GT(html.indexOf(ProfilePage::PasteTo), html.lastIndexOf("</table>"));
}

// The grids as tables: counts in the found colour, a cell without caches in
// the missing colour and reading "–", in either palette, never in the other.
TEST(ProfilePage, GridsAreTablesReadableWithoutColourInEitherPalette)
{
    Page page;
    SmallFinds(page);
    const QString dash = QStringLiteral("\u2013");
    // Each palette renders its own page; the other palette's found and missing colours must not
    // appear in it, so a page never mixes the two.
    for (const Palette::Choice choice : { Palette::Choice::Normal, Palette::Choice::ColourBlind }) {
        // Tags any failure with the palette's number.
        SCOPED_TRACE(int(choice));
        const Palette::Colours& colours = Palette::Of(choice);
        const Palette::Colours& other
            = Palette::Of(choice == Palette::Choice::Normal ? Palette::Choice::ColourBlind : Palette::Choice::Normal);
        const QByteArray html = page.Html(choice);
        const Parsed p = Parse(html);
        ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
        for (const Palette::Rgb colour : { other.found, other.missing })
            EXPECT_FALSE(html.contains(Palette::Hash(colour).View().toByteArray()));

        // Checks the cell against its count: 0 reads "–".
        const auto expect = [&](const Cell& cell, quint64 count, const char* where) {
            // A cell without caches is told apart by its dash as well as its colour, so the grid
            // reads without colour.
            if (count == 0) {
                EXPECT_EQ(cell.text, dash) << where;
                EXPECT_EQ(Background(cell), Palette::Name(colours.missing)) << where;
            } else {
                EXPECT_EQ(cell.text, QString::number(count)) << where;
                // A counted cell may be in the found or the needed colour; both are accepted.
                EXPECT_TRUE(Background(cell) == Palette::Name(colours.found)
                    || Background(cell) == Palette::Name(colours.needed))
                    << where;
            }
        };

        QStringList ratings;
        // Ratings 2 to 10 give the nine headings; RatingText decides how each one reads.
        for (int r = 2; r <= 10; ++r)
            ratings << GridReport::RatingText(r);
        const Table* diffTerr = TableHeaded(p, ratings);
        ASSERT_NE(diffTerr, nullptr);
        // One header row plus nine difficulty rows, each with its label and nine terrain cells.
        ASSERT_EQ(diffTerr->size(), 10);
        for (int d = 0; d < 9; ++d) {
            // Row d+1 skips the header and column t+1 skips the label, matching grid[d][t].
            const Row& row = (*diffTerr)[d + 1];
            ASSERT_EQ(row.size(), 10);
            EXPECT_EQ(row[0].text, ratings[d]);
            for (int t = 0; t < 9; ++t)
                expect(row[t + 1], page.grid.grid[size_t(d)][size_t(t)], "D/T");
        }

        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << ProfilePage::MonthName(m);
        const Table* jasmer = TableHeaded(p, months);
        ASSERT_NE(jasmer, nullptr);
        // One header row and one row for each year of the span the table covers.
        EXPECT_EQ(jasmer->size(), 1 + 2024 - 2000 + 1);
        for (int i = 0; i < page.challenges.jasmer.Months(); ++i) {
            const int month = i + 4; // 2000-05 is the fifth month of the first row
            // Trace: i = 0 gives month 4, row 1, column 5; i = 8 gives month 12, row 2, column 1,
            // the first month of the next year.
            expect((*jasmer)[1 + month / 12][1 + month % 12], page.challenges.jasmer.counts[size_t(i)], "Jasmer");
        }
        // The first cell lies before the counts begin, so it takes the absent colour rather than
        // the missing one.
        EXPECT_EQ(Background((*jasmer)[1][1]), Palette::Name(colours.absentInPicture)) << "2000-01";

        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days << QString::number(d);
        const Table* calendar = TableHeaded(p, days);
        ASSERT_NE(calendar, nullptr);
        // One header row and one row per month, so the row index equals the month number.
        ASSERT_EQ(calendar->size(), 13);
        for (int i = 0; i < Challenges::CalendarDays; ++i) {
            // Days count from the start of a leap year, so a leap day has its index and every
            // later day lines up with its month and day cells.
            const QDate day = QDate(2000, 1, 1).addDays(i);
            expect((*calendar)[day.month()][day.day()], page.challenges.calendar.counts[size_t(i)], "calendar");
        }
        // Every row runs to 31 columns; days a month lacks are empty cells in the absent colour.
        EXPECT_TRUE((*calendar)[2][30].text.isEmpty()) << "no 02-30";
        EXPECT_EQ(Background((*calendar)[2][30]), Palette::Name(colours.absentInPicture));
    }
}

// Names come from files: whatever they hold is shown as text, and the page
// stays well-formed.
TEST(ProfilePage, NamesFromFilesAreText)
{
    // Builds a found cache with one "Found it" log on the given date. The fields below hold
    // entities, and the expected page text shows them as raw angle brackets, quotes and
    // ampersands.
    const auto find = [](const char* code, const QByteArray& name, const char* date) {
        PqCache c { code, name, "1", "1" };
        c.sym = "Geocache Found";
        c.placed = "2005-05-05T00:00:00";
        c.logs = { { date, "Found it", "77" } };
        return c;
    };
    PqCache script = find("GCS1", "&lt;script&gt;alert(1)&lt;/script&gt;", "2020-01-01T10:00:00Z");
    script.owner = "&lt;b&gt;Bold&lt;/b&gt; &amp; Co";
    script.type = "&lt;img src=x onerror=alert(1)&gt;";
    script.country = "&quot;Quoted&quot; &apos;land&apos;";
    script.state = "A &lt;/td&gt; state";
    script.container = "Micro&lt;";
    // The oldest cache, and the farthest from the first.
    PqCache control = find("GCS2", "Bell&#7;and&#xFFFE;more", "2020-01-02T10:00:00Z");
    control.placed = "2001-01-01T00:00:00";
    // A code with a quote, an apostrophe and an entity reaches both the shown text and a link
    // address.
    PqCache code = find("GC\"'&amp;", "Odd code", "2020-01-03T10:00:00Z");
    code.lat = 52.55;
    Page page;
    TestSupport::ScanText(page.list, TestSupport::PocketQuery({ script, control, code }));
    Summarize(page);
    // Three finds show that every cache was read despite its odd fields.
    ASSERT_EQ(page.profile.finds, 3u);

    const QByteArray html = page.Html();
    const Parsed p = Parse(html);
    // The page is printed on failure so the broken spot can be found.
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString() << "\n" << html.constData();
    // These elements would appear only if a name were written into the page as markup.
    for (const char* element : { "script", "b", "img" })
        EXPECT_FALSE(p.elements.contains(QLatin1String(element))) << element;
    for (const auto& [name, value] : p.attributes)
        EXPECT_FALSE(name.startsWith(QLatin1String("on"))) << name.toStdString();
    // The same strings must stand in the text as readable characters; the two control characters
    // of the bell name do not pass through as they are.
    for (const char* text : { "GCS1 <script>alert(1)</script>", "<b>Bold</b> & Co", "<img src=x onerror=alert(1)>",
             "\"Quoted\" 'land' / A </td> state", "Micro<",
             "Bell\xEF\xBF\xBD"
             "and\xEF\xBF\xBDmore" })
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(HasRow(
        p, { QStringLiteral("#1"), QStringLiteral("2020-01-01"), QStringLiteral("GCS1 <script>alert(1)</script>") }));
    // The odd code links to its listing, percent-encoded.
    EXPECT_TRUE(p.attributes.contains(
        { QStringLiteral("href"), QLatin1String(AppInfo::CacheDetailsAddress) + QStringLiteral("GC%22%27%26amp%3B") }));
}

// Without found dates the figures of dates read "–", the sections of dates
// are left out and the calendar says where found dates come from.
TEST(ProfilePage, WithoutFoundDates)
{
    Page page;
    TestSupport::ScanText(page.list,
        TestSupport::PocketQuery({ { "GCN1", "One", "1", "1" }, { "GCN2", "Two", "2", "1.5", 50.0, 10.0 } }));
    Summarize(page);
    const Parsed p = Parse(page.Html());
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    // A tile without a figure shows the dash right before its label, with nothing between in
    // Parse's text.
    EXPECT_TRUE(p.text.contains(QStringLiteral("\u2013Best day")));
    EXPECT_TRUE(p.text.contains(QStringLiteral("\u2013Latest milestone")));
    EXPECT_TRUE(p.text.contains(QStringLiteral("No file marks a cache as found")));
    EXPECT_TRUE(p.text.contains(QStringLiteral("No found dates")));
    // Sections built from dates must be absent, not shown empty.
    for (const char* left : { "Milestones", "Finds per year", "Finds per weekday", "Best year" })
        EXPECT_FALSE(p.text.contains(QLatin1String(left))) << left;
    // Measured from the default home, the first cache.
    const double km = GridReport::GreatCircleKm({ 52.5, 13.4 }, { 50.0, 10.0 });
    EXPECT_TRUE(
        HasRow(p, { QStringLiteral("Farthest find"), QStringLiteral("GCN2 Two, %1 km from home").arg(km, 0, 'f', 1) }));
}

// The program's language, here German: the page declares it and every text
// of its own is German; names from the file stay as they are.
TEST(ProfilePage, SpeaksTheProgramsLanguage)
{
    // LANGUAGE is saved so it can be put back exactly, including when it was unset.
    const bool hadLanguage = qEnvironmentVariableIsSet("LANGUAGE");
    const QByteArray language = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", "de");
    // Translators present before are recorded, so only the ones Install adds are removed
    // afterwards.
    const QList<QTranslator*> before = QCoreApplication::instance()->findChildren<QTranslator*>();
    const QString installed = Translations::Install(QCoreApplication::instance(), false);
    Page page;
    SmallFinds(page);
    const Parsed p = Parse(page.Html());
    // Restoring runs before the first ASSERT, since a failed ASSERT returns at once and would
    // leave German installed for later tests.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        if (!before.contains(t)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    if (hadLanguage)
        qputenv("LANGUAGE", language);
    else
        qunsetenv("LANGUAGE");
    // Install reports the language it chose; the checks below mean something only if German was
    // found.
    ASSERT_EQ(installed, QStringLiteral("de"));
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();

    EXPECT_EQ(p.language, QStringLiteral("de"));
    const struct {
        const char* german;
        const char* english;
    } texts[] = {
        { "Geocaching-Statistik", "Geocaching statistics" },
        { "Meilensteine", "Milestones" },
        { "Rekorde", "Records" },
        { "Funde pro Jahr", "Finds per year" },
        { "Funde pro Wochentag", "Finds per weekday" },
        { "Schwierigkeits-/Gelände-Matrix", "Difficulty/terrain grid" },
        { "Fundkalender", "Find calendar" },
        { "Am häufigsten gefundene Owner", "Owners found most" },
        { "Längste Pause", "Longest slump" },
        { "8 Funde im Jahr 2013", "8 finds in 2013" },
        { "2 Funde im Apr 2012", "2 finds in Apr 2012" },
        { "90.3 km von zu Hause", "km from home" },
        { "Erstellt mit Lorvanik", "Made with" },
    };
    // The English fragments must be absent, so any untranslated text of the page's own fails.
    for (const auto& t : texts) {
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(t.german))) << t.german;
        EXPECT_FALSE(p.text.contains(QString::fromUtf8(t.english))) << t.english;
    }
    EXPECT_TRUE(HasRow(p, { QStringLiteral("Mär"), QStringLiteral("3") }));
    EXPECT_TRUE(HasRow(p, { QStringLiteral("Mi"), QStringLiteral("9") }));
    EXPECT_TRUE(HasRow(p, { QStringLiteral("Bester Tag"), QStringLiteral("1 Fund am 2002-08-24") }));
    // An owner name from the file stays unchanged on the German page.
    EXPECT_TRUE(HasRow(p, { QStringLiteral("S\u00F8ren & Co"), QStringLiteral("2") }));
}

} // namespace
