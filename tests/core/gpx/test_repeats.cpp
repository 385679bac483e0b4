#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"
#include "core/gpx/import.h"
#include "core/gpx/scanner.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/pagewriter.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

// A cache is held once however often the files list it: a repeated code
// renews the cache in its first place, from the newer file.

namespace {

using TestSupport::PqCache;
using TestSupport::PqFile;

QByteArray Dated(const QList<PqCache>& caches, const QByteArray& time, const QByteArray& author = "Groundspeak")
{
    PqFile file;
    file.author = author;
    file.time = time;
    return TestSupport::PocketQuery(caches, file);
}

GpxScan Scan(CacheList& list, const QByteArray& text)
{
    return TestSupport::ScanText(list, text);
}

QStringList L(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list;
}

// The list as "CODE name D/T lat" lines, in list order.
QStringList Held(const CacheList& list)
{
    QStringList held;
    for (quint32 k = 0; k < list.CountCaches; ++k) {
        held << QStringLiteral("%1 %2 %3/%4 %5")
                    .arg(QString::fromUtf8(list.ArrayFoundCode[k]), QString::fromUtf8(list.ArrayFoundName[k]))
                    .arg(int(list.ArrayFoundDifficulty[k]))
                    .arg(int(list.ArrayFoundTerrain[k]))
                    .arg(list.ArrayFoundLatitude[k]);
    }
    return held;
}

// The grid as it must be for the list: recounted from scratch.
CacheList::Grid Recounted(CacheList& list)
{
    const CacheList::Grid kept = list.ArrayDiffTerrCount;
    list.CountGrid();
    const CacheList::Grid recounted = list.ArrayDiffTerrCount;
    list.ArrayDiffTerrCount = kept;
    return recounted;
}

} // namespace

// Two files sharing a cache, in both orders of their dates: the newer
// record gives name, position and ratings; the first keeps its place and code.
TEST(Repeats, NewerFileGivesTheValuesFirstRecordKeepsThePlace)
{
    const QList<PqCache> first = { { "GCAAA", "Old", "1", "1", 1 }, { "GCBBB", "B", "2", "2", 2 } };
    // The same cache in other letter case, and a cache of its own.
    const QList<PqCache> second = { { "gcaaa", "New", "5", "5", 9 }, { "GCCCC", "C", "3", "3", 3 } };
    const QStringList renewed = L({ "GCAAA New 10/10 9", "GCBBB B 4/4 2", "GCCCC C 6/6 3" });
    const QStringList kept = L({ "GCAAA Old 2/2 1", "GCBBB B 4/4 2", "GCCCC C 6/6 3" });

    const struct {
        const char* what;
        QByteArray firstTime;
        QByteArray secondTime;
        QStringList held;
    } cases[] = {
        { "second file newer", "2020-01-01T00:00:00Z", "2021-06-01T00:00:00Z", renewed },
        { "second file older: its record is dropped", "2021-06-01T00:00:00Z", "2020-01-01T00:00:00Z", kept },
        { "older by a day", "2020-01-02T00:00:00Z", "2020-01-01T23:59:59Z", kept },
        { "same day: the later read", "2020-01-01T00:00:00Z", "2020-01-01T00:00:00Z", renewed },
        { "first file undated", "", "2020-01-01T00:00:00Z", renewed },
        { "second file undated", "2021-06-01T00:00:00Z", "", renewed },
        { "a date that is none", "2021-06-01T00:00:00Z", "2021-13-45T00:00:00Z", renewed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CacheList list;
        Scan(list, Dated(first, c.firstTime));
        Scan(list, Dated(second, c.secondTime));
        EXPECT_EQ(Held(list), c.held);
        EXPECT_EQ(list.Repeated, 1u);
        EXPECT_EQ(list.ArrayDiffTerrCount, Recounted(list));
        EXPECT_EQ(list.CombinationsPresent(), 3);
    }
}

// A third file meets the values the second gave: its date is compared with
// the file the cache came from last.
TEST(Repeats, ComparedWithTheFileTheValuesCameFrom)
{
    CacheList list;
    Scan(list, Dated({ { "GC1", "One", "1", "1" } }, "2010-01-01T00:00:00Z"));
    Scan(list, Dated({ { "GC1", "Two", "2", "2" } }, "2020-01-01T00:00:00Z"));
    Scan(list, Dated({ { "GC1", "Three", "3", "3" } }, "2015-01-01T00:00:00Z"));
    EXPECT_EQ(Held(list), L({ "GC1 Two 4/4 52.5" }));
    Scan(list, Dated({ { "GC1", "Four", "4", "4" } }, "2020-01-01T00:00:00Z"));
    EXPECT_EQ(Held(list), L({ "GC1 Four 8/8 52.5" }));
    EXPECT_EQ(list.Repeated, 3u);
}

// The same file twice: every cell and list as after one import, page byte
// for byte.
TEST(Repeats, TheSameFileTwiceIsThePageOfOnce)
{
    const QString real = TestSupport::RealFixture(QStringLiteral("6004539_HomeZone-excerpt.gpx"));
    QByteArray text;
    if (real.isEmpty()) {
        text = Dated({ { "GC1", "A &amp; B", "1.5", "2" }, { "GC2", "B", "1.5", "2" }, { "GC3", "C", "5", "1" } },
            "2011-09-03T00:00:00Z");
    } else {
        text = TestSupport::ReadAll(real);
    }
    const auto page = [](const CacheList& list) {
        PhraseTable phrases;
        phrases.Init_Languages();
        PageWriter writer(list, phrases, PageStyle(), [] { return 0.0; });
        EXPECT_TRUE(writer.GeneratePage());
        return writer.StatisticBuffer;
    };

    CacheList once;
    Scan(once, text);
    CacheList twice;
    Scan(twice, text);
    Scan(twice, text);
    ASSERT_GT(once.CountCaches, 0u);
    EXPECT_EQ(twice.CountCaches, once.CountCaches);
    EXPECT_EQ(twice.Repeated, once.CountCaches);
    EXPECT_EQ(once.Repeated, 0u);
    EXPECT_EQ(twice.ArrayDiffTerrCount, once.ArrayDiffTerrCount);
    EXPECT_EQ(page(twice), page(once));
}

// A code met twice in one file is held once too, with the later record.
TEST(Repeats, RepeatWithinOneFile)
{
    CacheList list;
    Scan(list, Dated({ { "GC1", "A", "1", "1" }, { "GC2", "B", "2", "2" }, { "Gc1", "A2", "3", "3" } }, "2020-01-01"));
    EXPECT_EQ(Held(list), L({ "GC1 A2 6/6 52.5", "GC2 B 4/4 52.5" }));
    EXPECT_EQ(list.Repeated, 1u);
}

// Waypoints without a code of their own are never merged: an empty code,
// and one inherited from the waypoint before (a waypoint without <name>).
TEST(Repeats, WaypointsWithoutACodeAreNeverMerged)
{
    const QByteArray waypoints = TestSupport::Waypoint({ "", "E1", "1", "1" })
        + TestSupport::Waypoint({ "", "E2", "2", "2" }) + TestSupport::Waypoint({ "GC1", "A", "3", "3" })
        + "  <wpt lat=\"1\" lon=\"2\">\r\n    <groundspeak:name>Child</groundspeak:name>\r\n  </wpt>\r\n";
    CacheList list;
    Scan(list, TestSupport::PocketQueryAround(waypoints));
    Scan(list, TestSupport::PocketQueryAround(TestSupport::Waypoint({ "", "E3", "4", "4" })));
    EXPECT_EQ(Held(list), L({ " E1 2/2 52.5", " E2 4/4 52.5", "GC1 A 6/6 52.5", "GC1 Child 6/6 1", " E3 8/8 52.5" }));
    EXPECT_EQ(list.Repeated, 0u);
}

// A waypoint that inherits its name inherits the one of the waypoint before
// it, also when that one renewed an earlier cache rather than adding one.
TEST(Repeats, InheritedNameAfterARenewal)
{
    CacheList list;
    Scan(list, Dated({ { "GC1", "A", "1", "1" }, { "GC2", "B", "1", "1" } }, "2020-01-01"));
    const QByteArray waypoints = TestSupport::Waypoint({ "GC1", "Renamed", "2", "2" })
        + "  <wpt lat=\"1\" lon=\"2\">\r\n    <name>GC3</name>\r\n  </wpt>\r\n";
    Scan(list, TestSupport::PocketQueryAround(waypoints, { "Groundspeak", "2022-01-01T00:00:00Z", "\r\n" }));
    EXPECT_EQ(Held(list), L({ "GC1 Renamed 4/4 52.5", "GC2 B 2/2 52.5", "GC3 Renamed 4/4 1" }));
}

// "Import new gpx file..." starts a list that knows nothing of the last:
// no code, no count of repeats, no date.
TEST(Repeats, NewListForgetsCodesRepeatsAndDate)
{
    CacheList list;
    Scan(list, Dated({ { "GC1", "A", "1", "1" } }, "2009-09-09T00:00:00Z"));
    Scan(list, Dated({ { "GC1", "A", "1", "1" } }, "2009-09-09T00:00:00Z"));
    ASSERT_EQ(list.Repeated, 1u);
    list.StartNewList();
    EXPECT_EQ(list.Repeated, 0u);
    EXPECT_TRUE(list.GPXDate.isEmpty());
    Scan(list, Dated({ { "GC1", "B", "2", "2" } }, "2019-01-01T00:00:00Z"));
    EXPECT_EQ(Held(list), L({ "GC1 B 4/4 52.5" }));
    EXPECT_EQ(list.Repeated, 0u);
    EXPECT_EQ(list.GPXDate, QStringLiteral("2019-01-01"));
}

// Going back to a mark undoes renewals as well as new caches, and the codes
// of the forgotten caches are new again; many codes, so that the table of
// codes grows and its slots collide.
TEST(Repeats, RollbackUndoesRenewalsAndForgetsNewCodes)
{
    constexpr int Before = 3000;
    constexpr int After = 3000;
    const auto code = [](int i) { return "GC" + QByteArray::number(i, 36).toUpper(); };
    CacheList list;
    for (int i = 0; i < Before; ++i)
        list.AppendRecord(code(i), true, "old", true, i, 0, 2, 2, CacheList::DayOf("2020-01-01"));
    const QStringList before = Held(list);
    const CacheList::Grid grid = list.ArrayDiffTerrCount;

    const CacheList::Mark mark = list.MarkList();
    for (int i = 0; i < Before; i += 3) // renew every third, twice
        list.AppendRecord(code(i), true, "new", true, -1, 0, 4, 4, CacheList::DayOf("2021-01-01"));
    for (int i = 0; i < Before; i += 3)
        list.AppendRecord(code(i), true, "newer", true, -2, 0, 6, 6, CacheList::DayOf("2022-01-01"));
    for (int i = Before; i < Before + After; ++i)
        list.AppendRecord(code(i), true, "added", true, i, 0, 8, 8);
    ASSERT_EQ(list.CountCaches, quint32(Before + After));
    ASSERT_EQ(list.Repeated, quint64(2 * Before / 3));

    list.RollbackList(mark);
    EXPECT_EQ(Held(list), before);
    EXPECT_EQ(list.ArrayDiffTerrCount, grid);
    EXPECT_EQ(list.Repeated, 0u);

    // Every code held is found again, with its file's date back (a file
    // older than the renewals but newer than the first); every forgotten
    // one is new.
    for (int i = 0; i < Before; ++i) {
        EXPECT_EQ(list.AppendRecord(code(i).toLower(), true, "later", true, 0, 0, 2, 2, CacheList::DayOf("2020-06-01")),
            CacheList::Added::Renewed)
            << i;
    }
    for (int i = Before; i < Before + After; ++i)
        EXPECT_EQ(list.AppendRecord(code(i), true, "again", true, 0, 0, 2, 2), CacheList::Added::New) << i;
    EXPECT_EQ(list.CountCaches, quint32(Before + After));
    EXPECT_EQ(list.ArrayDiffTerrCount, Recounted(list));
}

TEST(Repeats, DayOfReadsCalendarDatesOnly)
{
    EXPECT_EQ(CacheList::DayOf("2011-09-03T07:31:28Z"), CacheList::DayOf("2011-09-03"));
    EXPECT_EQ(CacheList::DayOf("2011-09-04") - CacheList::DayOf("2011-09-03"), 1);
    EXPECT_LT(CacheList::DayOf("2010-12-31"), CacheList::DayOf("2011-01-01"));
    for (const char* none : { "", "2011-09-0", "2011/09/03", "2011-02-30", "2011-13-01", "x011-09-03", "2011-0a-03" })
        EXPECT_EQ(CacheList::DayOf(none), CacheList::NoDay) << none;
}

namespace {

class RepeatImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings_Reset();
        Section_Init();
    }
    ImportOutcome ImportFile(const QString& path) { return GpxImporter().GPX_ImportFile(path, text, list); }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        TestSupport::WriteAll(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    GpxText text;
    CacheList list;
};

} // namespace

// A refused file's waypoints stay in the list and meet the later ones as
// any others do: a single cache's download, then the pocket query with it.
TEST_F(RepeatImport, RefusedFilesWaypointsMeetLaterOnes)
{
    const QString single = Write(QStringLiteral("GC1.gpx"),
        Dated({ { "GC1", "Single", "1", "1" }, { "WP1", "Single", "1", "1" } }, "2020-01-01T00:00:00Z",
            "Account \"me\" From Geocaching.com"));
    const QString pq = Write(QStringLiteral("pq.gpx"),
        Dated({ { "GC2", "Two", "2", "2" }, { "GC1", "From the query", "3", "3" } }, "2021-01-01T00:00:00Z"));
    const ImportOutcome refused = ImportFile(single);
    ASSERT_EQ(refused.Result, ImportResult::Rejected);
    EXPECT_EQ(refused.Problem, ImportProblem::SingleCache);
    ASSERT_EQ(ImportFile(pq).Result, ImportResult::Accepted);
    EXPECT_EQ(Held(list), L({ "GC1 From the query 6/6 52.5", "WP1 Single 2/2 52.5", "GC2 Two 4/4 52.5" }));
    EXPECT_EQ(list.Repeated, 1u);
    EXPECT_EQ(list.GPXDate, QStringLiteral("2020-01-01")) << "the list's first file";
}

// The causes of refused real downloads, and what the window tells of them.
TEST_F(RepeatImport, CausesOfRealDownloadsAndWhatToDo)
{
    const QString myFinds = TestSupport::RealFixture(QStringLiteral("13746815-myfinds.zip"));
    if (myFinds.isEmpty())
        LORVANIK_SHARED_MISSING("a real pocket query");
    const QString fixtures = QFileInfo(myFinds).absolutePath();
    const QString twice = dir.filePath(QStringLiteral("13746815 (1).zip"));
    ASSERT_TRUE(QFile::copy(myFinds, twice));
    const QString homeZone = dir.filePath(QStringLiteral("GS_PQ.zip"));
    ASSERT_TRUE(QFile::copy(fixtures + QStringLiteral("/6004539_HomeZone.zip"), homeZone));
    const QString noGpx = dir.filePath(QStringLiteral("photos.zip"));
    ASSERT_TRUE(TestSupport::WriteZip(noGpx, { { "photo.jpg", "jpeg", false, 1 } }));
    const QString inFolder = dir.filePath(QStringLiteral("nested.zip"));
    ASSERT_TRUE(TestSupport::WriteZip(inFolder, { { "pq/nested.gpx", "x", false, 1 } }));
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    const QString notes = dir.filePath(QStringLiteral("notes.gpx"));
    TestSupport::WriteAll(notes, "<html><body>gpx</body></html>\r\n<p>a <gpxfile> is not a gpx</p>\r\n");

    const struct {
        const char* what;
        QString path;
        ImportResult result;
        ImportProblem problem;
        std::vector<const char*> told; // parts of what the window says
    } cases[] = {
        { "saved twice by a browser", twice, ImportResult::NotRead, ImportProblem::NoMember,
            { "\u201C13746815 (1).zip\u201D should hold \u201C13746815 (1).gpx\u201D",
                "It holds \u201C13746815.gpx\u201D.", "Rename the archive after it, \u201C13746815.zip\u201D" } },
        { "two members, one of them the waypoints", homeZone, ImportResult::NotRead, ImportProblem::NoMember,
            { "It holds \u201C6004539_HomeZone-wpts.gpx\u201D, \u201C6004539_HomeZone.gpx\u201D.",
                "Rename the archive after it, \u201C6004539_HomeZone.zip\u201D" } },
        { "no .gpx in the archive", noGpx, ImportResult::NotRead, ImportProblem::NoMember,
            { "It holds no .gpx file at all" } },
        { "the query in a folder of the archive", inFolder, ImportResult::NotRead, ImportProblem::NoMember,
            { "It holds \u201Cpq/nested.gpx\u201D.", "Unpack the archive" } },
        { "additional waypoints", fixtures + QStringLiteral("/6004539_HomeZone-wpts.gpx"), ImportResult::Rejected,
            ImportProblem::AdditionalWaypoints, { "additional waypoints", "\u201C6004539_HomeZone.gpx\u201D" } },
        { "single cache", fixtures + QStringLiteral("/GC37FF6.gpx"), ImportResult::Rejected, ImportProblem::SingleCache,
            { "single cache", "not a pocket query" } },
        { "single cache, 2005", fixtures + QStringLiteral("/GC7FA4.gpx"), ImportResult::Rejected,
            ImportProblem::SingleCache, { "single cache" } },
        { "lines in LF alone", fixtures + QStringLiteral("/3627915.gpx"), ImportResult::Rejected,
            ImportProblem::LfAlone, { "LF alone", "as you downloaded it" } },
        { "written by another program", fixtures + QStringLiteral("/GC5N23T.crlf.gpx"), ImportResult::Rejected,
            ImportProblem::NotPocketQuery, { "not written by geocaching.com as a pocket query" } },
        { "no GPX at all", notes, ImportResult::Rejected, ImportProblem::NotGpx, { "This is no GPX file." } },
        { "folder", dir.filePath(QStringLiteral("folder")), ImportResult::NotRead, ImportProblem::Folder,
            { "\u201C"
              "folder\u201D is a folder" } },
        { "missing", dir.filePath(QStringLiteral("gone.gpx")), ImportResult::NotRead, ImportProblem::System,
            { "The file cannot be read: No such file or directory." } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportOutcome outcome = ImportFile(c.path);
        EXPECT_EQ(outcome.Result, c.result);
        EXPECT_EQ(outcome.Problem, c.problem);
        const QString told = outcome.WhatToDo;
        EXPECT_EQ(told.isEmpty(), c.told.empty()) << told.toStdString();
        for (const char* part : c.told)
            EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << told.toStdString() << "\nlacks: " << part;
    }
}

// Member names come from the archive's directory alone: a member that
// cannot be inflated is still named.
TEST_F(RepeatImport, MemberNamesFromTheDirectoryOnly)
{
    const QStringList members = GpxFile::ArchiveMembers(TestSupport::TestData(QStringLiteral("zip-bad-deflate.zip")));
    EXPECT_FALSE(members.isEmpty());
    EXPECT_TRUE(GpxFile::ArchiveMembers(Write(QStringLiteral("text.zip"), "not a zip")).isEmpty());
    EXPECT_TRUE(GpxFile::ArchiveMembers(dir.path()).isEmpty());
}
