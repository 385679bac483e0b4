/*
 * Exercises the line-based GPX scanner that fills a CacheList, along with the difficulty/terrain
 * grid and the page built from that list. Texts are assembled as CR LF lines by small helpers and
 * scanned through TestSupport::ScanText. They are then checked through the list's parallel arrays
 * (code, name, doubled ratings, position) and through the scan's file type and accept flag. The
 * scanner cuts values out of tag lines rather than parsing XML: values carry over between
 * waypoints, a waypoint is recorded only at its end tag, and an LF-only file is one piece that
 * yields nothing. Later tests compare the results against real and generated pocket queries.
 */
#include "core/base/textutil.h"
#include "core/gpx/cachelist.h"
#include "core/gpx/scanner.h"
#include "core/report/pagestyle.h"
#include "core/report/pagewriter.h"
#include "support/testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A GPX text with CR LF line ends from its lines.
QByteArray Gpx(std::initializer_list<const char*> lines)
{
    // Each line gets CR LF, the line end the scanner splits on, so texts built here are never the
    // LF-only case that is refused below.
    QByteArray text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// One waypoint at 52.5/13.25 with its code in <name> and its own cache name and ratings as given.
// Its <time> line is there to show that a waypoint's time never becomes the list's date.
QByteArray Waypoint(const char* code, const char* name, const char* d, const char* t)
{
    return Gpx({ "  <wpt lat=\"52.5\" lon=\"13.25\">", "    <time>2001-01-01T00:00:00</time>",
        (QByteArray("    <name>") + code + "</name>").constData(), "    <groundspeak:cache id=\"1\">",
        (QByteArray("      <groundspeak:name>") + name + "</groundspeak:name>").constData(),
        (QByteArray("      <groundspeak:difficulty>") + d + "</groundspeak:difficulty>").constData(),
        (QByteArray("      <groundspeak:terrain>") + t + "</groundspeak:terrain>").constData(),
        "    </groundspeak:cache>", "  </wpt>" });
}

// The author line is a parameter because it alone decides the file type and whether the scan
// accepts the file.
QByteArray Header(const char* author = "<author>Groundspeak</author>")
{
    return Gpx({ "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<gpx version=\"1.0\">", "  <name>Pocket Query</name>",
        author, "  <time>2010-05-12T09:51:26.0</time>" });
}

GpxScan Scan(CacheList& list, const QByteArray& text)
{
    return TestSupport::ScanText(list, text);
}

} // namespace

TEST(Scanner, RecordsWaypointsWithDoubledRatings)
{
    CacheList list;
    const GpxScan scan
        = Scan(list, Header() + Waypoint("GC1", "First", "1.5", "2") + Waypoint("GC2", "Second", "5", "5") + "</gpx>");

    ASSERT_EQ(list.CountCaches, 2u);
    EXPECT_EQ(list.ArrayFoundCode[0], "GC1");
    EXPECT_EQ(list.ArrayFoundName[0], "First");
    // Ratings are stored doubled so that half stars stay integers: 1.5 becomes 3, 2 becomes 4 and
    // 5 becomes 10.
    EXPECT_EQ(list.ArrayFoundDifficulty[0], 3);
    EXPECT_EQ(list.ArrayFoundTerrain[0], 4);
    EXPECT_DOUBLE_EQ(list.ArrayFoundLatitude[0], 52.5);
    EXPECT_DOUBLE_EQ(list.ArrayFoundLongitude[0], 13.25);
    EXPECT_EQ(list.ArrayFoundDifficulty[1], 10);
    EXPECT_EQ(list.ArrayFoundTerrain[1], 10);
    // The header's <name> is not a cache code, the waypoints' <time> not the date.
    EXPECT_EQ(list.GPXDate, QStringLiteral("2010-05-12"));
    EXPECT_EQ(scan.GPX_FileType, QStringLiteral("GROUNDSPEAK"));
    EXPECT_TRUE(scan.GPX_ImportOK);
}

TEST(Scanner, RecognisesTheProducerByItsAuthorLine)
{
    // Matching ignores letter case and surrounding blanks but wants the whole author text, so an
    // author with extra words after the expected name gives an empty type and a refused file.
    const struct {
        const char* author;
        const char* fileType;
    } cases[] = {
        { "<author>Groundspeak</author>", "GROUNDSPEAK" },
        { "  <AUTHOR>groundSPEAK</Author>  ", "GROUNDSPEAK" },
        { "<author>Groundspeak Inc.</author>", "" },
        { "<author>BuildGPX 1.2</author>", "BUILDGPX" },
        { "<author>buildgpx</author>", "BUILDGPX" },
        { "<author>Account \"x\" From Geocaching.com</author>", "" },
        { "<desc>no author</desc>", "" },
    };
    for (const auto& c : cases) {
        CacheList list;
        const GpxScan scan = Scan(list, Header(c.author) + Waypoint("GC1", "A", "1", "1"));
        EXPECT_EQ(scan.GPX_FileType, QString::fromUtf8(c.fileType)) << c.author;
        // *c.fileType != 0 holds just for rows with a non-empty type: only a recognised producer
        // makes the scan accept the file.
        EXPECT_EQ(scan.GPX_ImportOK, *c.fileType != 0) << c.author;
        // A rejected file's waypoints are appended all the same.
        EXPECT_EQ(list.CountCaches, 1u) << c.author;
    }

    CacheList list;
    // This author line comes after a <wpt> has opened, so the file has no producer in its header
    // and is refused.
    const GpxScan scan
        = Scan(list, Header("<desc/>") + "<wpt lat=\"1\" lon=\"2\">\r\n<author>Groundspeak</author>\r\n</wpt>\r\n");
    EXPECT_FALSE(scan.GPX_ImportOK) << "an author line inside a waypoint does not count";
}

TEST(Scanner, CacheNameIsTheCachesOwnNotATravelBugs)
{
    CacheList list;
    // Only the cache's own <groundspeak:name> lines count, and the last of them wins, replacing
    // 'Old name'. Names inside a travel bug block are skipped, and entities such as &amp; are kept
    // as written. GC2's block is never closed but ends with its </wpt>, so GC3's own name is read
    // again.
    Scan(list,
        Header()
            + Gpx({ "<wpt lat=\"1\" lon=\"2\">", "<name>GC1</name>", "<groundspeak:name>Old name</groundspeak:name>",
                "<groundspeak:name>Cache &amp; Co</groundspeak:name>", "<groundspeak:travelbugs>",
                "<groundspeak:travelbug id=\"1\" ref=\"TB1\">", "<groundspeak:name>Bug one</groundspeak:name>",
                "</groundspeak:travelbug>", "<groundspeak:travelbug>", "<groundspeak:name>Bug two</groundspeak:name>",
                "</groundspeak:travelbug>", "</groundspeak:travelbugs>", "</wpt>",
                // A travel bug block left open ends with its waypoint.
                "<wpt lat=\"1\" lon=\"2\">", "<name>GC2</name>", "<groundspeak:travelbugs />",
                "<groundspeak:travelbug ref=\"TB2\">", "<groundspeak:name>Bug three</groundspeak:name>", "</wpt>",
                "<wpt lat=\"1\" lon=\"2\">", "<name>GC3</name>", "<groundspeak:name>Third</groundspeak:name>",
                "</wpt>" }));
    ASSERT_EQ(list.CountCaches, 3u);
    EXPECT_EQ(list.ArrayFoundName[0], "Cache &amp; Co");
    EXPECT_EQ(list.ArrayFoundName[1], "Cache &amp; Co") << "no name of its own: the one before carries over";
    EXPECT_EQ(list.ArrayFoundName[2], "Third");
}

TEST(Scanner, WorkingValuesCarryOverBetweenWaypoints)
{
    CacheList list;
    // Trace: GC1 has no name or difficulty, so it gets an empty name and 0. The second waypoint
    // has no <name>, so it keeps the code GC1, and difficulty 2 becomes 4. The third <wpt> is
    // never closed, so the fourth's <wpt> line is skipped while its <name> GC4 overwrites GC3; the
    // position stays 5/6 and the name N carries over from the second waypoint. The last waypoint
    // never ends and is dropped, leaving 3.
    Scan(list,
        Header()
            + Gpx({ "<wpt lat=\"1\" lon=\"2\">", "<name>GC1</name>", "</wpt>", "<wpt lat=\"3\" lon=\"4\">",
                "<groundspeak:difficulty>2</groundspeak:difficulty>", "<groundspeak:name>N</groundspeak:name>",
                "</wpt>",
                // No end tag: the next waypoint's fields overwrite this one's.
                "<wpt lat=\"5\" lon=\"6\">", "<name>GC3</name>", "<wpt lat=\"7\" lon=\"8\">", "<name>GC4</name>",
                "</wpt>",
                // Still open at the end: not recorded.
                "<wpt lat=\"9\" lon=\"9\">", "<name>GC5</name>" }));
    ASSERT_EQ(list.CountCaches, 3u);
    EXPECT_EQ(list.ArrayFoundCode[0], "GC1");
    EXPECT_EQ(list.ArrayFoundName[0], "");
    EXPECT_EQ(list.ArrayFoundDifficulty[0], 0);
    EXPECT_EQ(list.ArrayFoundCode[1], "GC1");
    EXPECT_EQ(list.ArrayFoundDifficulty[1], 4);
    EXPECT_EQ(list.ArrayFoundCode[2], "GC4");
    EXPECT_EQ(list.ArrayFoundName[2], "N");
    EXPECT_DOUBLE_EQ(list.ArrayFoundLatitude[2], 5.0) << "the second <wpt> of an open waypoint is ignored";
}

TEST(Scanner, ReadsRatingsAndPositions)
{
    // The fraction of the doubled value is dropped: 2.25 gives 4.5, which becomes 4; 5.49 gives
    // 10.98, which becomes 10; and -0.25 gives -0.5, which becomes 0. A doubled value outside
    // 0..10, such as 5.5 giving 11 or -0.5 giving -1, becomes RatingOutOfRange. Text that cannot
    // be read as a number gives 0, and so does one beyond the range of a double, such as 1e999. A
    // leading number is read from '3 stars', giving 6.
    constexpr int out = Text::RatingOutOfRange;
    const struct {
        const char* text;
        int doubled;
    } ratings[] = {
        { "1", 2 },
        { "1.5", 3 },
        { "5", 10 },
        { "2.25", 4 },
        { "abc", 0 },
        { "", 0 },
        { "3 stars", 6 },
        { "0", 0 },
        { "0.5", 1 },
        { "5.5", out },
        { "5.49", 10 },
        { "-0.25", 0 },
        { "-0.5", out },
        { "-1", out },
        { "7", out },
        { "129", out },
        { "128", out },
        { "255.5", out },
        { "1e300", out },
        { "1e308", out },
        { "-1e308", out },
        { "1e999", 0 },
        { "-1e999", 0 },
    };
    for (const auto& r : ratings) {
        CacheList list;
        const QByteArray d = QByteArray("<groundspeak:difficulty>") + r.text + "</groundspeak:difficulty>";
        const QByteArray t = QByteArray("<groundspeak:terrain>") + r.text + "</groundspeak:terrain>";
        Scan(list, Gpx({ "<wpt lat=\"1\" lon=\"2\">", d.constData(), t.constData(), "</wpt>" }));
        ASSERT_EQ(list.CountCaches, 1u);
        EXPECT_EQ(list.ArrayFoundDifficulty[0], r.doubled) << r.text;
        EXPECT_EQ(list.ArrayFoundTerrain[0], r.doubled) << r.text;
    }

    // Latitude and longitude come from the <wpt> attributes, whatever their letter case; an
    // unreadable, cut-off or missing attribute leaves 0.
    const struct {
        const char* wpt;
        double lat;
        double lon;
    } positions[] = {
        { "<wpt lat=\"-33.8688\" lon=\"151.2093\">", -33.8688, 151.2093 },
        { "<wpt lat=\"47\" lon=\"-8.5\">", 47, -8.5 },
        { "<WPT LAT=\"1.5\" LON=\"2.5\">", 1.5, 2.5 },
        { "<wpt lat=\"x\" lon=\"y\">", 0, 0 },
        { "<wpt lat=\"12", 0, 0 },
        { "<wpt >", 0, 0 },
    };
    for (const auto& p : positions) {
        CacheList list;
        Scan(list, Gpx({ p.wpt, "</wpt>" }));
        ASSERT_EQ(list.CountCaches, 1u) << p.wpt;
        EXPECT_DOUBLE_EQ(list.ArrayFoundLatitude[0], p.lat) << p.wpt;
        EXPECT_DOUBLE_EQ(list.ArrayFoundLongitude[0], p.lon) << p.wpt;
    }
}

TEST(Scanner, ElementsCutByTagLengthsWhateverTheirContent)
{
    CacheList list;
    // Values are cut out by the lengths of the opening and closing tags, so entities and
    // multi-byte UTF-8 pass through byte for byte. Only the second waypoint's name spans two
    // lines.
    Scan(list,
        Gpx({ "<wpt lat=\"1\" lon=\"2\">", "<name>GC&lt;1&gt;</name>",
            "<groundspeak:name>Gr\xC3\xBC\xC3\x9F"
            "e aus K\xC3\xB6ln \xE1\xBC\x92</groundspeak:name>",
            "</wpt>", "<wpt lat=\"1\" lon=\"2\">", "<name>GC</name>",
            // Content over several lines: the cut of a short piece is empty.
            "<groundspeak:name>Long", "</wpt>" }));
    ASSERT_EQ(list.CountCaches, 2u);
    EXPECT_EQ(list.ArrayFoundCode[0], "GC&lt;1&gt;");
    EXPECT_EQ(list.ArrayFoundName[0],
        "Gr\xC3\xBC\xC3\x9F"
        "e aus K\xC3\xB6ln \xE1\xBC\x92");
    EXPECT_EQ(list.ArrayFoundName[1], "");
}

TEST(Scanner, ScansAppendAndANewListStartsAfresh)
{
    CacheList list;
    Scan(list, Header() + Waypoint("GC1", "A", "1", "1") + Waypoint("GC2", "B", "1", "1"));
    // A second file's header time does not replace the date the list already has.
    Scan(list,
        Gpx({ "<author>Groundspeak</author>", "<time>2020-01-01T00:00:00</time>" }) + Waypoint("GC3", "C", "2", "2"));
    EXPECT_EQ(list.CountCaches, 3u);
    EXPECT_EQ(list.GPXDate, QStringLiteral("2010-05-12")) << "the first file's date stays";

    list.StartNewList();
    Scan(list, Gpx({ "<author>Groundspeak</author>" }) + Waypoint("GC9", "Z", "3", "3"));
    ASSERT_EQ(list.CountCaches, 1u);
    EXPECT_EQ(list.ArrayFoundCode.size(), 1u) << "appending at 0 drops the old list";
    EXPECT_EQ(list.ArrayFoundCode[0], "GC9");
    EXPECT_TRUE(list.GPXDate.isEmpty()) << "a new list forgets the date; its first file has none";

    // A file with an author line and no waypoints is accepted and adds nothing.
    const GpxScan empty = Scan(list, Header());
    EXPECT_TRUE(empty.GPX_ImportOK);
    EXPECT_EQ(list.CountCaches, 1u);
}

TEST(Scanner, LfOnlyFileIsOnePieceAndRejected)
{
    // With every CR LF turned into LF, no line end is left to split on, so the whole text is one
    // piece: nothing is recorded and the file is refused.
    QByteArray text = Header() + Waypoint("GC1", "A", "1", "1");
    text.replace("\r\n", "\n");
    CacheList list;
    const GpxScan scan = Scan(list, text);
    EXPECT_EQ(list.CountCaches, 0u);
    EXPECT_FALSE(scan.GPX_ImportOK);
}

TEST(Grid, CountsEveryCacheOnceAndSkipsRatingsBeyondFive)
{
    CacheList list;
    QByteArray text = Header();
    int number = 0;
    // Each pair is split at '/'. Doubled, 1/1 lands in cell [2][2] twice, 1.5/5 in [3][10], 5/5 in
    // [10][10], 0/0 in [0][0], and abc/1 in [0][2], since unreadable is 0. Difficulty 7 and
    // terrain 6 double to 14 and 12, past 10, so those two caches have no cell and 6 of 8 are
    // counted. The [0][…] cells are not among the 3 combinations present.
    for (const char* dt : { "1/1", "1/1", "1.5/5", "5/5", "7/1", "1/6", "0/0", "abc/1" }) {
        const QList<QByteArray> p = QByteArray(dt).split('/');
        text += Waypoint(("GC" + QByteArray::number(++number)).constData(), "N", p[0].constData(), p[1].constData());
    }
    Scan(list, text);
    ASSERT_EQ(list.CountCaches, 8u);
    list.CountGrid();
    EXPECT_EQ(list.ArrayDiffTerrCount[2][2], 2u);
    EXPECT_EQ(list.ArrayDiffTerrCount[3][10], 1u);
    EXPECT_EQ(list.ArrayDiffTerrCount[10][10], 1u);
    EXPECT_EQ(list.ArrayDiffTerrCount[0][0], 1u);
    EXPECT_EQ(list.ArrayDiffTerrCount[0][2], 1u);
    quint32 total = 0;
    for (const auto& row : list.ArrayDiffTerrCount)
        for (quint32 n : row)
            total += n;
    EXPECT_EQ(total, 6u) << "7 and 6 have no cell";
    EXPECT_EQ(list.CombinationsPresent(), 3);

    list.CountGrid();
    EXPECT_EQ(list.ArrayDiffTerrCount[2][2], 2u) << "a recount starts from zero";
}

// A rating far out of range must not wrap round into a cell: 129 doubled is
// 258, whose low byte would be the 2 of rating 1.
TEST(Grid, RatingsOutOfRangeAreCountedAndListedNowhere)
{
    const struct {
        const char* code;
        const char* d;
        const char* t;
    } waypoints[] = {
        { "GCIN1", "1", "1" },
        { "GCIN5", "5", "5" },
        { "GCZERO", "0", "1" },
        { "GCHALF", "0.5", "1" },
        { "GCD129", "129", "1" },
        { "GCT129", "1", "129" },
        { "GCNEG", "-1", "1" },
        { "GCT255", "1", "255.5" },
        { "GCHUGE", "1e300", "1" },
        { "GCD5H", "5.5", "5" },
        { "GCT5H", "5", "5.5" },
        { "GCD128", "128.5", "1" },
    };
    QByteArray text = Header();
    for (const auto& w : waypoints)
        text += Waypoint(w.code, w.code, w.d, w.t);
    CacheList list;
    Scan(list, text);
    ASSERT_EQ(list.CountCaches, quint32(std::size(waypoints)));
    // The grid is counted as the list grows: the page writer reads it as it is.
    PhraseTable phrases;
    phrases.Init_Languages();
    PageWriter writer(list, phrases, PageStyle());
    writer.DiffTerrMatrix();

    // Of 12 waypoints only four land in cells: 1/1, 5/5, and the two with difficulty 0 and 0.5, in
    // [0][2] and [1][2]. Any rating that doubles past 10 or below 0 keeps its cache out of the
    // grid; 128.5, for example, gives 257 and 5.5 gives 11.
    CacheList::Grid expected {};
    expected[2][2] = 1;
    expected[10][10] = 1;
    expected[0][2] = 1;
    expected[1][2] = 1;
    EXPECT_EQ(list.ArrayDiffTerrCount, expected);
    EXPECT_EQ(list.CombinationsPresent(), 2);
    // Only the two caches rated within 1..5 stars appear as links on the page; the zero and
    // half-star ones are counted in the grid but are not listed.
    for (const auto& w : waypoints) {
        const bool listed = QByteArrayView(w.code) == "GCIN1" || QByteArrayView(w.code) == "GCIN5";
        EXPECT_EQ(writer.StatisticBuffer.contains(QByteArray(">") + w.code + "</a>"), listed) << w.code;
    }
}

TEST(Grid, CountsBeyondSixteenBits)
{
    CacheList list;
    QByteArray text = Gpx({ "<author>Groundspeak</author>" });
    // 70000 is more than 16 bits can hold, and every cache is rated 2/3, which doubles to cell
    // [4][6], so the one cell must count them all.
    for (int i = 0; i < 70000; ++i) {
        text += Gpx({ "<wpt lat=\"1\" lon=\"2\">", ("<name>GC" + QByteArray::number(i) + "</name>").constData(),
            "<groundspeak:difficulty>2</groundspeak:difficulty>", "<groundspeak:terrain>3</groundspeak:terrain>",
            "</wpt>" });
    }
    Scan(list, text);
    EXPECT_EQ(list.CountCaches, 70000u);
    EXPECT_EQ(list.ArrayDiffTerrCount[4][6], 70000u);
    PhraseTable phrases;
    phrases.Init_Languages();
    PageWriter writer(list, phrases, PageStyle());
    writer.DiffTerrMatrix();
    EXPECT_TRUE(writer.StatisticBuffer.contains("<a href='#4-6'>70000</a>"));
    // One such row per cache: the page lists every one of the 70000.
    EXPECT_EQ(writer.StatisticBuffer.count("<td colspan='11' align='left'>"), 70000);
}

// The real pocket queries: every accepted file gives the counts and codes
// that a full XML reading of it gives.
TEST(RealFiles, ScanGivesTheKnownCountsAndGrids)
{
    // Each real file comes with its expected cache count, accept flag and date. A null gridHeading
    // skips the grid comparison and a null date skips the date check. The LF-only 3627915.gpx
    // finds nothing while its CR LF copy finds 40, and refused files still add their waypoints to
    // the list.
    const struct {
        const char* file;
        const char* gridHeading;
        quint32 caches;
        bool accepted;
        const char* date;
    } cases[] = {
        { "3627915.crlf.gpx", "3627915.gpx", 40, true, "2010-07-14" },
        { "13746815-excerpt.gpx", "13746815-excerpt.gpx", 8, true, "2015-07-23" },
        { "6004539_HomeZone-excerpt.gpx", "6004539_HomeZone-excerpt.gpx", 5, true, "2011-09-03" },
        { "3627915.gpx", nullptr, 0, false, "" },
        { "GC2T9RW.gpx", nullptr, 0, false, "" },
        { "GC5N23T.gpx", nullptr, 0, false, "" },
        { "GC5N23T.crlf.gpx", nullptr, 1, false, nullptr },
        { "GC2T9RW.crlf.gpx", nullptr, 2, false, "2011-07-05" },
        { "GC37FF6.gpx", nullptr, 14, false, nullptr },
        { "GC7FA4.gpx", nullptr, 1, false, "2005-07-16" },
        { "GCGCA8.gpx", nullptr, 1, false, nullptr },
        { "6004539_HomeZone-wpts.gpx", nullptr, 183, false, nullptr },
    };
    for (const auto& c : cases) {
        const QString path = TestSupport::RealFixture(QString::fromLatin1(c.file));
        if (path.isEmpty())
            LORVANIK_SHARED_MISSING("a real pocket query");
        CacheList list;
        const GpxScan scan = Scan(list, TestSupport::ReadAll(path));
        EXPECT_EQ(list.CountCaches, c.caches) << c.file;
        EXPECT_EQ(scan.GPX_ImportOK, c.accepted) << c.file;
        if (c.date) {
            EXPECT_EQ(list.GPXDate, QString::fromLatin1(c.date)) << c.file;
        }
        if (c.gridHeading) {
            TestSupport::GridCounts expected;
            ASSERT_TRUE(TestSupport::ExpectedGrid(QString::fromLatin1(c.gridHeading), expected)) << c.file;
            list.CountGrid();
            // Only cells 2..10 are compared, the doubled ratings of one to five stars.
            for (int d = 2; d <= 10; ++d)
                for (int t = 2; t <= 10; ++t)
                    EXPECT_EQ(list.ArrayDiffTerrCount[d][t], expected[d][t]) << c.file << " cell " << d << "/" << t;
        }
    }
}

TEST(RealFiles, CodesAndNamesOfTheExcerpts)
{
    const QString path = TestSupport::RealFixture(QStringLiteral("6004539_HomeZone-excerpt.gpx"));
    if (path.isEmpty())
        LORVANIK_SHARED_MISSING("a real pocket query");
    CacheList list;
    Scan(list, TestSupport::ReadAll(path));
    // Ratings are in their doubled form (9 is 4.5 stars), and names keep their entities and UTF-8
    // bytes exactly as they stand in the file.
    const struct {
        const char* code;
        const char* name;
        int d;
        int t;
    } expected[] = {
        { "GC2YTQJ", "Stadtloofer", 9, 4 },
        { "GC1YTEK", "Lost Place \"Heide Theater\"", 3, 5 },
        { "GC1X6TA",
            "COVO LOCO # 2708 - Ick steh uf de Br\xC3\xBC"
            "ck",
            2, 2 },
        { "GC219E8", "woody woodpecker (reloaded)", 6, 8 },
        { "GCY1NG", "Hammer &amp; Sichel", 4, 3 },
    };
    ASSERT_EQ(list.CountCaches, 5u);
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(list.ArrayFoundCode[i], expected[i].code);
        EXPECT_EQ(list.ArrayFoundName[i], expected[i].name);
        EXPECT_EQ(list.ArrayFoundDifficulty[i], expected[i].d) << expected[i].code;
        EXPECT_EQ(list.ArrayFoundTerrain[i], expected[i].t) << expected[i].code;
    }

    const QString myFinds = TestSupport::RealFixture(QStringLiteral("13746815-excerpt.gpx"));
    if (myFinds.isEmpty())
        LORVANIK_SHARED_MISSING("a real pocket query");
    CacheList finds;
    Scan(finds, TestSupport::ReadAll(myFinds));
    ASSERT_EQ(finds.CountCaches, 8u);
    // The list keeps the waypoints in the order the file gives them.
    const QList<QByteArray> codes = { "GCCA6", "GC1210", "GC2009", "GC3720", "GC407D", "GCKKTY", "GCQ6VW", "GC5GPPK" };
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(finds.ArrayFoundCode[size_t(i)], codes[i]);
    EXPECT_EQ(finds.ArrayFoundName[5], " Five Quay's In A Row ") << "blanks inside the element stay";
}

// Generated pocket queries: every cache of the generator's list, in order,
// with the name it was written with (travel bugs' names never taken).
TEST(GeneratedFiles, ScanMatchesTheGeneratorsList)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("pq.gpx"));
    QList<TestSupport::ManifestEntry> manifest;
    if (!TestSupport::PqgenAvailable())
        LORVANIK_SHARED_MISSING("the pocket-query generator");
    // The generator writes a pocket query and fills the manifest with what it wrote. The scan must
    // reproduce that manifest entry by entry and in order.
    ASSERT_TRUE(TestSupport::GeneratePq(out, QStringLiteral("caches=400, seed=7, logs=3"), &manifest));
    CacheList list;
    const GpxScan scan = Scan(list, TestSupport::ReadAll(out));
    EXPECT_TRUE(scan.GPX_ImportOK);
    ASSERT_EQ(list.CountCaches, quint32(manifest.size()));
    for (qsizetype i = 0; i < manifest.size(); ++i) {
        EXPECT_EQ(list.ArrayFoundCode[size_t(i)], manifest[i].code);
        EXPECT_EQ(list.ArrayFoundName[size_t(i)], manifest[i].name) << manifest[i].code.constData();
        EXPECT_EQ(list.ArrayFoundDifficulty[size_t(i)], manifest[i].difficulty);
        EXPECT_EQ(list.ArrayFoundTerrain[size_t(i)], manifest[i].terrain);
    }
}
