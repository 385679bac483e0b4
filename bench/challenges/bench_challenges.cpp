// Challenges window benchmark: how long after an import has ended the open
// challenges window shows the new list (its facts counted, its pages filled)
// and has painted it, through the program's own import with the window open.
//
//   bench_challenges [--runs N] FILE.gpx [FILL.gpx]

#include "gui/challenges/countgrid.h"
#include "gui/challenges/gapfillerspage.h"
#include "gui/challenges/wndchallenges.h"
#include "gui/shell/app.h"
#include "gui/shell/wndmatrix.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the first paint of a widget after it is armed.
class PaintWatch : public QObject {
public:
    // Watches `widget` through an event filter; `clock` is held by reference, so each recorded
    // time counts from the clock's latest start, and the clock must outlive the watch.
    PaintWatch(QWidget* widget, const QElapsedTimer& clock)
        : clock_(clock)
    {
        widget->installEventFilter(this);
    }

    // Must be called before the paint that is to be timed: once a paint is recorded, later paints
    // pass through unrecorded until the next Arm.
    void Arm() { paintedAt = -1; }
    double paintedAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // `inside_` lets the paint that this filter re-sends below reach the widget instead of
        // being caught again.
        if (event->type() != QEvent::Paint || paintedAt >= 0 || inside_)
            return false;
        inside_ = true;
        // The paint is delivered now, synchronously, so the time noted after it includes the
        // painting; returning true keeps Qt from delivering it a second time.
        QCoreApplication::sendEvent(watched, event);
        inside_ = false;
        paintedAt = clock_.nsecsElapsed() / 1e9;
        return true;
    }

private:
    const QElapsedTimer& clock_;
    bool inside_ = false;
};

// Sorts a copy and takes the element at size/2, the upper middle for an even count: {4, 1, 3, 2}
// gives 3. `runs` is at least 1, so the vector is never empty here.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before the application is created, so the program's settings are read from and written
    // to an empty temporary directory that is removed when main returns.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication application(argc, argv);
    int runs = 3;
    QStringList files;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else
            files += args[i];
    }
    if (files.isEmpty() || files.size() > 2) {
        std::fprintf(stderr, "usage: bench_challenges [--runs N] FILE.gpx [FILL.gpx]\n");
        return 64;
    }

    App app;
    app.Event_Open();
    WndMatrix* main = app.MainWindow();
    QElapsedTimer clock;
    double importEnded = 0;
    main->_MnuChallenges_Action();
    WndChallenges* window = WndChallenges::Existing();
    PaintWatch paint(window->GrdDiffTerr, clock);
    // Connected before the window's own, so it hears of the list first; the
    // progress sheet has painted the window during the import.
    QObject::disconnect(main, &WndMatrix::ListChanged, nullptr, nullptr);
    QObject::connect(main, &WndMatrix::ListChanged, [&] {
        importEnded = clock.nsecsElapsed() / 1e9;
        paint.Arm();
    });
    QObject::connect(
        main, &WndMatrix::ListChanged, window, [window, main](const CacheList*) { window->ShowList(main->Caches); });
    window->resize(900, 700);
    // Twenty rounds of events let the resize and the first paints settle before any timing starts.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    if (files.size() == 2 && !window->PgGapFillers->LoadFillFiles({ files[1] })) {
        std::fprintf(stderr, "%s: not a pocket query\n", qPrintable(files[1]));
        return 1;
    }
    window->PnlChallenges->setCurrentIndex(WndChallenges::PageDiffTerr);

    std::vector<double> shown;
    std::vector<double> painted;
    std::vector<double> imported;
    for (int r = 0; r < runs; ++r) {
        clock.start();
        // `updated` is taken when ImportFiles returns; its distance from `importEnded`, which the
        // ListChanged slot sets, is the time the window took to show the list.
        main->ImportFiles({ files[0] }, true);
        const double updated = clock.nsecsElapsed() / 1e9;
        while (paint.paintedAt < 0)
            QCoreApplication::processEvents();
        imported.push_back(importEnded);
        shown.push_back(updated - importEnded);
        painted.push_back(paint.paintedAt - importEnded);
    }
    std::printf("%s: %u caches%s; median of %d runs\n", qPrintable(QFileInfo(files[0]).fileName()),
        main->Caches.CountCaches, files.size() == 2 ? ", gap fillers from the second file" : "", runs);
    std::printf("  import and page      %7.3f s\n", Median(imported));
    std::printf("  window up to date    %7.3f s after the import's end\n", Median(shown));
    std::printf("  window painted       %7.3f s after the import's end\n", Median(painted));
    std::fflush(stdout);
    delete window;
    app.Quit();
    // Exit status 0 only when the median paint came at most half a second after the import ended.
    return Median(painted) <= 0.5 ? 0 : 1;
}
