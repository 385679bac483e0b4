#include "support/clirun.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

QByteArray PocketQuery(const QList<TestSupport::PqCache>& caches, const char* author = "Groundspeak")
{
    return TestSupport::PocketQuery(caches, { author, "2024-05-06T00:00:00" });
}

class Reports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Found: D1/T1 twice, D1.5/T1 and a cache with a rating the grid does not show.
        TestSupport::WriteAll(Path("found.gpx"),
            PocketQuery({
                { "GCF1", "First", "1", "1", 50.0, 10.0 },
                { "GCF2", "Second", "1", "1", 50.2, 10.0 },
                { "GCF3", "Third", "1.5", "1", 50.1, 10.3 },
                { "GCF4", "Odd", "5.5", "1", 50.1, 10.3 },
            }));
        // Not found yet, around 50.1/10.1 (the mean of the found caches).
        TestSupport::WriteAll(Path("fill1.gpx"),
            PocketQuery({
                { "GCB", "Far &amp; away", "1", "2", 51.0, 10.1 },
                { "GCC", "Same place as GCA", "1", "2", 50.2, 10.1 },
                { "GCA", "Near", "1", "2", 50.2, 10.1 },
                { "gcf1", "Found already", "1", "1.5", 50.1, 10.1 },
                { "GCD", "Other cell", "2", "1", 50.1, 10.2 },
                { "GCE", "Out of the grid", "0", "2", 50.1, 10.1 },
            }));
        TestSupport::WriteAll(Path("fill2.gpx"),
            PocketQuery({
                { "gca", "Near, again", "1", "2", 50.2, 10.1 },
                { "GCG", "Second list", "2", "1", 52.0, 10.0 },
            }));
    }
    QString Path(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    CliRun::Result Run(const QStringList& arguments, const std::function<void()>& inChild = {})
    {
        return CliRun::Run(arguments, home.path(), { inChild, {} });
    }
    // Files in the home folder, hidden ones included.
    QStringList Files() const
    {
        return QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir home;
};

QJsonObject Json(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << bytes.constData();
    return doc.object();
}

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
    EXPECT_EQ(r.err, "4 caches, 2 of 81 difficulty/terrain combinations\n");
    const QJsonObject report = Json(r.out);
    EXPECT_EQ(report[QStringLiteral("caches")].toInt(), 4);
    EXPECT_EQ(report[QStringLiteral("combinations")].toInt(), 2);
    EXPECT_EQ(report[QStringLiteral("rounds")].toInt(), 0);
    const QJsonArray grid = report[QStringLiteral("grid")].toArray();
    ASSERT_EQ(grid.size(), 9);
    EXPECT_EQ(grid[0].toArray()[0].toInt(), 2);
    EXPECT_EQ(grid[1].toArray()[0].toInt(), 1);
    EXPECT_EQ(report[QStringLiteral("missing")].toArray().size(), 79);

    // Home: the mean of the four found caches.
    const QJsonObject homeObject = report[QStringLiteral("home")].toObject();
    EXPECT_NEAR(homeObject[QStringLiteral("latitude")].toDouble(), 50.1, 1e-9);
    EXPECT_NEAR(homeObject[QStringLiteral("longitude")].toDouble(), 10.15, 1e-9);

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
    EXPECT_NEAR(first[QStringLiteral("distance_km")].toDouble(), 11.676, 0.001); // haversine, R = 6371.0088 km

    // --home moves the start, and the order with it; names are decoded.
    const CliRun::Result north
        = Run({ QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--fill-from"), Path("fill1.gpx"),
            QStringLiteral("--home"), QStringLiteral("51.5,10.1"), QStringLiteral("--per-cell=1"), Path("found.gpx") });
    ASSERT_EQ(north.exitCode, 0) << north.err.constData();
    const QJsonObject far = Json(north.out);
    EXPECT_EQ(Codes(far), (QStringList { QStringLiteral("GCB"), QStringLiteral("GCD") }));
    EXPECT_EQ(far[QStringLiteral("candidates")].toArray()[0][QStringLiteral("name")].toString(),
        QStringLiteral("Far & away"));
    EXPECT_EQ(far[QStringLiteral("home")][QStringLiteral("latitude")].toDouble(), 51.5);

    // Without --fill-from there is no home and no candidate list.
    const CliRun::Result plain = Run({ QStringLiteral("--json"), QStringLiteral("-"), Path("found.gpx") });
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_FALSE(Json(plain.out).contains(QStringLiteral("home")));
    EXPECT_FALSE(Json(plain.out).contains(QStringLiteral("candidates")));
}

TEST_F(Reports, AllOutputsInOneRunAndNoPageWithoutO)
{
    const CliRun::Result page = Run({ Path("found.gpx") });
    ASSERT_EQ(page.exitCode, 0);

    const CliRun::Result r = Run({ QStringLiteral("--summary"), QStringLiteral("--json"), Path("grid.json"),
        QStringLiteral("--svg"), Path("grid.svg"), QStringLiteral("-o"), Path("page.html"),
        QStringLiteral("--fill-from"), Path("fill1.gpx"), Path("found.gpx") });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.startsWith("Difficulty/terrain grid of 4 caches")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("2 of 81 combinations, 0 complete rounds."));
    EXPECT_TRUE(r.out.contains("D1/T2\n")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("GCA  Near\n")) << r.out.constData();
    EXPECT_EQ(Json(TestSupport::ReadAll(Path("grid.json")))[QStringLiteral("combinations")].toInt(), 2);
    EXPECT_TRUE(TestSupport::ReadAll(Path("grid.svg")).contains("<svg"));
    const QByteArray saved = TestSupport::ReadAll(Path("page.html"));
    EXPECT_TRUE(saved.startsWith(page.out.left(page.out.indexOf("<body>")))) << "the page as without reports";
    EXPECT_TRUE(saved.contains("<a href='#2-2'>2</a>"));

    // With a report and without -o, no page is written anywhere.
    const QStringList before = Files();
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
        { { QStringLiteral("--json"), json, QStringLiteral("--home"), QStringLiteral("50,10"), found },
            "need --fill-from" },
        { { QStringLiteral("--json"), json, QStringLiteral("--fill-from") }, "--fill-from needs a file name" },
    };
    const QStringList before = Files();
    for (const auto& c : cases) {
        const CliRun::Result r = Run(c.arguments);
        const std::string arguments = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.exitCode, 64) << arguments;
        EXPECT_TRUE(r.err.contains(c.message)) << arguments << ": " << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty()) << arguments;
        EXPECT_EQ(Files(), before) << arguments;
    }
}

TEST_F(Reports, FillFilesFollowTheReadersRules)
{
    TestSupport::WriteAll(Path("other.gpx"), PocketQuery({ { "GCX", "X", "1", "2", 50.0, 10.0 } }, "Someone"));
    QByteArray lf = TestSupport::ReadAll(Path("fill2.gpx"));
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
        QStringList arguments { QStringLiteral("--json"), Path("out.json"), QStringLiteral("--summary") };
        for (const QString& fill : c.fills)
            arguments << QStringLiteral("--fill-from") << fill;
        const CliRun::Result r = Run(arguments << Path("found.gpx"));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(Files(), before) << "nothing written";
    }
}

TEST_F(Reports, OutputThatCannotBeWrittenLeavesNoFile)
{
    QDir(home.path()).mkdir(QStringLiteral("a-folder"));
    const QStringList before = Files();

    // A folder in the way.
    CliRun::Result r = Run({ QStringLiteral("--json"), Path("a-folder"), Path("found.gpx") });
    EXPECT_EQ(r.exitCode, 73);
    EXPECT_TRUE(r.err.contains("a-folder: cannot write the file (Is a directory)")) << r.err.constData();

    // A file size limit stops the writing half way, as a full disk would;
    // the program must not be killed by the limit's signal.
    const auto smallFiles = [] {
        const rlimit limit { 512, 512 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    for (const char* option : { "--json", "--svg" }) {
        r = Run({ QString::fromLatin1(option), Path("big.out"), Path("found.gpx") }, smallFiles);
        EXPECT_EQ(r.exitCode, 73) << option;
        EXPECT_TRUE(r.err.contains("big.out: cannot write the file (File too large)")) << r.err.constData();
    }
    EXPECT_EQ(Files(), before) << "no output and no temporary file left";
    EXPECT_TRUE(QDir(Path("a-folder")).isEmpty());

    // A file that was there stays as it was.
    TestSupport::WriteAll(Path("kept.json"), "{\"old\": true}\n");
    r = Run({ QStringLiteral("--json"), Path("kept.json"), Path("found.gpx") }, smallFiles);
    EXPECT_EQ(r.exitCode, 73);
    EXPECT_EQ(TestSupport::ReadAll(Path("kept.json")), "{\"old\": true}\n");
}
