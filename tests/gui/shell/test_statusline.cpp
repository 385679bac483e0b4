#include "support/shellfixture.h"

#include "gui/shell/wndmatrix.h"

#include <QLabel>
#include <QStatusBar>

using namespace ShellTest;

namespace {

const QList<Cache> FileA = { { "GCAAA1", "Alte Muehle", "1.5", "2" }, { "GCAAA2", "Bruecke", "2", "2" } };
const QList<Cache> FileB = { { "GCBBB1", "Bunker", "3", "4.5" } };

class StatusLine : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        TestSupport::PqFile older;
        older.time = "2024-05-01T08:00:00Z";
        a = Write(QStringLiteral("pq/a.gpx"), PocketQuery(FileA, older));
        TestSupport::PqFile newer;
        newer.time = "2025-03-02T08:00:00Z";
        b = Write(QStringLiteral("pq/b.gpx"), PocketQuery(FileB, newer));
        Start();
    }

    QString Shown() const { return Main()->SttLoaded->text(); }

    QString a;
    QString b;
};

} // namespace

// The line under the content area tells what the window holds: the files
// imported into the list, its caches, how many are yours and the newest
// header date.
TEST_F(StatusLine, TellsTheFilesTheCachesAndTheNewestDate)
{
    WndMatrix* w = Main();
    ASSERT_NE(w->SttLoaded, nullptr);
    EXPECT_EQ(Shown(), QStringLiteral("No pocket query imported yet."));
    // Below the content area, whose size and controls stay as they are.
    EXPECT_EQ(w->Client->size(), QSize(520, 250));
    EXPECT_EQ(w->SttLoaded->window(), w);
    EXPECT_GE(w->SttLoaded->mapTo(w, QPoint(0, 0)).y(), w->Client->mapTo(w, QPoint(0, w->Client->height())).y());
    EXPECT_TRUE(w->statusBar()->isVisibleTo(w));

    dialogs->openAnswers << a;
    w->BtnCreateMatrix_Action();
    EXPECT_EQ(Shown(), QStringLiteral("a.gpx \u00B7 2 caches \u00B7 2 yours \u00B7 newest from 2024-05-01"));

    dialogs->openAnswers << b;
    w->BtnCreateMatrix1_Action();
    EXPECT_EQ(Shown(), QStringLiteral("a.gpx, b.gpx \u00B7 3 caches \u00B7 3 yours \u00B7 newest from 2025-03-02"));

    // A new list starts the line anew.
    dialogs->openAnswers << b;
    w->BtnCreateMatrix_Action();
    EXPECT_EQ(Shown(), QStringLiteral("b.gpx \u00B7 1 cache \u00B7 1 yours \u00B7 newest from 2025-03-02"));

    // Cancelled: the new list is empty.
    dialogs->openAnswers << QString();
    w->BtnCreateMatrix_Action();
    EXPECT_EQ(Shown(), QStringLiteral("No pocket query imported yet."));
    EXPECT_EQ(w->Client->size(), QSize(520, 250));
}

// A long list of names is cut in the middle and does not widen the window;
// the whole line is its tool tip.
TEST_F(StatusLine, ManyFilesDoNotWidenTheWindow)
{
    WndMatrix* w = Main();
    const int width = w->width();
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << Write(QStringLiteral("pq/a-rather-long-pocket-query-name-%1.gpx").arg(i), PocketQuery(FileA));
    w->ImportFiles(files, true);
    EXPECT_EQ(w->width(), width);
    EXPECT_TRUE(w->SttLoaded->toolTip().contains(QStringLiteral("name-11.gpx")));
    EXPECT_LE(w->SttLoaded->fontMetrics().horizontalAdvance(Shown()), w->Client->width());
}

// Caches that are not the user's finds are told of above the status line,
// without a box: of the file just imported, or of the list when a finds file
// came after them.
TEST_F(StatusLine, TellsOfCachesThatAreNotYourFinds)
{
    Cache find { "GCAAA1", "Alte Muehle", "1.5", "2" };
    find.sym = "Geocache Found";
    find.logs = { { "2020-01-01T10:00:00Z", "Found it", "77" } };
    const QString finds = Write(QStringLiteral("pq/finds.gpx"), TestSupport::PocketQuery({ find }));
    Cache found = FileA[0];
    found.sym = "Geocache Found";
    const QString regional = Write(QStringLiteral("pq/regional.gpx"),
        TestSupport::PocketQuery({ found, FileA[1], { "GCR3", "Dritter", "1", "1" } }));

    WndMatrix* w = Main();
    w->ImportFiles({ finds }, true);
    EXPECT_FALSE(w->SttNotYours->isVisibleTo(w));
    w->ImportFiles({ regional }, false);
    EXPECT_TRUE(w->SttNotYours->isVisibleTo(w));
    EXPECT_EQ(w->SttNotYours->text(),
        QStringLiteral("2 of 3 caches in regional.gpx are not your finds: the statistics page counts them, the "
                       "challenges use them as gap fillers."));
    EXPECT_EQ(Shown(),
        QStringLiteral("finds.gpx, regional.gpx \u00B7 3 caches \u00B7 1 yours \u00B7 newest from 2011-09-03"));
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // The other way round: the regional query alone marks one find; the
    // finds file added after it leaves the same two.
    w->ImportFiles({ regional, finds }, true);
    EXPECT_EQ(w->SttNotYours->text(),
        QStringLiteral("2 of the 3 caches loaded are not your finds: the statistics page counts them, the "
                       "challenges use them as gap fillers."));
    w->ImportFiles({ finds }, true);
    EXPECT_FALSE(w->SttNotYours->isVisibleTo(w));
}
