/*
 * Checks how the main window merges pocket queries and how it reports files it cannot take. Dated
 * writes a query with a chosen author and time. ImportNew and AddOther append a path to
 * dialogs->openAnswers and trigger the File menu's Import new or Add other item. Each test then
 * reads the cache counts and list date on Main()->Caches, the statistics HTML in
 * app->StatisticBuffer, or the messages the fixture's dialogs recorded.
 */
#include "support/shellfixture.h"

#include "gui/shell/mnumain.h"
#include "gui/shell/wndmatrix.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <vector>

// The window counts each cache once, shows the date of the list's first
// file, and says why a file is refused and what to do.

using namespace ShellTest;

namespace {

// The main message text when the file cannot be read at all. Rejected is the one for a file that
// is read but not accepted as a query; the reason goes in the informative text.
const QString OpenError = QStringLiteral("Error: can't open the gpx file.");
const QString Rejected = QStringLiteral("Incorrect file: Please select a correct query gpx file (may be zipped).");

const QList<Cache> Query = { { "GCAAA1", "Alte M&#252;hle", "1.5", "2" }, { "GCAAA2", "Br&#252;cke", "2", "2" } };

class Repeats : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
    }
    // Without an author argument, the file carries the default author, which these tests rely on
    // the importer accepting.
    QString Dated(const char* name, const QList<Cache>& caches, const char* time, const char* author = "Groundspeak")
    {
        return Write(QString::fromUtf8(name), PocketQuery(caches, { author, time }));
    }
    void ImportNew(const QString& path)
    {
        dialogs->openAnswers << path;
        Main()->Menu->AppMnuGenerateStats->trigger();
    }
    void AddOther(const QString& path)
    {
        dialogs->openAnswers << path;
        Main()->Menu->AppMnuAddStats->trigger();
    }
};

} // namespace

TEST_F(Repeats, TheSameFileAddedAgainIsCountedOnce)
{
    const QString pq = Dated("pq/PQ.gpx", Query, "2011-09-03T00:00:00Z");
    ImportNew(pq);
    // A snapshot taken after the first import, so the later checks can show that adding the same
    // file changes no cache's entries.
    const QByteArray once = app->StatisticBuffer;
    AddOther(pq);
    AddOther(pq);
    // On failure, prints every recorded message joined by "|".
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->MessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Main()->Caches.CountCaches, 2u);
    // The two adds each read the same two caches again: 2 × 2 = 4 repeats, while the count stays
    // at 2.
    EXPECT_EQ(Main()->Caches.Repeated, 4u);
    EXPECT_EQ(app->StatisticBuffer.count("GCAAA1"), once.count("GCAAA1"));
    // The anchor numbers are twice the ratings: GCAAA1 at 1.5/2 gives "#3-4" and GCAAA2 at 2/2
    // gives "#4-4", each cell holding one cache.
    EXPECT_TRUE(app->StatisticBuffer.contains("<a href='#3-4'>1</a>"));
    EXPECT_TRUE(app->StatisticBuffer.contains("<a href='#4-4'>1</a>"));
}

// A newer run of the query moves a cache to its new cell; an older one
// added afterwards does not move it back.
TEST_F(Repeats, NewerRunGivesTheRatings)
{
    const QString older = Dated("old.gpx", Query, "2011-09-03T00:00:00Z");
    // Written in lower case but matched to GCAAA1, since the count below stays at 2; 5/5 puts it
    // in cell "#10-10".
    const QString newer = Dated("new.gpx", { { "gcaaa1", "Alte M&#252;hle", "5", "5" } }, "2012-01-01T00:00:00Z");
    ImportNew(older);
    AddOther(newer);
    // The older run, added after the newer one, must not bring back the 1.5/2 ratings.
    AddOther(older);
    EXPECT_EQ(Main()->Caches.CountCaches, 2u);
    EXPECT_TRUE(app->StatisticBuffer.contains("<a href='#10-10'>1</a>"));
    // No "#3-4" link left means GCAAA1 now sits only in its new cell.
    EXPECT_FALSE(app->StatisticBuffer.contains("<a href='#3-4'>"));
}

// "Import new" starts a list with the date of its own first file; "Add
// other" keeps the list's date.
TEST_F(Repeats, ImportNewShowsTheDateOfTheNewList)
{
    const QString first = Dated("first.gpx", Query, "2011-09-03T00:00:00Z");
    const QString second = Dated("second.gpx", { { "GCBBB1", "Turm", "1", "1" } }, "2020-02-01T00:00:00Z");
    ImportNew(first);
    // The second Import new replaces the first list, so its date and only its date appear in the
    // statistics.
    ImportNew(second);
    EXPECT_EQ(Main()->Caches.GPXDate, QStringLiteral("2020-02-01"));
    EXPECT_TRUE(app->StatisticBuffer.contains("2020"));
    EXPECT_FALSE(app->StatisticBuffer.contains("2011"));

    AddOther(first);
    EXPECT_EQ(Main()->Caches.GPXDate, QStringLiteral("2020-02-01"));
    EXPECT_FALSE(app->StatisticBuffer.contains("2011"));

    // Importing the first file anew brings its own date back, which Add other did not.
    ImportNew(first);
    EXPECT_EQ(Main()->Caches.GPXDate, QStringLiteral("2011-09-03"));
    EXPECT_FALSE(app->StatisticBuffer.contains("2020"));
}

// Every refused download keeps the usual message and says under it why,
// and what to do.
TEST_F(Repeats, MessagesSayWhyAndWhatToDo)
{
    const QByteArray pq = PocketQuery(Query);
    // An archive name with " (1)" appended, while the entry inside keeps the plain name; the
    // message has to point out the mismatch.
    const QString renamed = dir.filePath(QStringLiteral("13746815 (1).zip"));
    ASSERT_TRUE(TestSupport::WriteZip(renamed, "13746815.gpx", pq));
    const QString wpts = Dated("PQ-wpts.gpx", { { "AB1234", "Parking", "1", "1" } }, "2011-09-03T00:00:00Z",
        "Various users from Geocaching.com");
    const QString single = Dated("GC1234.gpx", { { "GC1234", "One cache", "2", "2" } }, "2011-09-03T00:00:00Z",
        "Account \"someone\" From Geocaching.com");
    // Turns the query's CRLF line ends into LF alone, the case the importer refuses.
    const QString lf = Write(QStringLiteral("lf.gpx"), QByteArray(pq).replace("\r\n", "\n"));
    QDir(dir.path()).mkdir(QStringLiteral("a folder"));
    QFile large(dir.filePath(QStringLiteral("large.gpx")));
    // 0x7FFFFFFF + 1 is 2147483648 bytes, exactly 2 GiB, the smallest size the "2 GiB or larger"
    // message covers; resize leaves the file sparse, so no data is written.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(qint64(0x7FFFFFFF) + 1)); // sparse
    large.close();

    const struct {
        const char* what;
        QString path;
        // Bound to OpenError or Rejected at file scope, which outlive the array.
        const QString& text;
        std::vector<const char*> told;
    } cases[] = {
        { "archive saved twice", renamed, OpenError,
            { "should hold \u201C13746815 (1).gpx\u201D", "It holds \u201C13746815.gpx\u201D.",
                "Rename the archive after it, \u201C13746815.zip\u201D" } },
        { "additional waypoints", wpts, Rejected, { "additional waypoints", "\u201CPQ.gpx\u201D" } },
        { "single cache", single, Rejected, { "single cache", "not a pocket query" } },
        { "lines in LF alone", lf, Rejected, { "LF alone", "as you downloaded it" } },
        { "folder", dir.filePath(QStringLiteral("a folder")), OpenError,
            { "\u201C"
              "a folder\u201D is a folder" } },
        { "missing", dir.filePath(QStringLiteral("gone.gpx")), OpenError, { "No such file or directory" } },
        { "too large", dir.filePath(QStringLiteral("large.gpx")), OpenError, { "2 GiB or larger" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the size check counts only that case's message.
        dialogs->messages.clear();
        AddOther(c.path);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text, c.text);
        const QString told = dialogs->messages[0].informative;
        for (const char* part : c.told)
            EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << told.toStdString() << "\nlacks: " << part;
    }

    // A cancelled dialog says no more than before.
    dialogs->messages.clear();
    AddOther(QString());
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, OpenError);
    // With no path there is nothing to explain, so the informative text stays empty.
    EXPECT_TRUE(dialogs->messages[0].informative.isEmpty());
}
