/*
 * Drives the challenges window and its pages through a running shell, with scripted dialog answers
 * in place of real file dialogs. SetUp writes three pocket-query files and starts the shell. Each
 * test then loads a list with ImportNew (a new list) or AddOther (added to the current list),
 * opens the window through its menu action with Open, and reads grids, tables, labels and saved
 * files. Tests that check kept settings call app->Quit and Stop, read the preference file, then
 * Start again. Parameterised suites cover typed home positions and picture formats, and plain
 * tests check that CountGrid and TypeBars paint only the part shown.
 */
#include "support/shellfixture.h"

#include "gui/challenges/countgrid.h"
#include "gui/challenges/gapfillerspage.h"
#include "gui/challenges/profileview.h"
#include "gui/challenges/typebars.h"
#include "gui/challenges/wndcellcaches.h"
#include "gui/challenges/wndchallenges.h"
#include "gui/map/mapview.h"
#include "gui/prefs/pnlpreferences.h"
#include "gui/preview/wndpreview.h"
#include "gui/shell/mnumain.h"
#include "gui/shell/wndmatrix.h"

#include "cli/exporter.h"
#include "core/prefs/defaults.h"
#include "core/report/palette.h"
#include "core/report/profilepage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextLayout>
#include <QToolButton>

#include <memory>

using namespace ShellTest;

namespace {

// Four found caches in one place: D1/T1 twice, D1.5/T2, D5/T5.
const QList<Cache> Found = {
    { "GCF001", "Eins", "1", "1", 52.5, 13.4 },
    { "GCF002", "Zwei", "1", "1", 52.5, 13.4 },
    { "GCF003", "Drei", "1.5", "2", 52.5, 13.4 },
    { "GCF004", "Vier", "5", "5", 52.5, 13.4 },
};

// Not yet found: three for D1/T1.5 at 0.1, 0.2 and 0.3 degrees north of
// home, a found code in other letter case, one for D1/T1 (no gap) and one
// for D2/T2.
const QList<Cache> Fill = {
    { "GCN003", "Dritter", "1", "1.5", 52.8, 13.4 },
    { "GCN001", "Erster &amp; Bester", "1", "1.5", 52.6, 13.4 },
    { "GCN002", "Zweiter", "1", "1.5", 52.7, 13.4 },
    { "gcf003", "Schon gefunden", "1", "1.5", 52.5, 13.4 },
    { "GCN004", "Kein Loch", "1", "1", 52.5, 13.4 },
    { "GCN005", "Fuenf", "2", "2", 52.55, 13.4 },
};

// One D1/T1.5 cache 0.01 degree north of home, about 1.1 km away, so it is nearer than any cache
// of Fill. When both files fill a cell and only one cache per cell is kept, it takes D1/T1.5 from
// GCN001.
const QList<Cache> MoreFill = {
    { "GCN006", "Ganz nah", "1", "1.5", 52.51, 13.4 },
};

// Holds the paths of the three written files and wraps the main window's actions, so each test
// starts with the shell running and no list loaded.
class Window : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The files are written before Start, so they are on disk from the program's first moment.
        // Tests that remove one, such as moreFill, do it later and restart on their own.
        found = Write(QStringLiteral("pq/found.gpx"), PocketQuery(Found));
        fill = Write(QStringLiteral("pq/fill.gpx"), PocketQuery(Fill));
        moreFill = Write(QStringLiteral("pq/more.gpx"), PocketQuery(MoreFill));
        Start();
    }

    // Queues the path as the answer to the next open dialog, then runs the main window's create
    // action, which loads it as a new list in place of the current one. FollowsEveryImport shows
    // the replacement: after moreFill, the earlier caches are gone.
    void ImportNew(const QString& path)
    {
        dialogs->openAnswers << path;
        Main()->BtnCreateMatrix_Action();
    }

    // Same queued answer, but the second create action adds the file to the current list. A code
    // already loaded, even in other letter case, is counted once, in the cell of the newer entry.
    void AddOther(const QString& path)
    {
        dialogs->openAnswers << path;
        Main()->BtnCreateMatrix1_Action();
    }

    // Triggering the menu action makes the window, and Existing returns it, or null when none is
    // open. A second call returns the same window, as OneWindowWithTheProgramsMenus checks.
    WndChallenges* Open()
    {
        Main()->Menu->MnuChallenges->trigger();
        return WndChallenges::Existing();
    }

    // Texts of one column from top to bottom, in the table's current sort order. Every row must
    // have an item in that column, because QTableWidget::item returns null for an empty cell.
    static QStringList Column(QTableWidget* table, int column)
    {
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r)
            texts << table->item(r, column)->text();
        return texts;
    }

    // Paths returned by Write in SetUp. Tests hand them to dialogs and compare them with kept
    // preference values.
    QString found;
    QString fill;
    QString moreFill;
};

// ---- Menu ----------------------------------------------------------------------------

TEST_F(Window, StatisticsMenuStandsBeforeHelpAndTheOtherMenusKeepTheirItems)
{
    // Titles of the menu bar's top-level actions in order. Statistics must sit between Edit and
    // Help.
    MnuMain* m = Main()->Menu;
    QStringList titles;
    for (QAction* a : m->actions())
        titles << a->text();
    EXPECT_EQ(titles,
        (QStringList {
            QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Statistics"), QStringLiteral("Help") }));
    QStringList items;
    for (QAction* a : m->StatisticsMenu->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList { QStringLiteral("Challenges..."), QStringLiteral("Show statistics page") }));
    EXPECT_EQ(m->MnuChallenges->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    // File keeps its five items with Open Recent last, and Help holds About alone, so the new menu
    // took no items from them.
    EXPECT_EQ(m->FileMenu->actions().size(), 5);
    EXPECT_EQ(m->FileMenu->actions().last(), m->FileOpenRecent);
    EXPECT_EQ(m->HelpMenu->actions(), QList<QAction*> { m->MnuAbout });
}

TEST_F(Window, OneWindowWithTheProgramsMenus)
{
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // A second Open returns the same window, and no second top-level widget appears.
    EXPECT_EQ(Open(), w);
    EXPECT_EQ(QApplication::topLevelWidgets().count(w), 1);
    // The window has its own menu bar of MnuMain type. Its menus hold the very QAction objects of
    // the main window's menus, so any change of state shows in both bars.
    auto* menu = qobject_cast<MnuMain*>(w->MenuBar());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->StatisticsMenu->actions(), Main()->Menu->StatisticsMenu->actions());
    EXPECT_EQ(menu->FileMenu->actions(), Main()->Menu->FileMenu->actions());

    QTest::keyClick(w, Qt::Key_Escape);
    // Escape closes the window, which is then deleted later. The deferred-delete events must be
    // delivered before Existing can report null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WndChallenges::Existing(), nullptr);
}

// The statistics page comes back after its preview was closed.
TEST_F(Window, ShowStatisticsPageShowsTheLastPageAgain)
{
    QAction* show = Main()->Menu->MnuShowStatistics;
    // Disabled until a list has been loaded and its statistics page made.
    EXPECT_FALSE(show->isEnabled());
    ImportNew(found);
    EXPECT_TRUE(show->isEnabled());
    WndPreview* preview = WndPreview::Existing();
    ASSERT_NE(preview, nullptr);
    // The page's bytes are kept so they can be compared with those shown again after the preview
    // is gone.
    const QByteArray page = preview->myText;
    EXPECT_FALSE(page.isEmpty());
    preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WndPreview::Existing(), nullptr);

    // With no preview open, the action opens a new one showing the same bytes, which also equal
    // app->StatisticBuffer.
    show->trigger();
    preview = WndPreview::Existing();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->myText, page);
    EXPECT_EQ(preview->myText, app->StatisticBuffer);
    EXPECT_NE(preview->MenuBar(), nullptr);
}

// ---- D/T grid ------------------------------------------------------------------------

TEST_F(Window, GridPageShowsCountsRoundsAndTheNeededCombinations)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // The grid page is the one shown first.
    EXPECT_EQ(w->PnlChallenges->currentIndex(), WndChallenges::PageDiffTerr);
    // Found fills D1/T1, D1.5/T2 and D5/T5: 3 of the 81 cells of 9 difficulties by 9 terrains (1
    // to 5 in steps of 0.5), so 81 - 3 = 78 are needed.
    EXPECT_EQ(w->SttDiffTerr->text(),
        QStringLiteral("3 of 81 combinations \u00B7 0 complete rounds \u00B7 78 needed for round 1"));
    // The line holds word joiners around each "/" (see below).
    const QString needed = w->SttNeeded->text().remove(QChar(0x2060));
    // The list runs in grid order from D1/T1.5, the first empty cell. D1.5/T2 is filled and left
    // out.
    EXPECT_TRUE(needed.startsWith(QStringLiteral("Needed for round 1: D1/T1.5, D1/T2, D1/T2.5,")));
    EXPECT_FALSE(needed.contains(QStringLiteral("D1.5/T2,")));
    CountGrid* grid = w->GrdDiffTerr;
    // A rating maps to index (value - 1) * 2. D1/T1 is (0, 0) with two caches, D1.5/T2 is (1, 2),
    // and D5/T5 is (8, 8).
    EXPECT_EQ(grid->Count(0, 0), 2u);
    EXPECT_EQ(grid->Count(1, 2), 1u);
    EXPECT_EQ(grid->Count(8, 8), 1u);
    // (0, 1) is D1/T1.5, which holds no cache yet.
    EXPECT_EQ(grid->State(0, 1), CountGrid::Cell::Missing);
    EXPECT_EQ(grid->State(8, 8), CountGrid::Cell::Filled);
}

// The window follows every import while it is open: a list added to, and a
// new list.
TEST_F(Window, FollowsEveryImport)
{
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // The window was opened before any import, so an empty grid still reports all 81 combinations
    // as needed.
    EXPECT_EQ(w->SttDiffTerr->text(),
        QStringLiteral("0 of 81 combinations \u00B7 0 complete rounds \u00B7 81 needed for round 1"));
    ImportNew(found);
    EXPECT_EQ(w->GrdDiffTerr->Count(0, 0), 2u);
    EXPECT_TRUE(w->SttDiffTerr->text().startsWith(QStringLiteral("3 of 81")));
    // fill adds GCN001 to GCN003 and the re-cased gcf003 (all D1/T1.5), GCN004 (D1/T1) and GCN005
    // (D2/T2). The filled cells are then D1/T1, D1/T1.5, D2/T2 and D5/T5: 4 of 81.
    AddOther(fill);
    // GCF003 is listed again in other letter case: counted once, in its new cell.
    EXPECT_EQ(w->GrdDiffTerr->Count(0, 1), 4u);
    // D1.5/T2 loses its only cache to the re-cased entry, and D1/T1 gains GCN004: 2 + 1 = 3.
    EXPECT_EQ(w->GrdDiffTerr->Count(1, 2), 0u);
    EXPECT_EQ(w->GrdDiffTerr->Count(0, 0), 3u);
    EXPECT_TRUE(w->SttDiffTerr->text().startsWith(QStringLiteral("4 of 81"))) << w->SttDiffTerr->text().toStdString();
    // A new list replaces the old one. Only GCN006 (D1/T1.5) is left, so D1/T1 drops to zero and
    // one combination remains.
    ImportNew(moreFill);
    EXPECT_EQ(w->GrdDiffTerr->Count(0, 0), 0u);
    EXPECT_EQ(w->GrdDiffTerr->Count(0, 1), 1u);
    EXPECT_TRUE(w->SttDiffTerr->text().startsWith(QStringLiteral("1 of 81")));
}

// "My Finds" and a regional query added to it: the pages count the finds,
// and the regional query's other caches fill the gaps without being chosen.
TEST_F(Window, MyFindsWithARegionalQueryShowsTheFindsAndFillsFromTheRest)
{
    // The finds are marked by the found symbol and carry a log. The regional caches carry found
    // logs of other finders, which do not make them finds.
    QList<Cache> myFinds = Found;
    for (Cache& c : myFinds) {
        c.sym = "Geocache Found";
        c.logs = { { "2019-06-01T10:00:00Z", "Found it", "77" } };
    }
    // The regional query keeps Fill's codes, cells and positions; only its logs change.
    QList<Cache> regional = Fill;
    for (Cache& c : regional)
        c.logs = { { "2020-01-01T10:00:00Z", "Found it", "1" }, { "2020-01-02T10:00:00Z", "Found it", "2" } };
    // Found since the "My Finds" query: marked by the regional query.
    regional[3] = { "GCN009", "Neu gefunden", "3", "3", 52.5, 13.4 };
    regional[3].sym = "Geocache Found";
    // myfinds.gpx starts a new list and regional.gpx is added to it: 4 + 6 = 10 caches loaded.
    ImportNew(Write(QStringLiteral("pq/myfinds.gpx"), PocketQuery(myFinds)));
    AddOther(Write(QStringLiteral("pq/regional.gpx"), PocketQuery(regional)));

    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // Five finds: the four marked in My Finds and GCN009, marked in the regional query.
    EXPECT_EQ(w->GridFacts().finds, 5u);
    EXPECT_EQ(w->GrdDiffTerr->Count(0, 0), 2u); // GCN004 is no find
    EXPECT_EQ(w->GrdDiffTerr->Count(0, 1), 0u);
    // GCN009 is D3/T3, index (4, 4).
    EXPECT_EQ(w->GrdDiffTerr->Count(4, 4), 1u);
    EXPECT_TRUE(w->SttFinds->isVisibleTo(w));
    EXPECT_EQ(w->SttFinds->text(),
        QStringLiteral("Counted over your 5 finds among the 10 caches loaded; the others are gap fillers."));

    // No fill file chosen: the regional query's caches fill D1/T1.5 and D2/T2.
    EXPECT_EQ(w->PgGapFillers->EdfHome->text(), QStringLiteral("52.50000, 13.40000"));
    // Five is the regional query without GCN009, the one cache it marks as found.
    EXPECT_TRUE(w->PgGapFillers->SttFillFiles->text().startsWith(QStringLiteral("5 caches of the loaded files")))
        << w->PgGapFillers->SttFillFiles->text().toStdString();
    const QStringList codes = Column(w->PgGapFillers->LstFillers, GapFillersPage::ColumnCode);
    // Nearest first within D1/T1.5: GCN001 at 52.6, GCN002 at 52.7, GCN003 at 52.8.
    EXPECT_EQ(codes.mid(0, 3),
        (QStringList { QStringLiteral("GCN001"), QStringLiteral("GCN002"), QStringLiteral("GCN003") }));
    EXPECT_TRUE(codes.contains(QStringLiteral("GCN005")));
    EXPECT_FALSE(codes.contains(QStringLiteral("GCN004"))); // D1/T1 is no gap
    EXPECT_FALSE(codes.contains(QStringLiteral("GCN009")));

    // Without any mark every cache is a find, and the window says so.
    ImportNew(found);
    EXPECT_EQ(w->SttFinds->text(),
        QStringLiteral("No loaded file marks a cache as found, so every cache counts as one of your finds."));
    // Every cache now counts as a find, so none is offered as a gap filler.
    EXPECT_EQ(w->PgGapFillers->LstFillers->rowCount(), 0);
}

// ---- Gap fillers ---------------------------------------------------------------------

TEST_F(Window, GapFillersFromChosenPocketQueriesNearestFirst)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // The home is the position of the loaded caches, all at 52.5, 13.4, written with five
    // decimals. The number per cell starts at 3 and is lowered to 2 here, so GCN003, the farthest
    // D1/T1.5 filler, drops out.
    EXPECT_EQ(w->PgGapFillers->EdfHome->text(), QStringLiteral("52.50000, 13.40000"));
    EXPECT_EQ(w->PgGapFillers->EdfPerCell->value(), 3);
    w->PgGapFillers->EdfPerCell->setValue(2);

    // The multi-select dialog is answered with fill alone, and its filter list must offer zipped
    // queries too.
    dialogs->openManyAnswers << QStringList { fill };
    w->PgGapFillers->BtnChooseFill_Action();
    // openRequests also holds ImportNew's open dialog, so only its last entry belongs to this
    // choice.
    ASSERT_FALSE(dialogs->openRequests.isEmpty());
    EXPECT_TRUE(dialogs->openRequests.last().Filters.join(QString()).contains(QStringLiteral("*.zip")));
    EXPECT_TRUE(w->PgGapFillers->SttFillFiles->text().contains(QStringLiteral("fill.gpx")));

    QTableWidget* t = w->PgGapFillers->LstFillers;
    EXPECT_EQ(t->horizontalHeaderItem(GapFillersPage::ColumnCell)->text(), QStringLiteral("Combination"));
    // Grouped by combination. D1/T1.5 keeps its 2 nearest, GCN004's D1/T1 is no gap, and gcf003
    // matches the found GCF003 in spite of its letter case.
    EXPECT_EQ(Column(t, GapFillersPage::ColumnCell),
        (QStringList { QStringLiteral("D1/T1.5"), QStringLiteral("D1/T1.5"), QStringLiteral("D2/T2") }));
    EXPECT_EQ(Column(t, GapFillersPage::ColumnCode),
        (QStringList { QStringLiteral("GCN001"), QStringLiteral("GCN002"), QStringLiteral("GCN005") }));
    // About 111.2 km per degree of latitude: 0.1 degree gives 11.1 km, 0.2 gives 22.2 km, and
    // GCN005's 0.05 gives 5.6 km.
    EXPECT_EQ(Column(t, GapFillersPage::ColumnDistance),
        (QStringList { QStringLiteral("11.1 km"), QStringLiteral("22.2 km"), QStringLiteral("5.6 km") }));
    // The entity written in the GPX name is decoded in the table.
    EXPECT_EQ(t->item(0, GapFillersPage::ColumnName)->text(), QStringLiteral("Erster & Bester"));

    // Sorted by distance, by a click on its header.
    QTest::mouseClick(t->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(t->horizontalHeader()->sectionViewportPosition(GapFillersPage::ColumnDistance) + 5, 5));
    // GCN005 at 5.6 km leads once the table is sorted by that column.
    EXPECT_EQ(Column(t, GapFillersPage::ColumnCode),
        (QStringList { QStringLiteral("GCN005"), QStringLiteral("GCN001"), QStringLiteral("GCN002") }));

    // One per cell.
    w->PgGapFillers->EdfPerCell->setValue(1);
    // One nearest filler per gap cell: one for D1/T1.5 and GCN005 for D2/T2.
    EXPECT_EQ(t->rowCount(), 2);

    // Two files chosen together: the nearer cache of the second comes first.
    dialogs->openManyAnswers << QStringList { fill, moreFill };
    w->PgGapFillers->BtnChooseFill_Action();
    EXPECT_EQ(t->rowCount(), 2);
    // GCN006, about 1.1 km away, is the nearest D1/T1.5 cache of the two files, so it takes that
    // cell's single row, and the count stays at two.
    EXPECT_TRUE(Column(t, GapFillersPage::ColumnCode).contains(QStringLiteral("GCN006")));
    EXPECT_TRUE(w->PgGapFillers->SttFillFiles->text().contains(QStringLiteral("more.gpx")));
}

// The filters narrow the gap fillers before the nearest are taken, and
// "Export GPX..." writes those shown, or those selected, as one pocket query.
TEST_F(Window, FiltersAndTheGpxOfTheGapFillers)
{
    // Three D1/T1.5 caches at 52.6, 52.7 and 52.8, at 11.1, 22.2 and 33.3 km: a small traditional,
    // a regular multi-cache and a regular traditional.
    QList<Cache> typed;
    const char* types[] = { "Traditional Cache", "Multi-cache", "Traditional Cache" };
    const char* sizes[] = { "Small", "Regular", "Regular" };
    for (int i = 0; i < 3; ++i) {
        Cache c { QByteArray("GCT") + QByteArray::number(i + 1), "Typed", "1", "1.5", 52.6 + 0.1 * i, 13.4 };
        c.type = types[i];
        c.container = sizes[i];
        typed << c;
    }
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    GapFillersPage* p = w->PgGapFillers;
    // Loaded through the page without a dialog. The call returns true only when every file given
    // was read, as the bad-file test shows.
    ASSERT_TRUE(p->LoadFillFiles({ Write(QStringLiteral("pq/typed.gpx"), PocketQuery(typed)) }));
    EXPECT_EQ(Column(p->LstFillers, GapFillersPage::ColumnCode),
        (QStringList { QStringLiteral("GCT1"), QStringLiteral("GCT2"), QStringLiteral("GCT3") }));

    // Untick the multi-cache, then the small containers; then a distance.
    const auto tick = [](QToolButton* button, const QString& name, bool on) {
        // The type and size filters are checkable actions in each tool button's menu. Setting one
        // changes the table at once, as the checks after each call show.
        for (QAction* action : button->menu()->actions()) {
            if (action->text() == name)
                action->setChecked(on);
        }
    };
    tick(p->BtnFillTypes, QStringLiteral("Multi-cache"), false);
    EXPECT_EQ(Column(p->LstFillers, GapFillersPage::ColumnCode),
        (QStringList { QStringLiteral("GCT1"), QStringLiteral("GCT3") }));
    tick(p->BtnFillSizes, QStringLiteral("Small"), false);
    EXPECT_EQ(Column(p->LstFillers, GapFillersPage::ColumnCode), QStringList { QStringLiteral("GCT3") });
    tick(p->BtnFillSizes, QStringLiteral("Small"), true);
    // With the small size ticked again, a 15 km limit keeps GCT1 at 11.1 km and drops GCT2 and
    // GCT3 at 22.2 and 33.3 km.
    p->EdfWithin->setValue(15);
    EXPECT_EQ(Column(p->LstFillers, GapFillersPage::ColumnCode), QStringList { QStringLiteral("GCT1") });
    // Setting 0 lifts the distance limit again, which the export of all three below needs.
    p->EdfWithin->setValue(0);
    tick(p->BtnFillTypes, QStringLiteral("Multi-cache"), true);

    // All three, nearest first; then the one selected.
    const QString all = Write(QStringLiteral("out/all.gpx"), QByteArray());
    // Write made an empty file at this path, creating its folder. The export has to replace it
    // without any message being shown.
    dialogs->saveAnswers << all;
    p->BtnExportGpx_Action();
    ASSERT_FALSE(dialogs->saveRequests.isEmpty());
    EXPECT_EQ(dialogs->saveRequests.last().DefaultSuffix, QStringLiteral("gpx"));
    const QByteArray text = TestSupport::ReadAll(all);
    EXPECT_EQ(text.count("<wpt "), 3);
    EXPECT_LT(text.indexOf("GCT1"), text.indexOf("GCT3"));
    // With a row selected, only that row is written. In nearest-first order, row 1 is GCT2.
    p->LstFillers->selectRow(1);
    const QString one = Write(QStringLiteral("out/one.gpx"), QByteArray());
    dialogs->saveAnswers << one;
    p->BtnExportGpx_Action();
    const QByteArray selected = TestSupport::ReadAll(one);
    EXPECT_EQ(selected.count("<wpt "), 1);
    EXPECT_TRUE(selected.contains("<name>GCT2</name>"));
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// The map beside the table shows the same gap fillers and selects with it;
// its context menu's "Set home here" moves the home.
TEST_F(Window, TheMapFollowsTheTable)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    GapFillersPage* p = w->PgGapFillers;
    ASSERT_TRUE(p->LoadFillFiles({ fill }));
    MapView* map = p->MapFillers;
    ASSERT_GT(p->LstFillers->rowCount(), 0);
    // Every row's cache is a marker where the projection puts it.
    for (int row = 0; row < p->LstFillers->rowCount(); ++row) {
        const QString code = p->LstFillers->item(row, GapFillersPage::ColumnCode)->text();
        // Selecting each row's code on the map and reading it back shows that every cache in the
        // table is a marker there.
        map->SelectFiller(code);
        EXPECT_EQ(map->SelectedFiller(), code);
    }
    // From table to map: the current row's code becomes the map's selection.
    p->LstFillers->setCurrentCell(1, GapFillersPage::ColumnCode);
    EXPECT_EQ(map->SelectedFiller(), p->LstFillers->item(1, GapFillersPage::ColumnCode)->text());
    // From map to table: the map's selection signal moves the table's current row to that code.
    emit map->FillerSelected(p->LstFillers->item(0, GapFillersPage::ColumnCode)->text());
    EXPECT_EQ(p->LstFillers->currentRow(), 0);

    // Set home here on the context menu ends in this signal. The field shows the point with five
    // decimals, and GCN001, placed there, is measured at 0.0 km.
    emit map->HomeRequested(52.6, 13.4);
    EXPECT_EQ(p->EdfHome->text(), QStringLiteral("52.60000, 13.40000"));
    const QList<QTableWidgetItem*> near = p->LstFillers->findItems(QStringLiteral("GCN001"), Qt::MatchExactly);
    ASSERT_EQ(near.size(), 1);
    EXPECT_EQ(p->LstFillers->item(near[0]->row(), GapFillersPage::ColumnDistance)->text(), QStringLiteral("0.0 km"));
}

TEST_F(Window, EnterOrDoubleClickOpensTheCachesPage)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ fill }));
    // Collects the URLs opened while it exists. The checks below read its list.
    UrlCatcher catcher;
    QTableWidget* t = w->PgGapFillers->LstFillers;
    // With 3 per cell the rows are GCN001 to GCN003, then GCN005, so row 1 is GCN002.
    ASSERT_GE(t->rowCount(), 2);
    w->PnlChallenges->setCurrentIndex(WndChallenges::PageGapFillers);
    t->setFocus();
    t->setCurrentCell(1, GapFillersPage::ColumnName);
    QTest::keyClick(t, Qt::Key_Return);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?wp=GCN002")));

    // Centre of row 0, GCN001, in viewport coordinates for the mouse events.
    const QRect row0 = t->visualItemRect(t->item(0, GapFillersPage::ColumnCode));
    // A double click is a press and release, then the second press.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, row0.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, row0.center());
    // The single click before the double click opened nothing, so exactly one more URL is caught.
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[1], QUrl(QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?wp=GCN001")));
}

TEST_F(Window, DroppedPocketQueriesFillTheGaps)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(fill) });
    // Qt delivers a drop only to a widget that accepted the drag enter, so the enter is sent and
    // checked first.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Events still pending after the drop are run before the page and table are checked.
    QApplication::processEvents();
    EXPECT_EQ(w->PnlChallenges->currentIndex(), WndChallenges::PageGapFillers);
    // The window turns to the gap fillers page, with three D1/T1.5 fillers and GCN005 at 3 per
    // cell.
    EXPECT_EQ(w->PgGapFillers->LstFillers->rowCount(), 4);
}

TEST_F(Window, AFillFileThatIsNoPocketQueryIsToldAndTheEarlierFilesStay)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ fill }));
    const int rows = w->PgGapFillers->LstFillers->rowCount();
    // A query file whose author is empty is not taken as a pocket query.
    TestSupport::PqFile noAuthor;
    noAuthor.author = "";
    const QString bad = Write(QStringLiteral("pq/bad.gpx"), PocketQuery(MoreFill, noAuthor));
    // One bad file fails the whole call. moreFill, listed before it, is not taken either, and the
    // earlier rows stay as they were.
    EXPECT_FALSE(w->PgGapFillers->LoadFillFiles({ moreFill, bad }));
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text,
        QStringLiteral("Incorrect file: Please select a correct query gpx file (may be zipped)."));
    EXPECT_EQ(w->PgGapFillers->LstFillers->rowCount(), rows);
    EXPECT_FALSE(w->PgGapFillers->SttFillFiles->text().contains(QStringLiteral("more.gpx")));

    // A missing file gets a message of its own, the second one.
    EXPECT_FALSE(w->PgGapFillers->LoadFillFiles({ dir.filePath(QStringLiteral("pq/none.gpx")) }));
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[1].text, QStringLiteral("Error: can't open the gpx file."));
}

// The page keeps what the user set over a restart of the program: the home
// typed, the files, the number per cell and what is filled.
TEST_F(Window, GapFillersPageKeepsItsSettingsOverARestart)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // Typed into the selected field and confirmed with Return, so the home is one the user set.
    w->PgGapFillers->EdfHome->setFocus();
    w->PgGapFillers->EdfHome->selectAll();
    QTest::keyClicks(w->PgGapFillers->EdfHome, QStringLiteral("52.6, 13.4"));
    QTest::keyClick(w->PgGapFillers->EdfHome, Qt::Key_Return);
    w->PgGapFillers->EdfPerCell->setValue(2);
    w->PgGapFillers->PumFillFor->setCurrentIndex(GapFillersPage::FillMonths);
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ fill, moreFill }));
    // Quit then Stop writes the preference file that PrefValue and PrefFile read.
    app->Quit();
    Stop();
    // The home is kept exactly as typed, not rewritten with five decimals.
    EXPECT_EQ(PrefValue("ChallengesHome"), QStringLiteral("52.6, 13.4"));
    EXPECT_EQ(PrefValue("ChallengesPerCell"), QStringLiteral("2"));
    EXPECT_EQ(PrefValue("ChallengesFill"), QStringLiteral("Months"));
    // The new keys follow the 19 of old, which keep their order.
    const QList<QByteArray> lines = PrefFile().split('\n');
    // Two header lines come before the keys, so 19 old keys need more than 21 lines, and old key i
    // sits on line i + 2.
    ASSERT_GT(lines.size(), 21);
    for (size_t i = 0; i < PreferenceDefaults.size(); ++i)
        EXPECT_TRUE(lines[int(i) + 2].startsWith(QByteArray(PreferenceDefaults[i].key) + ": ")) << i;

    // A kept file that is gone is left out without a word.
    ASSERT_TRUE(QFile::remove(moreFill));
    Start();
    ImportNew(found);
    dialogs->messages.clear();
    w = Open();
    ASSERT_NE(w, nullptr);
    // After Start the page brings back every setting, but only the file still on disk, and without
    // a message.
    EXPECT_EQ(w->PgGapFillers->EdfHome->text(), QStringLiteral("52.6, 13.4"));
    EXPECT_EQ(w->PgGapFillers->EdfPerCell->value(), 2);
    EXPECT_EQ(w->PgGapFillers->PumFillFor->currentIndex(), int(GapFillersPage::FillMonths));
    EXPECT_TRUE(w->PgGapFillers->SttFillFiles->text().contains(QStringLiteral("fill.gpx")));
    EXPECT_FALSE(w->PgGapFillers->SttFillFiles->text().contains(QStringLiteral("more.gpx")));
    EXPECT_TRUE(w->PgGapFillers->SttHomeProblem->isHidden());
    EXPECT_EQ(
        w->PgGapFillers->LstFillers->horizontalHeaderItem(GapFillersPage::ColumnCell)->text(), QStringLiteral("Month"));
    EXPECT_TRUE(dialogs->messages.isEmpty());
    app->Quit();
    Stop();
    // On the next quit only the remaining file is kept, as its absolute path.
    EXPECT_EQ(PrefValue("ChallengesFillFiles"), QFileInfo(fill).absoluteFilePath());
}

// A home the page found by itself is not kept: the next list gets its own.
// A preference file of before, without the page's keys, gives the defaults.
TEST_F(Window, GapFillersPageWithAnOldPreferenceFileStartsAsBefore)
{
    // The home here was taken from the list, not typed, and it is not written.
    ImportNew(found);
    ASSERT_NE(Open(), nullptr);
    app->Quit();
    Stop();
    EXPECT_FALSE(PrefFile().contains("ChallengesHome"));
    // With the palette box never clicked, no palette key is written either.
    EXPECT_FALSE(PrefFile().contains("ColorBlindPalette"));

    // A preference file of the old keys only, flags as NO and the others with their default text,
    // in the CRLF layout the header lines use.
    QByteArray old = "Version: Lorvanik01\r\n[PREFERENCES]\r\n";
    for (const PrefDefault& entry : PreferenceDefaults)
        old += QByteArray(entry.key) + ": " + (entry.kind == PrefDefault::Kind::Flag ? "NO" : entry.text) + "\r\n";
    Write(QStringLiteral("config/Lorvanik.pref"), old);
    Start();
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // Each gap-filler setting falls back to its default: home from the list, 3 per cell,
    // combinations, and no fill file loaded.
    EXPECT_EQ(w->PgGapFillers->EdfHome->text(), QStringLiteral("52.50000, 13.40000"));
    EXPECT_EQ(w->PgGapFillers->EdfPerCell->value(), 3);
    EXPECT_EQ(w->PgGapFillers->PumFillFor->currentIndex(), int(GapFillersPage::FillCombinations));
    EXPECT_EQ(w->PgGapFillers->SttFillFiles->text(),
        QStringLiteral("Choose or drop pocket queries of caches you have not found yet."));
    EXPECT_EQ(w->PgGapFillers->LstFillers->rowCount(), 0);
    // Without the palette key the box stays unticked and the grids use the normal palette.
    EXPECT_FALSE(Main()->Preferences->Chk_00_ColorBlindPalette->isChecked());
    EXPECT_EQ(w->GrdDiffTerr->PaletteShown(), Palette::Choice::Normal);
}

// ---- Colour-blind palette -------------------------------------------------------------

// The main window's check box switches the grids of the open window and the
// pictures it saves, and is kept over a restart.
TEST_F(Window, ColourBlindPaletteFollowsTheCheckBoxAndIsKept)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // Palettes of the three grids in a fixed order, so they can be compared as one list.
    const auto palettes = [](WndChallenges* window) {
        return QList<Palette::Choice> { window->GrdDiffTerr->PaletteShown(), window->GrdJasmer->PaletteShown(),
            window->GrdCalendar->PaletteShown() };
    };
    const QList<Palette::Choice> normal(3, Palette::Choice::Normal);
    const QList<Palette::Choice> colourBlind(3, Palette::Choice::ColourBlind);
    EXPECT_EQ(palettes(w), normal);

    QCheckBox* box = Main()->Preferences->Chk_00_ColorBlindPalette;
    ASSERT_FALSE(box->isChecked());
    // One click on the main window's box switches all three grids of the window that is already
    // open.
    box->click();
    EXPECT_EQ(palettes(w), colourBlind);
    // D1/T1 has two caches.
    const QRect first = w->GrdDiffTerr->CellRect(0, 0);
    // The pixel just inside the cell's top-left corner shows its fill colour.
    EXPECT_EQ(w->GrdDiffTerr->Picture().pixelColor(first.topLeft() + QPoint(1, 1)),
        QColor::fromRgb(Palette::FoundForColourBlind));
    const QString svg = dir.filePath(QStringLiteral("grid.svg"));
    dialogs->saveAnswers << svg;
    // The saved SVG uses the colour-blind found and missing colours, and not the normal found
    // colour.
    w->BtnSavePicture_Action();
    const QByteArray picture = TestSupport::ReadAll(svg);
    EXPECT_TRUE(picture.contains(Palette::Hash(Palette::FoundForColourBlind).View().toByteArray()));
    EXPECT_TRUE(picture.contains(Palette::Hash(Palette::MissingForColourBlind).View().toByteArray()));
    EXPECT_FALSE(picture.contains(Palette::Hash(Palette::Found).View().toByteArray()));

    app->Quit();
    Stop();
    // The palette is kept as YES, while the old keys still lead the file in their order.
    EXPECT_EQ(PrefValue("ColorBlindPalette"), QStringLiteral("YES"));
    const QList<QByteArray> lines = PrefFile().split('\n');
    ASSERT_GT(lines.size(), 21);
    for (size_t i = 0; i < PreferenceDefaults.size(); ++i)
        EXPECT_TRUE(lines[int(i) + 2].startsWith(QByteArray(PreferenceDefaults[i].key) + ": ")) << i;

    Start();
    ImportNew(found);
    EXPECT_TRUE(Main()->Preferences->Chk_00_ColorBlindPalette->isChecked());
    w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(palettes(w), colourBlind);
    // After the restart, unticking the box switches the open window back the same way.
    Main()->Preferences->Chk_00_ColorBlindPalette->click();
    EXPECT_EQ(palettes(w), normal);
}

// One typed home: the text, whether it must be read as a position, GCN001's expected distance from
// it, and whether the case waits on the engine.
struct HomeCase {
    const char* text;
    bool valid;
    // Distance of GCN001 from there, when valid.
    const char* firstDistance;
    bool needsEngine; // the listing service's form is read by the engine
};

// Named in test lists by the home typed, not by its bytes.
void PrintTo(const HomeCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

// The Window fixture run once for each HomeCase.
class Homes : public Window, public ::testing::WithParamInterface<HomeCase> { };

TEST_P(Homes, HomeFieldTakesBothFormsAndSaysWhatIsWrong)
{
    const HomeCase& c = GetParam();
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ fill }));
    w->PnlChallenges->setCurrentIndex(WndChallenges::PageGapFillers);
    w->PgGapFillers->EdfHome->setFocus();
    w->PgGapFillers->EdfHome->selectAll();
    // Typed key by key over the selected text, then confirmed with Return.
    QTest::keyClicks(w->PgGapFillers->EdfHome, QString::fromUtf8(c.text));
    QTest::keyClick(w->PgGapFillers->EdfHome, Qt::Key_Return);
    // A valid home hides the problem label and measures GCN001 from it.
    if (c.valid) {
        EXPECT_TRUE(w->PgGapFillers->SttHomeProblem->isHidden())
            << w->PgGapFillers->SttHomeProblem->text().toStdString();
        ASSERT_GT(w->PgGapFillers->LstFillers->rowCount(), 0);
        const QList<QTableWidgetItem*> first
            = w->PgGapFillers->LstFillers->findItems(QStringLiteral("GCN001"), Qt::MatchExactly);
        ASSERT_EQ(first.size(), 1);
        EXPECT_EQ(w->PgGapFillers->LstFillers->item(first[0]->row(), GapFillersPage::ColumnDistance)->text(),
            QString::fromLatin1(c.firstDistance));
    } else {
        // A malformed home is quoted back in the message next to a fixed example in degrees and
        // minutes. The table is emptied, not measured from an earlier home.
        EXPECT_FALSE(w->PgGapFillers->SttHomeProblem->isHidden());
        EXPECT_TRUE(w->PgGapFillers->SttHomeProblem->text().contains(QString::fromUtf8(c.text)))
            << w->PgGapFillers->SttHomeProblem->text().toStdString();
        EXPECT_TRUE(
            w->PgGapFillers->SttHomeProblem->text().contains(QStringLiteral("N 52\u00B0 31.200 E 013\u00B0 24.300")));
        EXPECT_EQ(w->PgGapFillers->LstFillers->rowCount(), 0);
    }
    // A new list keeps what the user typed.
    AddOther(moreFill);
    EXPECT_EQ(w->PgGapFillers->EdfHome->text(), QString::fromUtf8(c.text));
}

// Worked against GCN001 at 52.6, 13.4: 52.6 gives 0.0 km and 52.7 gives 11.1 km; 36.000 minutes is
// 0.6 degree and 42.000 is 0.7. The malformed texts are free text, a latitude of 95 beyond 90, a
// semicolon as separator, and 61 minutes.
INSTANTIATE_TEST_SUITE_P(Forms, Homes,
    ::testing::Values(HomeCase { "52.6,13.4", true, "0.0 km", false },
        HomeCase { " 52.7 , 13.4 ", true, "11.1 km", false },
        // The listing service's form; read once the engine reads it.
        HomeCase { "N 52° 36.000 E 013° 24.000", true, "0.0 km", true },
        HomeCase { "N 52 42.000, E 13 24.000", true, "11.1 km", true },
        HomeCase { "north of the river", false, "", false }, HomeCase { "95,13.4", false, "", false },
        HomeCase { "52.5;13.4", false, "", false }, HomeCase { "N 52° 61.000 E 013° 24.000", false, "", false }),
    [](const ::testing::TestParamInfo<HomeCase>& param) {
        // gtest names may hold only letters, digits and underscores, so each case is named by its
        // index and flags, and PrintTo shows the typed text.
        return std::to_string(param.index) + (param.param.valid ? "_valid" : "_malformed")
            + (param.param.needsEngine ? "_engine" : "");
    });

// ---- Pictures and copy ---------------------------------------------------------------

struct PictureCase {
    // The page shown when saving, the file name given, whether that name asks for SVG, and whether
    // the case waits on the engine.
    WndChallenges::Page page;
    const char* name;
    bool svg;
    bool needsEngine; // the picture is the engine's
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << c.name;
}

// The Window fixture run once for each PictureCase.
class Pictures : public Window, public ::testing::WithParamInterface<PictureCase> { };

TEST_P(Pictures, SavedByTheNamesExtensionAndReadable)
{
    const PictureCase& c = GetParam();
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // Switching the page decides which picture Save picture writes.
    w->PnlChallenges->setCurrentIndex(c.page);
    ASSERT_TRUE(w->BtnSavePicture->isEnabled());
    const QString path = dir.filePath(QStringLiteral("pictures/") + QString::fromLatin1(c.name));
    // The pictures folder is made first, because the save writes into it.
    QDir().mkpath(dir.filePath(QStringLiteral("pictures")));
    dialogs->saveAnswers << path;
    w->BtnSavePicture_Action();
    ASSERT_EQ(dialogs->saveRequests.size(), 1);
    // The suggested name ends in .png whatever the page, and the name given decides the format.
    EXPECT_TRUE(dialogs->saveRequests[0].SuggestedName.endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.value(0).informative.toStdString();
    const QByteArray bytes = TestSupport::ReadAll(path);
    if (c.svg) {
        // An SVG starts with the XML declaration and must parse as SVG.
        EXPECT_TRUE(bytes.startsWith("<?xml")) << bytes.left(40).toStdString();
        QSvgRenderer svg(bytes);
        EXPECT_TRUE(svg.isValid());
    } else {
        // A PNG is checked by its signature bytes and by decoding it.
        EXPECT_TRUE(bytes.startsWith("\x89PNG"));
        QImage image;
        ASSERT_TRUE(image.loadFromData(bytes));
        // The profile picture has the size of the page's whole picture, not of the part the window
        // shows, and is wider than 400 px.
        if (c.page == WndChallenges::PageProfile) {
            // The whole page at its natural size, whatever part the window shows.
            EXPECT_EQ(image.size(), w->PgProfile->Picture().size());
            EXPECT_GT(image.width(), 400);
            return;
        }
        // The grids are saved at their size hint, not at their current size in the window.
        const CountGrid* grid = c.page == WndChallenges::PageDiffTerr ? w->GrdDiffTerr
            : c.page == WndChallenges::PageJasmer                     ? w->GrdJasmer
                                                                      : w->GrdCalendar;
        EXPECT_EQ(image.size(), grid->sizeHint());
    }
}

// grid.PNG shows that the extension is matched in any letter case.
INSTANTIATE_TEST_SUITE_P(Pages, Pictures,
    ::testing::Values(PictureCase { WndChallenges::PageDiffTerr, "grid.svg", true, false },
        PictureCase { WndChallenges::PageDiffTerr, "grid.PNG", false, false },
        PictureCase { WndChallenges::PageJasmer, "jasmer.png", false, false },
        PictureCase { WndChallenges::PageCalendar, "calendar.png", false, false },
        PictureCase { WndChallenges::PageJasmer, "jasmer.svg", true, true },
        PictureCase { WndChallenges::PageCalendar, "calendar.svg", true, true },
        PictureCase { WndChallenges::PageProfile, "profile.png", false, false },
        PictureCase { WndChallenges::PageProfile, "profile.svg", true, false }),
    [](const ::testing::TestParamInfo<PictureCase>& param) {
        // Named by index and format for the same reason as the homes.
        return std::to_string(param.index) + (param.param.svg ? "_svg" : "_png")
            + (param.param.needsEngine ? "_engine" : "");
    });

TEST_F(Window, PictureWithAnotherExtensionIsRefusedAndCancelWritesNothing)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    const QString gif = dir.filePath(QStringLiteral("grid.gif"));
    // Two answers: grid.gif, refused with a message, then an empty answer, which cancels.
    dialogs->saveAnswers << gif << QString();
    w->BtnSavePicture_Action();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("Error: Can't save the picture."));
    EXPECT_TRUE(dialogs->messages[0].informative.contains(QStringLiteral(".png or .svg")));
    EXPECT_FALSE(QFile::exists(gif));
    // The cancelled dialog writes nothing and shows no further message.
    w->BtnSavePicture_Action();
    EXPECT_EQ(dialogs->messages.size(), 1);
    // Neither answer left a grid file of any extension in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList({ QStringLiteral("grid*") }).size(), 0);

    // No picture of the types; the gap fillers' map only as PNG.
    w->PnlChallenges->setCurrentIndex(WndChallenges::PageTypes);
    EXPECT_FALSE(w->BtnSavePicture->isEnabled());
    // The gap fillers page saves only its map, and only as PNG: map.svg is refused with a second
    // message, and a name without extension gets .png.
    w->PnlChallenges->setCurrentIndex(WndChallenges::PageGapFillers);
    ASSERT_TRUE(w->BtnSavePicture->isEnabled());
    dialogs->saveAnswers << dir.filePath(QStringLiteral("map.svg"));
    w->BtnSavePicture_Action();
    EXPECT_EQ(dialogs->messages.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("map.svg"))));
    dialogs->saveAnswers << dir.filePath(QStringLiteral("map"));
    w->BtnSavePicture_Action();
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("map.png"))).isNull());
}

TEST_F(Window, CopyPutsTheSummaryOnTheClipboard)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ fill }));
    // The clipboard is cleared so that earlier text cannot pass the check.
    QApplication::clipboard()->clear();
    QTest::mouseClick(w->BtnCopy, Qt::LeftButton);
    const QString text = QApplication::clipboard()->text();
    EXPECT_EQ(text, w->SummaryText());
    // Found's four caches cover 3 of 81 combinations, and the summary also lists the gap filler
    // GCN001.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Difficulty/terrain grid of 4 caches"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3 of 81 combinations, 0 complete rounds.")));
    EXPECT_TRUE(text.contains(QStringLiteral("GCN001")));
}

// ---- Keyboard and names --------------------------------------------------------------

TEST_F(Window, EveryControlHasAnAccessibleNameAndTabReachesThem)
{
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // Every focusable child with an object name needs an accessible name. Qt's internal qt_
    // widgets are skipped.
    for (QWidget* widget : w->findChildren<QWidget*>()) {
        if (widget->focusPolicy() & Qt::TabFocus && !widget->objectName().isEmpty()
            && !widget->objectName().startsWith(QLatin1String("qt_"))) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        }
    }
    // Controls that must be named whether or not they take Tab focus.
    const QList<QWidget*> named = { w->PnlChallenges, w->GrdDiffTerr, w->SttDiffTerr, w->SttNeeded,
        w->PgGapFillers->BtnChooseFill, w->PgGapFillers->PumFillFor, w->PgGapFillers->EdfHome,
        w->PgGapFillers->EdfPerCell, w->PgGapFillers->LstFillers, w->GrdJasmer, w->GrdCalendar, w->GrdTypes,
        w->PgProfile, w->PgProfile->SttMilestones, w->PgProfile->SttRecords, w->BtnSavePicture, w->BtnSaveProfile,
        w->BtnCopy, w->BtnClose };
    for (QWidget* widget : named)
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    for (QWidget* widget : w->PgProfile->SttFigures)
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    for (QWidget* widget : w->PgProfile->SttLists)
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();

    // Tab goes from the grid to the buttons and Ctrl+Tab to the next page.
    w->activateWindow();
    // Key focus moves only in the active window, so the test waits until it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->GrdDiffTerr->setFocus();
    // Tab leaves the grid for the first button below it.
    QTest::keyClick(w->GrdDiffTerr, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->BtnSavePicture);
    // Ctrl+Tab turns the tab page, and after the grid page comes the gap fillers page.
    QTest::keyClick(w->GrdDiffTerr, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w->PnlChallenges->currentIndex(), WndChallenges::PageGapFillers);
}

// ---- Jasmer, calendar, types (counted by the engine) ---------------------------------

// A "My Finds" pocket query: every log by finder 42. Placed 2000-05, 2003-04
// twice and 2011-09 (the header's month: the span's end); found 2012-02-29,
// 2012-03-15 and 2013-03-15 (an earlier "Didn't find it" and a later "Found
// it" are not the find); types Traditional Cache twice, Multi-cache once,
// one without a type.
QByteArray FindsWaypoint(const char* code, const char* placed, const char* type, const QByteArrayList& logs)
{
    // One waypoint at the home position, D2/T2, marked as found. An empty type leaves the type
    // element out. Each log is "date|type" split on '|', so each must hold one. Every log gets
    // finder id 42, and ids count from 1.
    QByteArray w = "  <wpt lat=\"52.500000\" lon=\"13.400000\">\r\n    <time>" + QByteArray(placed)
        + "T07:00:00Z</time>\r\n    <name>" + code + "</name>\r\n    <sym>Geocache Found</sym>\r\n"
        + "    <groundspeak:cache id=\"1\" available=\"True\" archived=\"False\">\r\n"
        + "      <groundspeak:name>Cache " + code + "</groundspeak:name>\r\n";
    if (type[0])
        w += "      <groundspeak:type>" + QByteArray(type) + "</groundspeak:type>\r\n";
    w += "      <groundspeak:difficulty>2</groundspeak:difficulty>\r\n"
         "      <groundspeak:terrain>2</groundspeak:terrain>\r\n      <groundspeak:logs>\r\n";
    int id = 1;
    for (const QByteArray& log : logs) {
        const QList<QByteArray> parts = log.split('|');
        w += "        <groundspeak:log id=\"" + QByteArray::number(id++) + "\">\r\n          <groundspeak:date>"
            + parts[0] + "T19:00:00Z</groundspeak:date>\r\n          <groundspeak:type>" + parts[1]
            + "</groundspeak:type>\r\n          <groundspeak:finder id=\"42\">me</groundspeak:finder>\r\n"
            + "          <groundspeak:text encoded=\"False\">TFTC</groundspeak:text>\r\n        </groundspeak:log>\r\n";
    }
    return w + "      </groundspeak:logs>\r\n    </groundspeak:cache>\r\n  </wpt>\r\n";
}

// The four waypoints in one pocket query: every find is D2/T2 at the home position.
QByteArray MyFinds()
{
    return TestSupport::PocketQueryAround(
        FindsWaypoint("GCM001", "2000-05-03", "Traditional Cache", { "2012-02-29|Found it" })
        + FindsWaypoint("GCM002", "2003-04-10", "Traditional Cache",
            { "2012-03-15|Found it", "2011-01-01|Didn't find it", "2014-05-05|Found it" })
        + FindsWaypoint("GCM003", "2003-04-20", "Multi-cache", { "2013-03-15|Attended" })
        + FindsWaypoint("GCM004", "2011-09-01", "", { "2013-06-01|Write note" }));
}

// Waits for the engine: Jasmer months, found dates and types are read there.
TEST_F(Window, MyFindsShowsJasmerCalendarAndTypes_NeedsEngine)
{
    ImportNew(Write(QStringLiteral("pq/myfinds.gpx"), MyFinds()));
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);

    // 2000-05 to 2011-09: 137 months, 3 of them with caches.
    EXPECT_EQ(w->SttJasmer->text(), QStringLiteral("3 of 137 months \u00B7 from 2000-05 to 2011-09"));
    // The 137 months: May to December 2000 is 8, 2001 to 2010 are 120, and January to September
    // 2011 is 9. GCM002 and GCM003 share 2003-04, so 3 months hold caches.
    CountGrid* jasmer = w->GrdJasmer;
    // Rows are the 12 years 2000 to 2011 and columns the months from 0: (0, 4) is 2000-05, (3, 3)
    // is 2003-04 with two caches, and (11, 8) is 2011-09.
    ASSERT_EQ(jasmer->RowCount(), 12);
    EXPECT_EQ(jasmer->Count(0, 4), 1u);
    EXPECT_EQ(jasmer->Count(3, 3), 2u);
    EXPECT_EQ(jasmer->State(3, 4), CountGrid::Cell::Missing);
    EXPECT_EQ(jasmer->Count(11, 8), 1u);
    // 2011-10 lies after the span's end, so it is absent rather than missing.
    EXPECT_EQ(jasmer->State(11, 9), CountGrid::Cell::Absent);

    // Found dates fall on Feb 29 (GCM001, 2012) and Mar 15 (GCM002 in 2012, GCM003 in 2013).
    // GCM004's note gives no date, and GCM002's 2014-05-05 log is not its find, so (4, 4), May 5,
    // is missing.
    EXPECT_EQ(w->SttCalendar->text(), QStringLiteral("2 of 366 days"));
    CountGrid* calendar = w->GrdCalendar;
    EXPECT_EQ(calendar->Count(1, 28), 1u);
    EXPECT_EQ(calendar->Count(2, 14), 2u);
    EXPECT_EQ(calendar->State(4, 4), CountGrid::Cell::Missing);

    // GCM004 has no type and is not counted: two Traditional Caches and one Multi-cache.
    EXPECT_EQ(w->SttTypes->text(), QStringLiteral("3 caches of 2 types"));
    ASSERT_EQ(w->GrdTypes->Lines().size(), 2u);
    EXPECT_EQ(w->GrdTypes->Lines()[0].type, QStringLiteral("Traditional Cache"));
    EXPECT_EQ(w->GrdTypes->Lines()[0].caches, 2u);
    EXPECT_EQ(w->GrdTypes->Lines()[1].type, QStringLiteral("Multi-cache"));
    EXPECT_GT(w->GrdTypes->BarLength(0), w->GrdTypes->BarLength(1));
}

// Waits for the engine: gap fillers for the Jasmer months missing.
TEST_F(Window, GapFillersForMissingJasmerMonths_NeedsEngine)
{
    ImportNew(Write(QStringLiteral("pq/myfinds.gpx"), MyFinds()));
    // GCJ001 is placed in 2000-06, a missing month, and GCJ002 in 2003-04, a month already filled.
    const QByteArray fillText
        = TestSupport::PocketQueryAround(FindsWaypoint("GCJ001", "2000-06-01", "Traditional Cache", {})
            + FindsWaypoint("GCJ002", "2003-04-01", "Multi-cache", {}));
    // Not found by anyone yet: no "Geocache Found" mark.
    const QString fillPath = Write(QStringLiteral("pq/months.gpx"),
        QByteArray(fillText).replace("<sym>Geocache Found</sym>", "<sym>Geocache</sym>"));
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // Month mode is chosen before loading, and the cell column's header becomes Month.
    w->PgGapFillers->PumFillFor->setCurrentIndex(GapFillersPage::FillMonths);
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ fillPath }));
    EXPECT_EQ(
        w->PgGapFillers->LstFillers->horizontalHeaderItem(GapFillersPage::ColumnCell)->text(), QStringLiteral("Month"));
    // Only GCJ001 fills a gap month.
    ASSERT_EQ(w->PgGapFillers->LstFillers->rowCount(), 1);
    EXPECT_EQ(w->PgGapFillers->LstFillers->item(0, GapFillersPage::ColumnCell)->text(), QStringLiteral("2000-06"));
    EXPECT_EQ(w->PgGapFillers->LstFillers->item(0, GapFillersPage::ColumnCode)->text(), QStringLiteral("GCJ001"));
    EXPECT_EQ(
        w->PgGapFillers->LstFillers->item(0, GapFillersPage::ColumnType)->text(), QStringLiteral("Traditional Cache"));
}

// A double click or Enter on a cell of the D/T or the Jasmer grid lists its
// finds and the nearest caches not yet found for it.
TEST_F(Window, ACellListsItsFindsAndItsGapFillers)
{
    ImportNew(Write(QStringLiteral("pq/myfinds.gpx"), MyFinds()));
    // Both fill caches are D2/T2 like every find, and neither is marked as found.
    const QString fillPath = Write(QStringLiteral("pq/months.gpx"),
        TestSupport::PocketQueryAround(FindsWaypoint("GCJ001", "2000-06-01", "Traditional Cache", {})
            + FindsWaypoint("GCJ002", "2003-04-01", "Multi-cache", {}))
            .replace("<sym>Geocache Found</sym>", "<sym>Geocache</sym>"));
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ fillPath }));

    // D2/T2 by Enter: the four finds in list order, both fill caches.
    w->GrdDiffTerr->SetCurrent(2, 2);
    // The current cell is set first, then Return opens the window of that cell's caches.
    QTest::keyClick(w->GrdDiffTerr, Qt::Key_Return);
    WndCellCaches* cell = w->WndCell;
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(cell->windowTitle(), QStringLiteral("Caches of D2/T2"));
    EXPECT_EQ(cell->SttFinds->text(), QStringLiteral("Your finds in D2/T2: 4"));
    EXPECT_EQ(Column(cell->LstFinds, WndCellCaches::FindCode),
        (QStringList {
            QStringLiteral("GCM001"), QStringLiteral("GCM002"), QStringLiteral("GCM003"), QStringLiteral("GCM004") }));
    // GCM002's first found log, 2012-03-15, is its found date; the later 2014 log is not.
    EXPECT_EQ(cell->LstFinds->item(1, WndCellCaches::FindFound)->text(), QStringLiteral("2012-03-15"));
    EXPECT_EQ(cell->LstFinds->item(3, WndCellCaches::FindFound)->text(), QString()); // a note is no find
    EXPECT_EQ(Column(cell->LstFillers, WndCellCaches::FillerCode),
        (QStringList { QStringLiteral("GCJ001"), QStringLiteral("GCJ002") }));

    // 2003-04 by a double click: two finds, and the fill cache placed then.
    const QRect april2003 = w->GrdJasmer->CellRect(3, 3);
    w->PnlChallenges->setCurrentIndex(WndChallenges::PageJasmer);
    // A double click on 2003-04 fills the same cell window with new content.
    QTest::mouseDClick(w->GrdJasmer, Qt::LeftButton, {}, april2003.center());
    EXPECT_EQ(cell->windowTitle(), QStringLiteral("Caches of 2003-04"));
    EXPECT_EQ(Column(cell->LstFinds, WndCellCaches::FindCode),
        (QStringList { QStringLiteral("GCM002"), QStringLiteral("GCM003") }));
    EXPECT_EQ(Column(cell->LstFillers, WndCellCaches::FillerCode), QStringList { QStringLiteral("GCJ002") });
    // GCJ002 sits at the home position: 0.0 km.
    EXPECT_EQ(cell->LstFillers->item(0, WndCellCaches::FillerDistance)->text(), QStringLiteral("0.0 km"));

    // A row opens the cache's page.
    UrlCatcher catcher;
    // Open takes a table and a row. Row 0 of the finds is now GCM002.
    cell->Open(cell->LstFinds, 0);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?wp=GCM002")));

    // A month outside the grid (before 2000-05) opens nothing new; an empty
    // cell says so.
    QTest::mouseDClick(w->GrdJasmer, Qt::LeftButton, {}, w->GrdJasmer->CellRect(0, 0).center());
    // 2000-01 lies before the span, so the window keeps its 2003-04 title.
    EXPECT_EQ(cell->windowTitle(), QStringLiteral("Caches of 2003-04"));
    w->GrdDiffTerr->SetCurrent(8, 8);
    // Enter works like Return. D5/T5 has no find, so the message says so and the finds table is
    // hidden.
    QTest::keyClick(w->GrdDiffTerr, Qt::Key_Enter);
    EXPECT_EQ(cell->SttFinds->text(), QStringLiteral("No find of yours in D5/T5 yet."));
    EXPECT_FALSE(cell->LstFinds->isVisibleTo(cell));
}

// Without a finds file there is no calendar, and the window says where found
// dates come from.
TEST_F(Window, CalendarWithoutFindsSaysWhereFoundDatesComeFrom)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->SttCalendar->text().contains(QStringLiteral("\"My Finds\" pocket query")));
    // Without found dates every real day is blank, and 30 February, (1, 29), is absent.
    EXPECT_EQ(w->GrdCalendar->State(0, 0), CountGrid::Cell::Blank);
    EXPECT_EQ(w->GrdCalendar->State(1, 29), CountGrid::Cell::Absent);
}

// The home applies as it is typed, without Enter: a text that reads as a
// position measures at once, one that does not is named in red at once.
TEST_F(Window, HomeAppliesAsItIsTyped)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ fill }));
    GapFillersPage* p = w->PgGapFillers;
    p->EdfHome->setFocus();
    p->EdfHome->selectAll();
    // No Return is pressed: each key typed applies the text at once.
    QTest::keyClicks(p->EdfHome, QStringLiteral("52.6, 13.4"));
    EXPECT_TRUE(p->SttHomeProblem->isHidden()) << p->SttHomeProblem->text().toStdString();
    const QList<QTableWidgetItem*> first = p->LstFillers->findItems(QStringLiteral("GCN001"), Qt::MatchExactly);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(p->LstFillers->item(first[0]->row(), GapFillersPage::ColumnDistance)->text(), QStringLiteral("0.0 km"));

    // One more letter makes the text malformed at once and empties the table.
    QTest::keyClicks(p->EdfHome, QStringLiteral("x"));
    EXPECT_FALSE(p->SttHomeProblem->isHidden());
    EXPECT_TRUE(p->SttHomeProblem->text().contains(QStringLiteral("\"52.6, 13.4x\" is no position")))
        << p->SttHomeProblem->text().toStdString();
    EXPECT_EQ(p->LstFillers->rowCount(), 0);

    // Backspace restores the valid text, and the rows come back.
    QTest::keyClick(p->EdfHome, Qt::Key_Backspace);
    EXPECT_TRUE(p->SttHomeProblem->isHidden());
    EXPECT_GT(p->LstFillers->rowCount(), 0);
}

// The dialog of the gap fillers opens in the folder of the file chosen last,
// also after a restart; the first time in the home folder.
TEST_F(Window, FillDialogOpensInTheFolderOfTheFileChosenLast)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    dialogs->openManyAnswers << QStringList { fill };
    w->PgGapFillers->BtnChooseFill_Action();
    // Two requests: ImportNew's open dialog and this one, which starts in the home folder.
    ASSERT_EQ(dialogs->openRequests.size(), 2);
    EXPECT_EQ(dialogs->openRequests.last().Directory, QDir::homePath());

    const QString other = Write(QStringLiteral("elsewhere/other.gpx"), PocketQuery(MoreFill));
    // This dialog starts in fill's folder, and this time two files are chosen.
    dialogs->openManyAnswers << QStringList { fill, other };
    w->PgGapFillers->BtnChooseFill_Action();
    EXPECT_EQ(dialogs->openRequests.last().Directory, QFileInfo(fill).absolutePath());
    app->Quit();
    Stop();
    // The folder kept is that of the last file chosen, other's.
    EXPECT_EQ(PrefValue("InitialDirFill"), QFileInfo(other).absolutePath());

    Start();
    w = Open();
    ASSERT_NE(w, nullptr);
    const qsizetype before = dialogs->openRequests.size();
    // No answer is queued, so only the dialog's starting folder is checked, the one kept over the
    // restart.
    w->PgGapFillers->BtnChooseFill_Action();
    ASSERT_EQ(dialogs->openRequests.size(), before + 1);
    EXPECT_EQ(dialogs->openRequests.last().Directory, QFileInfo(other).absolutePath());
}

// The calendar's 31 days fit the window at its first size: nothing to scroll
// sideways.
TEST_F(Window, CalendarFitsTheWindowWithoutScrollingSideways)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // The window's first size, which the calendar must fit.
    EXPECT_EQ(w->size(), QSize(760, 620));
    w->PnlChallenges->setCurrentIndex(WndChallenges::PageCalendar);
    auto* area = w->findChild<QScrollArea*>(QStringLiteral("ScrCalendar"));
    ASSERT_NE(area, nullptr);
    // Waits until layout has given the scroll area's viewport a width.
    ASSERT_TRUE(QTest::qWaitFor([area] { return area->isVisible() && area->viewport()->width() > 0; }));
    EXPECT_EQ(w->GrdCalendar->ColumnCount(), 31);
    EXPECT_LE(w->GrdCalendar->width(), area->viewport()->width());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    // Each day is still a cell of its own, wide enough for its number.
    EXPECT_GE(w->GrdCalendar->width(), 31 * w->GrdCalendar->fontMetrics().horizontalAdvance(QStringLiteral("31")));
}

// Lines of `label`'s text laid out as the label does at `width`.
QStringList LaidOutLines(const QLabel* label, int width)
{
    // Wraps the label's text in its font at one fixed width, one QTextLine at a time. Word joiners
    // are removed and each line trimmed, so the checks see the visible text.
    const QString text = label->text();
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line gets the full width, and the layout breaks only where the text's break rules
        // allow.
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
    }
    layout.endLayout();
    return lines;
}

// A narrow window breaks the needed combinations only after a comma, never
// inside one ("D4/" at the end of a line and "T2.5" on the next).
TEST_F(Window, NeededCombinationsBreakOnlyBetweenThem)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // From very narrow to wide, each width must give more than two lines, so there are breaks to
    // check.
    for (const int width : { 70, 110, 160, 333 }) {
        SCOPED_TRACE(width);
        const QStringList lines = LaidOutLines(w->SttNeeded, width);
        ASSERT_GT(lines.size(), 2);
        for (const QString& line : lines) {
            EXPECT_FALSE(line.endsWith(QLatin1Char('/'))) << line.toStdString();
            EXPECT_FALSE(line.startsWith(QLatin1Char('/'))) << line.toStdString();
            // A line starting with T would be the second half of a split pair, such as D4/ and
            // T2.5.
            EXPECT_FALSE(line.startsWith(QLatin1Char('T'))) << line.toStdString();
        }
    }
}

// ---- Hostile lists and closing -------------------------------------------------------

// Closing while the home field has the focus (as Ctrl+Q or SIGTERM do) must
// not call back into the window being destroyed.
TEST_F(Window, ClosingWithTheHomeFieldFocusedCallsNothingBack)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ fill }));
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->PgGapFillers->EdfHome->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->PgGapFillers->EdfHome->hasFocus(); }));
    // A typed space leaves an edit in the focused field when the window goes.
    QTest::keyClicks(w->PgGapFillers->EdfHome, QStringLiteral(" "));
    // Deleted at once, without Close; the window's single instance must be cleared.
    delete w;
    EXPECT_EQ(WndChallenges::Existing(), nullptr);
    // The whole program closes the same way.
    Open()->show();
    // Stop takes the whole program down while a new window is open.
    Stop();
}

// How much a widget records to paint `area`: what it would draw there.
qsizetype PaintedBytes(QWidget* widget, const QRect& area)
{
    // QPicture records the paint commands for the region, so its size grows with what is drawn
    // there.
    QPicture picture;
    widget->render(&picture, QPoint(), QRegion(area));
    return picture.size();
}

// A grid of thousands of rows (a far-future header date once gave 8,000
// years) paints the part shown, not every row.
TEST(CountGridPaint, PaintsOnlyTheRowsItShows)
{
    // 12 columns and rows labelled from 2000. Counts are r + c in row order, and every cell is
    // filled.
    auto grid = [](int rows) {
        auto g = std::make_unique<CountGrid>();
        CountGrid::Content content;
        for (int c = 0; c < 12; ++c)
            content.columns << QString::number(c + 1);
        for (int r = 0; r < rows; ++r) {
            content.rows << QString::number(2000 + r);
            for (int c = 0; c < 12; ++c) {
                content.counts.push_back(quint64(r + c));
                content.cells.push_back(CountGrid::Cell::Filled);
            }
        }
        g->SetContent(std::move(content));
        return g;
    };
    const QRect shown(0, 0, 400, 300);
    const auto small = grid(10);
    const auto large = grid(8000);
    EXPECT_EQ(large->RowCount(), 8000);
    // Each row is taller than 30 px.
    EXPECT_GT(large->sizeHint().height(), 8000 * 30);
    // The same top area of 8,000 rows costs at most twice what it costs with 10 rows.
    EXPECT_LE(PaintedBytes(large.get(), shown), PaintedBytes(small.get(), shown) * 2);
    // Further down, the rows there are painted.
    const QRect below(0, 4000 * 32, 400, 300);
    // Rows near row 4000 are drawn too, at least half as much as the small grid's view.
    EXPECT_GT(PaintedBytes(large.get(), below), PaintedBytes(small.get(), shown) / 2);
    // A click far down picks the cell under it.
    QTest::mouseClick(
        large.get(), Qt::LeftButton, {}, QPoint(large->sizeHint().width() - 20, large->sizeHint().height() - 20));
    // 20 px in from the bottom-right corner hits row 7999, column 11.
    EXPECT_EQ(large->CurrentRow(), 7999);
    EXPECT_EQ(large->CurrentColumn(), 11);
}

TEST(TypeBarsPaint, ThousandsOfTypesPaintOnlyTheLinesShown)
{
    auto bars = [](int types) {
        auto b = std::make_unique<TypeBars>();
        std::vector<TypeBars::Line> lines;
        for (int i = 0; i < types; ++i)
            lines.push_back({ QStringLiteral("Type %1").arg(i), quint64(types - i) });
        b->SetLines(std::move(lines));
        return b;
    };
    const QRect shown(0, 0, 500, 300);
    const auto small = bars(12);
    const auto large = bars(3000);
    EXPECT_LE(PaintedBytes(large.get(), shown), PaintedBytes(small.get(), shown) * 2);
    // The largest count gets a bar of 320. A count of 1 out of 3000 still gets 2, not zero.
    EXPECT_EQ(large->BarLength(0), 320);
    EXPECT_EQ(large->BarLength(2999), 2);
}

// A type of megabytes is drawn cut; the list keeps it whole.
TEST(TypeBarsPaint, HugeTypeNamesAreShownCut)
{
    TypeBars bars;
    // 4 MiB of 'x' after the prefix.
    const QString huge = QStringLiteral("Mystery ") + QString(4 * 1024 * 1024, QChar(u'x'));
    bars.SetLines({ { huge, 3 }, { QStringLiteral("Traditional Cache"), 1 } });
    EXPECT_EQ(bars.Lines()[0].type, huge);
    // The size hint stays within the widest label's width plus room for the bars.
    EXPECT_LE(bars.sizeHint().width(), TypeBars::WidestLabel + 400 + 100);
    // The text shown is cut below 300 characters and ends in an ellipsis.
    EXPECT_LT(bars.CurrentText().size(), 300);
    EXPECT_TRUE(bars.CurrentText().startsWith(QStringLiteral("Mystery x")));
    EXPECT_TRUE(bars.CurrentText().contains(QChar(0x2026)));
    EXPECT_GT(PaintedBytes(&bars, QRect(0, 0, 600, 100)), 0);
}

// Names and types of megabytes (combining marks that all pile on one letter)
// are shown cut in the table; the summary keeps them whole.
TEST_F(Window, HugeNamesAndTypesAreShownCutInTheTable)
{
    ImportNew(found);
    // 512 Ki combining marks, 1 MiB of UTF-8, all on the letter A.
    QByteArray marks;
    for (int i = 0; i < 512 * 1024; ++i)
        marks += "\xCC\x81"; // U+0301 COMBINING ACUTE ACCENT
    Cache huge { "GCH001", "A" + marks, "1", "1.5", 52.6, 13.4 };
    huge.type = "Letterbox " + QByteArray(1024 * 1024, 'y');
    const QString path = Write(QStringLiteral("pq/huge.gpx"), TestSupport::PocketQuery({ huge }));
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ path }));
    ASSERT_EQ(w->PgGapFillers->LstFillers->rowCount(), 1);
    const QString name = w->PgGapFillers->LstFillers->item(0, GapFillersPage::ColumnName)->text();
    const QString type = w->PgGapFillers->LstFillers->item(0, GapFillersPage::ColumnType)->text();
    // At most 200 characters plus the ellipsis.
    EXPECT_LE(name.size(), 201);
    EXPECT_TRUE(name.startsWith(QStringLiteral("A\u0301\u0301")));
    EXPECT_TRUE(name.endsWith(QChar(0x2026)));
    EXPECT_LE(type.size(), 201);
    EXPECT_TRUE(type.startsWith(QStringLiteral("Letterbox yyy")));
    // The summary holds the full name with every mark.
    EXPECT_TRUE(w->SummaryText().contains(QStringLiteral("A") + QString(512 * 1024, QChar(0x0301))));
    w->show();
    // Painting the shown rows must still draw something.
    EXPECT_GT(
        PaintedBytes(w->PgGapFillers->LstFillers->viewport(), w->PgGapFillers->LstFillers->viewport()->rect()), 0);
}

// A name typed without an extension gets ".png"; a picture of that name is
// replaced only when the user says so.
TEST_F(Window, PictureNameWithoutExtensionAsksBeforeReplacing)
{
    ImportNew(found);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    const QString typed = dir.filePath(QStringLiteral("grid"));
    const QString png = typed + QStringLiteral(".png");
    // An earlier file at the name the typed one becomes.
    Write(QStringLiteral("grid.png"), "earlier picture");

    dialogs->saveAnswers << typed;
    w->BtnSavePicture_Action();
    ASSERT_EQ(dialogs->saveRequests.size(), 1);
    EXPECT_EQ(dialogs->saveRequests[0].DefaultSuffix, QStringLiteral("png"));
    // With no yes queued, the file keeps the earlier bytes.
    ASSERT_EQ(dialogs->questions.size(), 1);
    EXPECT_EQ(dialogs->questions[0], QStringLiteral("\"grid.png\" already exists. Do you want to replace it?"));
    QFile kept(png);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier picture"));
    kept.close();

    dialogs->saveAnswers << typed;
    // Yes to the question: the new picture replaces it, with no message shown.
    dialogs->askAnswers << true;
    w->BtnSavePicture_Action();
    EXPECT_EQ(dialogs->questions.size(), 2);
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_FALSE(QImage(png).isNull());

    // A new name is written without a question.
    dialogs->saveAnswers << dir.filePath(QStringLiteral("fresh"));
    w->BtnSavePicture_Action();
    EXPECT_EQ(dialogs->questions.size(), 2);
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("fresh.png"))).isNull());
}

// "Copy" gives what lorvanik-cli --summary writes for the same list, files
// and home: the gap fillers of both kinds, whichever the table shows.
TEST_F(Window, CopyGivesTheExportersSummary_NeedsEngine)
{
    const QString finds = Write(QStringLiteral("pq/myfinds.gpx"), MyFinds());
    // GCJ001 (D1/T1.5) fills the missing month 2000-06. GCJ002 is D5/T5, placed in 2003-04, a
    // month already filled. Each fills a gap in one mode only.
    Cache month { "GCJ001", "Juni", "1", "1.5", 52.6, 13.4 };
    month.placed = "2000-06-01";
    month.type = "Traditional Cache";
    Cache grid { "GCJ002", "Gitter", "5", "5", 52.7, 13.4 };
    grid.placed = "2003-04-02";
    const QString fillPath = Write(QStringLiteral("pq/fill2.gpx"), TestSupport::PocketQuery({ month, grid }));
    ImportNew(finds);
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    // The home is set on the page, and the exporter gets the same position with --home.
    w->PgGapFillers->EdfHome->setText(QStringLiteral("52.4, 13.4"));
    ASSERT_TRUE(w->PgGapFillers->LoadFillFiles({ fillPath }));

    QByteArray summary;
    // The first callback gathers the summary bytes and returns 0; the second drops the rest.
    const Exporter::Output output { [&summary](QByteArrayView bytes) {
                                       summary += bytes;
                                       return 0;
                                   },
        [](QByteArrayView) {} };
    ASSERT_EQ(Exporter::Run(QStringList { QStringLiteral("--summary"), QStringLiteral("--fill-from"), fillPath,
                                QStringLiteral("--home"), QStringLiteral("52.4,13.4"), finds },
                  output),
        0);
    ASSERT_TRUE(summary.contains("GCJ001")) << summary.toStdString();
    ASSERT_TRUE(summary.contains("GCJ002")) << summary.toStdString();
    // Both modes copy the same text. The summary holds fillers of both kinds, whatever the table
    // shows.
    for (const int mode : { GapFillersPage::FillCombinations, GapFillersPage::FillMonths }) {
        w->PgGapFillers->PumFillFor->setCurrentIndex(mode);
        QApplication::clipboard()->clear();
        w->BtnCopy_Action();
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(summary)) << mode;
    }
}

// Caches at a position no place has are left out and counted, never listed
// with a made-up distance.
TEST_F(Window, GapFillersAtImpossiblePositionsAreLeftOutAndCounted)
{
    ImportNew(found);
    // Latitude 91 and longitude 181 lie outside every place; GCX003 is a valid position.
    const QString path = Write(QStringLiteral("pq/impossible.gpx"),
        TestSupport::PocketQuery({ { "GCX001", "Nordpol plus", "1", "1.5", 91.0, 13.4 },
            { "GCX002", "Jenseits", "1", "1.5", 52.5, 181.0 }, { "GCX003", "Gut", "1", "1.5", 52.6, 13.4 } }));
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    GapFillersPage* page = w->PgGapFillers;
    EXPECT_TRUE(page->SttLeftOut->isHidden());
    ASSERT_TRUE(page->LoadFillFiles({ path }));
    EXPECT_EQ(Column(page->LstFillers, GapFillersPage::ColumnCode), QStringList { QStringLiteral("GCX003") });
    EXPECT_FALSE(page->SttLeftOut->isHidden());
    EXPECT_TRUE(page->SttLeftOut->text().startsWith(QStringLiteral("2 caches of these files are left out")))
        << page->SttLeftOut->text().toStdString();
    // One alone is one cache.
    const QString one = Write(
        QStringLiteral("pq/one.gpx"), TestSupport::PocketQuery({ { "GCX004", "Irgendwo", "1", "1.5", 52.5, -200.0 } }));
    // -200 is outside the longitude range too, and the message takes the singular.
    ASSERT_TRUE(page->LoadFillFiles({ one }));
    EXPECT_TRUE(page->SttLeftOut->text().startsWith(QStringLiteral("1 cache of these files is left out: its position")))
        << page->SttLeftOut->text().toStdString();
    // The file with two bad positions is loaded again to check month mode.
    ASSERT_TRUE(page->LoadFillFiles({ path }));
    // The same in month mode, and in the copied summary.
    page->PumFillFor->setCurrentIndex(GapFillersPage::FillMonths);
    EXPECT_FALSE(page->SttLeftOut->isHidden());
    EXPECT_TRUE(w->SummaryText().contains(QStringLiteral("2 gap-filler caches left out: no valid position")));

    // A home in decimal degrees after the letters is read as such.
    page->EdfHome->setText(QStringLiteral("N 52.5 E 13.4"));
    // The home is set with setText, and editingFinished is sent by hand before the checks.
    emit page->EdfHome->editingFinished();
    EXPECT_TRUE(page->SttHomeProblem->isHidden());
    page->PumFillFor->setCurrentIndex(GapFillersPage::FillCombinations);
    ASSERT_EQ(page->LstFillers->rowCount(), 1);
    // N 52.5 E 13.4 puts the home at 52.5, 13.4, 0.1 degree south of GCX003: 11.1 km.
    EXPECT_EQ(page->LstFillers->item(0, GapFillersPage::ColumnDistance)->text(), QStringLiteral("11.1 km"));
}

// ---- Profile -------------------------------------------------------------------------

// The figures looked for first on top, the rest below, from the "My Finds"
// above: 4 finds, 3 of them dated (2012-02-29, 2012-03-15, 2013-03-15).
TEST_F(Window, ProfilePageShowsTheFiguresAndFollowsEveryImport_NeedsEngine)
{
    ImportNew(Write(QStringLiteral("pq/myfinds.gpx"), MyFinds()));
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    w->PnlChallenges->setCurrentIndex(WndChallenges::PageProfile);
    EXPECT_EQ(w->PnlChallenges->tabText(WndChallenges::PageProfile), QStringLiteral("Profile"));
    ProfileView* p = w->PgProfile;
    // Expected value and detail for each figure. There are 4 finds, the first find is milestone
    // #1, the grid count is 1/81 because every find is D2/T2, and the month and day counts match
    // the Jasmer and calendar tests.
    const struct {
        ProfilePage::Figure figure;
        const char* value;
        const char* detail;
    } figures[] = {
        { ProfilePage::FigureFinds, "4", "2012-02-29 to 2013-03-15" },
        { ProfilePage::FigureMilestone, "#1", "2012-02-29 \u00B7 GCM001" },
        { ProfilePage::FigureStreak, "1 day", "2012-02-29" },
        { ProfilePage::FigureBestDay, "1 find", "2012-02-29" },
        { ProfilePage::FigureCombinations, "1/81", "0 complete rounds" },
        { ProfilePage::FigureJasmer, "3/137", "2000-05 to 2011-09" },
        { ProfilePage::FigureCalendar, "2/366", "" },
        { ProfilePage::FigureCountries, "0", "0 states" },
    };
    for (const auto& f : figures) {
        EXPECT_EQ(p->SttFigures[f.figure]->text(), QString::fromUtf8(f.value)) << f.figure;
        EXPECT_EQ(p->SttFigureDetails[f.figure]->text(), QString::fromUtf8(f.detail)) << f.figure;
    }
    // The figures come first: above the milestones and records.
    const auto top = [p](QWidget* widget) { return widget->mapTo(p, QPoint(0, 0)).y(); };
    // The y of a widget's top edge within the page.
    EXPECT_LT(top(p->SttFigures[ProfilePage::FigureBestDay]), top(p->SttMilestones));
    EXPECT_LT(top(p->SttMilestones), top(p->SttLists[ProfilePage::ListMonths]));
    // Texts each section must contain. The 0.0 km holds because every find sits at the home.
    const struct {
        QLabel* label;
        QStringList texts;
    } sections[] = {
        { p->SttMilestones, { QStringLiteral("#1"), QStringLiteral("GCM001"), QStringLiteral("Cache GCM001") } },
        { p->SttRecords,
            { QStringLiteral("2 finds in 2012"), QStringLiteral("1 find in Feb 2012"),
                QStringLiteral("0.0 km from home") } },
        { p->SttLists[ProfilePage::ListYears], { QStringLiteral("2012"), QStringLiteral("2013") } },
        { p->SttLists[ProfilePage::ListWeekdays], { QStringLiteral("Wed"), QStringLiteral("Fri") } },
        { p->SttLists[ProfilePage::ListTypes], { QStringLiteral("Traditional Cache"), QStringLiteral("Multi-cache") } },
    };
    for (const auto& s : sections) {
        for (const QString& text : s.texts)
            EXPECT_TRUE(s.label->text().contains(text))
                << s.label->objectName().toStdString() << ": " << text.toStdString();
    }

    // The farthest find is measured from the gap fillers page's home.
    w->PnlChallenges->setCurrentIndex(WndChallenges::PageGapFillers);
    // The home moves 0.1 degree south, putting the farthest find 11.1 km away.
    w->PgGapFillers->EdfHome->setText(QStringLiteral("52.4, 13.4"));
    w->PnlChallenges->setCurrentIndex(WndChallenges::PageProfile);
    EXPECT_TRUE(p->SttRecords->text().contains(QStringLiteral("11.1 km from home")))
        << p->SttRecords->text().toStdString();

    // A new list without found dates.
    ImportNew(found);
    // Found has no found dates: still 4 finds, but no milestone and no years, while its three
    // combinations are counted.
    EXPECT_EQ(p->SttFigures[ProfilePage::FigureFinds]->text(), QStringLiteral("4"));
    EXPECT_EQ(p->SttFigures[ProfilePage::FigureMilestone]->text(), QStringLiteral("\u2013"));
    EXPECT_TRUE(p->SttMilestones->text().contains(QStringLiteral("No milestone yet")));
    EXPECT_FALSE(p->SttLists[ProfilePage::ListYears]->text().contains(QStringLiteral("2012")));
    EXPECT_EQ(p->SttFigures[ProfilePage::FigureCombinations]->text(), QStringLiteral("3/81"));
}

// "Save profile page..." writes the page of the facts shown, measured from
// the gap fillers page's home; a failure is told.
TEST_F(Window, SaveProfilePageWritesThePageAndTellsAFailure_NeedsEngine)
{
    ImportNew(Write(QStringLiteral("pq/myfinds.gpx"), MyFinds()));
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    w->PgGapFillers->EdfHome->setText(QStringLiteral("52.4, 13.4"));
    ASSERT_TRUE(w->BtnSaveProfile->isEnabled());

    // Typed without an extension: ".html" is added.
    dialogs->saveAnswers << dir.filePath(QStringLiteral("mine"));
    // A click on the button goes through the same save dialog as the action.
    QTest::mouseClick(w->BtnSaveProfile, Qt::LeftButton);
    ASSERT_EQ(dialogs->saveRequests.size(), 1);
    EXPECT_EQ(dialogs->saveRequests[0].DefaultSuffix, QStringLiteral("html"));
    EXPECT_EQ(dialogs->saveRequests[0].SuggestedName, QStringLiteral("profile.html"));
    EXPECT_TRUE(dialogs->saveRequests[0].Filters.join(QString()).contains(QStringLiteral("*.html")));
    EXPECT_TRUE(dialogs->messages.isEmpty());
    // The farthest find is 0.1 degree from the typed home, within 0.05 of 11.1 km.
    ASSERT_TRUE(w->ProfileFacts().hasFarthest);
    EXPECT_NEAR(w->ProfileFacts().farthestKm, 11.1, 0.05);
    const QByteArray saved = TestSupport::ReadAll(dir.filePath(QStringLiteral("mine.html")));
    // The saved bytes equal ProfilePage::Html for the window's facts.
    EXPECT_EQ(saved, ProfilePage::Html(w->GridFacts(), w->ChallengeFacts(), w->ProfileFacts()));
    EXPECT_TRUE(saved.contains("11.1 km from home"));

    // A folder that is not there, and a cancelled dialog.
    const QString nowhere = dir.filePath(QStringLiteral("missing/profile.html"));
    // A path in a missing folder, then a cancel.
    dialogs->saveAnswers << nowhere << QString();
    w->BtnSaveProfile_Action();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("Error: Can't save the profile page."));
    EXPECT_FALSE(dialogs->messages[0].informative.isEmpty());
    EXPECT_FALSE(QFile::exists(nowhere));
    w->BtnSaveProfile_Action();
    // Three dialogs were shown: mine, the missing folder and the cancel. The cancel added no
    // message.
    EXPECT_EQ(dialogs->saveRequests.size(), 3);
    EXPECT_EQ(dialogs->messages.size(), 1);
}

// The page as a browser of text shows it: drawn, and its figures read.
TEST_F(Window, ProfilePageRendersInATextBrowser_NeedsEngine)
{
    ImportNew(Write(QStringLiteral("pq/myfinds.gpx"), MyFinds()));
    WndChallenges* w = Open();
    ASSERT_NE(w, nullptr);
    QTextBrowser browser;
    // The page's HTML is shown in a plain browser at 800 by 700 and grabbed as an image.
    browser.setHtml(QString::fromUtf8(ProfilePage::Html(w->GridFacts(), w->ChallengeFacts(), w->ProfileFacts())));
    browser.resize(800, 700);
    const QImage image = browser.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The tiles of the figures are drawn in their colour.
    bool tileDrawn = false;
    // Every second pixel in both directions is checked, and the scan stops at the first pixel of
    // the tile colour.
    for (int y = 0; y < image.height() && !tileDrawn; y += 2) {
        for (int x = 0; x < image.width() && !tileDrawn; x += 2)
            tileDrawn = image.pixelColor(x, y) == QColor(0xEE, 0xF4, 0xEE);
    }
    EXPECT_TRUE(tileDrawn);
    // The plain text must hold the headings and figures of MyFinds.
    const QString text = browser.toPlainText();
    for (const char* shown : { "Geocaching statistics", "Latest milestone", "GCM001 Cache GCM001", "Finds per year",
             "1 find in Feb 2012", "Traditional Cache", "3 of 137 months" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
}

} // namespace
