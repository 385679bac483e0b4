#include "core/gpx/cachelist.h"
#include "core/gpx/import.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "core/report/pagewriter.h"
#include "support/clirun.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Golden files: tests/data/small-pq.gpx (made by make_small_pq.py) and
// small-finds.gpx (make_small_finds.sh) and, in tests/reference, what the real
// lorvanik-cli writes of them with the default preferences in the C locale:
// the saved page (-o), the --summary text, the --json, the --svg, the
// --jasmer-svg and the --calendar-svg file. The page's footer time is frozen
// at 2.4 seconds (LORVANIK_FREEZE_TIME); everything else is compared byte for
// byte. LORVANIK_UPDATE_REFERENCES=1 in the environment writes what is made
// into tests/reference instead, to be looked at and committed.
namespace {

const QString Input = QStringLiteral("small-pq.gpx");

// The line where `a` and `b` first differ, for when diff is not at hand.
QByteArray FirstDifference(const QByteArray& expected, const QByteArray& actual)
{
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < qMax(e.size(), a.size()); ++i) {
        if (e.value(i) != a.value(i) || i >= e.size() || i >= a.size()) {
            return "line " + QByteArray::number(i + 1) + ":\n- " + e.value(i, "(none)") + "\n+ " + a.value(i, "(none)")
                + '\n';
        }
    }
    return QByteArray();
}

// `actual` against the reference file `name`; a difference is shown as a
// unified diff of reference and actual output.
::testing::AssertionResult MatchesReference(const QByteArray& actual, const QString& name)
{
    const QString referencePath = TestSupport::Reference(name);
    if (!qEnvironmentVariableIsEmpty("LORVANIK_UPDATE_REFERENCES")) {
        if (actual.isEmpty())
            return ::testing::AssertionFailure() << "nothing made for " << name.toStdString();
        if (TestSupport::ReadAll(referencePath) != actual) {
            TestSupport::WriteAll(referencePath, actual);
            std::printf("  rewrote %s\n", qPrintable(referencePath));
        }
        return ::testing::AssertionSuccess();
    }
    const QByteArray expected = TestSupport::ReadAll(referencePath);
    if (!expected.isEmpty() && actual == expected)
        return ::testing::AssertionSuccess();
    if (expected.isEmpty())
        return ::testing::AssertionFailure() << "no reference " << referencePath.toStdString();

    QTemporaryDir dir;
    const QString actualPath = dir.filePath(name);
    TestSupport::WriteAll(actualPath, actual);
    QProcess diff;
    diff.start(QStringLiteral("diff"), { QStringLiteral("-u"), referencePath, actualPath });
    QByteArray shown;
    if (diff.waitForFinished(30000))
        shown = diff.readAllStandardOutput();
    if (shown.isEmpty())
        shown = FirstDifference(expected, actual);
    return ::testing::AssertionFailure() << name.toStdString() << " differs from its reference:\n"
                                         << shown.toStdString();
}

const QString Finds = QStringLiteral("small-finds.gpx");

// The saved page as the window makes it: the file imported, the page written
// with the default preferences and the clock readings frozen, wrapped for
// saving.
QByteArray WindowsPage()
{
    Settings_Reset();
    Section_Init();
    GpxImporter importer;
    importer.Clock = [] { return 1000000.0; };
    CacheList list;
    const ImportOutcome outcome = importer.Import(TestSupport::TestData(Input), list);
    EXPECT_EQ(outcome.Result, ImportResult::Accepted) << outcome.ImportCause.toStdString();

    PageStyle style = PageStyle::FromPreferences();
    style.Locale = QLocale::c();
    const StatisticPage page = CreateStatisticPage(list, outcome.GenerationStart, style, [] { return 3420000.0; });
    EXPECT_TRUE(page.Generated);
    return HTMLDocument::ForFile(page.StatisticBuffer);
}

// What the real lorvanik-cli writes with `options` on `input` in a home of
// its own, its clock frozen: standard output, or the file given after
// `options` when `file` is set.
QByteArray Cli(const QString& input, const QStringList& options, const QString& file = QString())
{
    QTemporaryDir home;
    QStringList arguments { QStringLiteral("--prefs"), home.filePath(QStringLiteral("none.pref")) };
    arguments += options;
    if (!file.isEmpty())
        arguments += home.filePath(file);
    arguments += TestSupport::TestData(input);
    CliRun::Launch launch;
    launch.environment = { { QStringLiteral("LORVANIK_FREEZE_TIME"), QStringLiteral("2.4") },
        { QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8") },
        { QStringLiteral("LANG"), QStringLiteral("C.UTF-8") } };
    const CliRun::Result r = CliRun::Run(arguments, home.path(), launch);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.err.constData();
    const QByteArray counted = input == Input ? "16 caches, 9 of 81 difficulty/terrain combinations\n"
                                              : "24 caches, 16 of 81 difficulty/terrain combinations\n";
    EXPECT_EQ(r.err, counted);
    return file.isEmpty() ? r.out : TestSupport::ReadAll(home.filePath(file));
}

struct Golden {
    const char* reference;
    std::function<QByteArray()> make;
};

void PrintTo(const Golden& golden, std::ostream* os)
{
    *os << golden.reference;
}

const Golden Outputs[] = {
    { "small-pq.html", [] { return Cli(Input, { QStringLiteral("-o") }, QStringLiteral("matrix.html")); } },
    { "small-pq.summary.txt", [] { return Cli(Input, { QStringLiteral("--summary") }); } },
    { "small-pq.json", [] { return Cli(Input, { QStringLiteral("--json") }, QStringLiteral("grid.json")); } },
    { "small-pq.svg", [] { return Cli(Input, { QStringLiteral("--svg") }, QStringLiteral("grid.svg")); } },
    { "small-pq.jasmer.svg",
        [] { return Cli(Input, { QStringLiteral("--jasmer-svg") }, QStringLiteral("jasmer.svg")); } },
    { "small-finds.calendar.svg",
        [] { return Cli(Finds, { QStringLiteral("--calendar-svg") }, QStringLiteral("calendar.svg")); } },
};

// "small_pq_json" for "small-pq.json".
std::string CaseName(const ::testing::TestParamInfo<Golden>& golden)
{
    std::string name = golden.param.reference;
    for (char& ch : name) {
        if (ch == '-' || ch == '.')
            ch = '_';
    }
    return name;
}

class GoldenFile : public ::testing::TestWithParam<Golden> { };

} // namespace

TEST_P(GoldenFile, MatchesItsReferenceByteForByte)
{
    const Golden& golden = GetParam();
    EXPECT_TRUE(MatchesReference(golden.make(), QString::fromLatin1(golden.reference)));
}

INSTANTIATE_TEST_SUITE_P(SmallPocketQuery, GoldenFile, ::testing::ValuesIn(Outputs), CaseName);

// The window's page is the exporter's, byte for byte.
TEST(GoldenPage, TheWindowMakesTheSavedPageOfTheReference)
{
    if (!qEnvironmentVariableIsEmpty("LORVANIK_UPDATE_REFERENCES"))
        GTEST_SKIP() << "references are being rewritten from the exporter";
    EXPECT_TRUE(MatchesReference(WindowsPage(), QStringLiteral("small-pq.html")));
}
