/*
 * Tests the copy of chosen caches out of pocket-query files into one GPX text, reporting the codes
 * it cannot find. Each test writes generated pocket queries into its own temporary directory,
 * calls WaypointCopy::Copy with groups of file paths and a list of codes, and checks the Outcome
 * three ways: byte for byte against the expected header and wpt elements, by importing the result
 * back into a CacheList, and by having GPSBabel read it.
 */
#include "core/gpx/cachelist.h"
#include "core/gpx/import.h"
#include "core/gpx/waypointcopy.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::PqCache;
using TestSupport::PqFile;

namespace {

// Builds a Traditional Cache at the given latitude and longitude 13.4 with two logs, so every
// copied element carries nested log content.
PqCache Cache(const char* code, const char* name, double lat)
{
    PqCache c { code, name, "2", "3", lat, 13.4 };
    c.type = "Traditional Cache";
    c.logs = { { "2020-01-01T10:00:00Z", "Found it", "1" }, { "2020-01-02T10:00:00Z", "Didn't find it", "2" } };
    return c;
}

// Fixture whose QTemporaryDir gives each test a fresh directory that is removed with the fixture;
// Write stores a generated pocket query there under the given name and returns its path.
class Copying : public ::testing::Test {
protected:
    QString Write(const char* name, const QList<PqCache>& caches, const PqFile& file = {})
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        TestSupport::WriteAll(path, TestSupport::PocketQuery(caches, file));
        return path;
    }
    QTemporaryDir dir;
};

// The wpt element as the test support renders it for one cache, used to build the expected output.
QByteArray Element(const PqCache& c, const QByteArray& lineEnd = "\r\n")
{
    return TestSupport::Waypoint(c, lineEnd);
}

} // namespace

// Header and elements as the files hold them, in the order asked, and the
// result reads back as a pocket query of exactly those caches.
TEST_F(Copying, HeaderAndElementsByteForByte)
{
    const PqCache a = Cache("GCA", "Alpha &amp; Co", 52.5);
    const PqCache b = Cache("GCB", "Beta", 52.6);
    const PqCache c = Cache("GCC", "Gamma", 52.7);
    PqFile lf;
    lf.lineEnd = "\n";
    lf.time = "2019-01-01T00:00:00Z";
    const QString first = Write("first.gpx", { a, b });
    const QString second = Write("second.gpx", { c }, lf);

    // The request mixes case ("gcc"), repeats GCA and names an unknown GCX: the expected text
    // holds GCC then GCA once, so request order is kept, codes match without regard to case,
    // duplicates collapse and only GCX is missing.
    const WaypointCopy::Outcome out = WaypointCopy::Copy({ { { first }, { second } } }, { "gcc", "GCA", "GCA", "GCX" });
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(out.missing, QStringList { QStringLiteral("GCX") });
    // The header comes from a pocket query built like second.gpx, the file of the first cache in
    // the output, and each element keeps its own file's line ending.
    const QByteArray source = TestSupport::PocketQuery({ c }, lf);
    const QByteArray header = source.left(source.indexOf("  <wpt"));
    EXPECT_EQ(out.text, header + Element(c, "\n") + Element(a) + "</gpx>\n");

    QTemporaryDir back;
    const QString path = back.filePath(QStringLiteral("fillers.gpx"));
    // Turns every line ending into CR LF for the import; replacing CR LF by LF first keeps
    // existing CR LF from becoming CR CR LF.
    TestSupport::WriteAll(path, QByteArray(out.text).replace("\r\n", "\n").replace("\n", "\r\n"));
    CacheList list;
    ASSERT_EQ(GpxImporter().Import(path, list).Result, ImportResult::Accepted);
    ASSERT_EQ(list.CountCaches, 2u);
    EXPECT_EQ(list.ArrayFoundCode[0], "GCC");
    EXPECT_EQ(list.ArrayFoundCode[1], "GCA");
}

// A cache in several files is taken as the cache list keeps it: the list's
// files before the fill files, within them the newer file.
TEST_F(Copying, TheRecordTheListKeeps)
{
    // The three files hold the same cache and differ only in its name and the time in their
    // header.
    const QString older
        = Write("older.gpx", { Cache("GCA", "Old name", 52.5) }, { "Groundspeak", "2020-01-01T00:00:00Z" });
    const QString newer
        = Write("newer.gpx", { Cache("GCA", "New name", 52.5) }, { "Groundspeak", "2021-01-01T00:00:00Z" });
    const QString fill
        = Write("fill.gpx", { Cache("GCA", "Fill name", 52.5) }, { "Groundspeak", "2022-01-01T00:00:00Z" });
    // The first group is the list's files and the second the fill files; within a group the later
    // header time wins whatever the order, and a list file beats a fill file even when the fill
    // file is newer.
    const struct {
        std::vector<QStringList> groups;
        const char* name;
    } cases[] = {
        { { { older, newer } }, "New name" },
        { { { newer, older } }, "New name" },
        { { { older }, { fill } }, "Old name" },
        { { {}, { fill, newer } }, "Fill name" },
    };
    for (const auto& c : cases) {
        const WaypointCopy::Outcome out = WaypointCopy::Copy({ c.groups }, { "GCA" });
        ASSERT_TRUE(out.ok);
        EXPECT_TRUE(out.text.contains(QByteArray("<groundspeak:name>") + c.name)) << c.name;
        // Exactly one wpt, although several files hold the cache.
        EXPECT_EQ(out.text.count("<wpt "), 1);
    }
}

TEST_F(Copying, FilesThatAreGoneOrHoldNoneOfTheCaches)
{
    const QString file = Write("a.gpx", { Cache("GCA", "A", 52.5) });
    // One absent file makes the whole copy fail, and the error names it.
    const WaypointCopy::Outcome gone
        = WaypointCopy::Copy({ { { file, dir.filePath(QStringLiteral("gone.gpx")) } } }, { "GCA" });
    EXPECT_FALSE(gone.ok);
    EXPECT_TRUE(gone.error.contains(QStringLiteral("gone.gpx"))) << gone.error.toStdString();
    // A file that exists but holds none of the codes also fails, listing the code as missing.
    const WaypointCopy::Outcome none = WaypointCopy::Copy({ { { file } } }, { "GCZ" });
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.missing, QStringList { QStringLiteral("GCZ") });
}

// GPSBabel, an independent reader, reads every waypoint with its position,
// here from a real pocket query's header and elements.
TEST_F(Copying, GpsBabelReadsEveryWaypoint)
{
    const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
    // Without gpsbabel the test fails on CI and is skipped elsewhere.
    if (gpsbabel.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "gpsbabel is not installed";
        GTEST_SKIP() << "gpsbabel is not installed";
    }
    const QString file = TestSupport::RealFixture(QStringLiteral("6004539_HomeZone-excerpt.gpx"));
    if (file.isEmpty())
        LORVANIK_SHARED_MISSING("the real pocket queries");
    const QByteArray source = TestSupport::ReadAll(file);
    const WaypointCopy::Outcome out = WaypointCopy::Copy({ { { file } } }, { "GC219E8", "GC1X6TA" });
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    const QString copied = dir.filePath(QStringLiteral("copied.gpx"));
    TestSupport::WriteAll(copied, out.text);
    QProcess babel;
    babel.start(gpsbabel,
        { QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), copied, QStringLiteral("-o"),
            QStringLiteral("unicsv"), QStringLiteral("-F"), QStringLiteral("-") });
    ASSERT_TRUE(babel.waitForFinished(60000));
    ASSERT_EQ(babel.exitCode(), 0) << babel.readAllStandardError().constData();
    const QList<QByteArray> lines = babel.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << lines.join('|').constData(); // the column names, then two waypoints
    const char* codes[] = { "GC219E8", "GC1X6TA" };
    for (int i = 0; i < 2; ++i) {
        // The position the source gives the waypoint, as GPSBabel writes it.
        const qsizetype name = source.indexOf(QByteArray("<name>") + codes[i] + "</name>");
        ASSERT_GE(name, 0);
        // Splitting the wpt start tag at quotes puts lat at index 1 and lon at index 3; six
        // decimals match GPSBabel's CSV.
        const qsizetype wpt = source.lastIndexOf("<wpt lat=\"", name);
        const QList<QByteArray> parts = source.mid(wpt, name - wpt).split('"');
        const QByteArray lat = QByteArray::number(parts[1].toDouble(), 'f', 6);
        const QByteArray lon = QByteArray::number(parts[3].toDouble(), 'f', 6);
        const QByteArray& line = lines[i + 1];
        EXPECT_TRUE(line.contains(codes[i]) && line.contains(lat) && line.contains(lon))
            << line.constData() << " " << lat.constData() << " " << lon.constData();
    }
}
