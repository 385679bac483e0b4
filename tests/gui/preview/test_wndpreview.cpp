/*
 * Tests the preview window with fake dialogs. Saving the shown page must offer the folder of the
 * file imported last, falling back to the working folder, and write the page in its file form. A
 * huge name from a real import path must be shown shortened, loaded in bounded steps, and saved
 * whole. TearDown removes the window and resets settings so each test begins without either.
 */
#include "support/pocketquery.h"
#include "support/shellfixture.h"

#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"
#include "core/gpx/import.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "core/report/pagewriter.h"
#include "gui/preview/previewdocument.h"
#include "gui/preview/wndpreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The preview on its own, with no application object behind it.
class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Settings_Reset();
        Section_Init();
    }
    void TearDown() override
    {
        // Removes the window a test left, if any, so the next test's window is a new one.
        delete WndPreview::Existing();
        Settings_Reset();
    }

    QTemporaryDir dir;
    ShellTest::FakeDialogs dialogs;
};

TEST_F(PreviewWindow, SavesThePageItShowsInTheFolderOfTheFileImportedLast)
{
    // The imported file does not need to exist; only its folder is offered.
    const QString imported = dir.filePath(QStringLiteral("pq/A.gpx"));
    const QByteArray body = "<p>The page shown</p>\r\n";
    WndPreview* preview = WndPreview::Instance();
    preview->SetGPXFile(imported);
    preview->SetSource(body);
    const QString out = dir.filePath(QStringLiteral("matrix.html"));
    // The fake save dialog answers with this path.
    dialogs.saveAnswers << out;
    preview->BtnHTMLSave_Action();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].Directory, dir.filePath(QStringLiteral("pq")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The file on disk is the page in the form meant for files, not the form shown.
    EXPECT_EQ(TestSupport::ReadAll(out), HTMLDocument::ForFile(body));

    // A later window starts there too, while no folder is remembered: the
    // file is handed to every window with its page.
    delete preview;
    // No folder is remembered, so the offered folder can come only from the file handed to the new
    // window.
    Settings_Set_String(0, QStringLiteral("InitialDirHTML"), QString());
    preview = WndPreview::Instance();
    preview->SetGPXFile(imported);
    preview->SetSource("<p>Another page</p>\r\n");
    preview->BtnHTMLSave_Action();
    ASSERT_EQ(dialogs.saveRequests.size(), 2);
    EXPECT_EQ(dialogs.saveRequests[1].Directory, dir.filePath(QStringLiteral("pq")));

    // Without a file imported: the working folder.
    preview->SetGPXFile(QString());
    preview->BtnHTMLSave_Action();
    ASSERT_EQ(dialogs.saveRequests.size(), 3);
    // With no imported file, the save dialog opens in the process's working folder.
    EXPECT_EQ(dialogs.saveRequests[2].Directory, QDir::currentPath());
}

TEST_F(PreviewWindow, ShowsAHugeNameShortenedInBoundedStepsAndSavesItWhole)
{
    // A pocket query with one name of 4 MiB among ordinary ones, through the
    // importer and the page writer; the name has paragraph separators and
    // the characters Qt marks frames with.
    const QByteArray piece = "Der sehr lange Name &amp; noch\xe2\x80\xa9mehr \xef\xb7\x90 ";
    // About 4 MiB of one piece repeated, holding a paragraph separator and a frame-marking
    // character.
    const QByteArray hugeName = piece.repeated(4 * 1024 * 1024 / piece.size());
    QList<TestSupport::PqCache> caches;
    for (int i = 0; i < 50; ++i)
        caches.append({ "GC" + QByteArray::number(0x2000 + i, 16).toUpper(), "Cache " + QByteArray::number(i), "1.5",
            QByteArray::number(1 + i % 5) });
    // The huge cache sits among ordinary ones, so lists after it must still load.
    caches.insert(20, { "GCHUGE", hugeName, "1.5", "3" });
    const QString gpx = dir.filePath(QStringLiteral("huge.gpx"));
    TestSupport::WriteAll(gpx, TestSupport::PocketQuery(caches));
    CacheList list;
    GpxText text;
    ASSERT_EQ(GpxImporter().GPX_ImportFile(gpx, text, list).Result, ImportResult::Accepted);
    PhraseTable phrases;
    phrases.Init_Languages();
    PageWriter writer(list, std::move(phrases), PageStyle::FromPreferences(), [] { return 0.0; });
    writer.GeneratePage();
    const QByteArray body = writer.StatisticBuffer;
    // The page writer keeps the name intact, so the preview, not the writer, must shorten it.
    ASSERT_TRUE(body.contains(hugeName));

    WndPreview* preview = WndPreview::Instance();
    preview->SetSource(body);
    PreviewLoader* loader = preview->Loader();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->IsIncremental());
    QElapsedTimer clock;
    clock.start();
    // Waits up to a minute for the event loop to finish every step.
    while (!loader->IsComplete() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(loader->IsComplete());

    // Every step laid out a bounded amount of text, and no line is long.
    constexpr qsizetype longestLine = 2 * (PreviewLoader::ShownTextLimit + 1) + 4;
    EXPECT_GE(loader->Steps(), 1);
    EXPECT_LE(loader->LargestStep().characters, PreviewLoader::StepCharacters + longestLine);
    const QTextDocument* doc = preview->HTMLPreview->document();
    qsizetype longest = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        longest = std::max(longest, qsizetype(b.length()));
    EXPECT_LE(longest, longestLine);
    // The name is cut at exactly ShownTextLimit here, followed by the ellipsis.
    QString shown = PreviewLoader::ShownText(hugeName).left(PreviewLoader::ShownTextLimit) + QChar(0x2026);
    EXPECT_TRUE(doc->toPlainText().contains(shown.replace(QChar(QChar::LineSeparator), u'\n')));
    // The last cache's name shows, so the lists after the huge name were loaded too.
    EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral("Cache 49")));

    // The saved page holds the whole name.
    const QString out = dir.filePath(QStringLiteral("matrix.html"));
    dialogs.saveAnswers << out;
    preview->BtnHTMLSave_Action();
    const QByteArray saved = TestSupport::ReadAll(out);
    EXPECT_EQ(saved, HTMLDocument::ForFile(body));
    // Saving uses the page body, not the shortened document, so the full name is kept.
    EXPECT_TRUE(saved.contains(hugeName));
}

} // namespace
