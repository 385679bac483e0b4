/*
 * Checks the File menu's Open Recent list through the shell fixture, which starts and stops the
 * application and reads the preference file it leaves. SetUp writes seven one-cache pocket
 * queries, q1.gpx to q7.gpx, before starting, so each test can import them by path. ImportNew
 * appends a path to dialogs->openAnswers and presses the Import new button, and Listed reads the
 * submenu's action texts in menu order. The list has to come back from the stored RecentGPX value
 * after Stop and a fresh Start.
 */
#include "support/shellfixture.h"

#include "gui/shell/mnumain.h"
#include "gui/shell/wndmatrix.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace ShellTest;

namespace {

class Recent : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        for (int i = 1; i <= 7; ++i) {
            // Codes run GCR001 to GCR007, so every file holds a different cache and the tests can
            // tell the entries apart.
            const QByteArray code = "GCR00" + QByteArray::number(i);
            files << Write(
                QStringLiteral("pq/q%1.gpx").arg(i), TestSupport::PocketQuery({ { code, "Cache", "1", "1" } }));
        }
        Start();
    }

    void ImportNew(const QString& path)
    {
        dialogs->openAnswers << path;
        Main()->BtnCreateMatrix_Action();
    }

    QStringList Listed() const
    {
        QStringList texts;
        for (const QAction* a : Main()->Menu->MnuOpenRecent->actions())
            texts << a->text();
        return texts;
    }

    QStringList files;
};

} // namespace

// File > Open Recent follows the items of old and lists the pocket queries
// imported last, newest first, over a restart too.
TEST_F(Recent, ListsThePocketQueriesImportedLastOverARestart)
{
    MnuMain* m = Main()->Menu;
    const QList<QAction*> items = m->FileMenu->actions();
    // Open Recent must come last, after Quit, with exactly four items ahead of it.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.mid(0, 4),
        (QList<QAction*> { m->AppMnuGenerateStats, m->AppMnuAddStats, m->UntitledSeparator, m->FileQuit }));
    EXPECT_EQ(items[4], m->FileOpenRecent);
    EXPECT_EQ(m->FileOpenRecent->text(), QStringLiteral("Open Recent"));
    // With nothing imported yet, the submenu is empty and its item is disabled.
    EXPECT_FALSE(m->FileOpenRecent->isEnabled());
    EXPECT_TRUE(Listed().isEmpty());

    ImportNew(files[0]);
    // The second file goes through the Add other button, not Import new, and is still listed: both
    // import paths feed the list.
    dialogs->openAnswers << files[1];
    Main()->BtnCreateMatrix1_Action();
    EXPECT_TRUE(m->FileOpenRecent->isEnabled());
    // Entries are numbered by position with an & mnemonic and show the file name without its
    // folder.
    EXPECT_EQ(Listed(), (QStringList { QStringLiteral("&1 q2.gpx"), QStringLiteral("&2 q1.gpx") }));
    // Imported again: first once more, listed once.
    ImportNew(files[0]);
    EXPECT_EQ(Listed(), (QStringList { QStringLiteral("&1 q1.gpx"), QStringLiteral("&2 q2.gpx") }));
    app->Quit();
    // Stopped before the next Start, so the list has to be rebuilt from the preference file and
    // not kept in memory.
    Stop();
    // One path a line; the file writes the line break as "$$10$$".
    EXPECT_EQ(PrefValue("RecentGPX"), files[0] + QStringLiteral("$$10$$") + files[1]);

    Start();
    EXPECT_EQ(Listed(), (QStringList { QStringLiteral("&1 q1.gpx"), QStringLiteral("&2 q2.gpx") }));
    EXPECT_TRUE(Main()->Menu->FileOpenRecent->isEnabled());
    // Chosen: imported as a new list.
    Main()->Menu->MnuOpenRecent->actions()[1]->trigger();
    // Waited for rather than checked at once, since the status label may change only after events
    // are processed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main()->SttLoaded->text().startsWith(QStringLiteral("q2.gpx")); }));
    // One cache, not two, because the chosen file starts a new list instead of adding to q1's
    // cache.
    EXPECT_EQ(Main()->Caches.CountCaches, 1u);
    EXPECT_EQ(Listed(), (QStringList { QStringLiteral("&1 q2.gpx"), QStringLiteral("&2 q1.gpx") }));
}

// At most five, the oldest go first; a file refused is not listed.
TEST_F(Recent, KeepsTheLastFive)
{
    // Seven imports into a list of five: q1 and q2, the oldest, drop off, leaving q7 down to q3.
    for (const QString& file : files)
        ImportNew(file);
    EXPECT_EQ(Listed(),
        (QStringList { QStringLiteral("&1 q7.gpx"), QStringLiteral("&2 q6.gpx"), QStringLiteral("&3 q5.gpx"),
            QStringLiteral("&4 q4.gpx"), QStringLiteral("&5 q3.gpx") }));
    TestSupport::PqFile noAuthor;
    // An empty author makes the file refused, so it must not become the first entry.
    noAuthor.author = "";
    ImportNew(
        Write(QStringLiteral("pq/bad.gpx"), TestSupport::PocketQuery({ { "GCBAD1", "Bad", "1", "1" } }, noAuthor)));
    EXPECT_EQ(Listed().first(), QStringLiteral("&1 q7.gpx"));
    app->Quit();
    // Five paths joined by four separators split into exactly five parts.
    EXPECT_EQ(PrefValue("RecentGPX").split(QStringLiteral("$$10$$")).size(), 5);
}
