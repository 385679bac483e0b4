/*
 * Drives the main window's import commands end to end through scripted dialogs. Two pocket queries
 * are written into the test folder: A holds two caches and B holds three. Queued open answers
 * choose them, and the tests check the cache count, the remembered folder and file, the statistic
 * page and the preview. A parameterised suite runs each of the four commands against a plain file
 * and two zip forms. Other tests cover cancelled, unreadable and rejected files, the modal
 * progress sheet, drag and drop, the window's signals, preview links, layout and menus, and saving
 * the page as HTML. Application-wide event filters count sheet shows or cut a file short when the
 * sheet appears.
 */
#include "support/shellfixture.h"

#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "gui/preview/previewdocument.h"
#include "gui/preview/wndpreview.h"
#include "gui/shell/mnumain.h"
#include "gui/shell/wndgeneratestatus.h"
#include "gui/shell/wndmatrix.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

using namespace ShellTest;

namespace {

// The message shown when the chosen file cannot be opened or read.
const QString OpenError = QStringLiteral("Error: can't open the gpx file.");
// The headline shown when a file is read but refused as a pocket query.
const QString Rejected = QStringLiteral("Incorrect file: Please select a correct query gpx file (may be zipped).");

// The names carry character references; the preview must show them decoded, as
// EachPageReplacesTheOneInThePreview checks with "Brücke & Bach". The cells are 1.5/2 and 2/2.
const QList<Cache> FileA
    = { { "GCAAA1", "Alte M&#252;hle", "1.5", "2" }, { "GCAAA2", "Br&#252;cke &amp; Bach", "2", "2" } };
// Three caches in three cells (3/4.5, 1/1, 5/5) that A does not use, so A and B together fill five
// combinations.
const QList<Cache> FileB
    = { { "GCBBB1", "Bunker", "3", "4.5" }, { "GCBBB2", "Turm", "1", "1" }, { "GCBBB3", "Quelle", "5", "5" } };

// Counts how often a progress sheet is shown.
class SheetWatcher : public QObject {
public:
    // The filter is installed on the whole application, so it sees the Show event of any progress
    // sheet. The destructor removes it, so it does not outlive the fixture.
    SheetWatcher() { qApp->installEventFilter(this); }
    ~SheetWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only Show events of a WndGenerateStatus are counted. Returning false lets every event
        // reach its target unchanged.
        if (event->type() == QEvent::Show && qobject_cast<WndGenerateStatus*>(watched))
            ++shown;
        return false;
    }
};

class Import : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A and B sit in different folders, so the tests can tell which file's folder the next
        // dialog opens in.
        fileA = Write(QStringLiteral("pq/A.gpx"), PocketQuery(FileA));
        fileB = Write(QStringLiteral("other/B.gpx"), PocketQuery(FileB));
        Start();
    }

    // The page shown in the preview, as its text.
    QString PreviewText() const
    {
        // With no preview window, the text is empty.
        WndPreview* preview = WndPreview::Existing();
        if (!preview)
            return QString();
        // If the preview has a loader, Finish is called on it before the document's plain text is
        // read.
        if (preview->Loader())
            preview->Loader()->Finish();
        return preview->HTMLPreview->document()->toPlainText();
    }

    QString fileA;
    QString fileB;
    // Counts sheet shows over the whole test; tests reset it to zero to count only the shows after
    // a point.
    SheetWatcher sheets;
};

// ---- The four commands -------------------------------------------------------------

struct Command {
    // Used as the test name part and in gtest output through PrintTo.
    const char* name;
    // True for Import new, which replaces the held list; false for Add other, which adds to it.
    bool startsNew;
    // Carries out the command on the main window, by menu trigger or by mouse click on the button.
    std::function<void(WndMatrix&)> run;
};

// Menu and button for each of Import new and Add other, so both ways into each command are
// covered.
const Command Commands[] = {
    { "MenuImportNew", true, [](WndMatrix& w) { w.Menu->AppMnuGenerateStats->trigger(); } },
    { "ButtonImportNew", true, [](WndMatrix& w) { QTest::mouseClick(w.BtnCreateMatrix, Qt::LeftButton); } },
    { "MenuAddOther", false, [](WndMatrix& w) { w.Menu->AppMnuAddStats->trigger(); } },
    { "ButtonAddOther", false, [](WndMatrix& w) { QTest::mouseClick(w.BtnCreateMatrix1, Qt::LeftButton); } },
};

// Gives gtest the command's name when it prints a parameter, instead of the raw bytes of the
// struct.
void PrintTo(const Command& command, std::ostream* os)
{
    *os << command.name;
}

class Commands4 : public Import, public ::testing::WithParamInterface<std::tuple<Command, std::string>> {
protected:
    // "plain" returns B as it is, "zip" packs B as "PQ 12.gpx" into "PQ 12.zip", and any other
    // kind packs it into Query.ZIP as QUERY.GPX. The last form tests capital extensions and a
    // member whose case differs from the archive's name.
    QString MakeFile(const char* kind)
    {
        const QByteArray text = PocketQuery(FileB);
        const QString k = QString::fromLatin1(kind);
        if (k == QLatin1String("plain"))
            return fileB;
        QDir(dir.path()).mkpath(QStringLiteral("zips"));
        if (k == QLatin1String("zip")) {
            const QString path = dir.filePath(QStringLiteral("zips/PQ 12.zip"));
            EXPECT_TRUE(TestSupport::WriteZip(path, "PQ 12.gpx", text));
            return path;
        }
        // Capital extension, member named in other letter case.
        const QString path = dir.filePath(QStringLiteral("zips/Query.ZIP"));
        EXPECT_TRUE(TestSupport::WriteZip(path, "QUERY.GPX", text));
        return path;
    }
};

TEST_P(Commands4, ImportsTheChosenFileAndShowsItsPage)
{
    // Each run gets one command and one file kind from the Combine below.
    const auto& [command, kind] = GetParam();
    WndMatrix* w = Main();
    // A list held from before: "Import new" drops it, "Add other" keeps it.
    dialogs->openAnswers << fileA;
    // A is imported first through the menu, so two caches are held before the command under test
    // runs.
    w->Menu->AppMnuGenerateStats->trigger();
    ASSERT_EQ(w->Caches.CountCaches, 2u);

    const QString chosen = MakeFile(kind.c_str());
    dialogs->openAnswers << chosen;
    command.run(*w);

    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->MessageTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(dialogs->openRequests.size(), 2);
    // Import new leaves only B's 3 caches; Add other gives 2 + 3 = 5.
    EXPECT_EQ(w->Caches.CountCaches, command.startsNew ? 3u : 5u);
    // The remembered file and folder follow the file chosen, zip or plain, as absolute paths.
    EXPECT_EQ(app->GPXFile, QFileInfo(chosen).absoluteFilePath());
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("InitialDirGPX")), QFileInfo(chosen).absolutePath());
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("InitialFileGPX")), QFileInfo(chosen).fileName());
    EXPECT_TRUE(app->StatisticBuffer.contains("GCBBB3"));
    // A's cache appears in the page only when the command kept the older list.
    EXPECT_EQ(app->StatisticBuffer.contains("GCAAA1"), !command.startsNew);
    const QString shown = PreviewText();
    EXPECT_TRUE(shown.contains(QStringLiteral("GCBBB1")));
    EXPECT_EQ(shown.contains(QStringLiteral("GCAAA2")), !command.startsNew);
    // The sheet hung from the window during the scan and is gone again.
    EXPECT_GE(sheets.shown, 2);
    // After the import the sheet is gone and the import button is enabled again.
    EXPECT_EQ(WndGenerateStatus::Current(), nullptr);
    EXPECT_TRUE(w->BtnCreateMatrix->isEnabled());
}

// 4 commands times 3 file kinds make 12 tests, named like "MenuImportNew_zip_capitals".
INSTANTIATE_TEST_SUITE_P(EachCommand, Commands4,
    ::testing::Combine(::testing::ValuesIn(Commands),
        ::testing::Values(std::string("plain"), std::string("zip"), std::string("zip_capitals"))),
    [](const auto& c) { return std::string(std::get<0>(c.param).name) + "_" + std::get<1>(c.param); });

TEST_F(Import, DialogAsksForAPocketQueryInTheLastFolder)
{
    WndMatrix* w = Main();
    dialogs->openAnswers << fileA;
    w->BtnCreateMatrix_Action();
    // No answer is queued for the second call, so its dialog counts as cancelled. Its request
    // still shows where the dialog would have opened.
    w->BtnCreateMatrix1_Action(); // cancelled

    ASSERT_EQ(dialogs->openRequests.size(), 2);
    const Dialogs::FileRequest& first = dialogs->openRequests[0];
    EXPECT_EQ(first.Title, QStringLiteral("Please select a gpx file"));
    // First run: the working folder.
    EXPECT_EQ(QDir(first.Directory).canonicalPath(), QDir(dir.filePath(QStringLiteral("work"))).canonicalPath());
    ASSERT_EQ(first.Filters.size(), 1);
    EXPECT_TRUE(first.Filters[0].contains(QStringLiteral("*.gpx")));
    EXPECT_TRUE(first.Filters[0].contains(QStringLiteral("*.zip")));
    EXPECT_TRUE(first.Filters[0].contains(QStringLiteral("*.ZIP")));
    // The second dialog opens in A's folder, remembered from the first import.
    EXPECT_EQ(dialogs->openRequests[1].Directory, QFileInfo(fileA).absolutePath());
}

TEST_F(Import, CancelledDialogReportsAndImportNewLeavesAnEmptyList)
{
    WndMatrix* w = Main();
    dialogs->openAnswers << fileA;
    w->_AppMnuGenerateStats_Action();
    const QByteArray page = app->StatisticBuffer;
    // Reset so that only sheet shows after this point are counted; the cancelled import must show
    // none.
    sheets.shown = 0;

    dialogs->openAnswers << QString(); // cancel
    w->_AppMnuGenerateStats_Action();
    EXPECT_EQ(dialogs->MessageTexts(), QStringList { OpenError });
    // A cancelled Import new empties the list to 0 caches but keeps the last page in the buffer.
    EXPECT_EQ(w->Caches.CountCaches, 0u);
    EXPECT_EQ(sheets.shown, 0);
    EXPECT_EQ(app->StatisticBuffer, page); // the last page stays
    EXPECT_TRUE(w->BtnCreateMatrix->isEnabled());

    // "Add other" now starts from the empty list.
    dialogs->openAnswers << fileB;
    w->_AppMnuAddStats_Action();
    // Add other after the cancel starts from the empty list, so only B's 3 caches are held, not 5.
    EXPECT_EQ(w->Caches.CountCaches, 3u);
    EXPECT_FALSE(app->StatisticBuffer.contains("GCAAA1"));
}

TEST_F(Import, AddOtherCountsTheCachesOfBothFiles)
{
    WndMatrix* w = Main();
    dialogs->openAnswers << fileA << fileB;
    w->BtnCreateMatrix_Action();
    w->BtnCreateMatrix1_Action();
    EXPECT_EQ(w->Caches.CountCaches, 5u);
    for (const char* code : { "GCAAA1", "GCAAA2", "GCBBB1", "GCBBB2", "GCBBB3" })
        EXPECT_TRUE(app->StatisticBuffer.contains(code)) << code;
    // 1.5/2 and 2/2 from the first file, three cells from the second.
    EXPECT_EQ(w->Caches.CombinationsPresent(), 5);
}

TEST_F(Import, FilesThatCannotBeReadChangeNothing)
{
    WndMatrix* w = Main();
    dialogs->openAnswers << fileA;
    w->BtnCreateMatrix_Action();
    const QString gpxFile = app->GPXFile;
    sheets.shown = 0;

    // The archive's only member has a different name from the archive itself; the test expects
    // this to be reported as a file that cannot be opened.
    const QString wrongMember = dir.filePath(QStringLiteral("Other.zip"));
    ASSERT_TRUE(TestSupport::WriteZip(wrongMember, "Something.gpx", PocketQuery(FileB)));
    const QString missing = dir.filePath(QStringLiteral("nowhere/none.gpx"));
    // The three cases are a path in a missing folder, the zip above, and the test folder itself.
    // Each must leave the file, the remembered folder and name, and A's 2 caches unchanged.
    for (const QString& path : { missing, wrongMember, dir.path() }) {
        dialogs->messages.clear();
        dialogs->openAnswers << path;
        w->BtnCreateMatrix1_Action();
        EXPECT_EQ(dialogs->MessageTexts(), QStringList { OpenError }) << path.toStdString();
        EXPECT_EQ(app->GPXFile, gpxFile);
        EXPECT_EQ(Settings_Get_String(0, QStringLiteral("InitialDirGPX")), QFileInfo(fileA).absolutePath());
        EXPECT_EQ(Settings_Get_String(0, QStringLiteral("InitialFileGPX")), QStringLiteral("A.gpx"));
        EXPECT_EQ(w->Caches.CountCaches, 2u);
    }
    // None of the failures got as far as showing the progress sheet.
    EXPECT_EQ(sheets.shown, 0);
}

// Cuts a file short when the progress sheet shows: the file has been read
// then, and its scan is about to start.
class ShrinkOnSheet : public QObject {
public:
    // Cuts the file to 8192 bytes when the first sheet shows. The filter stays installed until the
    // object goes out of scope, so it acts on every sheet shown while it lives.
    explicit ShrinkOnSheet(const QString& path)
        : path_(path)
    {
        qApp->installEventFilter(this);
    }
    ~ShrinkOnSheet() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<WndGenerateStatus*>(watched))
            QFile::resize(path_, 8192);
        return false;
    }

private:
    QString path_;
};

// A file that was read and then given up (here: it changed under the scan)
// ends as one that cannot be read: the next dialog opens where it did before.
TEST_F(Import, FileGivenUpAfterReadingLeavesTheNextDialogsFolder)
{
    WndMatrix* w = Main();
    dialogs->openAnswers << fileA;
    w->BtnCreateMatrix_Action();
    const QString gpxFile = app->GPXFile;

    // Large enough to be mapped rather than copied.
    QByteArray text = PocketQuery(FileB);
    // Everything from the first "<wpt" onward is repeated.
    const QByteArray waypoints = text.mid(text.indexOf("<wpt"));
    // Waypoints are appended until the file exceeds 32 << 20 = 33,554,432 bytes.
    while (text.size() <= (qint64(32) << 20))
        text += waypoints;
    const QString large = Write(QStringLiteral("large/L.gpx"), text);
    // The 32 MiB buffer is released once the file is written.
    text.clear();

    ShrinkOnSheet shrink(large);
    dialogs->openAnswers << large;
    w->BtnCreateMatrix1_Action();
    // The file shrunk under the scan ends exactly like an unreadable one: the open error, nothing
    // remembered, A's 2 caches kept, and no sheet left.
    EXPECT_EQ(dialogs->MessageTexts(), QStringList { OpenError });
    EXPECT_EQ(app->GPXFile, gpxFile);
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("InitialDirGPX")), QFileInfo(fileA).absolutePath());
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("InitialFileGPX")), QStringLiteral("A.gpx"));
    EXPECT_EQ(w->Caches.CountCaches, 2u);
    EXPECT_EQ(WndGenerateStatus::Current(), nullptr);

    dialogs->openAnswers << QString();
    w->BtnCreateMatrix1_Action();
    // The third dialog still opens in A's folder, since the given-up file's folder was not
    // remembered.
    ASSERT_EQ(dialogs->openRequests.size(), 3);
    EXPECT_EQ(dialogs->openRequests[2].Directory, QFileInfo(fileA).absolutePath());
}

TEST_F(Import, RejectedFileIsReportedOverTheSheetAndMakesNoPage)
{
    WndMatrix* w = Main();
    // PocketQuery with an empty second argument gives a file the import reads but then rejects.
    const QString notPq = Write(QStringLiteral("single/GC1.gpx"), PocketQuery(FileB, { "" }));
    dialogs->openAnswers << notPq;
    w->BtnCreateMatrix_Action();

    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, Rejected);
    // sheetShown records that the message came while the progress sheet was up; the sheet is gone
    // afterwards.
    EXPECT_TRUE(dialogs->messages[0].sheetShown);
    EXPECT_EQ(WndGenerateStatus::Current(), nullptr);
    EXPECT_EQ(WndPreview::Existing(), nullptr);
    EXPECT_TRUE(app->StatisticBuffer.isEmpty());
    // The file was read: its folder and name are remembered, its waypoints kept.
    EXPECT_EQ(app->GPXFile, notPq);
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("InitialDirGPX")), QFileInfo(notPq).absolutePath());
    EXPECT_EQ(w->Caches.CountCaches, 3u);
    EXPECT_TRUE(w->BtnCreateMatrix->isEnabled());
}

TEST_F(Import, ProgressSheetIsAWindowModalSheetOfTheMainWindow)
{
    WndMatrix* w = Main();
    bool checked = false;
    // The checks run inside the message hook, while the import is still in progress and the sheet
    // exists. checked proves the hook fired at all.
    dialogs->onMessage = [&](const QString&) {
        WndGenerateStatus* sheet = WndGenerateStatus::Current();
        ASSERT_NE(sheet, nullptr);
        checked = true;
        EXPECT_EQ(sheet->parentWidget(), w);
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->size(), QSize(360, 64));
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Generating statistic"));
        EXPECT_EQ(sheet->SttStatus->text(), QStringLiteral("Please wait a moment"));
        EXPECT_EQ(sheet->SttStatus->geometry(), QRect(20, 8, 320, 22));
        EXPECT_EQ(sheet->ProgressBar1->geometry(), QRect(20, 34, 320, 22));
        // A maximum of 0 puts the bar in busy mode.
        EXPECT_EQ(sheet->ProgressBar1->maximum(), 0); // busy, no progress measured
        // The import button is off while the import runs.
        EXPECT_FALSE(w->BtnCreateMatrix->isEnabled());
        // Only the Import new button is off during the import; Add other stays enabled.
        EXPECT_TRUE(w->BtnCreateMatrix1->isEnabled());
    };
    dialogs->openAnswers << Write(QStringLiteral("x.gpx"), PocketQuery(FileA, { "Somebody" }));
    w->BtnCreateMatrix_Action();
    EXPECT_TRUE(checked);
}

TEST_F(Import, EachPageReplacesTheOneInThePreview)
{
    WndMatrix* w = Main();
    dialogs->openAnswers << fileA << fileB;
    w->BtnCreateMatrix_Action();
    WndPreview* preview = WndPreview::Existing();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    // The preview holds the same bytes as the application's statistic buffer.
    EXPECT_EQ(preview->myText, app->StatisticBuffer);
    EXPECT_TRUE(PreviewText().contains(QStringLiteral("Brücke & Bach")));

    // B was queued with A, so this second import needs no new answer and replaces the page in the
    // same preview window.
    w->BtnCreateMatrix_Action();
    EXPECT_EQ(WndPreview::Existing(), preview);
    EXPECT_EQ(preview->myText, app->StatisticBuffer);
    const QString second = PreviewText();
    EXPECT_TRUE(second.contains(QStringLiteral("GCBBB2")));
    EXPECT_FALSE(second.contains(QStringLiteral("GCAAA1")));

    // Closed, the next page opens a fresh preview.
    preview->BtnClose->click();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WndPreview::Existing(), nullptr);
    dialogs->openAnswers << fileA;
    w->BtnCreateMatrix_Action();
    ASSERT_NE(WndPreview::Existing(), nullptr);
    EXPECT_TRUE(PreviewText().contains(QStringLiteral("GCAAA1")));
}

TEST_F(Import, WithoutAnEngineThePreviewShowsTheNoticeAndNoMessage)
{
    // The probe reports no HTML engine, so each preview shows the notice instead of the view.
    WndPreview::SetEngineProbe([] { return false; });
    WndMatrix* w = Main();
    dialogs->openAnswers << fileA << fileB;
    for (int i = 0; i < 2; ++i) {
        w->BtnCreateMatrix_Action();
        WndPreview* preview = WndPreview::Existing();
        ASSERT_NE(preview, nullptr);
        // The notice is checked after each of the two imports. Saving stays enabled, and no
        // message box appears.
        EXPECT_FALSE(preview->FlagEngine);
        EXPECT_TRUE(preview->SttNoEngine->isVisible());
        EXPECT_EQ(preview->SttNoEngine->text(), QStringLiteral("No HTML engine found"));
        EXPECT_FALSE(preview->HTMLPreview->isVisible());
        EXPECT_TRUE(preview->BtnHTMLSave->isEnabled());
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(Import, FilesFromTheCommandLineOrDroppedNeedNoDialog)
{
    WndMatrix* w = Main();
    // Files passed straight in, as from the command line, are imported without any open dialog: 2
    // + 3 = 5 caches.
    w->ImportFiles({ fileA, fileB }, true);
    EXPECT_TRUE(dialogs->openRequests.isEmpty());
    EXPECT_EQ(w->Caches.CountCaches, 5u);
    EXPECT_NE(WndPreview::Existing(), nullptr);

    auto drop = [&](QPushButton* button, const QStringList& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        // The drag must be accepted on enter, or the drop that follows would not be delivered.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &dropped);
        QApplication::processEvents();
    };
    // Dropped on "Add other": added, and its caches, held already, counted once.
    drop(w->BtnCreateMatrix1, { fileA });
    // A dropped on Add other adds nothing new: the count stays 5 and its 2 caches are counted as
    // repeated.
    EXPECT_EQ(w->Caches.CountCaches, 5u);
    EXPECT_EQ(w->Caches.Repeated, 2u);
    // Dropped on "Import new": a new list of those files.
    drop(w->BtnCreateMatrix, { fileB, fileA });
    // A drop on Import new starts a new list from B and A together, giving 3 + 2 = 5 again.
    EXPECT_EQ(w->Caches.CountCaches, 5u);
    EXPECT_TRUE(dialogs->openRequests.isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // Anything but local files is refused.
    QMimeData web;
    // A remote URL is refused already at drag enter.
    web.setUrls({ QUrl(QStringLiteral("https://example.org/pq.gpx")) });
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->BtnCreateMatrix, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(Import, WindowReportsTheFileReadAndThePageMade)
{
    WndMatrix* w = Main();
    // The spies record each emission of the file and page signals with their arguments.
    QSignalSpy files(w, &WndMatrix::GPXFileChanged);
    QSignalSpy pages(w, &WndMatrix::PageChanged);
    dialogs->openAnswers << fileA;
    w->BtnCreateMatrix_Action();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0][0].toString(), QFileInfo(fileA).absoluteFilePath());
    // Emptied while the new page is made, then the page itself.
    ASSERT_EQ(pages.size(), 2);
    // The first PageChanged carries an empty page, sent while the new one is made; the second
    // carries the page itself.
    EXPECT_TRUE(pages[0][0].toByteArray().isEmpty());
    const QByteArray page = pages[1][0].toByteArray();
    EXPECT_TRUE(page.contains("GCAAA2"));
    EXPECT_EQ(app->StatisticBuffer, page);
    EXPECT_EQ(WndPreview::Existing()->myText, page);

    // A file that is read but is no pocket query: reported, no page.
    const QString notPq = Write(QStringLiteral("single/GC2.gpx"), PocketQuery(FileB, { "" }));
    dialogs->openAnswers << notPq;
    w->BtnCreateMatrix1_Action();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[1][0].toString(), notPq);
    // The rejected file is reported through GPXFileChanged, but no page signal follows.
    EXPECT_EQ(pages.size(), 2);
    // Nothing chosen: nothing reported.
    w->BtnCreateMatrix1_Action();
    EXPECT_EQ(files.size(), 2);
    EXPECT_EQ(pages.size(), 2);
}

// ---- Preview links -------------------------------------------------------------

TEST_F(Import, CacheLinksOpenInTheBrowserAndMatrixLinksScrollTheView)
{
    // Enough caches that the list of 5/5 lies far below the matrix.
    QList<Cache> many;
    // 119 caches at 1/1 and one at 5/5, so the list for the 5/5 cell lies far below the matrix.
    for (int i = 0; i < 120; ++i)
        many << Cache { "GCM" + QByteArray::number(100 + i), "Cache", i < 119 ? "1" : "5", i < 119 ? "1" : "5" };
    dialogs->openAnswers << Write(QStringLiteral("many.gpx"), PocketQuery(many));
    Main()->BtnCreateMatrix_Action();
    WndPreview* preview = WndPreview::Existing();
    ASSERT_NE(preview, nullptr);
    // A fixed window size makes the scroll distance after the anchor click predictable.
    preview->resize(824, 680);
    QApplication::processEvents();

    UrlCatcher catcher;
    // A cache link is handed out to be opened and shows up in the catcher.
    emit preview->HTMLPreview->anchorClicked(
        QUrl(QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?wp=GCM100")));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(
        catcher.urls[0].toString(), QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?wp=GCM100"));

    QScrollBar* bar = preview->HTMLPreview->verticalScrollBar();
    bar->setValue(0);
    emit preview->HTMLPreview->anchorClicked(QUrl(QStringLiteral("#10-10")));
    // The matrix anchor scrolls the view past 1000 instead of being opened; the catcher still
    // holds one URL.
    EXPECT_GT(bar->value(), 1000);
    EXPECT_EQ(catcher.urls.size(), 1); // not handed to the browser
}

TEST_F(Import, PreviewWindowLayout)
{
    dialogs->openAnswers << fileA;
    Main()->BtnCreateMatrix_Action();
    WndPreview* p = WndPreview::Existing();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Matrix preview"));
    // The program's menu bar on top; the window's own area below it as designed.
    ASSERT_NE(p->MenuBar(), nullptr);
    // top is the menu bar's height; every designed position below is offset by it.
    const int top = p->MenuBar()->height();
    EXPECT_GT(top, 0);
    EXPECT_EQ(p->MenuBar()->geometry(), QRect(0, 0, 824, top));
    EXPECT_EQ(p->size(), QSize(824, 680 + top));
    EXPECT_EQ(p->minimumSize(), QSize(800, 320 + top));
    EXPECT_EQ(p->HTMLPreview->geometry(), QRect(4, top + 4, 816, 626));
    EXPECT_EQ(p->BtnHTMLSave->geometry(), QRect(512, top + 645, 140, 24));
    EXPECT_EQ(p->BtnClose->geometry(), QRect(664, top + 646, 140, 24));
    EXPECT_EQ(p->BtnHTMLSave->text(), QStringLiteral("Save as HTML"));
    EXPECT_EQ(p->BtnClose->text(), QStringLiteral("Close"));
    EXPECT_FALSE(p->BtnClose->isDefault());
    // Tab order: view, Close, Save (the view's own parts may sit in between).
    const QList<QWidget*> order { p->HTMLPreview, p->BtnClose, p->BtnHTMLSave };
    // From each listed widget the focus chain is followed until the next listed one, skipping the
    // view's own child widgets in between.
    for (int i = 0; i < 2; ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        while (!order.contains(next))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << i;
    }

    // The view grows with the window, the buttons keep to the corner.
    p->resize(1000, 800 + top);
    // Growing the window by 176x120 from 824x680 grows the view from 816x626 to 992x746, and moves
    // Close from (664, 646) to (840, 766).
    EXPECT_EQ(p->HTMLPreview->geometry(), QRect(4, top + 4, 992, 746));
    EXPECT_EQ(p->BtnClose->geometry(), QRect(840, top + 766, 140, 24));

    // Escape closes it.
    QTest::keyClick(p, Qt::Key_Escape);
    // Escape closes the window; waiting while flushing deferred deletes lets it be destroyed
    // before Existing() is checked.
    EXPECT_TRUE(QTest::qWaitFor([] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return WndPreview::Existing() == nullptr;
    }));
}

// The preview is a document window: it shows the program's menus, with the
// same commands, and they work while it is in front.
TEST_F(Import, PreviewCarriesTheProgramsMenus)
{
    dialogs->openAnswers << fileA;
    Main()->BtnCreateMatrix_Action();
    WndPreview* p = WndPreview::Existing();
    ASSERT_NE(p, nullptr);
    auto* menu = qobject_cast<MnuMain*>(p->MenuBar());
    ASSERT_NE(menu, nullptr);
    const MnuMain* main = Main()->Menu;
    // Each menu of the preview must share the main window's title and the same QAction objects, so
    // the commands behave the same.
    for (const auto& [mine, theirs] : { std::pair { menu->FileMenu, main->FileMenu },
             std::pair { menu->EditMenu, main->EditMenu }, std::pair { menu->HelpMenu, main->HelpMenu } }) {
        EXPECT_EQ(mine->title(), theirs->title());
        EXPECT_EQ(mine->actions(), theirs->actions());
    }

    // A second page keeps the one menu bar.
    dialogs->openAnswers << fileB;
    // A second page in the same preview must not add another menu bar.
    Main()->BtnCreateMatrix_Action();
    EXPECT_EQ(p->findChildren<QMenuBar*>().size(), 1);

    // About from the preview's Help menu, then Ctrl+Q with the preview in front.
    QSignalSpy about(Main(), &WndMatrix::AboutRequested);
    menu->MnuAbout->trigger();
    EXPECT_EQ(about.count(), 1);
    QSignalSpy quit(app.get(), &App::QuitRequested);
    p->activateWindow();
    QApplication::setActiveWindow(p);
    QTest::keyClick(p, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_TRUE(app->IsShutDown());
}

// ---- Saving --------------------------------------------------------------------

class Saving : public Import {
protected:
    void SetUp() override
    {
        Import::SetUp();
        // Every saving test starts with A imported and its preview open.
        dialogs->openAnswers << fileA;
        Main()->BtnCreateMatrix_Action();
        preview = WndPreview::Existing();
        ASSERT_NE(preview, nullptr);
    }
    WndPreview* preview = nullptr;
};

TEST_F(Saving, WritesTheExportersDocumentAndRemembersTheFolder)
{
    const QString out = dir.filePath(QStringLiteral("site/matrix.html"));
    QDir().mkpath(QFileInfo(out).absolutePath());
    // The target already holds other content, which the save must replace.
    TestSupport::WriteAll(out, "an older page");
    dialogs->saveAnswers << out;
    preview->BtnHTMLSave->click();

    ASSERT_EQ(dialogs->saveRequests.size(), 1);
    const Dialogs::FileRequest& request = dialogs->saveRequests[0];
    EXPECT_EQ(request.Title, QStringLiteral("Save matrix file"));
    EXPECT_EQ(request.Prompt, QStringLiteral("Where to save the generated matrix?"));
    EXPECT_EQ(request.SuggestedName, QStringLiteral("matrix.html"));
    // The first save dialog opens in the GPX file's folder, since no HTML folder is remembered
    // yet.
    EXPECT_EQ(request.Directory, QFileInfo(fileA).absolutePath()); // the GPX file's folder
    ASSERT_EQ(request.Filters.size(), 1);
    EXPECT_TRUE(request.Filters[0].contains(QStringLiteral("*.html")));
    EXPECT_TRUE(dialogs->messages.isEmpty());

    const QByteArray saved = TestSupport::ReadAll(out);
    EXPECT_EQ(saved, HTMLDocument::ForFile(app->StatisticBuffer));
    const QList<QByteArray> lines = saved.split('\n');
    const int bodyLines = int(app->StatisticBuffer.count("\r\n"));
    // Splitting on '\n' leaves an empty element after the last newline, hence the -1. The rest is
    // 10 head lines, ending with "<body>" at index 9, then one line per "\r\n" of the page, then
    // "</body>" and "</html>".
    EXPECT_EQ(lines.size() - 1, 10 + bodyLines + 2);
    EXPECT_EQ(lines[9], "<body>");
    // left(...) takes the page's first line with its '\n' and chopped(1) drops it, keeping the
    // '\r' just as the split line does.
    EXPECT_EQ(lines[10], app->StatisticBuffer.left(app->StatisticBuffer.indexOf('\n') + 1).chopped(1));
    EXPECT_EQ(lines[lines.size() - 3], "</body>");
    EXPECT_EQ(lines[lines.size() - 2], "</html>");
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("InitialDirHTML")), QFileInfo(out).absolutePath());

    // The next save opens where the last one went and suggests the same name.
    const QString second = dir.filePath(QStringLiteral("elsewhere.html"));
    dialogs->saveAnswers << second;
    preview->BtnHTMLSave_Action();
    ASSERT_EQ(dialogs->saveRequests.size(), 2);
    // The second save opens where the first one went and suggests the same name. It writes
    // identical bytes, and HTMLFile records the new path.
    EXPECT_EQ(dialogs->saveRequests[1].Directory, QFileInfo(out).absolutePath());
    EXPECT_EQ(dialogs->saveRequests[1].SuggestedName, QStringLiteral("matrix.html"));
    EXPECT_EQ(TestSupport::ReadAll(second), saved);
    EXPECT_EQ(preview->HTMLFile, second);
}

// The page the preview shows and saves is the application object's: the
// window that made it keeps none, and the preview writes what it was handed.
TEST_F(Saving, ThePageShownAndSavedIsTheApplicationObjects)
{
    EXPECT_EQ(preview->myText, app->StatisticBuffer);
    ASSERT_TRUE(preview->myText.contains("GCAAA1"));
    // Replacing the buffer and showing statistics again refreshes the same preview with the new
    // text, which is then what gets saved.
    app->StatisticBuffer = "<p>Something else</p>\r\n";
    Main()->Menu->MnuShowStatistics->trigger();
    EXPECT_EQ(WndPreview::Existing(), preview);
    EXPECT_EQ(preview->myText, "<p>Something else</p>\r\n");
    const QString out = dir.filePath(QStringLiteral("shown.html"));
    dialogs->saveAnswers << out;
    preview->BtnHTMLSave_Action();
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(TestSupport::ReadAll(out), HTMLDocument::ForFile("<p>Something else</p>\r\n"));
}

TEST_F(Saving, CancelledDialogWritesNothing)
{
    // No save answer is queued, so the dialog is cancelled. Nothing is written, no HTML folder is
    // remembered, and no message appears.
    preview->BtnHTMLSave_Action();
    EXPECT_EQ(dialogs->saveRequests.size(), 1);
    EXPECT_TRUE(preview->HTMLFile.isEmpty());
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("InitialDirHTML")), QString());
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(Saving, TargetThatCannotBeWrittenIsReportedAndLeftAlone)
{
    // A folder below a plain file cannot be made, whoever runs the test; a
    // folder in the way of the file cannot be replaced.
    const QString blocker = Write(QStringLiteral("blocker"), "x");
    // A folder named like the target file, with something inside, sits in the way of the second
    // target.
    const QString inFolder = dir.filePath(QStringLiteral("taken.html"));
    QDir().mkpath(inFolder + QStringLiteral("/inside"));
    for (const QString& target : { blocker + QStringLiteral("/matrix.html"), inFolder }) {
        dialogs->messages.clear();
        dialogs->saveAnswers << target;
        preview->BtnHTMLSave_Action();
        // The message, then the system's reason in parentheses.
        ASSERT_EQ(dialogs->messages.size(), 1) << target.toStdString();
        const QString text = dialogs->messages[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error: Can't create the html file for output. (")))
            << text.toStdString();
        // Text ending in ')' and longer than the 50-odd characters of the fixed part shows that a
        // reason was added.
        EXPECT_TRUE(text.endsWith(QLatin1Char(')')) && text.size() > 50) << text.toStdString();
        // The folder is remembered all the same.
        EXPECT_EQ(Settings_Get_String(0, QStringLiteral("InitialDirHTML")), QFileInfo(target).absolutePath());
    }
    // Both obstacles are left as they were, and no stray .html file or partial copy was created in
    // the test folder.
    EXPECT_EQ(TestSupport::ReadAll(blocker), "x");
    EXPECT_TRUE(QFileInfo(inFolder + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList({ QStringLiteral("*.html*") }, QDir::Files), QStringList());
}

} // namespace
