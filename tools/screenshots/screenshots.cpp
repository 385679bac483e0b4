// Takes the README's screenshots: the main window, the preview of a real
// pocket query's page, the about window and the pages of the challenges
// window (on FINDS, a "My Finds" pocket query, with gap fillers from FILL),
// the grid and the calendar also in the colour-blind palette, and the profile
// page for geocaching.com as a browser of text shows it, each saved as a PNG.
//
//   lorvanik-screenshots OUT_FOLDER FILE.gpx|FILE.zip [FINDS FILL]
//
// Runs with a preference file of its own in a temporary folder, in the
// language the environment asks for (LANGUAGE=de: the German windows).

#include "core/base/translations.h"
#include "core/report/profilepage.h"
#include "gui/challenges/gapfillerspage.h"
#include "gui/challenges/wndcellcaches.h"
#include "gui/challenges/wndchallenges.h"
#include "gui/prefs/pnlpreferences.h"
#include "gui/preview/previewdocument.h"
#include "gui/preview/wndpreview.h"
#include "gui/shell/app.h"
#include "gui/shell/bwwndabout.h"
#include "gui/shell/wndmatrix.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>

#include <cstdio>

namespace {

void Settle(int ms = 300)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

bool Save(QWidget* widget, const QString& path)
{
    const bool ok = widget->grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lorvanik"));
    Translations::Install(&application, true);
    const QStringList args = application.arguments();
    if (args.size() != 3 && args.size() != 5) {
        std::fprintf(stderr, "usage: lorvanik-screenshots OUT_FOLDER FILE [FINDS FILL]\n");
        return 64;
    }
    const QDir out(args[1]);
    QDir().mkpath(out.path());

    App app;
    app.Event_Open();
    WndMatrix* main = app.MainWindow();
    main->move(40, 40);
    Settle();
    bool ok = Save(main, out.filePath(QStringLiteral("main-window.png")));

    main->ImportFiles({ args[2] }, true);
    WndPreview* preview = WndPreview::Existing();
    if (!preview) {
        std::fprintf(stderr, "no preview: the file was not imported\n");
        return 1;
    }
    if (preview->Loader())
        preview->Loader()->Finish();
    Settle();
    ok = Save(preview, out.filePath(QStringLiteral("preview.png"))) && ok;

    app._MnuAbout_Action();
    Settle();
    ok = Save(bwWndAbout::Existing(), out.filePath(QStringLiteral("about-window.png"))) && ok;

    if (args.size() == 5) {
        // "My Finds", then a regional query added to it: its caches that are
        // not yours fill the gaps.
        main->ImportFiles({ args[3] }, true);
        main->ImportFiles({ args[4] }, false);
        Settle();
        ok = Save(main, out.filePath(QStringLiteral("main-window-loaded.png"))) && ok;
        main->_MnuChallenges_Action();
        WndChallenges* challenges = WndChallenges::Existing();
        challenges->resize(900, 720);
        challenges->move(60, 60);
        const struct {
            int page;
            const char* name;
        } pages[] = {
            { WndChallenges::PageDiffTerr, "challenges-grid.png" },
            { WndChallenges::PageGapFillers, "challenges-gap-fillers.png" },
            { WndChallenges::PageJasmer, "challenges-jasmer.png" },
            { WndChallenges::PageCalendar, "challenges-calendar.png" },
            { WndChallenges::PageTypes, "challenges-types.png" },
            { WndChallenges::PageProfile, "challenges-profile.png" },
        };
        for (const auto& page : pages) {
            challenges->PnlChallenges->setCurrentIndex(page.page);
            Settle();
            ok = Save(challenges, out.filePath(QString::fromLatin1(page.name))) && ok;
        }
        QTextBrowser profilePage;
        profilePage.setHtml(QString::fromUtf8(
            ProfilePage::Html(challenges->GridFacts(), challenges->ChallengeFacts(), challenges->ProfileFacts())));
        profilePage.resize(800, 600);
        profilePage.show();
        Settle();
        profilePage.resize(800, int(profilePage.document()->size().height()) + 8);
        Settle();
        ok = Save(&profilePage, out.filePath(QStringLiteral("profile-page.png"))) && ok;
        profilePage.hide();

        // The list of a cell: the first combination the next round needs.
        challenges->PnlChallenges->setCurrentIndex(WndChallenges::PageDiffTerr);
        if (!challenges->GridFacts().missing.empty()) {
            const GridReport::Combination cell = challenges->GridFacts().missing.front();
            challenges->GrdDiffTerr_Activated(cell.difficulty2 - 2, cell.terrain2 - 2);
            challenges->WndCell->move(120, 120);
            Settle();
            ok = Save(challenges->WndCell, out.filePath(QStringLiteral("challenges-cell.png"))) && ok;
        }
        // The grids follow the main window's check box while they are open.
        main->Preferences->Chk_00_ColorBlindPalette->setChecked(true);
        for (const auto& page : { pages[0], pages[3] }) {
            challenges->PnlChallenges->setCurrentIndex(page.page);
            Settle();
            const QString name
                = QString::fromLatin1(page.name).replace(QStringLiteral(".png"), QStringLiteral("-colour-blind.png"));
            ok = Save(challenges, out.filePath(name)) && ok;
        }
        delete challenges;
    }

    delete preview;
    app.Quit();
    return ok ? 0 : 1;
}
