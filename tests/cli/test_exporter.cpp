/*
 * Runs the real lorvanik-cli in a child process on pocket queries written into a temporary folder
 * per test, and checks its exit status, the summary line on standard error and the HTML page on
 * standard output or in the -o file. The Cli fixture's folder is also the child's HOME and
 * XDG_CONFIG_HOME parent, so preferences come only from files a test puts there. SmallGpx builds
 * one-cache pocket queries whose author field decides how the exporter takes them, and MaskTime
 * blanks the footer's run time so pages compare byte for byte. Most tests loop over a table of
 * cases, some running each case both with -o and to standard output.
 */
#include "support/clirun.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using CliRun::Result;

// No child modifier is passed; CliRun::Run pins LC_ALL and LANG to en_US.UTF-8, which fixes the
// English date text checked below, such as "Sunday, March 4, 2012".
Result RunCli(const QStringList& arguments, const QString& home)
{
    return CliRun::Run(arguments, home);
}

// The footer's generation time differs from run to run.
QByteArray MaskTime(QByteArray page)
{
    // Static, so the pattern is built once per process; "[0-9.]+" takes readings such as "0.03" or
    // "12".
    static const QRegularExpression time(QStringLiteral("Matrix generated in [0-9.]+ seconds"));
    // The replacement works on QString, so the page goes through UTF-8 text and back to bytes
    // before the comparison.
    return QString::fromUtf8(page).replace(time, QStringLiteral("Matrix generated in N seconds")).toUtf8();
}

class Cli : public ::testing::Test {
protected:
    // An ASSERT failing in SetUp ends the test before its body runs, so no test writes into a
    // folder that was never made.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    QString Path(const QString& name) const { return home.filePath(name); }
    Result Run(const QStringList& arguments) { return RunCli(arguments, home.path()); }

    // Removed with everything in it when the fixture is destroyed, so each test starts with an
    // empty home.
    QTemporaryDir home;
};

// The header's third field is the line ending; CR LF is what the exporter accepts, as the LF-only
// case in FailuresWriteNothingAndSayWhy shows. `d` and `t` are difficulty and terrain as text, and
// the cache's name is "Name of " plus its code.
QByteArray SmallGpx(const char* author, const char* code, const char* d, const char* t)
{
    return TestSupport::PocketQuery(
        { { code, "Name of " + QByteArray(code), d, t, 1, 2 } }, { author, "2012-03-04T00:00:00", "\r\n" });
}

} // namespace

TEST_F(Cli, WritesTheSavedDocumentOfTheRealExcerpt)
{
    const QString gpx = TestSupport::RealFixture(QStringLiteral("6004539_HomeZone-excerpt.gpx"));
    // An empty path means the real fixture is not at hand here.
    if (gpx.isEmpty())
        LORVANIK_SHARED_MISSING("a real pocket query");
    const Result r = Run({ gpx });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The summary is the whole of standard error, newline included.
    EXPECT_EQ(r.err, "5 caches, 5 of 81 difficulty/terrain combinations\n");
    const QByteArray expected = TestSupport::ReadAll(TestSupport::Reference(QStringLiteral("homezone-excerpt.html")));
    ASSERT_FALSE(expected.isEmpty());
    // Only the output is masked, so the reference file must already hold "Matrix generated in N
    // seconds" in its footer.
    EXPECT_EQ(MaskTime(r.out), expected);

    // Same bytes through -o.
    const Result o = Run({ QStringLiteral("-o"), Path(QStringLiteral("m.html")), gpx });
    // With -o the page goes to the file alone and standard output stays empty.
    ASSERT_EQ(o.exitCode, 0);
    EXPECT_TRUE(o.out.isEmpty());
    EXPECT_EQ(MaskTime(TestSupport::ReadAll(Path(QStringLiteral("m.html")))), expected);
}

TEST_F(Cli, AddsFurtherFilesToTheFirst)
{
    // Files a and b both rate 1/1, file c rates 3/4.5, and b's author differs from a's yet it is
    // still taken as a further file.
    TestSupport::WriteAll(Path(QStringLiteral("a.gpx")), SmallGpx("Groundspeak", "GCA", "1", "1"));
    TestSupport::WriteAll(Path(QStringLiteral("b.gpx")), SmallGpx("BuildGPX x", "GCB", "1", "1"));
    TestSupport::WriteAll(Path(QStringLiteral("c.gpx")), SmallGpx("Groundspeak", "GCC", "3", "4.5"));
    const Result r
        = Run({ Path(QStringLiteral("a.gpx")), Path(QStringLiteral("b.gpx")), Path(QStringLiteral("c.gpx")) });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Three caches fill two cells: the two 1/1 caches share one.
    EXPECT_EQ(r.err, "3 caches, 2 of 81 difficulty/terrain combinations\n");
    // Cell anchors are the ratings doubled: 1/1 gives "#2-2" holding 2 caches, and 3/4.5 gives
    // "#6-9" holding 1.
    EXPECT_TRUE(r.out.contains("<a href='#2-2'>2</a>"));
    EXPECT_TRUE(r.out.contains("<a href='#6-9'>1</a>"));
    // The date comes from the first file's time field, 2012-03-04.
    EXPECT_TRUE(r.out.contains("Sunday, March 4, 2012"));
}

TEST_F(Cli, FailuresWriteNothingAndSayWhy)
{
    TestSupport::WriteAll(Path(QStringLiteral("good.gpx")), SmallGpx("Groundspeak", "GC1", "1", "1"));
    TestSupport::WriteAll(Path(QStringLiteral("other.gpx")), SmallGpx("Someone", "GC2", "1", "1"));
    QByteArray lf = SmallGpx("Groundspeak", "GC3", "1", "1");
    lf.replace("\r\n", "\n");
    TestSupport::WriteAll(Path(QStringLiteral("lf.gpx")), lf);
    // Named like an archive but holding plain text, so opening it fails with status 1 rather than
    // being refused as a wrong query.
    TestSupport::WriteAll(Path(QStringLiteral("not-a.zip")), "this is no archive");
    const QByteArray before = "keep me";
    // Written first so each failing -o run can be checked for leaving an existing output
    // untouched.
    TestSupport::WriteAll(Path(QStringLiteral("out.html")), before);

    const QByteArray cannotOpen = "Error: can't open the gpx file.";
    const QByteArray incorrect = "Incorrect file: Please select a correct query gpx file (may be zipped).";
    const struct {
        QStringList files;
        int exitCode;
        QByteArray message;
        const char* named;
    } cases[] = {
        { { Path(QStringLiteral("missing.gpx")) }, 1, cannotOpen, "missing.gpx" },
        { { Path(QStringLiteral("good.gpx")), Path(QStringLiteral("missing.gpx")) }, 1, cannotOpen, "missing.gpx" },
        { { Path(QStringLiteral("not-a.zip")) }, 1, cannotOpen, "not-a.zip" },
        { { Path(QStringLiteral("good.gpx")), Path(QStringLiteral("other.gpx")) }, 2, incorrect, "other.gpx" },
        { { Path(QStringLiteral("lf.gpx")) }, 2, incorrect, "lf.gpx" },
        { { home.path() }, 1, cannotOpen, "" },
    };
    for (const auto& c : cases) {
        // Each case goes through -o first, then to standard output below.
        const Result r = Run(QStringList { QStringLiteral("-o"), Path(QStringLiteral("out.html")) } + c.files);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.constData();
        // Status 1 means the file could not be opened and status 2 that it is not an accepted
        // pocket query; in both the earlier page stays.
        EXPECT_EQ(TestSupport::ReadAll(Path(QStringLiteral("out.html"))), before) << "the old output stays";

        const Result toStdout = Run(c.files);
        EXPECT_EQ(toStdout.exitCode, c.exitCode);
        EXPECT_TRUE(toStdout.out.isEmpty());
    }
    QDir d(home.path());
    // Five files were written above (good, other, lf, not-a.zip, out.html); a temporary output
    // left by any failed run, hidden ones included, would raise the count.
    EXPECT_EQ(d.entryList(QDir::Files | QDir::Hidden).size(), 5) << "no temporary file left behind";
}

TEST_F(Cli, UsageHelpAndVersion)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char* inOut;
        const char* inErr;
    } cases[] = {
        { {}, 64, "", "no GPX file given" },
        { { QStringLiteral("--bogus"), QStringLiteral("x.gpx") }, 64, "", "unknown option --bogus" },
        { { QStringLiteral("-o") }, 64, "", "-o needs a file name" },
        { { QStringLiteral("-o"), QStringLiteral("a"), QStringLiteral("-o"), QStringLiteral("b"), QStringLiteral("x") },
            64, "", "given twice" },
        { { QStringLiteral("--help") }, 0, "Usage: lorvanik-cli [-o OUT.html] [--prefs FILE] FILE...", "" },
        { { QStringLiteral("--version") }, 0, "1.0.0\n", "" },
    };
    for (const auto& c : cases) {
        const Result r = Run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.contains(c.inOut)) << r.out.constData();
        EXPECT_TRUE(r.err.contains(c.inErr)) << r.err.constData();
        // A usage error says what is wrong and where the help is, not the whole help.
        if (c.exitCode == 64) {
            // Two lines exactly: the error itself and the hint that follows it.
            EXPECT_EQ(r.err.count('\n'), 2) << r.err.constData();
            EXPECT_TRUE(r.err.endsWith("Try \"lorvanik-cli --help\" for the options.\n")) << r.err.constData();
        }
    }
}

TEST_F(Cli, PreferencesGiveAlignmentAndColoursAndAreNeverWritten)
{
    TestSupport::WriteAll(Path(QStringLiteral("a.gpx")), SmallGpx("Groundspeak", "GCA", "1", "1"));
    // "Something: else" is an unknown key; the run below shows it does not make the file invalid.
    const QByteArray prefs = "Version: Lorvanik01\n[PREFERENCES]\nAlign: left\nColorBackground: 101010\n"
                             "ColorText: fefefe\nSomething: else\n";
    TestSupport::WriteAll(Path(QStringLiteral("my.pref")), prefs);

    Result r = Run({ QStringLiteral("--prefs"), Path(QStringLiteral("my.pref")), Path(QStringLiteral("a.gpx")) });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("<td align='left'>"));
    EXPECT_TRUE(r.out.contains("background: #101010;"));
    EXPECT_TRUE(r.out.contains("color: #fefefe;"));
    // Reading preferences leaves their file byte for byte as it was.
    EXPECT_EQ(TestSupport::ReadAll(Path(QStringLiteral("my.pref"))), prefs);

    // The application's own file in the configuration folder is the default.
    QDir().mkpath(Path(QStringLiteral(".config")));
    // RunCli sets XDG_CONFIG_HOME to home/.config, so this is the file read when no --prefs is
    // given.
    TestSupport::WriteAll(Path(QStringLiteral(".config/Lorvanik.pref")), prefs);
    r = Run({ Path(QStringLiteral("a.gpx")) });
    EXPECT_TRUE(r.out.contains("<td align='left'>"));

    // An invalid file is reported and the defaults are used.
    TestSupport::WriteAll(Path(QStringLiteral("bad.pref")), "Version: Lorvanik02\nAlign: left\n");
    r = Run({ QStringLiteral("--prefs"), Path(QStringLiteral("bad.pref")), Path(QStringLiteral("a.gpx")) });
    // An invalid preference file is reported on standard error but does not fail the run, and the
    // page falls back to centred cells.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("Error 01: Preference file exists but is not valid")) << r.err.constData();
    EXPECT_TRUE(r.out.contains("<td align='center'>"));
    EXPECT_EQ(TestSupport::ReadAll(Path(QStringLiteral("bad.pref"))), "Version: Lorvanik02\nAlign: left\n");
    // No replacement file is written next to the default preference file either.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral(".config/Lorvanik.pref.new"))));
}

TEST_F(Cli, ZipArchivesAndGeneratedPocketQueries)
{
    if (!TestSupport::PqgenAvailable())
        LORVANIK_SHARED_MISSING("the pocket-query generator");
    const struct {
        const char* file;
        QStringList options;
        int exitCode;
        const char* summary;
    } cases[] = {
        { "plain.gpx",
            { QStringLiteral("--caches"), QStringLiteral("300"), QStringLiteral("--seed"), QStringLiteral("4") }, 0,
            "300 caches, " },
        { "zipped.zip",
            { QStringLiteral("--caches"), QStringLiteral("300"), QStringLiteral("--seed"), QStringLiteral("4"),
                QStringLiteral("--zip") },
            0, "300 caches, " },
        { "UPPER.ZIP",
            { QStringLiteral("--caches"), QStringLiteral("20"), QStringLiteral("--zip"), QStringLiteral("--member"),
                QStringLiteral("upper.GPX") },
            0, "20 caches, " },
        { "wrong.zip",
            { QStringLiteral("--caches"), QStringLiteral("20"), QStringLiteral("--zip"), QStringLiteral("--member"),
                QStringLiteral("other.gpx") },
            1, nullptr },
        { "lf.gpx", { QStringLiteral("--caches"), QStringLiteral("20"), QStringLiteral("--lf") }, 2, nullptr },
        { "anonymous.gpx", { QStringLiteral("--caches"), QStringLiteral("20"), QStringLiteral("--author"), QString() },
            2, nullptr },
    };
    QByteArray plainPage;
    for (const auto& c : cases) {
        const QString path = Path(QString::fromLatin1(c.file));
        QString error;
        ASSERT_TRUE(TestSupport::RunPqgen(c.options + QStringList { QStringLiteral("--out"), path }, &error))
            << error.toStdString();
        const Result r = Run({ path });
        EXPECT_EQ(r.exitCode, c.exitCode) << c.file << ": " << r.err.constData();
        if (c.summary) {
            EXPECT_TRUE(r.err.startsWith(c.summary)) << r.err.constData();
        }
        // "plain.gpx" comes before "zipped.zip" in the table, so plainPage is set before it is
        // compared against.
        if (QByteArray(c.file) == "plain.gpx")
            plainPage = MaskTime(r.out);
        if (QByteArray(c.file) == "zipped.zip") {
            EXPECT_EQ(MaskTime(r.out), plainPage) << "the archive's page equals the plain file's";
        }
    }

    // An archive under a name without ".zip" is taken as text, and is none.
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("zipped.zip")), Path(QStringLiteral("zipped.zip.gpx"))));
    const Result r = Run({ Path(QStringLiteral("zipped.zip.gpx")) });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Incorrect file: Please select a correct query gpx file (may be zipped)."));
}

// An archive whose member is not what its headers say cannot be read: exit
// status 1, and the cause after the message.
TEST_F(Cli, DamagedArchivesCannotBeRead)
{
    const struct {
        // Each forged archive is broken in the way its name says; only the cause in parentheses
        // tells the size limit apart from other damage.
        const char* forged; // in tests/data, each NAME.zip holding NAME.gpx
        const char* cause;
    } cases[] = {
        { "zip-bad-crc", "the archive is damaged" },
        { "zip-bad-deflate", "the archive is damaged" },
        { "zip-stated-larger", "the archive is damaged" },
        { "zip-stated-smaller", "the archive is damaged" },
        { "zip-huge-stated", "the archive is damaged" },
        { "zip-stored-larger", "the archive is damaged" },
        { "zip-over-max", "it is 2 GiB or larger" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forged);
        const QString archive = TestSupport::TestData(QString::fromLatin1(c.forged) + QStringLiteral(".zip"));
        const Result r = Run({ QStringLiteral("-o"), Path(QStringLiteral("out.html")), archive });
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QByteArray("Error: can't open the gpx file. (") + c.cause + ")"))
            << r.err.constData();
        // No out.html existed before, and a failed read must not make one.
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.html"))));
    }
}

// A cache listed in several files (or twice in one) is counted once; the
// summary line says how many waypoints were listed again, and only then.
TEST_F(Cli, CachesListedAgainAreCountedOnce)
{
    // Writes the query and returns its path so the cases below can use it.
    const auto write = [&](const char* name, const QList<TestSupport::PqCache>& caches, const char* time) {
        TestSupport::WriteAll(
            Path(QString::fromLatin1(name)), TestSupport::PocketQuery(caches, { "Groundspeak", time }));
        return Path(QString::fromLatin1(name));
    };
    const QString older = write("older.gpx", { { "GC1", "One", "1", "1" }, { "GC2", "Two", "2", "2" } }, "2020-01-01");
    // "gc1" is GC1 in lower case at 5/5, in a file a year newer than the one rating it 1/1.
    const QString newer
        = write("newer.gpx", { { "gc1", "One moved", "5", "5" }, { "GC3", "Three", "3", "3" } }, "2021-01-01");
    const QString json = Path(QStringLiteral("grid.json"));
    const struct {
        const char* what;
        QStringList files;
        QByteArray line;
        int repeated;
        QList<QByteArray> cells; // on the page
    } cases[] = {
        { "no repeats", { older }, "2 caches, 2 of 81 difficulty/terrain combinations\n", 0,
            { "<a href='#2-2'>1</a>", "<a href='#4-4'>1</a>" } },
        { "newer file second", { older, newer },
            "3 caches, 3 of 81 difficulty/terrain combinations (1 listed again, counted once)\n", 1,
            { "<a href='#10-10'>1</a>", "<a href='#4-4'>1</a>", "<a href='#6-6'>1</a>" } },
        { "older file second", { newer, older },
            "3 caches, 3 of 81 difficulty/terrain combinations (1 listed again, counted once)\n", 1,
            { "<a href='#10-10'>1</a>", "<a href='#4-4'>1</a>", "<a href='#6-6'>1</a>" } },
        { "the same file three times", { older, older, older },
            "2 caches, 2 of 81 difficulty/terrain combinations (4 listed again, counted once)\n", 4,
            { "<a href='#2-2'>1</a>", "<a href='#4-4'>1</a>" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r
            = Run(QStringList { QStringLiteral("-o"), Path(QStringLiteral("m.html")), QStringLiteral("--json"), json }
                + c.files);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(r.err, c.line);
        const QByteArray page = TestSupport::ReadAll(Path(QStringLiteral("m.html")));
        for (const QByteArray& cell : c.cells)
            EXPECT_TRUE(page.contains(cell)) << cell.constData();
        EXPECT_FALSE(page.contains("<a href='#2-2'>") && page.contains("<a href='#10-10'>"))
            << "GC1 is in one cell only";
        // Upper-casing counts "gc1" and "GC1" alike; the page holds the code twice for the one
        // cache.
        EXPECT_EQ(page.toUpper().count("GC1"), 2) << "listed once: its address and its code";
        const QByteArray report = TestSupport::ReadAll(json);
        EXPECT_TRUE(report.contains("\"repeated\": " + QByteArray::number(c.repeated) + ",")) << report.constData();
        // The JSON cache count equals the summary's first word, e.g. "3" from "3 caches, ...".
        EXPECT_TRUE(report.contains("\"caches\": " + c.line.left(c.line.indexOf(' ')) + ","));
    }
}

// The exporter names the kinds of refused files a geocacher meets.
TEST_F(Cli, NamesTheKindOfARefusedFile)
{
    const struct {
        const char* name;
        QByteArray text;
        const char* cause;
    } cases[] = {
        { "PQ-wpts.gpx", SmallGpx("Various users from Geocaching.com", "AB123", "1", "1"),
            "it holds the additional waypoints of a pocket query, not its caches; choose the file without -wpts" },
        { "GC1.gpx", SmallGpx("Account \"me\" From Geocaching.com", "GC1", "1", "1"),
            "it is the GPX download of a single cache, not a pocket query" },
        { "export.gpx", SmallGpx("GSAK", "GC1", "1", "1"), "it was not written by geocaching.com as a pocket query" },
        { "notes.gpx", "Shopping list\r\nbatteries\r\n", "it is no GPX file" },
    };
    for (const auto& c : cases) {
        const QString path = Path(QString::fromLatin1(c.name));
        TestSupport::WriteAll(path, c.text);
        const Result r = Run({ path });
        EXPECT_EQ(r.exitCode, 2) << c.name;
        // Every refusal has status 2 and the cause in parentheses right after the generic message.
        EXPECT_TRUE(r.err.contains(QByteArray("(may be zipped). (") + c.cause + ")"))
            << c.name << ": " << r.err.constData();
    }
}

// An archive saved under another name than its member gives its one pocket
// query; with none or several it is refused as one without its member.
TEST_F(Cli, ArchivesSavedUnderAnotherName)
{
    const QByteArray query = SmallGpx("Groundspeak", "GC1", "1", "1");
    const QByteArray other = SmallGpx("Groundspeak", "GC2", "2", "2");
    const QByteArray waypoints = SmallGpx("Various users from Geocaching.com", "AB123", "1", "1");
    const struct {
        const char* archive;
        QList<TestSupport::ZipMember> members;
        int exitCode;
    } cases[] = {
        { "123_named.zip", { { "123_other.gpx", other }, { "123_named.gpx", query } }, 0 },
        { "123_saved.zip", { { "123_my query-wpts.gpx", waypoints }, { "123_My Query.GPX", query } }, 0 },
        { "123-only-wpts.zip", { { "123_q-wpts.gpx", waypoints } }, 1 },
        { "123_two.zip", { { "123_a.gpx", query }, { "123_b.gpx", other } }, 1 },
        { "123_number.zip", { { "124_a.gpx", query } }, 1 },
        { "no-number.zip", { { "123_a.gpx", query } }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const QString path = Path(QString::fromLatin1(c.archive));
        ASSERT_TRUE(TestSupport::WriteZip(path, c.members));
        const Result r = Run({ path });
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.constData();
        if (c.exitCode == 0) {
            EXPECT_TRUE(r.err.startsWith("1 caches, 1 of 81 ")) << r.err.constData();
            // GC1 is the query; GC2 would mean the other member was read.
            EXPECT_TRUE(r.out.contains("GC1")) << "the query, not the other member";
        } else {
            EXPECT_TRUE(r.err.contains("Error: can't open the gpx file.")) << r.err.constData();
            EXPECT_TRUE(r.out.isEmpty());
        }
    }

    const QString myFinds = TestSupport::RealFixture(QStringLiteral("13746815-myfinds.zip"));
    const QString freeway = TestSupport::RealFixture(QStringLiteral("16171009_iossimulator-freewaydrive.zip"));
    if (myFinds.isEmpty() || freeway.isEmpty())
        LORVANIK_SHARED_MISSING("a real pocket query");
    const Result finds = Run({ myFinds });
    EXPECT_EQ(finds.exitCode, 0) << finds.err.constData();
    // Counts and cells of the real archives, checked by the summary's prefix only.
    EXPECT_TRUE(finds.err.startsWith("466 caches, 35 of 81 ")) << finds.err.constData();
    const Result drive = Run({ freeway });
    EXPECT_EQ(drive.exitCode, 0) << drive.err.constData();
    EXPECT_TRUE(drive.err.startsWith("999 caches, 52 of 81 ")) << drive.err.constData();
}
