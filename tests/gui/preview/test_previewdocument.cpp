/*
 * Tests the preview loader, which fills a QTextDocument from a report page. It works in steps
 * driven by the event loop when the body has the exact shape the page writer produces, and loads
 * it whole otherwise. Most tests build a page with PageWriter from the fixture's CacheList, give
 * it to a PreviewLoader on its own document, and compare the result with the same body parsed in
 * one go through HTMLDocument::ForView. Start, EnsureAnchor and Finish are called in several
 * orders and repeated; the tests expect the Completed signal once per loader. ShownText and
 * ShownTextShortened are checked against Qt's parsing of a table cell, and the step and line sizes
 * against the loader's limits.
 */
#include "gui/preview/previewdocument.h"

#include "core/base/appinfo.h"
#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"
#include "core/gpx/import.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "core/report/htmltext.h"
#include "core/report/pagewriter.h"
#include "gui/preview/previewview.h"
#include "support/testsupport.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// What a document shows, as words: any run of white space is one blank.
QString Words(const QTextDocument& doc)
{
    // Comparing words hides differences in where blocks break between the stepped and the whole
    // document; only the visible text must agree.
    return doc.toPlainText().simplified();
}

// Links (address and text) and anchor names of a document, in order.
struct Anchors {
    // Each pair is the href and the text of the fragment carrying it.
    QList<QPair<QString, QString>> links;
    // Anchor names from every anchor fragment, including ones that also carry an href.
    QStringList names;
};

// Walks every fragment of every block in document order, so both documents are listed the same way
// and can be compared pair by pair.
Anchors AnchorsOf(const QTextDocument& doc)
{
    Anchors anchors;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isAnchor())
                continue;
            anchors.names += format.anchorNames();
            if (!format.anchorHref().isEmpty())
                anchors.links.append({ format.anchorHref(), it.fragment().text() });
        }
    }
    return anchors;
}

// The reference every loaded document must match: the body wrapped as the view wraps it and parsed
// by a single setHtml call.
std::unique_ptr<QTextDocument> WholePage(const QByteArray& body)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setHtml(QString::fromUtf8(HTMLDocument::ForView(body)));
    return doc;
}

// Runs the event loop until `done` holds, for at most a minute.
bool RunUntil(const std::function<bool()>& done)
{
    // The condition is checked again after the loop, so a condition met during the last pass still
    // counts; each pass runs events for at most 50 ms.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Lets whatever is due in the event loop run.
void Spin()
{
    // Twenty passes let events posted by handled events run too, so a later Completed or a
    // repeated list would show up before the next check.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// A loader on its own document, counting its Completed signals.
struct Loading {
    // The document is built first because members are initialised in declaration order and the
    // loader is given its raw pointer; in destruction the loader goes first.
    explicit Loading(const QByteArray& body)
        : document(std::make_unique<QTextDocument>())
        , loader(std::make_unique<PreviewLoader>(document.get(), body))
    {
        // The lambda holds this, so the struct must stay where it was built; unique_ptr members
        // already make it non-copyable.
        QObject::connect(loader.get(), &PreviewLoader::Completed, [this] { ++completed; });
    }

    std::unique_ptr<QTextDocument> document;
    std::unique_ptr<PreviewLoader> loader;
    int completed = 0;
};

class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings, sections and phrases are reset for each test so a page's layout and words
        // depend only on what the test adds.
        Settings_Reset();
        Section_Init();
        phrases.Init_Languages();
        // A fixed file date makes the header line of every page the same, which the top-of-page
        // check relies on.
        list.GPXDate = QStringLiteral("2010-07-14");
    }

    // One waypoint, read as the scanner reads a file.
    void Add(const QByteArray& code, const QByteArray& name, int d, int t)
    {
        // Ratings come in half steps, so d = 5 writes 2.5 and d = 2 writes 1; code and name go in
        // as raw bytes, so any entity in them stays encoded in the GPX text.
        const QByteArray text = "<wpt lat=\"1\" lon=\"2\">\r\n<name>" + code + "</name>\r\n<groundspeak:name>" + name
            + "</groundspeak:name>\r\n<groundspeak:difficulty>" + QByteArray::number(d / 2.0)
            + "</groundspeak:difficulty>\r\n<groundspeak:terrain>" + QByteArray::number(t / 2.0)
            + "</groundspeak:terrain>\r\n</wpt>\r\n";
        // The list is filled through the same scanning path as a file, so decoding of the name
        // happens there, as it would for a real file.
        TestSupport::ScanText(list, text);
    }

    QByteArray Page()
    {
        // The elapsed-time callback returns 0.0, which makes the footer report 0 seconds and keeps
        // the page's text fixed.
        PageWriter writer(list, phrases, PageStyle::FromPreferences(), [] { return 0.0; });
        writer.GeneratePage();
        return writer.StatisticBuffer;
    }

    bool PageOfFile(const QString& path, QByteArray* body)
    {
        // Starting a new list first keeps caches from an earlier case or Add call out of the page;
        // a file the importer does not accept gives false and leaves body untouched.
        list.StartNewList();
        GpxText text;
        if (GpxImporter().GPX_ImportFile(path, text, list).Result != ImportResult::Accepted)
            return false;
        *body = Page();
        return true;
    }

    // Three lists (1/1, 2.5/1.5, 5/5) with names that need decoding.
    QByteArray SmallPage()
    {
        // Encoded ampersand and less-than, so the name shown differs from the bytes written.
        Add("GC1", "Tom &amp; Jerry &lt;3", 2, 2);
        // A quote in the code and runs of blanks at both ends of the name.
        Add("GC2'q", "  Leading   and trailing  ", 5, 3);
        // Named, numeric and unknown references, and a bare ampersand that must stay as written.
        Add("GC3&amp;x", "&quot;Quoted&quot; &eacute;t&eacute; &#x41;&#66; &bogus; AT&T", 5, 3);
        // Long enough to wrap in a window of 816 pixels.
        Add("GC4",
            "A name long enough to need more than one line in the preview window, because it goes on "
            "and on and on well past the right edge of a window of ordinary width",
            5, 3);
        // Tabs, no-break spaces and numeric blanks, which collapse differently; ratings 10/10 give
        // the last list.
        Add("GC5", "Tab\there&nbsp;&nbsp;and&#32;&#32;there", 10, 10);
        // Characters that would start a paragraph or a frame in Qt.
        Add("GC6",
            "One&#8233;two \xe2\x80\xa9 three&#xFDD0;four\xef\xb7\x91"
            "five",
            5, 3);
        return Page();
    }

    CacheList list;
    PhraseTable phrases;
};

} // namespace

// Every source must give the same words, anchor names and links whether loaded in steps or whole;
// sources that are not available are skipped or fail depending on TestSupport::SharedRequired.
TEST_F(Preview, ListsHoldTheSameTextAndLinksAsTheWholePage)
{
    // The temporary folder outlives the lambdas below, which capture it by reference for the
    // generated file.
    QTemporaryDir dir;
    const struct {
        const char* label;
        std::function<bool(QByteArray*)> page;
    } cases[] = {
        { "hand-made",
            [&](QByteArray* body) {
                *body = SmallPage();
                return true;
            } },
        { "real 3627915.crlf.gpx",
            [&](QByteArray* body) {
                const QString path = TestSupport::RealFixture(QStringLiteral("3627915.crlf.gpx"));
                // RealFixture gives an empty path when the fixture is absent; that case counts as
                // unavailable rather than as an import failure.
                return !path.isEmpty() && PageOfFile(path, body);
            } },
        { "real 6004539_HomeZone.zip",
            [&](QByteArray* body) {
                const QString path = TestSupport::RealFixture(QStringLiteral("6004539_HomeZone.zip"));
                return !path.isEmpty() && PageOfFile(path, body);
            } },
        { "generated, 400 caches",
            [&](QByteArray* body) {
                const QString path = dir.filePath(QStringLiteral("pq.gpx"));
                // The generated case needs the external generator; without it the case is
                // unavailable.
                return TestSupport::PqgenAvailable()
                    && TestSupport::GeneratePq(path, QStringLiteral("caches=400, seed=5"), nullptr)
                    && PageOfFile(path, body);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray body;
        // Each case starts from an empty list so the hand-made caches are not added on top of an
        // earlier case's.
        list.StartNewList();
        if (!c.page(&body)) {
            if (TestSupport::SharedRequired())
                ADD_FAILURE() << c.label << ": " << TestSupport::SharedMissing("a real or generated pocket query");
            else
                std::printf("  (%s: %s)\n", c.label, TestSupport::SharedMissing("").c_str());
            continue;
        }
        Loading loading(body);
        // Start only begins the stepped load; Finish then adds the remaining lists at once, so the
        // comparison needs no event loop.
        loading.loader->Start();
        ASSERT_TRUE(loading.loader->IsIncremental());
        loading.loader->Finish();

        const auto whole = WholePage(body);
        EXPECT_EQ(Words(*loading.document), Words(*whole));
        const Anchors fast = AnchorsOf(*loading.document);
        const Anchors expected = AnchorsOf(*whole);
        EXPECT_EQ(fast.names, expected.names);
        EXPECT_EQ(fast.links, expected.links);
        // A page with caches must hold at least one list anchor, or the link checks below would
        // pass vacuously.
        EXPECT_FALSE(fast.names.isEmpty());
        for (const auto& link : fast.links) {
            // Every in-page link, such as a matrix count pointing at "#5-3", must lead to an
            // anchor name that exists in the loaded document.
            if (link.first.startsWith(u'#')) {
                EXPECT_TRUE(fast.names.contains(link.first.mid(1))) << link.first.toStdString();
            }
        }
    }
}

// The cache addresses in the loaded page must follow the order of the lists: sorted by difficulty,
// then terrain, and in file order inside each pair.
TEST_F(Preview, CacheLinksLeadToTheCachesInListOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pq.gpx"));
    QList<TestSupport::ManifestEntry> manifest;
    if (!TestSupport::PqgenAvailable()
        || !TestSupport::GeneratePq(path, QStringLiteral("caches=300, seed=11"), &manifest))
        LORVANIK_SHARED_MISSING("the pocket-query generator");
    QByteArray body;
    ASSERT_TRUE(PageOfFile(path, &body));

    // The lists run by difficulty, then terrain, each in file order.
    std::stable_sort(manifest.begin(), manifest.end(), [](const auto& a, const auto& b) {
        return std::pair(a.difficulty, a.terrain) < std::pair(b.difficulty, b.terrain);
    });
    QStringList expected;
    for (const auto& m : manifest) {
        // Only caches with both ratings in the range 2 to 10 are expected in the lists; with 300
        // expected below, all generated caches fall in that range.
        if (m.difficulty >= 2 && m.difficulty <= 10 && m.terrain >= 2 && m.terrain <= 10)
            expected += QString::fromUtf8(Html::CacheAddress(m.code));
    }

    Loading loading(body);
    // Finish without Start loads every list at once.
    loading.loader->Finish();
    QStringList hrefs;
    for (const auto& link : AnchorsOf(*loading.document).links) {
        // Only cache addresses are kept; the matrix's "#d-t" links do not start with the details
        // address.
        if (link.first.startsWith(QLatin1String(AppInfo::CacheDetailsAddress)))
            hrefs += link.first;
    }
    EXPECT_EQ(hrefs.size(), 300);
    EXPECT_EQ(hrefs, expected);
}

// ShownText must give exactly the text Qt shows for a name, with U+2028 standing where Qt would
// start a new paragraph inside the cell.
TEST(PreviewText, ShownTextDecodesAndCollapsesAsQtDoes)
{
    const struct {
        const char* html;
        const char16_t* shown;
        // False where Qt splits the cell's text into more than one block.
        bool oneParagraph;
    } cases[] = {
        { "", u"", true },
        { "Plain name", u"Plain name", true },
        { "Tom &amp; Jerry", u"Tom & Jerry", true },
        { "&lt;b&gt;bold&lt;/b&gt;", u"<b>bold</b>", true },
        { "&quot;q&quot; &apos;a&apos; &#39;s&#39;", u"\"q\" 'a' 's'", true },
        { "&#x41;&#X42;&#67;&#0068;", u"ABCD", true },
        { "&#x1F600;", u"\U0001F600", true },
        { "&amp;amp;", u"&amp;", true },
        { "a&nbsp;&nbsp;b", u"a\u00a0\u00a0b", true },
        { "&eacute;t&eacute; &hellip; &AMP;", u"\u00e9t\u00e9 \u2026 &", true },
        { "&#150;", u"\u2013", true },
        { "&bogus; AT&T & so &amp", u"&bogus; AT&T & so &amp", true },
        { "&;", u"&;", true },
        { "&verylongname;", u"&verylongname;", true },
        { "  lead   and trail  ", u"lead and trail ", true },
        { "  &eacute;  &hellip;  ", u"\u00e9 \u2026 ", true },
        { "tab\there\r\nand\nline", u"tab here and line", true },
        { "a&#32;&#32;b&#10;c", u"a b c", true },
        { "x\u2028y", u"x y", true },
        { "x&#8233;y", u"x\u2028y", false },
        { "x\u2029y", u"x\u2028y", false },
        { "x&#xFDD0;y&#xfdd1;", u"x\u2028y\u2028", false },
        { "x\ufdd1y\ufdd0", u"x\u2028y\u2028", false },
        { "&#8233;&#8233;&bogus;&#xFDD0;", u"\u2028\u2028&bogus;\u2028", false },
        { "\u00c5lesund #69 \u2013 Krak\u00f3w", u"\u00c5lesund #69 \u2013 Krak\u00f3w", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        // The bytes are passed as given, so references are decoded by ShownText itself.
        const QString shown = PreviewLoader::ShownText(QByteArray(c.html));
        EXPECT_EQ(shown, QString::fromUtf16(c.shown));

        // The same as in a cell of a table that Qt parses itself, where the
        // paragraphs Qt would make are lines.
        QTextDocument doc;
        // Qt parses the same bytes inside a table cell, as the page writer's rows hold them, to
        // give the reference text.
        doc.setHtml(
            QStringLiteral("<table><tr><td>") + QString::fromUtf8(c.html) + QStringLiteral("</td></tr></table>"));
        const auto* table = qobject_cast<QTextTable*>(doc.rootFrame()->childFrames().value(0));
        ASSERT_NE(table, nullptr);
        const QTextTableCell cell = table->cellAt(0, 0);
        QStringList lines;
        // A cell may hold several blocks; the walk stops at the cell's last position so blocks
        // after the table are not taken.
        for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid() && b.position() <= cell.lastPosition();
             b = b.next())
            lines += b.text();
        EXPECT_EQ(lines.size() == 1, c.oneParagraph);
        // Joining the cell's blocks with U+2028 makes one Qt paragraph break equal one line
        // separator in ShownText's result.
        EXPECT_EQ(shown, lines.join(QChar(QChar::LineSeparator)));
    }
}

// The stepped loader must accept only bodies in the exact shape the page writer produces; any
// other shape is loaded whole, with the same result as a plain setHtml.
TEST_F(Preview, BodiesInAnotherShapeAreLoadedWhole)
{
    const QByteArray page = SmallPage();
    const struct {
        const char* label;
        bool incremental;
        std::function<void(QByteArray&)> change;
    } cases[] = {
        { "the page as written", true, [](QByteArray&) {} },
        { "not a page", false, [](QByteArray& b) { b = "<p>Hello <a name='2-2'>there</a></p>\r\n"; } },
        { "empty", false, [](QByteArray& b) { b.clear(); } },
        { "LF line ends", false, [](QByteArray& b) { b.replace("\r\n", "\n"); } },
        { "no final line end", false, [](QByteArray& b) { b.chop(2); } },
        { "a line after the end", false, [](QByteArray& b) { b += "<p>more</p>\r\n"; } },
        { "attribute in the alignment", false,
            [](QByteArray& b) { b.replace("align='center'>\r\n", "align='center' bgcolor='#ff0000'>\r\n"); } },
        { "more in the colour", false, [](QByteArray& b) { b.replace("#e0ffe0;", "#e0ffe0 url(x.png);"); } },
        { "markup in a name", false,
            [](QByteArray& b) { b.replace(">Tom &amp; Jerry &lt;3<", ">Tom <b>Jerry</b><"); } },
        { "a cache missing from its list", false,
            [](QByteArray& b) {
                const qsizetype at
                    = b.indexOf("<tr><td style='background: #CCCCCC; font-weight: bold;' align='center' >");
                // Removes the first grey code row with its CRLF: indexOf gives the start of the
                // line end and 2 more skips it.
                b.remove(at, b.indexOf("\r\n", at) + 2 - at);
            } },
        { "a count that does not match", false, [](QByteArray& b) { b.replace("#5-3'>4</a>", "#5-3'>5</a>"); } },
        { "another heading", false, [](QByteArray& b) { b.replace("Terrain: 5</h2>", "Terrain: 4.5</h2>"); } },
        { "no spacer row", false,
            [](QByteArray& b) { b.replace("<tr><td colspan='12'>&nbsp;<br /></td></tr>\r\n", ""); } },
        { "address of another cache", false, [](QByteArray& b) { b.replace("wp=GC1'", "wp=GC9'"); } },
        { "code ending in a backslash", false, [](QByteArray& b) { b.replace("GC1", "GC1\\"); } },
        { "paragraph separator in a name", true, [](QByteArray& b) { b.replace("Jerry &lt;3", "Jerry&#8233;3"); } },
        { "frame marks in a name", true,
            [](QByteArray& b) { b.replace("Jerry &lt;3", "Jerry\xef\xb7\x90&#xFDD1;\xe2\x80\xa9"); } },
        { "another program's footer", false, [](QByteArray& b) { b.replace("<b>Lorvanik V", "<b>Other V"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray body = page;
        c.change(body);
        // A change that matched nothing would leave the body as it was and test nothing, so only
        // cases expected to stay incremental may keep the page.
        ASSERT_TRUE(c.incremental || body != page);

        Loading loading(body);
        loading.loader->Start();
        EXPECT_EQ(loading.loader->IsIncremental(), c.incremental);
        if (c.incremental)
            continue;
        EXPECT_TRUE(loading.loader->IsComplete());
        // A whole load must give HTML identical to the reference parse, not only the same words.
        EXPECT_EQ(loading.document->toHtml(), WholePage(body)->toHtml());
        // Completed is posted for later rather than emitted inside Start, so a caller can connect
        // after Start and still receive it.
        EXPECT_EQ(loading.completed, 0) << "not from within Start";
        ASSERT_TRUE(RunUntil([&] { return loading.completed > 0; }));
        // After a whole load, EnsureAnchor only tells whether the name exists; "not a page" holds
        // 2-2, the others answer by what their body contains.
        EXPECT_EQ(loading.loader->EnsureAnchor(QStringLiteral("2-2")), body.contains("<a name='2-2'>"));
        EXPECT_FALSE(loading.loader->EnsureAnchor(QStringLiteral("9-9")));
        // Answering EnsureAnchor after a whole load does not emit Completed a second time.
        EXPECT_EQ(loading.completed, 1);
    }
}

// Start shows only the top of the page: header, matrix and footer, with no lists yet; the event
// loop then inserts the lists before the footer.
TEST_F(Preview, StartShowsTheTopAndTheEventLoopAddsTheLists)
{
    const QByteArray body = SmallPage();
    Loading loading(body);
    loading.loader->Start();
    ASSERT_TRUE(loading.loader->IsIncremental());
    EXPECT_FALSE(loading.loader->IsComplete());
    const QString top = Words(*loading.document);
    EXPECT_TRUE(
        top.startsWith(QStringLiteral("Date of gpx file used: Wednesday, July 14, 2010 Difficulty / terrain matrix")))
        << top.toStdString();
    // The footer is already at the end after Start, so the lists are added between the matrix and
    // the footer.
    EXPECT_TRUE(top.endsWith(QStringLiteral("Matrix generated in 0 seconds with Lorvanik V1.0.0 by Brellwick")));
    EXPECT_FALSE(top.contains(QStringLiteral("GC1")));
    // The lists' anchor names are not yet present, so no list has been added by Start.
    EXPECT_TRUE(AnchorsOf(*loading.document).names.isEmpty());
    EXPECT_EQ(loading.completed, 0);

    ASSERT_TRUE(RunUntil([&] { return loading.completed > 0; }));
    EXPECT_TRUE(loading.loader->IsComplete());
    EXPECT_EQ(Words(*loading.document), Words(*WholePage(body)));
    Spin();
    // Finish after completion adds nothing and does not emit again.
    loading.loader->Finish();
    EXPECT_EQ(loading.completed, 1);
}

// EnsureAnchor loads lists synchronously up to and including the one asked for, and no further.
TEST_F(Preview, EnsureAnchorLoadsUpToThatList)
{
    const QByteArray body = SmallPage();
    Loading loading(body);
    loading.loader->Start();
    const auto names = [&] { return AnchorsOf(*loading.document).names; };

    EXPECT_TRUE(loading.loader->EnsureAnchor(QStringLiteral("5-3")));
    // Asking for 5-3 also loads 2-2, which comes before it in the page.
    EXPECT_EQ(names(), QStringList({ QStringLiteral("2-2"), QStringLiteral("5-3") }));
    EXPECT_TRUE(Words(*loading.document).contains(QStringLiteral("A name long enough")));
    // The 10-10 list, holding GC5's name, comes after 5-3 and is still missing.
    EXPECT_FALSE(Words(*loading.document).contains(QStringLiteral("Tab here")));
    EXPECT_FALSE(loading.loader->IsComplete());

    EXPECT_TRUE(loading.loader->EnsureAnchor(QStringLiteral("2-2")));
    // A name that is in no list, or an empty name, gives false and loads nothing more.
    EXPECT_FALSE(loading.loader->EnsureAnchor(QStringLiteral("4-4")));
    EXPECT_FALSE(loading.loader->EnsureAnchor(QString()));
    EXPECT_EQ(names().size(), 2);
    EXPECT_EQ(loading.completed, 0);

    // Loading the last list through EnsureAnchor completes the page, and Completed is emitted at
    // once, within the call.
    EXPECT_TRUE(loading.loader->EnsureAnchor(QStringLiteral("10-10")));
    EXPECT_TRUE(loading.loader->IsComplete());
    EXPECT_EQ(loading.completed, 1);
    EXPECT_EQ(Words(*loading.document), Words(*WholePage(body)));

    // The lists follow each other once, whatever asked for them.
    Spin();
    EXPECT_EQ(loading.completed, 1);
    EXPECT_EQ(names().size(), 3);
}

// Finish alone loads the whole page and emits Completed once, within the call; later calls of any
// kind do not emit again.
TEST_F(Preview, FinishAddsTheRestAndCompletedComesOnce)
{
    const QByteArray body = SmallPage();
    Loading loading(body);
    loading.loader->Finish(); // without Start
    EXPECT_TRUE(loading.loader->IsIncremental());
    EXPECT_TRUE(loading.loader->IsComplete());
    EXPECT_EQ(loading.completed, 1);
    EXPECT_EQ(Words(*loading.document), Words(*WholePage(body)));

    loading.loader->Finish();
    loading.loader->Start();
    EXPECT_TRUE(loading.loader->EnsureAnchor(QStringLiteral("10-10")));
    Spin();
    EXPECT_EQ(loading.completed, 1);
    // The loader's edits are not left on the document's undo stack.
    EXPECT_FALSE(loading.document->isUndoAvailable());
}

// A page without caches has no lists, so Start already completes it; Completed still comes only
// through the event loop.
TEST_F(Preview, PageOfAnEmptyList)
{
    const QByteArray body = Page();
    Loading loading(body);
    loading.loader->Start();
    EXPECT_TRUE(loading.loader->IsIncremental());
    EXPECT_TRUE(loading.loader->IsComplete());
    EXPECT_EQ(Words(*loading.document), Words(*WholePage(body)));
    EXPECT_FALSE(loading.loader->EnsureAnchor(QStringLiteral("2-2")));
    EXPECT_EQ(loading.completed, 0);
    ASSERT_TRUE(RunUntil([&] { return loading.completed > 0; }));
    EXPECT_EQ(loading.completed, 1);
}

// Lays out a long page in a real view and checks by pixels that the page box is 750 px wide,
// placed as the page's alignment says, and that each list row holds code and name.
TEST_F(Preview, DrawsThePageInABoxOfItsWidthWithTheListsAsRows)
{
    // More than a window full of lists of ordinary names.
    const char* places[] = { "Old Mill", "Kapelle", "Bahnhof", "Blue Whale", "Weiher" };
    for (int i = 0; i < 150; ++i) {
        // Codes are distinct hex numbers; difficulty runs 2 to 4 and terrain 2 to 10 in half
        // steps, giving several lists.
        Add("GC" + QByteArray::number(0x1A2B3 + i * 37, 16).toUpper(),
            QByteArray(places[i % 5]) + " #" + QByteArray::number(i), 2 + i % 3, 2 + (i * 7) % 9);
    }
    const QColor page(0xe0, 0xff, 0xe0);
    const QColor grey(0xcc, 0xcc, 0xcc);
    const QColor white(Qt::white);
    const struct {
        const char* align;
        int viewWidth;
        Qt::Alignment expected;
    } cases[] = {
        { "center", 816, Qt::AlignHCenter },
        { "center", 1200, Qt::AlignHCenter },
        { "left", 1200, Qt::AlignLeft },
        { "right", 1200, Qt::AlignRight },
        { "justify", 1200, Qt::AlignLeft },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.align) + " in " + std::to_string(c.viewWidth));
        Settings_Set_String(0, QStringLiteral("Align"), QString::fromLatin1(c.align));
        const QByteArray body = Page();
        // The alignment setting must appear in the page body, or the case would test the default
        // alignment.
        ASSERT_TRUE(body.contains("<td align='" + QByteArray(c.align) + "'>"));

        PreviewView view;
        view.resize(c.viewWidth, 626);
        auto* doc = new QTextDocument(&view);
        PreviewLoader loader(doc, body);
        loader.Start();
        ASSERT_TRUE(loader.IsIncremental());
        EXPECT_EQ(loader.PageAlignment(), c.expected);
        // The page's width, margin and alignment are given to the view before the document is set,
        // so the first layout already uses them.
        view.PlacePage(PreviewLoader::PageWidth, PreviewLoader::PageMargin, loader.PageAlignment());
        view.setDocument(doc);
        loader.Finish();
        view.show();
        // Asking for the document size forces a layout before the view is drawn.
        doc->documentLayout()->documentSize();
        Spin();

        // The matrix and the lists have the columns of a 750 px table; only
        // the top and the footer are tables.
        const auto* matrix
            = qobject_cast<QTextTable*>(doc->rootFrame()->childFrames().value(0)->childFrames().value(0));
        ASSERT_NE(matrix, nullptr);
        ASSERT_EQ(matrix->columns(), 11);
        EXPECT_EQ(doc->rootFrame()->childFrames().size(), 2);
        int codes = 0;
        int headings = 0;
        QTextBlock firstCode;
        QTextBlock firstHeading;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const bool heading = b.text().startsWith(QLatin1String("Difficulty:"));
            const bool code = b.text().contains(QLatin1String("GC"));
            if (heading) {
                ++headings;
                if (!firstHeading.isValid())
                    firstHeading = b;
            } else if (code) {
                ++codes;
                // A code block without '#' would mean the name landed in a block of its own.
                EXPECT_TRUE(b.text().contains(u'#')) << "code and name in one row";
                if (!firstCode.isValid())
                    firstCode = b;
            }
        }
        EXPECT_EQ(codes, 150);
        // One heading per list anchor name, so each list has exactly one heading.
        EXPECT_EQ(headings, int(AnchorsOf(*doc).names.size()));
        ASSERT_TRUE(firstCode.isValid());

        // On screen: the box of the page's colour, 750 px wide, on white,
        // placed as the page says; the code in a grey box as wide as the
        // matrix's first column, the heading grey across the box.
        const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = view.viewport()->mapTo(&view, QPoint(0, 0));
        // Gives the first and last x in row y whose pixel has exactly the given colour, or -1 for
        // both if none does.
        const auto run = [&](int y, const QColor& colour) {
            int left = -1;
            int right = -1;
            for (int x = 0; x < shot.width(); ++x) {
                if (QColor(shot.pixel(x, y)) == colour) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            }
            return std::pair(left, right);
        };
        const QRectF codeRect = doc->documentLayout()->blockBoundingRect(firstCode);
        // A row just inside the bottom of the first code block, where the page colour shows across
        // the box.
        const int y = origin.y() + int(codeRect.bottom()) - 1;
        ASSERT_LT(y, shot.height());
        const auto [left, right] = run(y, page);
        ASSERT_GE(left, 0);
        EXPECT_NEAR(right - left + 1, 750, 2);
        const int inner = view.width() - 2 * view.frameWidth()
            - (view.verticalScrollBar()->isVisible() ? view.verticalScrollBar()->width() : 0);
        // The 16 px are the two 8 px page margins; for instance an inner width of 1184 leaves 418
        // px, and centring puts the box 209 px further right.
        const int spare = inner - 750 - 16;
        const int expectedLeft = view.frameWidth() + 8
            + (c.expected == Qt::AlignHCenter      ? spare / 2
                    : c.expected == Qt::AlignRight ? spare
                                                   : 0);
        EXPECT_NEAR(left, expectedLeft, 2);
        // Pixels 2 px outside the box on either side are white, so the box has the page's exact
        // width.
        EXPECT_EQ(QColor(shot.pixel(left - 2, y)), white);
        EXPECT_EQ(QColor(shot.pixel(right + 2, y)), white);
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible());

        // The code cell sits 2 px inside the box and is as wide as the matrix's first column plus
        // its padding on both sides.
        const int codeY = origin.y() + int(codeRect.center().y());
        const auto [codeLeft, codeRight] = run(codeY, grey);
        EXPECT_NEAR(codeLeft, left + 2, 2);
        const qreal firstColumn = matrix->format().columnWidthConstraints().value(0).rawValue();
        EXPECT_NEAR(codeRight - codeLeft + 1, firstColumn + 2 * matrix->format().cellPadding(), 2);

        // The heading's grey runs across the box, 2 px in from each side.
        const int headingY = origin.y() + int(doc->documentLayout()->blockBoundingRect(firstHeading).center().y());
        const auto [headingLeft, headingRight] = run(headingY, grey);
        EXPECT_NEAR(headingLeft, left + 2, 2);
        EXPECT_NEAR(headingRight, right - 2, 2);
    }
}

// Deleting the document or the loader while steps are pending must leave the other usable.
TEST_F(Preview, DocumentOrLoaderGoneWhileLoading)
{
    const QByteArray body = SmallPage();
    {
        auto* doc = new QTextDocument;
        PreviewLoader loader(doc, body);
        loader.Start();
        delete doc;
        Spin();
        // With its document gone, the loader loads nothing more and EnsureAnchor answers false.
        EXPECT_FALSE(loader.EnsureAnchor(QStringLiteral("2-2")));
        loader.Finish();
    }
    {
        QTextDocument doc;
        auto* loader = new PreviewLoader(&doc, body);
        loader->Start();
        delete loader;
        Spin();
        // Steps still pending when the loader is deleted must not run, so no list text reaches the
        // document.
        EXPECT_FALSE(doc.toPlainText().contains(QStringLiteral("GC1")));
    }
}

// ShownTextShortened keeps ShownText whole up to ShownTextLimit; longer text is cut to a prefix of
// at most that many UTF-16 units, followed by U+2026.
TEST(PreviewText, ShownTextShortenedCutsLongTextAfterTheLimit)
{
    constexpr qsizetype limit = PreviewLoader::ShownTextLimit;
    const QString ellipsis(QChar(0x2026));
    // Mixes references, two-byte and three-byte UTF-8 and a four-byte emoji, so cuts fall on every
    // kind of character.
    const QByteArray filler
        = QByteArray("Weg &amp; Steg \xc3\xa4\xe2\x80\x93 &eacute;\xf0\x9f\x98\x80 ").repeated(4000);
    const struct {
        const char* label;
        QByteArray html;
    } cases[] = {
        { "short", "Tom &amp; Jerry" },
        { "exactly the limit", QByteArray(limit, 'x') },
        { "one over the limit", QByteArray(limit + 1, 'x') },
        { "references, accents and emoji", filler },
        { "white space first", QByteArray(100000, ' ') + "Wood" },
        { "white space first, then a long name", QByteArray(100000, '\t') + filler },
        { "reference across every cut", QByteArray("&eacute;").repeated(20000) },
        { "emoji across every cut", QByteArray("a\xf0\x9f\x98\x80").repeated(10000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString whole = PreviewLoader::ShownText(c.html);
        const QString shown = PreviewLoader::ShownTextShortened(c.html);
        if (whole.size() <= limit) {
            EXPECT_EQ(shown, whole);
            continue;
        }
        ASSERT_TRUE(shown.endsWith(ellipsis));
        const QString kept = shown.chopped(1);
        // One unit fewer than the limit is allowed so that a surrogate pair is not split.
        EXPECT_GE(kept.size(), limit - 1);
        EXPECT_LE(kept.size(), limit);
        EXPECT_TRUE(whole.startsWith(kept));
        EXPECT_FALSE(kept.back().isHighSurrogate());
    }
}

// Long names are shortened before they are shown, and each step lays out at most StepCharacters
// plus one line.
TEST_F(Preview, LongTextsAreAddedInStepsOfBoundedSize)
{
    // Long names among short ones, some of them with characters that would
    // start a paragraph or a frame in Qt, and one long code.
    const QByteArray longName = QByteArray("Auf dem langen Weg &amp; Steg ").repeated(200);
    const QByteArray breaking = QByteArray("Weg&#8233;Steg \xe2\x80\xa9 Pfad&#xFDD0;Br\xc3\xbc"
                                           "cke\xef\xb7\x91")
                                    .repeated(200);
    // Names with i % 3 == 0 are long: odd i gives longName, even i gives the breaking one, so 100
    // of the 300 names are long.
    for (int i = 0; i < 300; ++i)
        Add("GC" + QByteArray::number(0x1000 + i, 16).toUpper(),
            i % 3       ? "Short " + QByteArray::number(i)
                : i % 2 ? longName
                        : breaking,
            2 + i % 4, 2 + i % 5);
    // 6000 characters of code, so a shortened code and a shortened name can share one row.
    Add(QByteArray("GCLONG").repeated(1000), "Code", 4, 4);
    const QByteArray body = Page();

    QTextBrowser view;
    view.resize(816, 626);
    view.show();
    auto* doc = new QTextDocument(&view);
    PreviewLoader loader(doc, body);
    loader.Start();
    view.setDocument(doc);
    ASSERT_TRUE(loader.IsIncremental());
    ASSERT_TRUE(RunUntil([&] { return loader.IsComplete(); }));

    // A block holds at most a shortened code and a shortened name, each with its ellipsis, and
    // four more characters.
    constexpr qsizetype longestLine = 2 * (PreviewLoader::ShownTextLimit + 1) + 4;
    // At least the 100 long names are shown at the full limit, so the steps must number at least
    // this amount divided by the largest step allowed.
    const qsizetype shownOfAll = 100 * PreviewLoader::ShownTextLimit;
    EXPECT_GE(loader.Steps(), shownOfAll / (PreviewLoader::StepCharacters + longestLine));
    EXPECT_LE(loader.LargestStep().characters, PreviewLoader::StepCharacters + longestLine);
    qsizetype longest = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        longest = std::max(longest, qsizetype(b.length()));
    EXPECT_LE(longest, longestLine);
    const QString text = doc->toPlainText();
    EXPECT_TRUE(text.contains(PreviewLoader::ShownTextShortened(longName)));
    QString lines = PreviewLoader::ShownTextShortened(breaking);
    // toPlainText turns line separators into newlines, so the expected text is converted the same
    // way.
    EXPECT_TRUE(text.contains(lines.replace(QChar(QChar::LineSeparator), u'\n')));
}
