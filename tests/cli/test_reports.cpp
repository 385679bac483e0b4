/*
 * Runs the command-line program as a child process against small query files in a temporary folder
 * and checks its reports: the JSON, the summary, the SVG pictures, the HTML page and the
 * gap-filler GPX. The Reports fixture writes one file of found caches and two fill files in SetUp,
 * so every test starts from the same set. Run hands the arguments and that folder to CliRun, and
 * Files lists the folder, so a test can show that a failing run left nothing behind. Json parses
 * output or a written file, and Codes pulls the candidate codes out of a parsed report in report
 * order. Exit codes are checked throughout: 0 for success, 1 or 2 for unreadable input, 64 for a
 * wrong command line and 73 when an output cannot be written.
 */
#include "core/report/palette.h"
#include "support/clirun.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Wraps the support builder so that every file written through it carries the same header time.
// Only the author can change, and FillFilesFollowTheReadersRules uses that to make a file the
// reader refuses.
QByteArray PocketQuery(const QList<TestSupport::PqCache>& caches, const char* author = "Groundspeak")
{
    // The header month also ends the Jasmer grid. That is why ChallengeGridsAsPictures expects 289
    // months: from May 2000 to the header's month is 24 years, and 24 × 12 + 1 = 289.
    return TestSupport::PocketQuery(caches, { author, "2024-05-06T00:00:00" });
}

// Each test gets its own temporary folder holding the three files below. Outputs are written next
// to them, so comparing Files before and after a run shows whether the run wrote anything.
class Reports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a valid temporary folder every path below would point nowhere, so the test stops
        // here.
        ASSERT_TRUE(home.isValid());
        // Found: D1/T1 twice, D1.5/T1 and a cache with a rating the grid does not show.
        TestSupport::WriteAll(Path("found.gpx"),
            PocketQuery({
                { "GCF1", "First", "1", "1", 50.0, 10.0 },
                { "GCF2", "Second", "1", "1", 50.2, 10.0 },
                { "GCF3", "Third", "1.5", "1", 50.1, 10.3 },
                { "GCF4", "Odd", "5.5", "1", 50.1, 10.3 },
            }));
        // Not found yet, around 50.1/10.1.
        TestSupport::WriteAll(Path("fill1.gpx"),
            PocketQuery({
                { "GCB", "Far &amp; away", "1", "2", 51.0, 10.1 },
                { "GCC", "Same place as GCA", "1", "2", 50.2, 10.1 },
                { "GCA", "Near", "1", "2", 50.2, 10.1 },
                { "gcf1", "Found already", "1", "1.5", 50.1, 10.1 },
                { "GCD", "Other cell", "2", "1", 50.1, 10.2 },
                { "GCE", "Out of the grid", "0", "2", 50.1, 10.1 },
            }));
        // Besides repeating GCA, this file adds GCG, a D2/T1 candidate found only here, so the
        // D2/T1 cell draws from both fill files.
        TestSupport::WriteAll(Path("fill2.gpx"),
            PocketQuery({
                { "gca", "Near, again", "1", "2", 50.2, 10.1 },
                { "GCG", "Second list", "2", "1", 52.0, 10.0 },
            }));
    }
    // Every file name in these tests becomes a path inside the temporary folder.
    QString Path(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    // inChild becomes the first member of CliRun's launch options, and the other two keep their
    // defaults. The output-limit test uses it to set a file size limit without calling setrlimit
    // in the test process.
    CliRun::Result Run(const QStringList& arguments, const std::function<void()>& inChild = {})
    {
        return CliRun::Run(arguments, home.path(), { inChild, {}, {} });
    }
    // Files in the home folder, hidden ones included.
    QStringList Files() const
    {
        // Hidden and system entries are listed too, so a leftover temporary file with a leading
        // dot still breaks a before/after comparison. Sorting by name keeps the two lists
        // comparable.
        return QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir home;
};

// Records a failure, with the parse error and the raw bytes, when the text is not valid JSON. The
// test then carries on with the empty object a failed parse gives, so later checks fail instead of
// crashing.
QJsonObject Json(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << bytes.constData();
    return doc.object();
}

// Returns the candidates' codes in the order the report lists them. A report without a candidates
// key gives an empty list, which tests use to expect no gap fillers.
QStringList Codes(const QJsonObject& report)
{
    QStringList codes;
    for (const QJsonValue& c : report[QStringLiteral("candidates")].toArray())
        codes += c[QStringLiteral("code")].toString();
    return codes;
}

} // namespace

TEST_F(Reports, JsonOnStandardOutputWithCandidatesFromSeveralFillFiles)
{
    const CliRun::Result r = Run({ QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--fill-from"),
        Path("fill1.gpx"), QStringLiteral("--fill-from"), Path("fill2.gpx"), QStringLiteral("--per-cell"),
        QStringLiteral("2"), Path("found.gpx") });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The JSON takes standard output, so the short line goes to standard error. 81 is the 9 × 9
    // grid. GCF1 and GCF2 share D1/T1 and GCF3 is D1.5/T1, so two cells are filled, while GCF4's
    // 5.5 counts among the 4 caches but fills no cell.
    EXPECT_EQ(r.err, "4 caches, 2 of 81 difficulty/terrain combinations\n");
    const QJsonObject report = Json(r.out);
    EXPECT_EQ(report[QStringLiteral("caches")].toInt(), 4);
    EXPECT_EQ(report[QStringLiteral("combinations")].toInt(), 2);
    // Two of 81 cells make no complete round.
    EXPECT_EQ(report[QStringLiteral("rounds")].toInt(), 0);
    const QJsonArray grid = report[QStringLiteral("grid")].toArray();
    // Rows are difficulty steps and columns terrain steps, both from 1 in half steps. So
    // grid[0][0] is D1/T1 with GCF1 and GCF2, and grid[1][0] is D1.5/T1 with GCF3.
    ASSERT_EQ(grid.size(), 9);
    EXPECT_EQ(grid[0].toArray()[0].toInt(), 2);
    EXPECT_EQ(grid[1].toArray()[0].toInt(), 1);
    // 81 − 2 = 79 combinations are still missing.
    EXPECT_EQ(report[QStringLiteral("missing")].toArray().size(), 79);

    // Home: the found cache with the most found caches within 10 km; GCF3
    // and GCF4 share a place, the others are 11 km and more from any other.
    const QJsonObject homeObject = report[QStringLiteral("home")].toObject();
    EXPECT_NEAR(homeObject[QStringLiteral("latitude")].toDouble(), 50.1, 1e-9);
    EXPECT_NEAR(homeObject[QStringLiteral("longitude")].toDouble(), 10.3, 1e-9);

    // D1/T2: GCA and GCC at the same distance (by code), GCB beyond --per-cell;
    // D1/T1.5: only a found code (other letter case); D2/T1: from both files;
    // "gca" of the second file is GCA again.
    EXPECT_EQ(Codes(report),
        (QStringList { QStringLiteral("GCA"), QStringLiteral("GCC"), QStringLiteral("GCD"), QStringLiteral("GCG") }));
    const QJsonObject first = report[QStringLiteral("candidates")].toArray()[0].toObject();
    EXPECT_EQ(first[QStringLiteral("difficulty")].toDouble(), 1);
    EXPECT_EQ(first[QStringLiteral("terrain")].toDouble(), 2);
    // A cache listed in both fill files keeps its first code and takes the
    // later file's values (both files are of the same day).
    EXPECT_EQ(first[QStringLiteral("name")].toString(), QStringLiteral("Near, again"));
    EXPECT_EQ(first[QStringLiteral("url")].toString(),
        QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?wp=GCA"));
    // GCA lies at 50.2/10.1, that is 0.1° north and 0.2° west of the home at 50.1/10.3. The
    // tolerance allows 1 m either way.
    EXPECT_NEAR(first[QStringLiteral("distance_km")].toDouble(), 18.075, 0.001); // haversine, R = 6371.0088 km

    // --home moves the start, and the order with it; names are decoded.
    const CliRun::Result north
        = Run({ QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--fill-from"), Path("fill1.gpx"),
            QStringLiteral("--home"), QStringLiteral("51.5,10.1"), QStringLiteral("--per-cell=1"), Path("found.gpx") });
    ASSERT_EQ(north.exitCode, 0) << north.err.constData();
    const QJsonObject far = Json(north.out);
    // From 51.5 the D1/T2 cache GCB at 51.0 is nearer than GCA and GCC at 50.2, so it takes the
    // cell's single place. Its name's &amp; comes back as a plain ampersand.
    EXPECT_EQ(Codes(far), (QStringList { QStringLiteral("GCB"), QStringLiteral("GCD") }));
    EXPECT_EQ(far[QStringLiteral("candidates")].toArray()[0][QStringLiteral("name")].toString(),
        QStringLiteral("Far & away"));
    // The home given on the command line is reported as given, not moved to a found cache.
    EXPECT_EQ(far[QStringLiteral("home")][QStringLiteral("latitude")].toDouble(), 51.5);

    // Without --fill-from there is no home and no candidate list.
    const CliRun::Result plain = Run({ QStringLiteral("--json"), QStringLiteral("-"), Path("found.gpx") });
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_FALSE(Json(plain.out).contains(QStringLiteral("home")));
    EXPECT_FALSE(Json(plain.out).contains(QStringLiteral("candidates")));
}

// Gap fillers at positions no place has are left out, and the reports say
// how many; without such caches the summary says nothing of them.
TEST_F(Reports, FillCachesWithoutAValidPositionAreLeftOutAndCounted)
{
    // Each bad cache breaks one rule: a latitude above 90, a longitude above 180, and a latitude
    // that is finite but far outside any range. GCOK sits beside them at a valid place.
    TestSupport::WriteAll(Path("bad.gpx"),
        PocketQuery({
            { "GCX1", "North of the pole", "1", "2", 91.0, 10.1 },
            { "GCX2", "Past the seam", "1", "2", 50.2, 181.0 },
            { "GCX3", "Far out", "1", "2", 1e308, 10.1 },
            { "GCOK", "Fine", "1", "2", 50.2, 10.1 },
        }));
    const QStringList fill { QStringLiteral("--fill-from"), Path("bad.gpx") };
    // The plus joins the option lists and << appends the found file last, so both runs share the
    // same fill options.
    const CliRun::Result summary = Run(QStringList { QStringLiteral("--summary") } + fill << Path("found.gpx"));
    ASSERT_EQ(summary.exitCode, 0) << summary.err.constData();
    EXPECT_TRUE(summary.out.contains(
        "\n3 gap-filler caches left out: no valid position (latitude -90 to 90, longitude -180 to 180).\n"))
        << summary.out.constData();
    EXPECT_TRUE(summary.out.contains("GCOK"));
    EXPECT_FALSE(summary.out.contains("GCX"));

    const CliRun::Result json
        = Run(QStringList { QStringLiteral("--json"), QStringLiteral("-") } + fill << Path("found.gpx"));
    ASSERT_EQ(json.exitCode, 0) << json.err.constData();
    const QJsonObject report = Json(json.out);
    // A missing key reads as −1, so a failure shows it apart from a count of 0.
    EXPECT_EQ(report[QStringLiteral("fill_bad_positions")].toInt(-1), 3);
    EXPECT_EQ(Codes(report), QStringList { QStringLiteral("GCOK") });
    // The Jasmer candidates are checked as well: none of the three bad caches may appear in them,
    // whatever else they hold.
    for (const QJsonValue& c : report[QStringLiteral("jasmer_candidates")].toArray())
        EXPECT_FALSE(c[QStringLiteral("code")].toString().startsWith(QStringLiteral("GCX")));

    // Every cache in fill1.gpx has a valid place; GCE only has a difficulty off the grid. So this
    // summary must not speak of caches left out.
    const CliRun::Result clean
        = Run({ QStringLiteral("--summary"), QStringLiteral("--fill-from"), Path("fill1.gpx"), Path("found.gpx") });
    ASSERT_EQ(clean.exitCode, 0) << clean.err.constData();
    EXPECT_FALSE(clean.out.contains("left out")) << clean.out.constData();
    const CliRun::Result plain = Run({ QStringLiteral("--json"), QStringLiteral("-"), Path("found.gpx") });
    // Without a fill file the key is absent, not reported as 0.
    EXPECT_FALSE(Json(plain.out).contains(QStringLiteral("fill_bad_positions")));
}

TEST_F(Reports, AllOutputsInOneRunAndNoPageWithoutO)
{
    // A run with only the input writes the page to standard output. Its head is kept to compare
    // with the page that -o writes below.
    const CliRun::Result page = Run({ Path("found.gpx") });
    ASSERT_EQ(page.exitCode, 0);

    // One run asks for every output at once: the summary on standard output, JSON and SVG to
    // files, and the page to page.html.
    const CliRun::Result r = Run({ QStringLiteral("--summary"), QStringLiteral("--json"), Path("grid.json"),
        QStringLiteral("--svg"), Path("grid.svg"), QStringLiteral("-o"), Path("page.html"),
        QStringLiteral("--fill-from"), Path("fill1.gpx"), Path("found.gpx") });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.startsWith("Difficulty/terrain grid of 4 caches")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("2 of 81 combinations, 0 complete rounds."));
    EXPECT_TRUE(r.out.contains("D1/T2\n")) << r.out.constData();
    // The summary lists each gap filler under its cell heading, as its code and name separated by
    // two spaces.
    EXPECT_TRUE(r.out.contains("GCA  Near\n")) << r.out.constData();
    EXPECT_EQ(Json(TestSupport::ReadAll(Path("grid.json")))[QStringLiteral("combinations")].toInt(), 2);
    EXPECT_TRUE(TestSupport::ReadAll(Path("grid.svg")).contains("<svg"));
    const QByteArray saved = TestSupport::ReadAll(Path("page.html"));
    // Reports must not change the page. The saved page begins with the same text, up to <body>, as
    // the plain run's page.
    EXPECT_TRUE(saved.startsWith(page.out.left(page.out.indexOf("<body>")))) << "the page as without reports";
    EXPECT_TRUE(saved.contains("<a href='#2-2'>2</a>"));

    // With a report and without -o, no page is written anywhere.
    const QStringList before = Files();
    // With --svg - the picture takes standard output. No page may appear, either in that output or
    // in the folder.
    const CliRun::Result svgOnly = Run({ QStringLiteral("--svg"), QStringLiteral("-"), Path("found.gpx") });
    ASSERT_EQ(svgOnly.exitCode, 0) << svgOnly.err.constData();
    EXPECT_TRUE(svgOnly.out.startsWith("<?xml")) << svgOnly.out.left(100).constData();
    EXPECT_FALSE(svgOnly.out.contains("<html"));
    EXPECT_EQ(Files(), before);
}

TEST_F(Reports, WrongCommandLinesAreUsageErrorsAndDoNothing)
{
    const QString found = Path("found.gpx");
    const QString fill = Path("fill1.gpx");
    const QString json = Path("out.json");
    // Each case pairs a command line with part of the error message it must produce. message is
    // searched for anywhere in standard error.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        { { QStringLiteral("--summary"), QStringLiteral("--json"), QStringLiteral("-"), found }, "standard output" },
        { { QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--svg"), QStringLiteral("-"), found },
            "standard output" },
        { { QStringLiteral("--summary"), QStringLiteral("-o"), QStringLiteral("-"), found }, "standard output" },
        { { QStringLiteral("--json"), json, QStringLiteral("--json"), json, found }, "--json given twice" },
        { { QStringLiteral("--json"), QString(), found }, "file name is empty" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from"), fill, QStringLiteral("--home"),
              QStringLiteral("91,10"), found },
            "out of range" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from"), fill, QStringLiteral("--home"),
              QStringLiteral("50,-180.5"), found },
            "out of range" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from"), fill, QStringLiteral("--home"),
              QStringLiteral("north,east"), found },
            "LAT,LON" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from"), fill, QStringLiteral("--home"),
              QStringLiteral("50.1"), found },
            "LAT,LON" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from"), fill, QStringLiteral("--home"),
              QStringLiteral("nan,inf"), found },
            "LAT,LON" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from"), fill, QStringLiteral("--per-cell"),
              QStringLiteral("0"), found },
            "--per-cell" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from"), fill, QStringLiteral("--per-cell"),
              QStringLiteral("two"), found },
            "--per-cell" },
        { { QStringLiteral("--svg"), json, QStringLiteral("--fill-from"), fill, found }, "--fill-from needs" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from") }, "--fill-from needs a file name" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from"), fill, QStringLiteral("--home"),
              QStringLiteral("N 50\u00B0 61.000 E 010\u00B0 00.000"), found },
            "degrees and minutes" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from"), fill, QStringLiteral("--home"),
              QStringLiteral("N 50\u00B0 10.000"), found },
            "degrees and minutes" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from"), fill, QStringLiteral("--home"),
              QStringLiteral("Q 50\u00B0 10.000 E 010\u00B0 00.000"), found },
            "degrees and minutes" },
        { { QStringLiteral("--jasmer-svg"), QString(), found }, "--jasmer-svg file name is empty" },
        { { QStringLiteral("--calendar-svg"), QStringLiteral("-"), QStringLiteral("--summary"), found },
            "standard output" },
    };
    // All cases share one before list: a usage error must create no file, not even the out.json
    // many of them name.
    const QStringList before = Files();
    for (const auto& c : cases) {
        const CliRun::Result r = Run(c.arguments);
        const std::string arguments = c.arguments.join(QLatin1Char(' ')).toStdString();
        // Every case must exit with 64 and print nothing on standard output, including the
        // degrees-and-minutes cases with 61 minutes, a missing longitude or an unknown hemisphere
        // letter.
        EXPECT_EQ(r.exitCode, 64) << arguments;
        EXPECT_TRUE(r.err.contains(c.message)) << arguments << ": " << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty()) << arguments;
        EXPECT_EQ(Files(), before) << arguments;
    }
}

TEST_F(Reports, FillFilesFollowTheReadersRules)
{
    // A query written by another author is refused even though it is otherwise built the same way.
    TestSupport::WriteAll(Path("other.gpx"), PocketQuery({ { "GCX", "X", "1", "2", 50.0, 10.0 } }, "Someone"));
    QByteArray lf = TestSupport::ReadAll(Path("fill2.gpx"));
    // fill2.gpx with its CRLF line ends turned into LF is refused below with exit code 2, so the
    // reader's check depends on those line ends.
    lf.replace("\r\n", "\n");
    TestSupport::WriteAll(Path("lf.gpx"), lf);
    const struct {
        QStringList fills;
        int exitCode;
        const char* message;
    } cases[] = {
        { { Path("missing.gpx") }, 1, "missing.gpx: Error: can't open the gpx file." },
        { { Path("fill1.gpx"), Path("missing.gpx") }, 1, "missing.gpx: Error: can't open the gpx file." },
        { { Path("lf.gpx") }, 2, "lf.gpx: Incorrect file: Please select a correct query gpx file (may be zipped)." },
        { { Path("fill1.gpx"), Path("other.gpx") }, 2, "other.gpx: Incorrect file" },
    };
    const QStringList before = Files();
    for (const auto& c : cases) {
        // --json and --summary are asked for together, so each case shows that neither the file
        // nor the summary is produced once a fill file fails.
        QStringList arguments { QStringLiteral("--json"), Path("out.json"), QStringLiteral("--summary") };
        for (const QString& fill : c.fills)
            arguments << QStringLiteral("--fill-from") << fill;
        const CliRun::Result r = Run(arguments << Path("found.gpx"));
        // The exit code is 1 for a file that cannot be opened and 2 for one that is not an
        // accepted query file. This holds even when an earlier fill file was read without trouble.
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(Files(), before) << "nothing written";
    }
}

TEST_F(Reports, OutputThatCannotBeWrittenLeavesNoFile)
{
    // The folder is created before the before list is taken, so it is part of the expected state.
    QDir(home.path()).mkdir(QStringLiteral("a-folder"));
    const QStringList before = Files();

    // A folder in the way.
    CliRun::Result r = Run({ QStringLiteral("--json"), Path("a-folder"), Path("found.gpx") });
    // Exit code 73, with the system's reason for the failed write shown in parentheses.
    EXPECT_EQ(r.exitCode, 73);
    EXPECT_TRUE(r.err.contains("a-folder: cannot write the file (Is a directory)")) << r.err.constData();

    // A file size limit stops the writing half way, as a full disk would;
    // the program must not be killed by the limit's signal.
    const auto smallFiles = [] {
        // The test relies on each report of found.gpx being longer than 512 bytes. Writing past
        // the limit raises SIGXFSZ. The expected exit code 73 and the "File too large" text of
        // EFBIG require the program to outlive that signal and see the write fail.
        const rlimit limit { 512, 512 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    // The JSON writer and the SVG writer must fail in the same way.
    for (const char* option : { "--json", "--svg" }) {
        r = Run({ QString::fromLatin1(option), Path("big.out"), Path("found.gpx") }, smallFiles);
        EXPECT_EQ(r.exitCode, 73) << option;
        EXPECT_TRUE(r.err.contains("big.out: cannot write the file (File too large)")) << r.err.constData();
    }
    // No partial big.out or temporary file may remain, and nothing may appear inside the folder
    // that blocked the first run.
    EXPECT_EQ(Files(), before) << "no output and no temporary file left";
    EXPECT_TRUE(QDir(Path("a-folder")).isEmpty());

    // A file that was there stays as it was.
    TestSupport::WriteAll(Path("kept.json"), "{\"old\": true}\n");
    // A failed write must leave the earlier bytes of an existing file intact, neither truncated
    // nor partly replaced.
    r = Run({ QStringLiteral("--json"), Path("kept.json"), Path("found.gpx") }, smallFiles);
    EXPECT_EQ(r.exitCode, 73);
    EXPECT_EQ(TestSupport::ReadAll(Path("kept.json")), "{\"old\": true}\n");
}

TEST_F(Reports, HomeInDegreesAndMinutesMeasuresAsDecimalDegrees)
{
    const QStringList common { QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--fill-from"),
        Path("fill1.gpx"), QStringLiteral("--home") };
    // 50.5,-10.25 is the decimal form of N 50° 30.000' W 010° 15.000'. 30/60 = 0.5 and 15/60 =
    // 0.25, and west gives the minus sign.
    const CliRun::Result decimal = Run(QStringList(common) << QStringLiteral("50.5,-10.25") << Path("found.gpx"));
    const CliRun::Result minutes
        = Run(QStringList(common) << QStringLiteral("N 50\u00B0 30.000' W 010\u00B0 15.000'") << Path("found.gpx"));
    ASSERT_EQ(decimal.exitCode, 0) << decimal.err.constData();
    ASSERT_EQ(minutes.exitCode, 0) << minutes.err.constData();
    // Byte-for-byte equal output shows that both forms give the same home, and so the same
    // distances and candidate order.
    EXPECT_EQ(minutes.out, decimal.out);
    // Decimal degrees with hemisphere letters are accepted as well.
    const CliRun::Result hemispheres
        = Run(QStringList(common) << QStringLiteral("N 50.5 W 10.25") << Path("found.gpx"));
    ASSERT_EQ(hemispheres.exitCode, 0) << hemispheres.err.constData();
    EXPECT_EQ(hemispheres.out, decimal.out);

    // Degrees and minutes with a part missing are refused, never read as something else.
    for (const char* given : { "N 50 30", "N 50 30 W 10", "N 5030.5 W 01015.0" }) {
        const CliRun::Result r = Run(QStringList(common) << QString::fromUtf8(given) << Path("found.gpx"));
        // Any non-zero exit is accepted here, but the message must still name the expected form.
        EXPECT_NE(r.exitCode, 0) << given;
        EXPECT_TRUE(r.out.isEmpty()) << given;
        EXPECT_TRUE(r.err.contains("--home wants LAT,LON")) << given << ": " << r.err.constData();
    }
}

TEST_F(Reports, ChallengeGridsAsPictures)
{
    const CliRun::Result r = Run({ QStringLiteral("--jasmer-svg"), Path("jasmer.svg"), QStringLiteral("--calendar-svg"),
        Path("calendar.svg"), Path("found.gpx") });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty()) << "no page without -o";
    const QByteArray jasmer = TestSupport::ReadAll(Path("jasmer.svg"));
    // found.gpx gives its caches no placed dates and no logs, so no month and no day are filled.
    EXPECT_TRUE(jasmer.contains("<title>Jasmer grid: 0 of 289 months</title>")) << jasmer.left(600).constData();
    const QByteArray calendar = TestSupport::ReadAll(Path("calendar.svg"));
    EXPECT_TRUE(calendar.contains("<title>Find calendar: no found dates")) << calendar.left(600).constData();
}

// The pictures come in the palette of the preference file, the statistics
// page keeps its colours whatever the file says.
TEST_F(Reports, PicturesFollowTheColourBlindPaletteAndThePageKeepsItsColours)
{
    // The cases run from no preference file to an explicit YES, and only the last one switches the
    // pictures.
    const struct {
        const char* name;
        QByteArray prefs; // empty: no file
        bool colourBlind;
    } cases[] = {
        { "no file", {}, false },
        { "a file of before", "Version: Lorvanik01\n[PREFERENCES]\nUpdateCheck: YES\n", false },
        { "off", "Version: Lorvanik01\n[PREFERENCES]\nColorBlindPalette: NO\n", false },
        { "on", "Version: Lorvanik01\n[PREFERENCES]\nColorBlindPalette: YES\n", true },
    };
    // Colours are compared in the textual form the palette's Hash helper gives, the same bytes
    // searched for in the SVG text.
    const auto hash = [](Palette::Rgb colour) { return Palette::Hash(colour).View().toByteArray(); };
    QByteArray firstPage;
    for (const auto& c : cases) {
        // The previous case's file is removed first, so a case without prefs really runs without
        // one.
        QFile::remove(Path("my.pref"));
        if (!c.prefs.isEmpty())
            TestSupport::WriteAll(Path("my.pref"), c.prefs);
        CliRun::Launch launch;
        // Every case gets the same environment variable and value, so the only thing that differs
        // between runs is the preference file.
        launch.environment = { { QStringLiteral("LORVANIK_FREEZE_TIME"), QStringLiteral("2.4") } };
        const CliRun::Result r
            = CliRun::Run({ QStringLiteral("--prefs"), Path("my.pref"), QStringLiteral("--svg"), Path("grid.svg"),
                              QStringLiteral("--jasmer-svg"), Path("jasmer.svg"), QStringLiteral("--calendar-svg"),
                              Path("calendar.svg"), QStringLiteral("-o"), Path("page.html"),
                              TestSupport::TestData(QStringLiteral("small-finds.gpx")) },
                home.path(), launch);
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err.constData();
        const Palette::Colours& shown
            = Palette::Of(c.colourBlind ? Palette::Choice::ColourBlind : Palette::Choice::Normal);
        const Palette::Colours& other
            = Palette::Of(c.colourBlind ? Palette::Choice::Normal : Palette::Choice::ColourBlind);
        // Each picture must use all three colours of the chosen palette and none of the other
        // palette's three.
        for (const char* picture : { "grid.svg", "jasmer.svg", "calendar.svg" }) {
            const QByteArray svg = TestSupport::ReadAll(Path(picture));
            for (const Palette::Rgb colour : { shown.found, shown.missing, shown.missingHatch })
                EXPECT_TRUE(svg.contains(hash(colour)))
                    << c.name << ", " << picture << ": " << hash(colour).constData();
            for (const Palette::Rgb colour : { other.found, other.missing, other.missingHatch })
                EXPECT_FALSE(svg.contains(hash(colour)))
                    << c.name << ", " << picture << ": " << hash(colour).constData();
        }
        const QByteArray page = TestSupport::ReadAll(Path("page.html"));
        // The page always carries this fixed green, whatever the preference file says.
        EXPECT_TRUE(page.contains("background: #00CC00;")) << c.name;
        // The first case's page is the reference, and every later page must match it byte for
        // byte.
        if (firstPage.isEmpty())
            firstPage = page;
        EXPECT_EQ(page, firstPage) << c.name;
    }
}

// A header date after today or before the first cache does not stretch the
// Jasmer grid: it ends with today's month, as for a file without a date.
TEST_F(Reports, AHeaderDateOutsideMay2000ToTodayLeavesTheJasmerGridAtToday)
{
    // One header lies far after today and one far before May 2000. Neither may stretch the grid.
    for (const char* header : { "9999-12-31T00:00:00Z", "0001-01-01T00:00:00Z" }) {
        SCOPED_TRACE(header);
        TestSupport::WriteAll(Path("dated.gpx"),
            TestSupport::PocketQuery(
                { { "GC1", "One", "1", "1", 50.0, 10.0, "2001-02-03T00:00:00" } }, { "Groundspeak", header }));
        // Dates are taken before and after the runs, so if midnight falls between them one of the
        // two expectations still holds.
        const QDate before = QDate::currentDate();
        const CliRun::Result summary = Run({ QStringLiteral("--summary"), Path("dated.gpx") });
        const CliRun::Result svg = Run({ QStringLiteral("--jasmer-svg"), Path("jasmer.svg"), Path("dated.gpx") });
        const QDate after = QDate::currentDate();
        ASSERT_EQ(summary.exitCode, 0) << summary.err.constData();
        ASSERT_EQ(svg.exitCode, 0) << svg.err.constData();

        // The span is today's, whichever side of midnight the runs fell.
        QList<QByteArray> spans;
        QList<QByteArray> heights;
        for (const QDate& day : { before, after }) {
            // Months are counted inclusively from May 2000. A month thirteen months after it gives
            // 13 + 1 = 14.
            const int months = (day.year() * 12 + day.month()) - (2000 * 12 + 5) + 1;
            spans += "1 of " + QByteArray::number(months) + " months.";
            // One 24-unit row per year from 2000 on, plus the fixed 58 and 12. Four years after
            // 2000 gives 58 + 5 × 24 + 12 = 190.
            heights += "height=\"" + QByteArray::number(58 + (day.year() - 2000 + 1) * 24 + 12) + "\"";
        }
        // The only cache was placed in a month inside the span, so exactly one month is filled.
        EXPECT_TRUE(summary.out.contains(spans[0]) || summary.out.contains(spans[1])) << summary.out.constData();
        // The grid's lines: a year each.
        EXPECT_LT(summary.out.count('\n'), 100 + (after.year() - 2000)) << summary.out.left(2000).constData();
        const QByteArray jasmer = TestSupport::ReadAll(Path("jasmer.svg"));
        EXPECT_TRUE(jasmer.contains(heights[0]) || jasmer.contains(heights[1])) << jasmer.left(600).constData();
    }
}

// A "My Finds" pocket query as the generator writes it, checked against the
// counts its own lines give.
TEST_F(Reports, AMyFindsPocketQueryGivesJasmerCalendarAndTypes)
{
    if (!TestSupport::PqgenAvailable())
        LORVANIK_SHARED_MISSING("the pocket-query generator");
    const QString finds = Path("finds.gpx");
    QString error;
    // The expected values are derived from the file's own lines below, so they hold whatever
    // caches the generator writes.
    ASSERT_TRUE(
        TestSupport::RunPqgen({ QStringLiteral("--caches"), QStringLiteral("200"), QStringLiteral("--seed"),
                                  QStringLiteral("14"), QStringLiteral("--finds"), QStringLiteral("--out"), finds },
            &error))
        << error.toStdString();

    // Expected from the file's lines: placed months, types and the earliest
    // find log of each cache.
    const QList<QByteArray> lines = TestSupport::ReadAll(finds).split('\n');
    // Placed months as yyyy-MM, cache types, and find days as MM-dd, each with a count.
    QMap<QString, int> months;
    QMap<QString, int> types;
    QMap<QString, int> days;
    // The header's year and month. It comes from the first <time> before any waypoint and is the
    // last month the Jasmer grid counts.
    QByteArray header;
    bool inside = false;
    bool inLog = false;
    bool typeSeen = false;
    QByteArray found;
    QByteArray logDate;
    QByteArray logType;
    for (QByteArray line : lines) {
        line = line.trimmed();
        // Returns the text between the first > and the last < of the trimmed line, which is the
        // element's content when the element sits on one line.
        const auto content = [&] {
            const qsizetype from = line.indexOf('>') + 1;
            return line.mid(from, line.lastIndexOf('<') - from);
        };
        if (!inside && line.startsWith("<time>") && header.isEmpty())
            header = content().left(7);
        // A new waypoint resets the type flag and the earliest find date found so far.
        if (line.startsWith("<wpt ")) {
            inside = true;
            typeSeen = false;
            found.clear();
        } else if (inside && line.startsWith("<time>")) {
            // Zero-padded yyyy-MM strings compare in date order, so this keeps only months from
            // May 2000 to the header month, the range the grid covers.
            const QByteArray month = content().left(7);
            if (month >= "2000-05" && month <= header)
                ++months[QString::fromLatin1(month)];
        } else if (line.startsWith("<groundspeak:log ")) {
            inLog = true;
        } else if (inLog && line.startsWith("<groundspeak:date>")) {
            logDate = content().left(10);
        } else if (line.startsWith("<groundspeak:type>")) {
            if (inLog)
                logType = content();
            else if (!typeSeen) {
                typeSeen = true;
                ++types[QString::fromUtf8(content())];
            }
        } else if (line == "</groundspeak:log>") {
            // At a log's end only Found it, Attended and Webcam Photo Taken count. The earliest
            // date wins, because yyyy-MM-dd strings sort by date.
            inLog = false;
            if ((logType == "Found it" || logType == "Attended" || logType == "Webcam Photo Taken")
                && (found.isEmpty() || logDate < found))
                found = logDate;
        } else if (line == "</wpt>") {
            inside = false;
            // A cache with a find adds one to its day. mid(5) drops the year, so finds from
            // different years share a calendar day.
            if (!found.isEmpty())
                ++days[QString::fromLatin1(found.mid(5))];
        }
    }
    // Without any find the calendar checks below would prove nothing.
    ASSERT_FALSE(days.isEmpty());

    const CliRun::Result r = Run({ QStringLiteral("--json"), QStringLiteral("-"), finds });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject report = Json(r.out);
    const QJsonObject jasmer = report[QStringLiteral("jasmer")].toObject();
    // The grid ends with the header's month.
    EXPECT_EQ(jasmer[QStringLiteral("last")].toString(), QString::fromLatin1(header));
    QJsonObject expectedMonths;
    for (auto it = months.begin(); it != months.end(); ++it)
        expectedMonths.insert(it.key(), it.value());
    // counts holds only months with caches, keyed as yyyy-MM like the map above.
    EXPECT_EQ(jasmer[QStringLiteral("counts")].toObject(), expectedMonths);
    EXPECT_EQ(jasmer[QStringLiteral("filled")].toInt(), months.size());
    QJsonObject expectedDays;
    for (auto it = days.begin(); it != days.end(); ++it)
        expectedDays.insert(it.key(), it.value());
    const QJsonObject calendar = report[QStringLiteral("calendar")].toObject();
    EXPECT_EQ(calendar[QStringLiteral("counts")].toObject(), expectedDays);
    EXPECT_EQ(calendar[QStringLiteral("filled")].toInt(), days.size());
    // The calendar has 366 days, leap day included, and lists every day without a find.
    EXPECT_EQ(calendar[QStringLiteral("missing")].toArray().size(), 366 - days.size());
    QJsonObject expectedTypes;
    for (auto it = types.begin(); it != types.end(); ++it)
        expectedTypes.insert(it.key(), it.value());
    EXPECT_EQ(report[QStringLiteral("types")].toObject(), expectedTypes);

    const CliRun::Result summary = Run({ QStringLiteral("--summary"), finds });
    ASSERT_EQ(summary.exitCode, 0) << summary.err.constData();
    // The summary must give the same numbers as the JSON, and it takes the JSON's total of months
    // as the second figure.
    EXPECT_TRUE(summary.out.contains(QByteArray::number(months.size()) + " of "
        + QByteArray::number(jasmer[QStringLiteral("months")].toInt()) + " months."));
    EXPECT_TRUE(summary.out.contains(QByteArray::number(days.size()) + " of 366 days."));
}

// "My Finds" and a regional query together: the reports count the finds and
// take their gap fillers from the rest of the regional query; the page counts
// every cache of the files.
TEST_F(Reports, MyFindsWithARegionalQueryCountsTheFindsAndFillsFromTheRest)
{
    using TestSupport::PqCache;
    // A find is marked by its symbol and has one Found it log.
    const auto find = [](const char* code, const char* d, const char* t, double lat) {
        PqCache c { code, code, d, t, lat, 10.0 };
        c.sym = "Geocache Found";
        c.logs = { { "2020-02-02T10:00:00Z", "Found it", "77" } };
        return c;
    };
    // A regional listing carries two Found it logs by other names. Those logs alone do not make it
    // a find; only marked listings count.
    const auto listed = [](const char* code, const char* d, const char* t, double lat, bool marked = false) {
        PqCache c { code, code, d, t, lat, 10.0 };
        if (marked)
            c.sym = "Geocache Found";
        c.logs = { { "2021-01-01T10:00:00Z", "Found it", "1" }, { "2021-01-02T10:00:00Z", "Found it", "2" } };
        return c;
    };
    TestSupport::WriteAll(Path("myfinds.gpx"),
        PocketQuery({ find("GCF1", "1", "1", 50.0), find("GCF2", "1", "1", 50.01), find("GCF3", "1.5", "1", 50.02) }));
    // GCR4 is D1/T2 and archived. It counts among the caches and on the page, but is never offered
    // as a gap filler.
    PqCache archived = listed("GCR4", "1", "2", 50.0);
    archived.archived = "True";
    TestSupport::WriteAll(Path("regional.gpx"),
        PocketQuery({ listed("GCF2", "1", "1", 50.01, true), listed("GCR1", "1", "1.5", 50.3),
            listed("GCR2", "1", "1.5", 50.1), listed("GCR3", "2", "1", 50.2, true), archived }));

    // Both file orders must give the same report.
    for (const QStringList& files : { QStringList { Path("myfinds.gpx"), Path("regional.gpx") },
             QStringList { Path("regional.gpx"), Path("myfinds.gpx") } }) {
        const CliRun::Result r = Run(QStringList { QStringLiteral("--json"), QStringLiteral("-") } + files);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QJsonObject report = Json(r.out);
        // Seven distinct codes: GCF2 is in both files and counts once.
        EXPECT_EQ(report[QStringLiteral("caches")].toInt(), 7);
        EXPECT_EQ(report[QStringLiteral("finds")].toInt(), 4); // GCR3 is marked found by the regional query
        // The three combinations are D1/T1 (GCF1 and GCF2), D1.5/T1 (GCF3) and D2/T1 (GCR3).
        EXPECT_EQ(report[QStringLiteral("combinations")].toInt(), 3);
        const QJsonArray grid = report[QStringLiteral("grid")].toArray();
        EXPECT_EQ(grid[0].toArray()[0].toInt(), 2);
        // GCR1 and GCR2 are D1/T1.5 but not finds, so that cell stays empty.
        EXPECT_EQ(grid[0].toArray()[1].toInt(), 0);
        // The home is among the finds, the gap fillers from the regional
        // query's open caches, nearest first; the archived one is left out.
        EXPECT_NEAR(report[QStringLiteral("home")][QStringLiteral("latitude")].toDouble(), 50.0, 0.015);
        // GCR2 at 50.1 is nearer to the finds than GCR1 at 50.3, so it comes first.
        EXPECT_EQ(Codes(report).mid(0, 2), (QStringList { QStringLiteral("GCR2"), QStringLiteral("GCR1") }));
        EXPECT_FALSE(Codes(report).contains(QStringLiteral("GCR4")));
        EXPECT_TRUE(Codes(report).filter(QStringLiteral("GCF")).isEmpty()) << "a find offered as a gap filler";
    }

    const CliRun::Result summary = Run({ QStringLiteral("--summary"), Path("myfinds.gpx"), Path("regional.gpx") });
    ASSERT_EQ(summary.exitCode, 0) << summary.err.constData();
    EXPECT_TRUE(summary.out.startsWith("Difficulty/terrain grid of 4 finds among 7 caches")) << summary.out.constData();
    // The page describes the files: all seven caches.
    const CliRun::Result page
        = Run({ QStringLiteral("-o"), Path("page.html"), Path("myfinds.gpx"), Path("regional.gpx") });
    ASSERT_EQ(page.exitCode, 0) << page.err.constData();
    // Five combinations over all seven caches: the three above, plus D1/T1.5 from GCR1 and GCR2,
    // plus D1/T2 from the archived GCR4.
    EXPECT_TRUE(page.err.startsWith("7 caches, 5 of 81 difficulty/terrain combinations")) << page.err.constData();
}

// The profile comes with --json and --summary; --home alone places the
// farthest find.
TEST_F(Reports, ProfileWithTheJsonAndTheSummary)
{
    const CliRun::Result r = Run({ QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--home"),
        QStringLiteral("50,10"), Path("found.gpx") });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject profile = Json(r.out)[QStringLiteral("profile")].toObject();
    // found.gpx's four caches have no logs, so none has a found date and there is no streak.
    EXPECT_EQ(profile[QStringLiteral("finds")].toInt(), 4);
    EXPECT_EQ(profile[QStringLiteral("dated")].toInt(), 0);
    EXPECT_FALSE(profile.contains(QStringLiteral("streak")));
    // From 50/10, GCF3 at 50.1/10.3 (about 24.1 km) lies farther than GCF2 at 50.2/10.0 (about
    // 22.2 km). GCF4 shares GCF3's place, and the test expects GCF3.
    EXPECT_EQ(profile[QStringLiteral("farthest")][QStringLiteral("code")].toString(), QStringLiteral("GCF3"));
    EXPECT_NEAR(profile[QStringLiteral("farthest")][QStringLiteral("distance_km")].toDouble(), 24.134, 0.001);

    const CliRun::Result summary = Run({ QStringLiteral("--summary"), Path("found.gpx") });
    ASSERT_EQ(summary.exitCode, 0) << summary.err.constData();
    EXPECT_TRUE(summary.out.contains("\nProfile: 4 finds, 0 with a found date.\n")) << summary.out.constData();
}

// The filters choose the gap fillers before the nearest are taken.
TEST_F(Reports, FillFiltersApplyBeforeTheNearestAreTaken)
{
    using TestSupport::PqCache;
    // Every cache is D1/T2 at longitude 10.1, so only latitude, type and size set them apart.
    const auto cache = [](const char* code, const char* type, const char* size, double lat) {
        PqCache c { code, code, "1", "2", lat, 10.1 };
        c.type = type;
        c.container = size;
        return c;
    };
    // All for D1/T2, from 50.2 (nearest to the home 50.1/10.1) northwards.
    TestSupport::WriteAll(Path("typed.gpx"),
        PocketQuery({ cache("GCM1", "Multi-cache", "Small", 50.2), cache("GCT1", "Traditional Cache", "Regular", 50.3),
            cache("GCT2", "Traditional Cache", "small", 50.4), cache("GCT3", "Traditional Cache", "Small", 51.0) }));
    const struct {
        QStringList options;
        QStringList codes;
    } cases[] = {
        { {}, { QStringLiteral("GCM1") } },
        { { QStringLiteral("--fill-types"), QStringLiteral("traditional cache") }, { QStringLiteral("GCT1") } },
        { { QStringLiteral("--fill-types=Traditional Cache,Multi-cache"), QStringLiteral("--fill-sizes"),
              QStringLiteral("Small") },
            { QStringLiteral("GCM1") } },
        { { QStringLiteral("--fill-types"), QStringLiteral("Traditional Cache"), QStringLiteral("--fill-sizes"),
              QStringLiteral("Small") },
            { QStringLiteral("GCT2") } },
        { { QStringLiteral("--fill-types"), QStringLiteral("Traditional Cache"), QStringLiteral("--fill-within"),
              QStringLiteral("15") },
            {} },
        { { QStringLiteral("--fill-types"), QStringLiteral("Traditional Cache"), QStringLiteral("--fill-within"),
              QStringLiteral("25") },
            { QStringLiteral("GCT1") } },
    };
    // Each case adds its filter options to the same command, and --per-cell 1 keeps only the
    // nearest cache that passes. --fill-within 15 drops GCT1, about 22 km away (0.2° of latitude),
    // while 25 keeps it. Type and size filters ignore letter case: "traditional cache" matches,
    // and GCT2's "small" passes Small.
    for (const auto& c : cases) {
        const CliRun::Result r
            = Run(QStringList { QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--fill-from"),
                      Path("typed.gpx"), QStringLiteral("--home"), QStringLiteral("50.1,10.1"),
                      QStringLiteral("--per-cell"), QStringLiteral("1") }
                + c.options + QStringList { Path("found.gpx") });
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QJsonObject report = Json(r.out);
        // Only this test's own codes are kept, GCM codes before GCT codes. Each case expects at
        // most one.
        QStringList codes = Codes(report).filter(QStringLiteral("GCM")) + Codes(report).filter(QStringLiteral("GCT"));
        EXPECT_EQ(codes, c.codes) << c.options.join(QLatin1Char(' ')).toStdString();
    }
    const CliRun::Result sized = Run({ QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--fill-from"),
        Path("typed.gpx"), QStringLiteral("--home"), QStringLiteral("50.1,10.1"), Path("found.gpx") });
    const QJsonArray candidates = Json(sized.out)[QStringLiteral("candidates")].toArray();
    ASSERT_FALSE(candidates.isEmpty());
    // The first candidate's container is reported in its size field.
    EXPECT_EQ(candidates[0][QStringLiteral("size")].toString(), QStringLiteral("Small"));

    // A distance of zero, a negative one, a word or NaN is a usage error even without --fill-from.
    for (const QString& bad :
        { QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("far"), QStringLiteral("nan") }) {
        const CliRun::Result r = Run(
            { QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--fill-within"), bad, Path("found.gpx") });
        EXPECT_EQ(r.exitCode, 64) << bad.toStdString();
        EXPECT_TRUE(r.err.contains("--fill-within")) << r.err.constData();
    }
}

// --fill-gpx writes the gap fillers of --json as one pocket query.
TEST_F(Reports, FillGpxHoldsTheCandidatesOfTheJson)
{
    const QString gpx = Path("fillers.gpx");
    const CliRun::Result r = Run(
        { QStringLiteral("--json"), Path("grid.json"), QStringLiteral("--fill-gpx"), gpx, QStringLiteral("--fill-from"),
            Path("fill1.gpx"), QStringLiteral("--fill-from"), Path("fill2.gpx"), Path("found.gpx") });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The candidates of the JSON are the expected content of the GPX.
    const QStringList codes = Codes(Json(TestSupport::ReadAll(Path("grid.json"))));
    ASSERT_FALSE(codes.isEmpty());
    const CliRun::Result back = Run({ QStringLiteral("--json"), QStringLiteral("-"), gpx });
    ASSERT_EQ(back.exitCode, 0) << back.err.constData();
    // Reading the written GPX back as input gives exactly as many caches as there were candidates.
    EXPECT_EQ(Json(back.out)[QStringLiteral("caches")].toInt(), codes.size());
    // Each element as its file holds it: GCA comes from the later fill file, as "gca".
    const QByteArray text = TestSupport::ReadAll(gpx).toUpper();
    for (const QString& code : codes)
        EXPECT_EQ(text.count(QByteArray("<NAME>") + code.toUtf8() + "</NAME>"), 1) << code.toStdString();

    // Nothing to fill: no file, and the run says why.
    const CliRun::Result none = Run({ QStringLiteral("--fill-gpx"), Path("none.gpx"), Path("found.gpx") });
    // With no --fill-from there are no candidates, so the run fails with 73 and creates no file.
    EXPECT_EQ(none.exitCode, 73);
    EXPECT_TRUE(none.err.contains("no gap filler")) << none.err.constData();
    EXPECT_FALSE(QFileInfo::exists(Path("none.gpx")));
}
