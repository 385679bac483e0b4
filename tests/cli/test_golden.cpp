#include "cli/exporter.h"
#include "core/gpx/cachelist.h"
#include "core/gpx/import.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "core/report/pagewriter.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Golden files: tests/data/small-pq.gpx (made by make_small_pq.py) and, in
// tests/reference, what lorvanik-cli writes of it with the default
// preferences in the C locale: the saved page (-o), the --summary text, the
// --json, the --svg and the --jasmer-svg file. The page's footer time is
// frozen at 2.4 seconds through the clocks; everything else is compared byte
// for byte.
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

// The saved page as the window and lorvanik-cli make it: the file imported,
// the page written with the default preferences, wrapped for saving.
QByteArray SavedPage()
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

// What lorvanik-cli writes with `options` on the input: standard output, or
// the file given after `options` when `file` is set.
QByteArray Report(const QStringList& options, const QString& file = QString())
{
    QTemporaryDir dir;
    QByteArray out;
    QByteArray err;
    const Exporter::Output output {
        [&](QByteArrayView bytes) {
            out += bytes;
            return 0;
        },
        [&](QByteArrayView bytes) { err += bytes; },
    };
    QStringList arguments { QStringLiteral("--prefs"), dir.filePath(QStringLiteral("none.pref")) };
    arguments += options;
    if (!file.isEmpty())
        arguments += dir.filePath(file);
    arguments += TestSupport::TestData(Input);
    EXPECT_EQ(Exporter::Run(arguments, output), Exporter::Success) << err.constData();
    EXPECT_EQ(err, "16 caches, 9 of 81 difficulty/terrain combinations\n");
    return file.isEmpty() ? out : TestSupport::ReadAll(dir.filePath(file));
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
    { "small-pq.html", [] { return SavedPage(); } },
    { "small-pq.summary.txt", [] { return Report({ QStringLiteral("--summary") }); } },
    { "small-pq.json", [] { return Report({ QStringLiteral("--json") }, QStringLiteral("grid.json")); } },
    { "small-pq.svg", [] { return Report({ QStringLiteral("--svg") }, QStringLiteral("grid.svg")); } },
    { "small-pq.jasmer.svg", [] { return Report({ QStringLiteral("--jasmer-svg") }, QStringLiteral("jasmer.svg")); } },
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
