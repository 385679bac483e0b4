#include "core/gpx/matrixcore.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "support/testsupport.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kRed = "<td style='background: #CC0000;' width='60' align='center'>&nbsp;</td>";

QByteArray Green(const char* anchor, int n)
{
    return "<td style='background: #00CC00; color: #000000;' width='60' align='center'><a href='#" + QByteArray(anchor)
        + "'>" + QByteArray::number(n) + "</a></td>";
}

QByteArray CacheLine(const QByteArray& code, const QByteArray& name)
{
    return "<tr><td style='background: #CCCCCC; font-weight: bold;' align='center' ><a href='"
           "http://www.geocaching.com/seek/cache_details.aspx?wp="
        + code + "' target='_blank'>" + code + "</a></td><td colspan='11' align='left'>" + name + "</td></tr>";
}

QByteArray ListHeading(const char* anchor, const char* d, const char* t)
{
    return "<tr><td style='background: #CCCCCC; font-weight: bold;' align='left' colspan='11'><a name='"
        + QByteArray(anchor) + "'><h2 align='left'>Difficulty: " + d + " - Terrain: " + t + "</h2></a></td></tr>";
}

// Lines of a buffer whose every line must end in CR LF.
QList<QByteArray> Lines(const QByteArray& buffer)
{
    EXPECT_TRUE(buffer.isEmpty() || buffer.endsWith("\r\n"));
    QList<QByteArray> lines = buffer.split('\n');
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
        core.Init_Languages();
        core.Clock = [this] { return now; };
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void Add(const char* code, const char* name, int d, int t)
    {
        // Build the list as the scanner does, through a tiny GPX text.
        QByteArray text = "<wpt lat=\"1\" lon=\"2\">\r\n<name>" + QByteArray(code) + "</name>\r\n<groundspeak:name>"
            + name + "</groundspeak:name>\r\n<groundspeak:difficulty>" + QByteArray::number(d / 2.0)
            + "</groundspeak:difficulty>\r\n<groundspeak:terrain>" + QByteArray::number(t / 2.0)
            + "</groundspeak:terrain>\r\n</wpt>\r\n";
        core.GPX_SetMemory(text);
        core.GPX_ScanContent();
    }

    QList<QByteArray> Section()
    {
        core.StatisticBuffer.clear();
        core.DiffTerrMatrix();
        return Lines(core.StatisticBuffer);
    }

    MatrixCore core;
    double now = 0;
};

} // namespace

TEST_F(Page, EmptyListGivesTheFixedSectionWithRedCellsOnly)
{
    const QList<QByteArray> lines = Section();
    ASSERT_EQ(lines.size(), 117);
    EXPECT_EQ(lines[0],
        "<div style='width:750px; background: #666666; font-weight: bold; line-height: 20px; "
        "font-size: 13px; color: #FFFFFF; border: 1px solid #000000;   text-align: center;'>");
    EXPECT_EQ(lines[1],
        "<span style='font-family: Tahoma, Arial, sans-serif; font-size: 14px; font-weight: bold;'>"
        "Difficulty / terrain matrix</span>");
    EXPECT_EQ(lines[2], "</div>");
    EXPECT_EQ(lines[3], "<table width='750' style='text-align: left;'>");
    EXPECT_EQ(lines[4],
        "<tr><td style='background: #CCCCCC;'>&nbsp;</td><td style='background: #CCCCCC; "
        "font-weight: bold;' colspan='9' align='center'>Terrain</td><td style='background: "
        "#CCCCCC;'>&nbsp;</td></tr>");
    EXPECT_EQ(lines[5],
        "<tr><td style='background: #CCCCCC; font-weight: bold;' rowspan='10' width='90' "
        "align='center'>Difficulty</td>");
    EXPECT_EQ(lines[6], "<td style='background: #CCCCCC;' width='60'>&nbsp;</td>");
    const char* labels[] = { "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5" };
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(lines[7 + j],
            "<td style='background: #CCCCCC; font-weight: bold;' width='60' align='center'>" + QByteArray(labels[j])
                + "</td>");
    }
    EXPECT_EQ(lines[16], "</tr>");
    for (int i = 0; i < 9; ++i) {
        const int row = 17 + i * 11;
        EXPECT_EQ(lines[row],
            "<tr><td style='background: #CCCCCC; font-weight: bold;' width='60' align='center'>" + QByteArray(labels[i])
                + "</td>");
        for (int j = 0; j < 9; ++j)
            EXPECT_EQ(lines[row + 1 + j], kRed);
        EXPECT_EQ(lines[row + 10], "</tr>");
    }
    EXPECT_EQ(lines[116], "</table><br /><br />");
}

TEST_F(Page, OccurringCombinationsAreGreenAndListedInMatrixOrder)
{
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
    EXPECT_EQ(lines[18], Green("2-2", 1)) << "first cell of the first row";
    EXPECT_EQ(lines[17 + 3 * 11 + 1 + 1], Green("5-3", 3)) << "row 2.5, column 1.5";
    EXPECT_EQ(lines[17 + 8 * 11 + 9], Green("10-10", 1)) << "last cell of the last row";
    EXPECT_EQ(lines[17 + 8 * 11 + 8], kRed);

    const QList<QByteArray> lists = lines.mid(116, 11);
    const QList<QByteArray> expected = {
        "<tr><td colspan='12'>&nbsp;<br /></td></tr>",
        ListHeading("2-2", "1", "1"),
        CacheLine("GC1", "One one"),
        "<tr><td colspan='12'>&nbsp;<br /></td></tr>",
        ListHeading("5-3", "2.5", "1.5"),
        CacheLine("GCC", "C"),
        CacheLine("GCA", "A"),
        CacheLine("GCB", "B"),
        "<tr><td colspan='12'>&nbsp;<br /></td></tr>",
        ListHeading("10-10", "5", "5"),
        CacheLine("GC5", "Five five"),
    };
    EXPECT_EQ(lists, expected);
    EXPECT_EQ(lines.last(), "</table><br /><br />");

    // Counted again from scratch, not added to.
    EXPECT_EQ(Section(), lines);
}

TEST_F(Page, NamesKeepTheirEntitiesButCannotAddMarkup)
{
    Add("GC1'x", "Hammer &amp; Sichel <i>3 &lt; 4</i> x", 2, 2);
    const QList<QByteArray> lines = Section();
    EXPECT_EQ(lines[118],
        "<tr><td style='background: #CCCCCC; font-weight: bold;' align='center' ><a href='"
        "http://www.geocaching.com/seek/cache_details.aspx?wp=GC1%27x' target='_blank'>GC1'x</a></td>"
        "<td colspan='11' align='left'>Hammer &amp; Sichel &lt;i&gt;3 &lt; 4&lt;/i&gt; x</td></tr>");
}

TEST_F(Page, HeaderCarriesPreferencesAndTheFilesDate)
{
    const auto header = [this] {
        core.StatisticBuffer.clear();
        core.Statistic_AddHeader();
        return Lines(core.StatisticBuffer);
    };
    const QByteArray dateLine = "<span style='font-size: 11px; font-weight: bold;'>Date of gpx file used: ";

    core.GPXDate = QStringLiteral("2010-07-14");
    QList<QByteArray> lines = header();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "<table width='100%' border='0'><tr><td align='center'>");
    EXPECT_EQ(lines[1],
        "<div align='center' style='width:750px;  background: #e0ffe0; font-family: Tahoma, Arial, "
        "sans-serif; font-size: 13px; color: #000000; margin: 1px;'>");
    EXPECT_EQ(lines[2], dateLine + "Wednesday, July 14, 2010</span>");
    EXPECT_EQ(lines[3], "<br /><br />");

    Settings_Set_String(0, QStringLiteral("Align"), QStringLiteral("left"));
    Settings_Set_String(0, QStringLiteral("ColorText"), QStringLiteral("123abc"));
    Settings_Set_String(0, QStringLiteral("ColorBackground"), QStringLiteral("ffffff"));
    core.GPXDate.clear();
    lines = header();
    EXPECT_EQ(lines[0], "<table width='100%' border='0'><tr><td align='left'>");
    EXPECT_EQ(lines[1],
        "<div align='center' style='width:750px;  background: #ffffff; font-family: Tahoma, Arial, "
        "sans-serif; font-size: 13px; color: #123abc; margin: 1px;'>");
    EXPECT_EQ(lines[2], dateLine + "unknown date</span>");

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    core.GPXDate = QStringLiteral("2011-03-05");
    lines = header();
    EXPECT_TRUE(lines[2].contains("M&auml;rz")) << lines[2].constData();
    EXPECT_FALSE(lines[2].contains("\xC3\xA4"));

    core.GPXDate = QStringLiteral("<b>2011-1");
    lines = header();
    EXPECT_EQ(lines[2], dateLine + "&lt;b&gt;2011-1 (?)</span>");
}

// A preference file is plain text that anybody may have edited; its values
// go into attributes of every page and must stay inside them.
TEST_F(Page, PreferenceValuesCannotLeaveTheirAttributes)
{
    const auto header = [this] {
        core.StatisticBuffer.clear();
        core.Statistic_AddHeader();
        return core.StatisticBuffer;
    };
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        { "center", "center" },
        { "e0ffe0", "e0ffe0" },
        { "left' onmouseover='alert(1)", "left&#39; onmouseover=&#39;alert(1)" },
        { "x'><script>alert(1)</script>", "x&#39;&gt;&lt;script&gt;alert(1)&lt;/script&gt;" },
        { "000000\"><iframe src=x>", "000000&quot;&gt;&lt;iframe src=x&gt;" },
        { "a&b", "a&amp;b" },
        { "ff\r\n<script>x</script>\r\n", "ff&lt;script&gt;x&lt;/script&gt;" },
        { "l\re\nf\r\nt", "left" },
    };
    const qsizetype quotes = header().count('\'');
    const char* keys[] = { PrefKey::Align, PrefKey::ColorBackground, PrefKey::ColorText };
    for (const auto& c : cases) {
        for (const char* key : keys) {
            Settings_Reset();
            Section_Init();
            Settings_Set_String(0, QString::fromLatin1(key), QString::fromUtf8(c.value));
            const QByteArray page = header();
            SCOPED_TRACE(std::string(key) + " = " + QByteArray(c.value).toPercentEncoding().toStdString());
            EXPECT_TRUE(page.contains(c.written));
            EXPECT_EQ(page.count('\n'), 4) << "no value adds a line";
            EXPECT_FALSE(page.contains("<script") || page.contains("<iframe"));
            EXPECT_EQ(page.count('\''), quotes) << "no value adds or ends a quote";
        }
    }
}

// The same through a preference file, where CR and LF are written as
// "$$13$$" and "$$10$$" and come back as they were.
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
    ASSERT_EQ(Settings_Get_String(0, QStringLiteral("Align")),
        QStringLiteral("center'>\r\n<script>alert(1)</script><td align='"));

    now = 1000;
    ASSERT_TRUE(core.GeneratePage());
    const QList<QByteArray> lines = Lines(core.StatisticBuffer);
    ASSERT_EQ(lines.size(), 123);
    EXPECT_EQ(lines[0],
        "<table width='100%' border='0'><tr><td align='center&#39;&gt;&lt;script&gt;alert(1)&lt;/"
        "script&gt;&lt;td align=&#39;'>");
    EXPECT_EQ(lines[1],
        "<div align='center' style='width:750px;  background: #fff;&#39;&gt;&lt;iframe src=&#39;x&#39;"
        "&gt;&lt;/iframe&gt;&lt;p style=&#39;; font-family: Tahoma, Arial, sans-serif; font-size: "
        "13px; color: #000000&quot;x; margin: 1px;'>");
    EXPECT_FALSE(core.StatisticBuffer.contains("<script") || core.StatisticBuffer.contains("<iframe"));
}

// Waypoints that are listed nowhere set no room aside in the page; the lists
// that are written get their room at once.
TEST_F(Page, RoomSetAsideIsWhatThePageHolds)
{
    QByteArray text = "<wpt lat=\"1\" lon=\"2\">\r\n<name>GC1</name>\r\n</wpt>\r\n";
    for (int i = 0; i < 200000; ++i)
        text += "<wpt ></wpt>\r\n";
    core.GPX_SetMemory(text);
    core.GPX_ScanContent();
    ASSERT_EQ(core.CountCaches, 200001u);
    ASSERT_TRUE(core.GeneratePage());
    EXPECT_EQ(Lines(core.StatisticBuffer).size(), 123);
    EXPECT_LT(core.StatisticBuffer.capacity(), 64 * 1024);

    // Listed caches whose code and name are lengthened by escaping.
    core.StartNewList();
    for (int i = 0; i < 3000; ++i) {
        const QByteArray code = "GC'" + QByteArray::number(i) + "<>";
        const QByteArray name = QByteArray(i % 97, 'n') + "<b>" + QByteArray::number(i);
        Add(code.constData(), name.constData(), 2 + i % 9, 2 + (i / 9) % 9);
    }
    ASSERT_TRUE(core.GeneratePage());
    EXPECT_EQ(core.StatisticBuffer.count("<td colspan='11' align='left'>"), 3000);
    EXPECT_GE(core.StatisticBuffer.capacity(), core.StatisticBuffer.size());
    EXPECT_LT(core.StatisticBuffer.capacity() - core.StatisticBuffer.size(), 32 * 1024)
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
        core.GenerationStart = 1000;
        now = 1000 + c.micros;
        core.StatisticBuffer.clear();
        core.Statistic_AddFooter();
        const QList<QByteArray> lines = Lines(core.StatisticBuffer);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0],
            "<span style='font-size: 11px;'>Matrix generated in " + QByteArray(c.text)
                + " seconds with <b>Lorvanik V1.0.0</b> by <a href='http://www.brellwick.com/'>"
                  "Brellwick</a></span>");
        EXPECT_EQ(lines[1], "</div></td></tr></table>");
        EXPECT_EQ(core.GenerationFinish, now);
    }
}

TEST_F(Page, WholePageOfAnEmptyListAndRegeneration)
{
    core.GeneratePage();
    EXPECT_EQ(Lines(core.StatisticBuffer).size(), 123);
    Add("GC1", "One", 2, 2);
    core.GeneratePage();
    const QList<QByteArray> lines = Lines(core.StatisticBuffer);
    EXPECT_EQ(lines.size(), 126) << "only the second page is kept";
    EXPECT_EQ(lines.first(), "<table width='100%' border='0'><tr><td align='center'>");
    EXPECT_EQ(lines.last(), "</div></td></tr></table>");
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
    EXPECT_EQ(HTMLDocument::ForView(body), head + "</head><body>" + body + "</body></html>");

    QByteArray fileHead = head;
    fileHead.replace("\r\n", "\n");
    EXPECT_EQ(HTMLDocument::ForFile(body), fileHead + "</head>\n<body>\n" + body + "</body>\n</html>\n");
}

TEST(Document, SaveReplacesOnlyOnSuccess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("matrix.html"));
    ASSERT_TRUE(HTMLDocument::Save(path, "<p>x</p>\r\n"));
    EXPECT_EQ(TestSupport::ReadAll(path), HTMLDocument::ForFile("<p>x</p>\r\n"));

    QString error;
    EXPECT_FALSE(HTMLDocument::Save(dir.filePath(QStringLiteral("missing/matrix.html")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TestSupport::ReadAll(path), HTMLDocument::ForFile("<p>x</p>\r\n"));
}
