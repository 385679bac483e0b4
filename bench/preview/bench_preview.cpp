// Preview benchmark: how long a statistics page takes from being handed to
// the preview until the matrix is on screen and until the lists are complete,
// and how long the event loop is kept from answering meanwhile, beside loading
// the whole XHTML document with QTextBrowser::setHtml.
//
//   bench_preview [--runs N] [--old-up-to CACHES] [--shots DIR] FILE.gpx...

#include "core/gpx/cachelist.h"
#include "core/gpx/import.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "core/report/pagewriter.h"
#include "gui/preview/previewdocument.h"
#include "gui/preview/previewview.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Size of both views, so the incremental load and the whole load are timed on the same area.
constexpr int kWidth = 816;
constexpr int kHeight = 626;
// setHtml lays out a longer line (a cache name) for minutes.
constexpr qsizetype kOldLongestLine = 100000;

// Times of one load, in seconds from the hand-over.
struct Run {
    double shown = 0; // first paint of the view
    double complete = 0; // every list in the document
    double laidOut = 0; // and laid out
    double longestPause = 0; // longest time between two 0 ms timer ticks
};

// Notes when the view is painted for the first time after being armed; the
// paint itself is counted in.
class PaintWatch : public QObject {
public:
    // Records only the first paint seen after installation; each load makes its own watch after
    // WaitUntilShown, so start-up paints are not counted.
    PaintWatch(QWidget* viewport, const QElapsedTimer& clock)
        : clock_(clock)
    {
        viewport->installEventFilter(this);
    }

    double paintedAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // `inside_` lets the re-sent paint through to the viewport instead of catching it again.
        if (event->type() != QEvent::Paint || paintedAt >= 0 || inside_)
            return false;
        inside_ = true;
        // Painted synchronously here, so the time noted afterwards includes the paint; returning
        // true keeps it from being delivered twice.
        QCoreApplication::sendEvent(watched, event);
        inside_ = false;
        paintedAt = clock_.nsecsElapsed() / 1e9;
        return true;
    }

private:
    const QElapsedTimer& clock_;
    bool inside_ = false;
};

// Ticks of a 0 ms timer: the longest gap between two of them is the longest
// time the window would not have answered input.
class PauseWatch {
public:
    // A 0 ms timer fires each time the event loop gets to run its timers, so a long gap between
    // two ticks means the loop was blocked that long.
    explicit PauseWatch(const QElapsedTimer& clock)
        : clock_(clock)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }

    // Call after the clock has started: the first gap is measured from this moment.
    void Begin()
    {
        last_ = clock_.nsecsElapsed();
        longest_ = 0;
        timer_.start();
    }

    double End()
    {
        // The last Tick counts the stretch since the final timer tick: ticks at 0.01 s and 0.02 s
        // and End at 0.90 s give a longest pause of 0.88 s.
        Tick();
        timer_.stop();
        return longest_ / 1e9;
    }

private:
    void Tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    const QElapsedTimer& clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Shows the widget and runs the event loop 20 times, so its first paints are over before any clock
// starts.
void WaitUntilShown(QWidget& widget)
{
    widget.show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// The document and the loader are children of `browser`, so they are deleted with it when the
// function returns; an empty `shot` means no screenshot.
Run LoadIncrementally(const QByteArray& body, const QString& shot)
{
    PreviewView browser;
    browser.resize(kWidth, kHeight);
    WaitUntilShown(browser);

    QElapsedTimer clock;
    PaintWatch paint(browser.viewport(), clock);
    PauseWatch pauses(clock);
    Run run;
    QEventLoop loop;

    clock.start();
    pauses.Begin();
    auto* document = new QTextDocument(&browser);
    auto* loader = new PreviewLoader(document, body, &browser);
    QObject::connect(loader, &PreviewLoader::Completed, [&] {
        run.complete = clock.nsecsElapsed() / 1e9;
        // Asking for the size makes the layout finish the whole document, so `laidOut` minus
        // `complete` is the time spent laying out.
        document->documentLayout()->documentSize();
        run.laidOut = clock.nsecsElapsed() / 1e9;
        loop.quit();
    });
    loader->Start();
    browser.PlacePage(
        loader->IsIncremental() ? PreviewLoader::PageWidth : 0, PreviewLoader::PageMargin, loader->PageAlignment());
    browser.setDocument(document);
    // Runs until the Completed slot quits it; the pause timer ticks inside this loop.
    loop.exec();
    // The view may not have painted before the last slice.
    while (paint.paintedAt < 0)
        QCoreApplication::processEvents();
    run.longestPause = pauses.End();
    run.shown = paint.paintedAt;
    // Saved only when a path was given, that is for the first run with --shots.
    if (!shot.isEmpty())
        browser.grab().save(shot);
    return run;
}

// setHtml parses the whole page before it returns, so `complete` is taken right after it, and any
// time it blocks shows as a pause.
Run LoadWhole(const QByteArray& body)
{
    QTextBrowser browser;
    browser.resize(kWidth, kHeight);
    WaitUntilShown(browser);

    QElapsedTimer clock;
    PaintWatch paint(browser.viewport(), clock);
    PauseWatch pauses(clock);
    Run run;

    clock.start();
    pauses.Begin();
    browser.setHtml(QString::fromUtf8(HTMLDocument::ForView(body)));
    run.complete = clock.nsecsElapsed() / 1e9;
    while (paint.paintedAt < 0)
        QCoreApplication::processEvents();
    // Layout is forced only after the first paint, so `laidOut` also covers the wait for that
    // paint.
    browser.document()->documentLayout()->documentSize();
    run.laidOut = clock.nsecsElapsed() / 1e9;
    run.longestPause = pauses.End();
    run.shown = paint.paintedAt;
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each column is the median of its own field, so the figures on one line may come from different
// runs.
void Report(const char* label, const std::vector<Run>& runs)
{
    const auto median = [&](double Run::*field) {
        std::vector<double> values;
        for (const Run& r : runs)
            values.push_back(r.*field);
        return Median(values);
    };
    std::printf("  %-5s matrix shown %7.3f s   lists complete %7.3f s   laid out %7.3f s   longest pause %7.3f s\n",
        label, median(&Run::shown), median(&Run::complete), median(&Run::laidOut), median(&Run::longestPause));
}

// Each file starts from reset settings, so no page depends on the one before; the outputs are
// written only when the import is accepted.
bool Page(const QString& path, QByteArray* body, quint32* caches, int* lists)
{
    Settings_Reset();
    Section_Init();
    CacheList list;
    const ImportOutcome outcome = GpxImporter().Import(path, list);
    if (outcome.Result != ImportResult::Accepted)
        return false;
    *body = CreateStatisticPage(list, outcome.GenerationStart, PageStyle::FromPreferences()).StatisticBuffer;
    *caches = list.CountCaches;
    *lists = list.CombinationsPresent();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int runs = 3;
    quint32 oldUpTo = 10000;
    QString shots;
    QStringList files;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A flag at the end without its value is taken as a file name; a --runs value that is no
        // number gives 0, which is raised to 1.
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--old-up-to") && i + 1 < args.size())
            oldUpTo = args[++i].toUInt();
        else if (args[i] == QLatin1String("--shots") && i + 1 < args.size())
            shots = args[++i];
        else
            files += args[i];
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: bench_preview [--runs N] [--old-up-to CACHES] [--shots DIR] FILE.gpx...\n");
        return 64;
    }

    std::printf(
        "Preview of %dx%d, median of %d runs; times from handing the page to the preview.\n", kWidth, kHeight, runs);
    std::printf("  new:  PreviewLoader (top at once, lists in slices); old: QTextBrowser::setHtml of the page.\n");
    for (const QString& file : files) {
        QByteArray body;
        quint32 caches = 0;
        int lists = 0;
        // One unreadable file ends the benchmark with status 1; lines for earlier files have
        // already been printed.
        if (!Page(file, &body, &caches, &lists)) {
            std::fprintf(stderr, "%s: not a pocket query\n", qPrintable(file));
            return 1;
        }
        std::printf("%s: %u caches in %d lists, page %.1f MB\n", qPrintable(QFileInfo(file).fileName()), caches, lists,
            body.size() / 1048576.0);

        std::vector<Run> fast;
        for (int r = 0; r < runs; ++r) {
            // Screenshot only of the first run, saved in DIR under the file's complete base name
            // with .png appended.
            const QString shot = shots.isEmpty() || r > 0
                ? QString()
                : QDir(shots).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
            fast.push_back(LoadIncrementally(body, shot));
        }
        Report("new", fast);

        // Longest line in bytes, with the last line measured to the end: "ab\ncde" gives 2 and
        // then 3, so 3.
        qsizetype longestLine = 0;
        for (qsizetype from = 0; from < body.size();) {
            qsizetype end = body.indexOf('\n', from);
            if (end < 0)
                end = body.size();
            longestLine = std::max(longestLine, end - from);
            from = end + 1;
        }
        // A line that is too long skips the old load whatever the cache count; otherwise it runs
        // only up to --old-up-to caches.
        if (longestLine > kOldLongestLine) {
            std::printf("  old   skipped (a line of %.1f MB)\n", longestLine / 1048576.0);
        } else if (caches <= oldUpTo) {
            std::vector<Run> whole;
            for (int r = 0; r < runs; ++r)
                whole.push_back(LoadWhole(body));
            Report("old", whole);
        } else {
            std::printf("  old   skipped (more than %u caches)\n", oldUpTo);
        }
        std::fflush(stdout);
    }
    return 0;
}
