/*
 * Runs the command-line exporter as a child process through CliRun with chosen environment
 * variables and checks which language its help and error messages come out in. Every test goes
 * through the fixture's Run, which starts the program with the fixture's temporary directory as
 * home, so only the arguments and the environment differ between runs. Cases sit in tables that
 * are looped over, with the case name streamed into each failure message.
 */
#include "support/clirun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using CliRun::Result;

// The exporter speaks the language the environment asks for; its reports
// stay English.
class Languages : public ::testing::Test {
protected:
    // Every run uses this directory as home, so a failed creation stops the test before any run.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // Copies the given variable pairs into a Launch and runs the arguments there; the environment
    // is the only launch setting these tests change.
    Result Run(const QStringList& arguments, const QList<QPair<QString, QString>>& environment)
    {
        CliRun::Launch launch;
        launch.environment = environment;
        return CliRun::Run(arguments, home.path(), launch);
    }

    QTemporaryDir home;
};

// LANGUAGE lists German ahead of English; several tests reuse it to ask for German.
const QPair<QString, QString> GermanFirst { QStringLiteral("LANGUAGE"), QStringLiteral("de:en") };

TEST_F(Languages, HelpFollowsTheRequestedLanguage)
{
    // Each row gives the environment, a prefix that standard output must start with, and a phrase
    // that must appear anywhere in it.
    const struct {
        const char* name;
        QList<QPair<QString, QString>> environment;
        QByteArray start;
        QByteArray inside;
    } cases[] = {
        { "LANGUAGE", { GermanFirst }, "Aufruf: lorvanik-cli", "zeigt diese Hilfe" },
        { "LANG alone",
            { { QStringLiteral("LC_ALL"), QString() }, { QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8") } },
            "Aufruf: lorvanik-cli", "Schwierigkeits-/Gelände-Matrix" },
        { "none set", {}, "Usage: lorvanik-cli", "show this help" },
        { "C locale", { { QStringLiteral("LC_ALL"), QStringLiteral("C") } }, "Usage: lorvanik-cli", "show this help" },
        { "LANGUAGE=C",
            { { QStringLiteral("LANGUAGE"), QStringLiteral("C") },
                { QStringLiteral("LANG"), QStringLiteral("de_DE") } },
            "Usage: lorvanik-cli", "show this help" },
    };
    // Help must succeed with exit code 0 and write nothing to standard error, whatever language is
    // chosen.
    for (const auto& c : cases) {
        const Result r = Run({ QStringLiteral("--help") }, c.environment);
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_TRUE(r.out.startsWith(c.start)) << c.name << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(c.inside)) << c.name;
        EXPECT_TRUE(r.err.isEmpty()) << c.name;
    }
}

TEST_F(Languages, GermanHelpFitsEightyColumns)
{
    const Result r = Run({ QStringLiteral("--help") }, { GermanFirst });
    // Splitting at every newline also yields an empty last line, which passes; size counts UTF-16
    // units, so each umlaut counts as one column.
    for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

// Every option's description starts in the same column, in either language:
// an option too long for it stands on a line of its own.
TEST_F(Languages, HelpDescriptionsStartInOneColumn)
{
    // Descriptions begin after exactly 25 characters, at index 25.
    constexpr qsizetype column = 25;
    for (const bool german : { false, true }) {
        const Result r = Run({ QStringLiteral("--help") },
            german ? QList<QPair<QString, QString>> { GermanFirst } : QList<QPair<QString, QString>> {});
        // A line starting with two spaces and a dash opens an option block and a blank line closes
        // it; lines in between that do not start that way are continuation lines of a description.
        bool inOptions = false;
        for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("  -")))
                inOptions = true;
            else if (line.isEmpty())
                inOptions = false;
            if (!inOptions)
                continue;
            if (line.startsWith(QLatin1String("  -"))) {
                // The search starts at index 2 to skip the indentation. For "  --profile OUT.html
                // the statistics", the gap is at 20 and the loop below stops at 25.
                const qsizetype gap = line.indexOf(QLatin1String("  "), 2);
                // With no double space, the option stands alone and its description is on the next
                // line, which the else branch checks.
                if (gap >= 0) {
                    qsizetype text = gap;
                    while (text < line.size() && line[text] == QLatin1Char(' '))
                        ++text;
                    EXPECT_EQ(text, column) << german << ": " << line.toStdString();
                }
            } else {
                // The && stops before indexing when the line is shorter than 25 spaces, so
                // line[column] is only read on lines long enough to have it.
                EXPECT_TRUE(line.startsWith(QString(column, QLatin1Char(' '))) && line[column] != QLatin1Char(' '))
                    << german << ": " << line.toStdString();
            }
        }
    }
}

TEST_F(Languages, MessagesFollowTheRequestedLanguage)
{
    // This file is never created, so opening it must fail.
    const QString missing = home.filePath(QStringLiteral("missing.gpx"));
    const struct {
        QStringList arguments;
        QByteArray german;
        QByteArray english;
    } cases[] = {
        { { QStringLiteral("--bogus") },
            "lorvanik-cli: unbekannte Option --bogus\n\xE2\x80\x9Elorvanik-cli --help\xE2\x80\x9C zeigt die "
            "Optionen.\n",
            "lorvanik-cli: unknown option --bogus\nTry \"lorvanik-cli --help\" for the options.\n" },
        { {}, "lorvanik-cli: keine GPX-Datei angegeben\n", "lorvanik-cli: no GPX file given\n" },
        { { missing }, "missing.gpx: Fehler: Die GPX-Datei kann nicht geöffnet werden.",
            "missing.gpx: Error: can't open the gpx file." },
    };
    // Each argument list runs once in German and once with no language set; both runs must report
    // the same exit code, so the language never changes the outcome.
    for (const auto& c : cases) {
        const Result german = Run(c.arguments, { GermanFirst });
        EXPECT_TRUE(german.err.contains(c.german)) << german.err.toStdString();
        const Result english = Run(c.arguments, {});
        EXPECT_TRUE(english.err.contains(c.english)) << english.err.toStdString();
        EXPECT_EQ(german.exitCode, english.exitCode);
    }
}

} // namespace
