/*
 * Tests the --profile option by running the exporter and comparing the page it writes byte for
 * byte with what the core library builds from the same GPX file. Expected repeats that pipeline:
 * import into a CacheList, choose the home, summarize the list three ways and render with
 * ProfilePage::Html. Other cases check that bad combinations of options exit with 64, print
 * nothing and create no file, that a folder in the way of the output gives exit 73, and that the
 * help text lists the option.
 */
#include "core/gpx/cachelist.h"
#include "core/gpx/import.h"
#include "core/report/challenges.h"
#include "core/report/geography.h"
#include "core/report/gridfacts.h"
#include "core/report/palette.h"
#include "core/report/profile.h"
#include "core/report/profilepage.h"
#include "support/clirun.h"
#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// lorvanik-cli --profile: the profile page of the files, as the core writes it.
class ProfileOption : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    QString Path(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    CliRun::Result Run(const QStringList& arguments, const QList<QPair<QString, QString>>& environment = {})
    {
        CliRun::Launch launch;
        launch.environment = environment;
        return CliRun::Run(arguments, home.path(), launch);
    }
    // Hidden files are included and the list is sorted by name, so comparing two snapshots catches
    // any file a run leaves behind.
    QStringList Files() const { return QDir(home.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir home;
};

// Shared by every test here as the input GPX file.
const QString Finds = TestSupport::TestData(QStringLiteral("small-finds.gpx"));

// The page ProfilePage::Html makes of `file`, measured from `home`, or
// from the default home as the exporter finds it.
QByteArray Expected(const QString& file, const GridReport::Position* home, Palette::Choice palette)
{
    // The import must be Accepted; otherwise the expected page is built from an incomplete list.
    CacheList list;
    list.StartNewList();
    const ImportOutcome outcome = GpxImporter().Import(file, list);
    EXPECT_EQ(outcome.Result, ImportResult::Accepted);
    // A given home is copied as is; otherwise DefaultHome computes it from the imported list, as
    // the exporter does.
    GridReport::Position measured;
    if (home)
        measured = *home;
    else
        EXPECT_TRUE(GridReport::DefaultHome(list, &measured));
    // Only the Profile summary takes the home; the other two are built from the list alone.
    return ProfilePage::Html(
        GridReport::Summarize(list), Challenges::Summarize(list), Profile::Summarize(list, &measured), palette);
}

TEST_F(ProfileOption, WritesThePageTheCoreMakesWithTheHomeOfTheOtherReports)
{
    // The third case writes the same point in degrees and minutes: 51.396 / 60 = 0.8566 and 21.132
    // / 60 = 0.3522, so its page must equal the one for the decimal form.
    const GridReport::Position given { 48.8566, 2.3522 };
    const struct {
        const char* name;
        QStringList arguments;
        const GridReport::Position* home;
    } cases[] = {
        { "default home", {}, nullptr },
        { "--home", { QStringLiteral("--home"), QStringLiteral("48.8566,2.3522") }, &given },
        { "with the other reports",
            { QStringLiteral("--json"), Path("out.json"), QStringLiteral("--svg"), Path("out.svg"),
                QStringLiteral("--home"), QStringLiteral("N 48\u00B0 51.396 E 002\u00B0 21.132") },
            &given },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the page first keeps a file from an earlier case from passing this one.
        QFile::remove(Path("profile.html"));
        const CliRun::Result r
            = Run(QStringList { QStringLiteral("--profile"), Path("profile.html") } + c.arguments << Finds);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty()) << "no statistics page without -o";
        const QByteArray page = TestSupport::ReadAll(Path("profile.html"));
        EXPECT_EQ(page, Expected(Finds, c.home, Palette::Choice::Normal));
        // Without a language in the environment, the page is marked English.
        EXPECT_TRUE(page.contains("<html lang=\"en\">"));
    }
    // Standard output, in German and in the colour-blind palette of the
    // preference file.
    TestSupport::WriteAll(Path("my.pref"), "Version: Lorvanik01\n[PREFERENCES]\nColorBlindPalette: YES\n");
    // "-" sends the page to standard output; the preference file turns on the colour-blind palette
    // and LANGUAGE asks for German.
    const CliRun::Result r
        = Run({ QStringLiteral("--prefs"), Path("my.pref"), QStringLiteral("--profile"), QStringLiteral("-"), Finds },
            { { QStringLiteral("LANGUAGE"), QStringLiteral("de") } });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("<html lang=\"de\">"));
    EXPECT_TRUE(r.out.contains("Meilensteine"));
    // The colour-blind found colour must appear and the normal one must not, so the preference is
    // applied rather than ignored.
    EXPECT_TRUE(r.out.contains(Palette::Hash(Palette::FoundForColourBlind).View().toByteArray()));
    EXPECT_FALSE(r.out.contains(Palette::Hash(Palette::Found).View().toByteArray()));
}

TEST_F(ProfileOption, FollowsTheRulesOfTheOtherOutputs)
{
    // Snapshot of the home directory; no refused run may change it.
    const QStringList before = Files();
    // Each row pairs a refused argument list with a fragment of the message it must print.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        { { QStringLiteral("--profile"), QStringLiteral("-"), QStringLiteral("--summary"), Finds }, "standard output" },
        { { QStringLiteral("--profile"), QStringLiteral("-"), QStringLiteral("--json"), QStringLiteral("-"), Finds },
            "standard output" },
        { { QStringLiteral("--profile"), QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-"), Finds },
            "--profile -" },
        { { QStringLiteral("--profile"), QString(), Finds }, "--profile file name is empty" },
        { { QStringLiteral("--profile"), Path("a.html"), QStringLiteral("--profile"), Path("b.html"), Finds },
            "--profile given twice" },
    };
    for (const auto& c : cases) {
        const CliRun::Result r = Run(c.arguments);
        const std::string arguments = c.arguments.join(QLatin1Char(' ')).toStdString();
        // Exit code 64 marks a usage error; nothing may reach standard output and no file may be
        // created.
        EXPECT_EQ(r.exitCode, 64) << arguments;
        EXPECT_TRUE(r.err.contains(c.message)) << arguments << ": " << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty()) << arguments;
        EXPECT_EQ(Files(), before) << arguments;
    }

    // A folder in the way of the output is left as it is.
    QDir(home.path()).mkdir(QStringLiteral("in-the-way.html"));
    // The folder blocks the profile output, so the run exits with 73 and the folder must still be
    // empty afterwards.
    const CliRun::Result r
        = Run({ QStringLiteral("--profile"), Path("in-the-way.html"), QStringLiteral("-o"), Path("page.html"), Finds });
    EXPECT_EQ(r.exitCode, 73);
    EXPECT_TRUE(r.err.contains("in-the-way.html: cannot write the file")) << r.err.constData();
    EXPECT_TRUE(QDir(Path("in-the-way.html")).isEmpty());

    // The help names the option.
    const CliRun::Result help = Run({ QStringLiteral("--help") });
    // The usage line shows the option in brackets, and the option line keeps its description at
    // column 25, as the language tests require.
    EXPECT_TRUE(help.out.contains("[--profile OUT.html]"));
    EXPECT_TRUE(help.out.contains("  --profile OUT.html     the statistics of your finds"));
}

} // namespace
