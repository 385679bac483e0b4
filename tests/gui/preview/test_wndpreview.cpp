#include "support/shellfixture.h"

#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/document.h"
#include "gui/preview/wndpreview.h"

#include <QDir>
#include <QTemporaryDir>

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
        delete WndPreview::Existing();
        WndPreview::SetGPXFile(QString());
        Settings_Reset();
    }

    QTemporaryDir dir;
    ShellTest::FakeDialogs dialogs;
};

TEST_F(PreviewWindow, SavesThePageItShowsInTheFolderOfTheFileImportedLast)
{
    WndPreview::SetGPXFile(dir.filePath(QStringLiteral("pq/A.gpx")));
    const QByteArray body = "<p>The page shown</p>\r\n";
    WndPreview* preview = WndPreview::Instance();
    preview->SetSource(body);
    const QString out = dir.filePath(QStringLiteral("matrix.html"));
    dialogs.saveAnswers << out;
    preview->BtnHTMLSave_Action();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].Directory, dir.filePath(QStringLiteral("pq")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(TestSupport::ReadAll(out), HTMLDocument::ForFile(body));

    // A later window starts there too, while no folder is remembered.
    delete preview;
    Settings_Set_String(0, QStringLiteral("InitialDirHTML"), QString());
    preview = WndPreview::Instance();
    preview->SetSource("<p>Another page</p>\r\n");
    preview->BtnHTMLSave_Action();
    ASSERT_EQ(dialogs.saveRequests.size(), 2);
    EXPECT_EQ(dialogs.saveRequests[1].Directory, dir.filePath(QStringLiteral("pq")));

    // Without a file imported: the working folder.
    WndPreview::SetGPXFile(QString());
    preview->BtnHTMLSave_Action();
    ASSERT_EQ(dialogs.saveRequests.size(), 3);
    EXPECT_EQ(dialogs.saveRequests[2].Directory, QDir::currentPath());
}

} // namespace
