/*
 * Tests the HTML statistics page. PageWriter writes the difficulty/terrain section, header and
 * footer into StatisticBuffer. PageStyle takes the alignment and colours from preferences or given
 * values and gives way to defaults for anything else. HTMLDocument wraps the page and saves it.
 * The Page fixture resets settings, sections and phrases before each test, builds its CacheList
 * through the scanner, and gives each writer a clock that returns the fixture's `now`. Expected
 * lines come from PageLines, and each buffer is split on CR LF so that line counts check the
 * page's structure.
 */
#include "core/base/appinfo.h"
#include "core/gpx/cachelist.h"
#include "core/gpx/scanner.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "core/report/pagelines.h"
#include "core/report/pagewriter.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The page's markup comes from PageLines; the golden page in tests/reference
// holds it byte for byte. These tests check what goes into it.
QByteArray CacheLine(const QByteArray& code, const QByteArray& name)
{
    // The expected cache line links the details address with the code appended, then shows the
    // code and the name.
    return PageLines::CacheLine(AppInfo::CacheDetailsAddress + code, code, name);
}

// Lines of a buffer whose every line must end in CR LF.
QList<QByteArray> Lines(const QByteArray& buffer)
{
    EXPECT_TRUE(buffer.isEmpty() || buffer.endsWith("\r\n"));
    QList<QByteArray> lines = buffer.split('\n');
    // A buffer ending in CR LF leaves an empty last piece after the split, and this drops it. An
    // empty buffer gives one empty piece, which becomes an empty list.
    lines.removeLast();
    for (QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r')) << line.constData();
        line.chop(1);
    }
    return lines;
}

class Page : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings_Reset();
        Section_Init();
        phrases.Init_Languages();
        // Header dates are formatted in the default locale and one test switches it to German.
        // Both set-up and tear-down restore US English so no test sees another's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void Add(const char* code, const char* name, int d, int t)
    {
        // Build the list as the scanner does, through a tiny GPX text.
        const QByteArray text
            = TestSupport::Waypoint({ code, name, QByteArray::number(d / 2.0), QByteArray::number(t / 2.0), 1, 2 });
        TestSupport::ScanText(list, text);
    }

    // A writer as the window makes one: style from the preferences now.
    PageWriter Writer()
    {
        // The style is read from the preferences at each call, so settings changed before the call
        // apply. The clock reads `now` only when the writer asks.
        return PageWriter(list, phrases, PageStyle::FromPreferences(), [this] { return now; });
    }

    QList<QByteArray> Section()
    {
        PageWriter writer = Writer();
        writer.DiffTerrMatrix();
        return Lines(writer.StatisticBuffer);
    }

    QList<QByteArray> Header()
    {
        PageWriter writer = Writer();
        writer.Statistic_AddHeader();
        return Lines(writer.StatisticBuffer);
    }

    CacheList list;
    PhraseTable phrases;
    // The writer's clock value. The footer cases treat it as microseconds.
    double now = 0;
};

} // namespace

TEST_F(Page, EmptyListGivesTheFixedSectionWithRedCellsOnly)
{
    const QList<QByteArray> lines = Section();
    // 7 opening lines, 9 column labels and a row end make 17. Each of 9 rows takes 11 lines
    // (label, 9 cells, end), adding 99, and the closing line brings the total to 117.
    ASSERT_EQ(lines.size(), 117);
    EXPECT_EQ(lines[0], PageLines::SectionStart);
    EXPECT_EQ(lines[1], PageLines::SectionTitleLine("Difficulty / terrain matrix"));
    EXPECT_EQ(lines[2], PageLines::DivEnd);
    EXPECT_EQ(lines[3], PageLines::MatrixStart);
    EXPECT_EQ(lines[4], PageLines::TerrainLine("Terrain"));
    EXPECT_EQ(lines[5], PageLines::DifficultyLine("Difficulty"));
    EXPECT_EQ(lines[6], PageLines::Corner);
    const char* labels[] = { "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5" };
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(lines[7 + j], PageLines::ColumnLabelLine(2 + j));
        EXPECT_TRUE(lines[7 + j].contains(QByteArray(">") + labels[j] + "<")) << labels[j];
    }
    EXPECT_EQ(lines[16], PageLines::RowEnd);
    for (int i = 0; i < 9; ++i) {
        const int row = 17 + i * 11;
        EXPECT_EQ(lines[row], PageLines::RowLabelLine(2 + i));
        EXPECT_TRUE(lines[row].contains(QByteArray(">") + labels[i] + "<")) << labels[i];
        for (int j = 0; j < 9; ++j)
            EXPECT_EQ(lines[row + 1 + j], PageLines::EmptyCell);
        EXPECT_EQ(lines[row + 10], PageLines::RowEnd);
    }
    EXPECT_EQ(lines[116], PageLines::ListsEnd);
}

TEST_F(Page, OccurringCombinationsAreGreenAndListedInMatrixOrder)
{
    // Arguments are doubled: D5/T5, D2.5/T1.5 three times and D1/T1. D0/T0.5 and D7/T1 fall
    // outside the matrix and appear in no list.
    Add("GC5", "Five five", 10, 10);
    Add("GCC", "C", 5, 3);
    Add("GC1", "One one", 2, 2);
    Add("GCA", "A", 5, 3);
    Add("GCB", "B", 5, 3);
    Add("GC0", "Zero", 0, 1);
    Add("GC7", "Seven", 14, 2);

    const QList<QByteArray> lines = Section();
    // 117 fixed lines, 3 lists of 2 lines plus one line per cache.
    ASSERT_EQ(lines.size(), 117 + 3 * 2 + 5);
    EXPECT_EQ(lines[18], PageLines::CountCellLine(2, 2, 1)) << "first cell of the first row";
    // Row i starts at 17 + 11i. D2.5 is row 3 and T1.5 is column 1, one line past the row label.
    EXPECT_EQ(lines[17 + 3 * 11 + 1 + 1], PageLines::CountCellLine(5, 3, 3)) << "row 2.5, column 1.5";
    EXPECT_EQ(lines[17 + 8 * 11 + 9], PageLines::CountCellLine(10, 10, 1)) << "last cell of the last row";
    EXPECT_EQ(lines[17 + 8 * 11 + 8], PageLines::EmptyCell);
    EXPECT_TRUE(lines[17 + 3 * 11 + 1 + 1].contains("<a href='#5-3'>3</a>"));

    const QList<QByteArray> lists = lines.mid(116, 11);
    // Lists follow matrix order, and within a combination caches keep the order they were added:
    // GCC, GCA, GCB.
    const QList<QByteArray> expected = {
        PageLines::Spacer.toByteArray(),
        PageLines::HeadingLine(2, 2),
        CacheLine("GC1", "One one"),
        PageLines::Spacer.toByteArray(),
        PageLines::HeadingLine(5, 3),
        CacheLine("GCC", "C"),
        CacheLine("GCA", "A"),
        CacheLine("GCB", "B"),
        PageLines::Spacer.toByteArray(),
        PageLines::HeadingLine(10, 10),
        CacheLine("GC5", "Five five"),
    };
    EXPECT_EQ(lists, expected);
    EXPECT_TRUE(lists[4].contains("<a name='5-3'><h2 align='left'>Difficulty: 2.5 - Terrain: 1.5</h2>"));
    EXPECT_EQ(lines.last(), PageLines::ListsEnd);

    // Counted again from scratch, not added to.
    EXPECT_EQ(Section(), lines);
}

TEST_F(Page, NamesKeepTheirEntitiesButCannotAddMarkup)
{
    Add("GC1'x", "Hammer &amp; Sichel <i>3 &lt; 4</i> x", 2, 2);
    const QList<QByteArray> lines = Section();
    EXPECT_EQ(lines[118],
        PageLines::CacheLine("http://www.geocaching.com/seek/cache_details.aspx?wp=GC1%27x", "GC1'x",
            "Hammer &amp; Sichel &lt;i&gt;3 &lt; 4&lt;/i&gt; x"));
}

TEST_F(Page, HeaderCarriesPreferencesAndTheFilesDate)
{
    const auto dateLine
        = [](const char* date) { return PageLines::DateLine(QByteArray("Date of gpx file used: ") + date); };

    list.GPXDate = QStringLiteral("2010-07-14");
    QList<QByteArray> lines = Header();
    // By default the header is centered on e0ffe0 with 000000 text, and the date is written in
    // long form.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], PageLines::OuterTableLine("center"));
    EXPECT_EQ(lines[1], PageLines::WrapperLine("e0ffe0", "000000"));
    EXPECT_EQ(lines[2], dateLine("Wednesday, July 14, 2010"));
    EXPECT_EQ(lines[3], PageLines::Breaks);

    Settings_Set_String(0, QStringLiteral("Align"), QStringLiteral("left"));
    Settings_Set_String(0, QStringLiteral("ColorText"), QStringLiteral("123abc"));
    Settings_Set_String(0, QStringLiteral("ColorBackground"), QStringLiteral("ffffff"));
    list.GPXDate.clear();
    lines = Header();
    EXPECT_EQ(lines[0], PageLines::OuterTableLine("left"));
    EXPECT_EQ(lines[1], PageLines::WrapperLine("ffffff", "123abc"));
    // An empty file date becomes "unknown date".
    EXPECT_EQ(lines[2], dateLine("unknown date"));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    list.GPXDate = QStringLiteral("2011-03-05");
    lines = Header();
    EXPECT_TRUE(lines[2].contains("M&auml;rz")) << lines[2].constData();
    // The German month's umlaut must be written as an entity, never as raw non-ASCII bytes.
    EXPECT_FALSE(lines[2].contains("\xC3\xA4"));

    list.GPXDate = QStringLiteral("<b>2011-1");
    lines = Header();
    // A date that does not parse is shown escaped and followed by " (?)".
    EXPECT_EQ(lines[2], dateLine("&lt;b&gt;2011-1 (?)"));
}

// The writer reads no preference itself: what it writes comes from the style
// it was given, read when it was made.
TEST_F(Page, StyleIsWhatTheWriterWasGiven)
{
    PageStyle style;
    style.Align = QStringLiteral("right");
    style.ColorBackground = QStringLiteral("abcdef");
    style.ColorText = QStringLiteral("fedcba");
    style.Locale = QLocale(QLocale::French, QLocale::France);
    list.GPXDate = QStringLiteral("2010-07-14");
    PageWriter writer(list, phrases, style, [] { return 0.0; });
    // Changing the preference after the writer is made must not affect what it writes.
    Settings_Set_String(0, QStringLiteral("Align"), QStringLiteral("left"));
    writer.Statistic_AddHeader();
    const QList<QByteArray> lines = Lines(writer.StatisticBuffer);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], PageLines::OuterTableLine("right"));
    EXPECT_EQ(lines[1], PageLines::WrapperLine("abcdef", "fedcba"));
    EXPECT_TRUE(lines[2].contains("juillet 2010")) << lines[2].constData();

    EXPECT_EQ(PageStyle::FromPreferences().Align, QStringLiteral("left"));
}

// A preference file is plain text that anybody may have edited: only values
// the page can use reach it, anything else gives way to the default.
TEST_F(Page, OnlyValidPreferenceValuesReachThePage)
{
    const struct {
        const char* key;
        const char* value;
        const char* used;
    } cases[] = {
        { PrefKey::Align, "left", "left" }, { PrefKey::Align, "RIGHT", "RIGHT" },
        { PrefKey::Align, "justify", "justify" }, { PrefKey::Align, "middle", "center" },
        { PrefKey::Align, "left' onmouseover='alert(1)", "center" }, { PrefKey::Align, "l\re\nf\r\nt", "center" },
        { PrefKey::Align, "", "center" }, { PrefKey::ColorBackground, "A0b1C2", "A0b1C2" },
        { PrefKey::ColorBackground, "e0ffe0; background-image: url(file:///etc/passwd)", "e0ffe0" },
        { PrefKey::ColorBackground, "fff", "e0ffe0" }, { PrefKey::ColorBackground, "#e0ffe0", "e0ffe0" },
        { PrefKey::ColorBackground, "gggggg", "e0ffe0" }, { PrefKey::ColorText, "123abc", "123abc" },
        { PrefKey::ColorText, "000000\"><iframe src=x>", "000000" },
        { PrefKey::ColorText, "ff\r\n<script>x</script>\r\n", "000000" },
        { PrefKey::ColorText, "\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6", "000000" }, // digits, not ASCII
    };
    for (const auto& c : cases) {
        // Each case starts from reset settings so the previous case's value does not carry over.
        Settings_Reset();
        Section_Init();
        Settings_Set_String(0, QString::fromLatin1(c.key), QString::fromUtf8(c.value));
        // Percent-encoding keeps CR, LF and non-ASCII bytes readable in the failure trace.
        SCOPED_TRACE(std::string(c.key) + " = " + QByteArray(c.value).toPercentEncoding().toStdString());
        const PageStyle style = PageStyle::FromPreferences();
        const QString used = QString::fromUtf8(c.used);
        // Only the key the case sets may differ from its default.
        const QString align = qstrcmp(c.key, PrefKey::Align) == 0 ? used : QStringLiteral("center");
        const QString background = qstrcmp(c.key, PrefKey::ColorBackground) == 0 ? used : QStringLiteral("e0ffe0");
        const QString text = qstrcmp(c.key, PrefKey::ColorText) == 0 ? used : QStringLiteral("000000");
        EXPECT_EQ(style.Align, align);
        EXPECT_EQ(style.ColorBackground, background);
        EXPECT_EQ(style.ColorText, text);

        PageWriter writer = Writer();
        writer.Statistic_AddHeader();
        const QList<QByteArray> lines = Lines(writer.StatisticBuffer);
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], PageLines::OuterTableLine(align.toUtf8()));
        EXPECT_EQ(lines[1], PageLines::WrapperLine(background.toUtf8(), text.toUtf8()));
    }
}

// A style is made from values, whoever read them: the same checks as for
// the preferences, and the locale given.
TEST_F(Page, StyleFromValues)
{
    const PageStyle style = PageStyle::FromValues(QStringLiteral("RIGHT"), QStringLiteral("abcdef"),
        QStringLiteral("#000000"), QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(style.Align, QStringLiteral("RIGHT"));
    EXPECT_EQ(style.ColorBackground, QStringLiteral("abcdef"));
    EXPECT_EQ(style.ColorText, QStringLiteral("000000"));
    EXPECT_EQ(style.Locale, QLocale(QLocale::French, QLocale::France));
    // Empty or unknown values take the defaults here too, and the locale argument can be left out.
    EXPECT_EQ(PageStyle::FromValues(QStringLiteral("middle"), QString(), QString()).Align, QStringLiteral("center"));
    EXPECT_EQ(PageStyle::FromValues(QString(), QString(), QString()).ColorBackground, QStringLiteral("e0ffe0"));
}

// The writer still keeps any value it is given inside its attribute.
TEST_F(Page, StyleValuesCannotLeaveTheirAttributes)
{
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        { "left' onmouseover='alert(1)", "left&#39; onmouseover=&#39;alert(1)" },
        { "x'><script>alert(1)</script>", "x&#39;&gt;&lt;script&gt;alert(1)&lt;/script&gt;" },
        { "000000\"><iframe src=x>", "000000&quot;&gt;&lt;iframe src=x&gt;" },
        { "a&b", "a&amp;b" },
        { "ff\r\n<script>x</script>\r\n", "ff&lt;script&gt;x&lt;/script&gt;" },
    };
    const auto header = [this](const PageStyle& style) {
        PageWriter writer(list, phrases, style, [] { return 0.0; });
        writer.Statistic_AddHeader();
        return writer.StatisticBuffer;
    };
    // Apostrophes in a header with plain values serve as the baseline. An escaped value must add
    // none.
    const qsizetype quotes
        = header(PageStyle { QStringLiteral("center"), QStringLiteral("e0ffe0"), QStringLiteral("000000"), QLocale() })
              .count('\'');
    for (const auto& c : cases) {
        SCOPED_TRACE(QByteArray(c.value).toPercentEncoding().toStdString());
        const QString value = QString::fromUtf8(c.value);
        const QByteArray page = header(PageStyle { value, value, value, QLocale() });
        // The same value fills the alignment and both colours, so its escaped form appears three
        // times.
        EXPECT_EQ(page.count(c.written), 3);
        EXPECT_EQ(page.count('\n'), 4) << "no value adds a line";
        EXPECT_FALSE(page.contains("<script") || page.contains("<iframe"));
        EXPECT_EQ(page.count('\''), quotes) << "no value adds or ends a quote";
    }
}

// The same through a preference file, where CR and LF are written as
// "$$13$$" and "$$10$$" and come back as they were: the page gets the defaults.
TEST_F(Page, PreferenceFileCannotPutMarkupIntoThePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lorvanik.pref"));
    TestSupport::WriteAll(path,
        "Version: Lorvanik01\n[PREFERENCES]\n"
        "Align: center'>$$13$$$$10$$<script>alert(1)</script><td align='\n"
        "ColorBackground: fff;'><iframe src='x'></iframe><p style='\n"
        "ColorText: 000000\"$$13$$$$10$$x\n"
        "ColorTitle: <script>alert(2)</script>\n"
        "ColorEntry: <iframe src='y'>\n");
    Settings_SetFile(path);
    Settings_File_Import();
    // Reading the file turns the $$13$$ and $$10$$ markers back into CR and LF, so the raw value
    // holds markup and a line break.
    ASSERT_EQ(Settings_Get_String(0, QStringLiteral("Align")),
        QStringLiteral("center'>\r\n<script>alert(1)</script><td align='"));

    now = 1000;
    PageWriter writer = Writer();
    ASSERT_TRUE(writer.GeneratePage());
    const QList<QByteArray> lines = Lines(writer.StatisticBuffer);
    // The whole page of an empty list is 123 lines, the same count as for a page made with default
    // settings.
    ASSERT_EQ(lines.size(), 123);
    EXPECT_EQ(lines[0], PageLines::OuterTableLine("center"));
    EXPECT_EQ(lines[1], PageLines::WrapperLine("e0ffe0", "000000"));
    EXPECT_FALSE(writer.StatisticBuffer.contains("<script") || writer.StatisticBuffer.contains("<iframe"));
}

// Waypoints that are listed nowhere set no room aside in the page; the lists
// that are written get their room at once.
TEST_F(Page, RoomSetAsideIsWhatThePageHolds)
{
    QByteArray text = "<wpt lat=\"1\" lon=\"2\">\r\n<name>GC1</name>\r\n</wpt>\r\n";
    // 200000 empty waypoints are counted as caches but appear in no list.
    for (int i = 0; i < 200000; ++i)
        text += "<wpt ></wpt>\r\n";
    TestSupport::ScanText(list, text);
    ASSERT_EQ(list.CountCaches, 200001u);
    PageWriter first = Writer();
    ASSERT_TRUE(first.GeneratePage());
    EXPECT_EQ(Lines(first.StatisticBuffer).size(), 123);
    // The room reserved must follow what will be written, not CountCaches.
    EXPECT_LT(first.StatisticBuffer.capacity(), 64 * 1024);

    // Listed caches whose code and name are lengthened by escaping.
    list.StartNewList();
    for (int i = 0; i < 3000; ++i) {
        // No "><" in the code's line: the line stays whole and the code its own.
        const QByteArray code = "GC<" + QByteArray::number(i) + ">'";
        // Names of 0 to 96 characters with markup vary how much escaping lengthens each line.
        const QByteArray name = QByteArray(i % 97, 'n') + "<b>" + QByteArray::number(i);
        // Doubled ratings cycle through all 81 combinations.
        Add(code.constData(), name.constData(), 2 + i % 9, 2 + (i / 9) % 9);
    }
    PageWriter writer = Writer();
    ASSERT_TRUE(writer.GeneratePage());
    EXPECT_EQ(writer.StatisticBuffer.count("<td colspan='11' align='left'>"), 3000);
    EXPECT_GE(writer.StatisticBuffer.capacity(), writer.StatisticBuffer.size());
    // Less than 32 KiB of slack means the size was computed up front including escaping; a buffer
    // grown by doubling would usually leave far more.
    EXPECT_LT(writer.StatisticBuffer.capacity() - writer.StatisticBuffer.size(), 32 * 1024)
        << "the room was set aside once, not grown by doubling";
}

TEST_F(Page, FooterShowsTenthsOfSecondsAndTheVersion)
{
    const struct {
        double micros;
        const char* text;
    } cases[] = { { 40000, "0" }, { 49999, "0" }, { 50000, "0.1" }, { 400000, "0.4" }, { 2030000, "2" },
        { 12460000, "12.5" } };
    for (const auto& c : cases) {
        PageWriter writer = Writer();
        writer.GenerationStart = 1000;
        now = 1000 + c.micros;
        writer.Statistic_AddFooter();
        const QList<QByteArray> lines = Lines(writer.StatisticBuffer);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], PageLines::FooterLine(c.text));
        EXPECT_EQ(lines[0],
            "<span style='font-size: 11px;'>Matrix generated in " + QByteArray(c.text)
                + " seconds with <b>Lorvanik V1.0.0</b> by <a href='http://www.brellwick.com/'>"
                  "Brellwick</a></span>");
        EXPECT_EQ(lines[1], PageLines::PageEnd);
        // Writing the footer records the clock's current value as the finish time.
        EXPECT_EQ(writer.GenerationFinish, now);
    }
}

TEST_F(Page, WholePageOfAnEmptyListAndRegeneration)
{
    PageWriter writer = Writer();
    writer.GeneratePage();
    EXPECT_EQ(Lines(writer.StatisticBuffer).size(), 123);
    Add("GC1", "One", 2, 2);
    writer.GeneratePage();
    const QList<QByteArray> lines = Lines(writer.StatisticBuffer);
    // GeneratePage starts from an empty buffer. The new page has 123 lines plus a spacer, a
    // heading and a cache line.
    EXPECT_EQ(lines.size(), 126) << "only the second page is kept";
    EXPECT_EQ(lines.first(), PageLines::OuterTableLine("center"));
    EXPECT_EQ(lines.last(), PageLines::PageEnd);
}

TEST(Document, ViewAndFileWrappers)
{
    const QByteArray body = "<p>a</p>\r\n<p>b</p>\r\n";
    const QByteArray head = "<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN'\r\n"
                            "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>\r\n"
                            "<html xmlns='http://www.w3.org/1999/xhtml' xml:lang='en' lang='en'>\r\n"
                            "<head>\r\n"
                            "<meta http-equiv='content-type' content='text/html; charset=UTF-8' />\r\n"
                            "<meta http-equiv='content-language' content='en' />\r\n"
                            "<meta name='generator' content='Vembrook 1.0.0 by Brellwick' />\r\n"
                            "<title>Statistics</title>\r\n";
    // The view form keeps the CR LF head and joins the closing head and opening body tags on one
    // line.
    EXPECT_EQ(HTMLDocument::ForView(body), head + "</head><body>" + body + "</body></html>");

    QByteArray fileHead = head;
    fileHead.replace("\r\n", "\n");
    // The file form uses LF in its own markup and puts each tag on its own line, but leaves the
    // body's CR LF as given.
    EXPECT_EQ(HTMLDocument::ForFile(body), fileHead + "</head>\n<body>\n" + body + "</body>\n</html>\n");
}

TEST(Document, SaveReplacesOnlyOnSuccess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("matrix.html"));
    ASSERT_TRUE(HTMLDocument::Save(path, "<p>x</p>\r\n"));
    // A saved file holds the file form of the page.
    EXPECT_EQ(TestSupport::ReadAll(path), HTMLDocument::ForFile("<p>x</p>\r\n"));

    QString error;
    EXPECT_FALSE(HTMLDocument::Save(dir.filePath(QStringLiteral("missing/matrix.html")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed save returns false with a message, and the earlier file still reads back unchanged.
    EXPECT_EQ(TestSupport::ReadAll(path), HTMLDocument::ForFile("<p>x</p>\r\n"));
}

// The one call the window, the exporter and the golden page make: the same
// page a writer with freshly loaded phrases makes, timed from the start given.
TEST_F(Page, CreateStatisticPageIsTheWritersPage)
{
    Add("GC1", "One", 3, 4);
    Add("GC2", "Two", 10, 2);
    PageWriter writer = Writer();
    writer.GenerationStart = -2400000;
    ASSERT_TRUE(writer.GeneratePage());

    const StatisticPage page
        = CreateStatisticPage(list, -2400000, PageStyle::FromPreferences(), [this] { return now; });
    EXPECT_TRUE(page.Generated);
    EXPECT_EQ(page.StatisticBuffer, writer.StatisticBuffer);
    EXPECT_TRUE(page.StatisticBuffer.contains("Matrix generated in 2.4 seconds"));
    // A successful page carries no failure message.
    EXPECT_EQ(page.Failure.Message, QString());
}
