/*
 * Drives the update window end to end against a local HTTP test server that serves release notes
 * and a 200000-byte file in delayed chunks, checking layout, progress, cancellation, failure texts
 * and where files end up. The fixture routes both paths in SetUp, places the desktop and temporary
 * folder inside the fixture's folder, and only then calls Start. Announce builds a descriptor
 * whose addresses name that server and hands it to Show, which asks WndUpdateShow::Instance for
 * the window. Download clicks the button and polls IsDownloading. Tests then read the server's
 * request log, the files under both folders and the messages recorded in dialogs.
 */
#include "support/httptestserver.h"
#include "support/shellfixture.h"

#include "core/base/appinfo.h"
#include "core/prefs/settings.h"
#include "core/update/bwupdate.h"
#include "gui/update/httpfetch.h"
#include "gui/update/wndupdateshow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <csignal>
#include <sys/resource.h>

using namespace ShellTest;

namespace {

// The three dialog texts the tests expect: CantCreate when the download name is refused before any
// request, CantMove when the finished file stays in its temporary folder, and Downloaded when it
// reaches the desktop.
const QString CantCreate = QStringLiteral("Error: Can't create file inside temp folder.");
const QString CantMove = QStringLiteral(
    "Error: Can't move download to the desktop. The new version should be available in your temp folder.");
const QString Downloaded = QStringLiteral("The new version was downloaded to your desktop.");

// Builds 200000 bytes from a repeating run of 23 letters: byte 0 and byte 23 are both 'A', and
// byte 22 is 'W'. A partial file therefore never compares equal to it.
QByteArray Payload()
{
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += char('A' + i % 23);
    return bytes;
}

// While it lives, no file of this process grows past `bytes`: a write beyond
// fails with the system's reason, as on a full disk, instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // SIGXFSZ is ignored first. Otherwise a write past RLIMIT_FSIZE would end the test process
        // instead of failing with EFBIG, "File too large", which the window is expected to report.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit is lowered. Copying previous_ keeps the hard limit, so setrlimit
        // needs no privilege, and the destructor can raise the soft limit back.
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        // set stays false when setrlimit fails, and the test asserts on it rather than running a
        // download that would never hit the limit.
        set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the saved limit and handler, so a later download in the same test has room again.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Copying is deleted so that only one object restores the saved limit and handler.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set = false;

private:
    rlimit previous_ {};
    void (*previousHandler_)(int) = nullptr;
};

class UpdateShow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A fatal failure here keeps gtest from running the test body, so no test runs against a
        // server that is not listening.
        ASSERT_TRUE(server.Listen());
        // The window requests the notes with the running version as a query, and the route must
        // match that byte for byte. With major 2, minor 3, stage 1 and bugfix 4 the path is
        // /notes.php?major=2&minor=3&stage=1&bugfx=4.
        notesPath = "/notes.php?major=" + QByteArray::number(AppInfo::MajorVersion)
            + "&minor=" + QByteArray::number(AppInfo::MinorVersion) + "&stage=" + QByteArray::number(AppInfo::StageCode)
            + "&bugfx=" + QByteArray::number(AppInfo::BugVersion);
        HttpTestServer::Response notes;
        notes.body = "<html><body><h1>What is new</h1><p>Rounds and gaps.</p></body></html>";
        server.Route(notesPath, notes);
        HttpTestServer::Response file;
        file.body = Payload();
        // 20000-byte chunks sent 20 ms apart split the body into 10 chunks, about 200 ms in all.
        // That is long enough for tests to cancel or close after the first Progress signal.
        file.chunkSize = 20000;
        file.chunkDelayMs = 20;
        server.Route("/get/Lorvanik.zip", file);
        // Only the desktop folder is created here. The temporary folder's path is set but the
        // folder is not made.
        desktop = QDir(dir.filePath(QStringLiteral("home"))).filePath(QStringLiteral("Desktop"));
        QDir().mkpath(desktop);
        temp = dir.filePath(QStringLiteral("tmp"));
        // Start comes last, once the routes and folders are in place.
        Start();
    }

    // The update window for a descriptor served by the test server.
    WndUpdateShow* Announce(const QByteArray& name = "Lorvanik.zip", const QByteArray& base = QByteArray())
    {
        // An empty base means the test server's own address. The proxy test passes a host that
        // only the proxy answers for.
        const QByteArray origin = base.isEmpty() ? server.BaseUrl().toString().toLatin1() : base;
        return Show(bwUpdate::ReadDescriptor("[MAC]\nVersionHuman=1.1\nBuildSerial=49265\nReleaseNotes=" + origin
            + "/notes.php\nDownloadURL=" + origin + "/get/Lorvanik.zip\nDownloadName=" + name + "\n"));
    }

    // The update window as a check opens it: given the descriptor and the route.
    WndUpdateShow* Show(const bwUpdate::Descriptor& descriptor)
    {
        // Instance returns the existing window when there is one, unchanged, as the first test
        // shows. Tests that need a new descriptor therefore delete WndUpdateShow::Existing()
        // first.
        WndUpdateShow* window = WndUpdateShow::Instance(descriptor, bwUpdate::Route { QUrl(), route });
        window->show();
        return window;
    }

    // Presses Download and waits until the window is idle, done or failed.
    void Download(WndUpdateShow* window)
    {
        window->BtnDownload->click();
        WaitUntilDone(window);
    }

    // Waits until the running download is done, failed or cancelled.
    void WaitUntilDone(WndUpdateShow* window)
    {
        // qWaitFor processes events while polling, so the download's network and timer events keep
        // running. The 10 s limit stops a hung download from blocking the run.
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->IsDownloading(); }, 10000)) << "download did not end";
    }

    // A request that the server sees after any the windows sent before it.
    void Probe()
    {
        // Waiting until this request is answered lets a count of zero for the file mean that no
        // request was sent, not that one is still on its way.
        HttpFetch probe;
        QSignalSpy answered(&probe, &HttpFetch::PageReceived);
        probe.Get(QUrl(server.BaseUrl().toString() + QStringLiteral("/probe")));
        EXPECT_TRUE(answered.wait(10000));
    }

    // Requests for `path` the server has seen.
    int RequestsTo(const QByteArray& path) const
    {
        int count = 0;
        // Logged paths include the query string, as notesPath shows, so only exact paths are
        // counted.
        for (const HttpTestServer::Request& r : server.requests)
            count += r.path == path ? 1 : 0;
        return count;
    }

    QString Desktop(const char* name) const { return QDir(desktop).filePath(QString::fromLatin1(name)); }
    QString Temp(const char* name) const { return QDir(temp).filePath(QString::fromLatin1(name)); }
    // Every file and folder in the temporary folder, at any depth, relative to it.
    QStringList InTemp() const
    {
        QStringList found;
        // Hidden and System entries are listed too, so a leftover dot file or a dangling link is
        // counted. Sorting makes the result comparable with a literal list.
        QDirIterator it(
            temp, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(temp).relativeFilePath(it.next());
        found.sort();
        return found;
    }
    // The one download kept in a folder of its own in the temporary folder.
    QString KeptDownload() const
    {
        // A download kept in its own folder shows up as folder/Lorvanik.zip. A Lorvanik.zip lying
        // directly in temp has no slash and is skipped, so another copy's file is never taken for
        // this one. Returns an empty string when nothing matches.
        for (const QString& entry : InTemp()) {
            if (entry.endsWith(QStringLiteral("/Lorvanik.zip")))
                return QDir(temp).filePath(entry);
        }
        return QString();
    }
    // Waits until the release notes show `text`.
    void WaitForNotes(WndUpdateShow* w, const QString& text)
    {
        // On failure the plain text is printed, so a wrong error text shows what actually arrived.
        EXPECT_TRUE(QTest::qWaitFor([w, text] { return w->HTMLReleaseNotes->toPlainText().contains(text); }, 10000))
            << w->HTMLReleaseNotes->toPlainText().toStdString();
    }

    // Serves the notes path and /get/Lorvanik.zip as routed in SetUp. Tests re-route a path to
    // change its response.
    HttpTestServer server;
    // How the window's requests travel: directly unless a test says otherwise.
    ProxySettings route;
    // The exact path, query included, that the window requests for the notes.
    QByteArray notesPath;
    // The desktop exists after SetUp, and a test may remove it.
    QString desktop;
    QString temp;
};

TEST_F(UpdateShow, AnnouncesTheVersionAndShowsTheReleaseNotes)
{
    WndUpdateShow* w = Announce();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lorvanik Update"));
    // A fixed layout: 600x400 by default, a 400x240 minimum and no maximize button.
    EXPECT_EQ(w->size(), QSize(600, 400));
    EXPECT_EQ(w->minimumSize(), QSize(400, 240));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->SttNewVersion->text(), QStringLiteral("A new update for Lorvanik is available:"));
    EXPECT_TRUE(w->SttNewVersion->font().bold());
    EXPECT_EQ(w->SttVersionInfo->text(),
        QStringLiteral("Available version: 1.1, this version:  ") + QString::fromLatin1(AppInfo::LongVersion));
    EXPECT_EQ(w->BtnDownload->text(), QStringLiteral("Download"));
    EXPECT_TRUE(w->BtnDownload->isDefault());
    EXPECT_EQ(w->BtnClose->text(), QStringLiteral("Close"));
    EXPECT_FALSE(w->SttDownload->isVisible());
    EXPECT_FALSE(w->PgbDownload->isVisible());

    struct Place {
        QWidget* widget;
        QRect rect;
    };
    // Expected geometry at 600x400. The notes run from x 60 to 592, leaving an 8-pixel right
    // margin that matches the icon's left one, and the buttons end at 390, 10 pixels above the
    // bottom.
    const Place places[] = { { w->Canvas1, { 8, 8, 48, 48 } }, { w->SttNewVersion, { 60, 8, 532, 24 } },
        { w->SttVersionInfo, { 60, 32, 532, 20 } }, { w->HTMLReleaseNotes, { 60, 54, 532, 300 } },
        { w->SttDownload, { 60, 358, 270, 14 } }, { w->PgbDownload, { 60, 374, 270, 20 } },
        { w->BtnDownload, { 340, 366, 120, 24 } }, { w->BtnClose, { 472, 366, 120, 24 } } };
    for (const Place& p : places)
        EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->objectName().toStdString();
    // Growing the window by 100x100 moves the bottom row down by 100 and the Close button right by
    // 100. The notes and the progress bar each widen by 100, and only the notes grow taller.
    w->resize(700, 500);
    EXPECT_EQ(w->HTMLReleaseNotes->geometry(), QRect(60, 54, 632, 400));
    EXPECT_EQ(w->BtnClose->geometry(), QRect(572, 466, 120, 24));
    EXPECT_EQ(w->PgbDownload->geometry(), QRect(60, 474, 370, 20));

    WaitForNotes(w, QStringLiteral("What is new"));
    EXPECT_TRUE(w->HTMLReleaseNotes->toPlainText().contains(QStringLiteral("Rounds and gaps.")));
    // Announcing fetches only the notes, and no file request goes out until Download is clicked.
    // The User-Agent carries the short version.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].path, notesPath);
    EXPECT_EQ(server.requests[0].Header("User-Agent"), QByteArray("Vembrook/") + AppInfo::ShortVersion);

    // A second announcement shows the same window without refilling it.
    EXPECT_EQ(Show(bwUpdate::ReadDescriptor("[MAC]\nVersionHuman=1.2\nBuildSerial=49266\n")), w);
    // The text still says 1.1 although the second descriptor named 1.2, because Instance returned
    // the existing window unrefilled.
    EXPECT_TRUE(w->SttVersionInfo->text().contains(QStringLiteral("1.1")));
}

TEST_F(UpdateShow, DownloadsWithProgressToTheDesktop)
{
    WndUpdateShow* w = Announce();
    QStringList labels;
    int percentSeen = -1;
    // Each Progress signal first flushes pending events so the label and bar reflect it, then
    // records the label and the highest bar value seen.
    QObject::connect(w->dlSocket, &HttpFetch::Progress, w, [&] {
        QApplication::processEvents();
        labels << w->SttDownload->text();
        percentSeen = std::max(percentSeen, w->PgbDownload->value());
    });
    w->BtnDownload->click();
    // While a download runs, the button reads Cancel and both the bar and the label are shown.
    EXPECT_EQ(w->BtnDownload->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(w->PgbDownload->isVisible());
    EXPECT_TRUE(w->SttDownload->isVisible());
    WaitUntilDone(w);

    EXPECT_EQ(TestSupport::ReadAll(Desktop("Lorvanik.zip")), Payload());
    // The temporary folder ends empty, including the folder made for the download.
    EXPECT_EQ(InTemp(), QStringList());
    EXPECT_EQ(dialogs->MessageTexts(), QStringList { Downloaded });
    EXPECT_EQ(dialogs->messages[0].icon, Dialogs::Icon::Plain);
    // After success the button stays disabled and the bar is hidden.
    EXPECT_FALSE(w->BtnDownload->isEnabled());
    EXPECT_EQ(w->BtnDownload->text(), QStringLiteral("Download"));
    EXPECT_FALSE(w->PgbDownload->isVisible());
    ASSERT_GE(labels.size(), 2);
    // The first chunk gives 20000/1024 = 19.53 KB. Chunks may arrive merged, so a last label
    // ending in "received" is accepted as well.
    EXPECT_TRUE(
        labels.contains(QStringLiteral("19.53 KB received")) || labels.last().endsWith(QStringLiteral("received")));
    EXPECT_GT(percentSeen, 0);
    // The release notes are fetched at the same time: find the download by its path.
    const HttpTestServer::Request get = server.LastTo("/get/Lorvanik.zip");
    EXPECT_EQ(get.path, "/get/Lorvanik.zip");
    EXPECT_EQ(get.Header("User-Agent"), QByteArray("Vembrook/") + AppInfo::ShortVersion);
}

TEST_F(UpdateShow, CancelStopsAndDeletesThePartialFile)
{
    WndUpdateShow* w = Announce();
    QSignalSpy progress(w->dlSocket, &HttpFetch::Progress);
    w->BtnDownload->click();
    // Waiting for a first Progress signal ensures data is flowing and the part file exists before
    // Cancel is clicked.
    ASSERT_TRUE(progress.wait(10000));
    EXPECT_FALSE(KeptDownload().isEmpty());
    w->BtnDownload->click(); // "Cancel"
    // Cancel acts at once: no event loop runs before the state is checked.
    EXPECT_FALSE(w->IsDownloading());
    EXPECT_EQ(w->SttDownload->text(), QStringLiteral("Canceled"));
    EXPECT_EQ(w->BtnDownload->text(), QStringLiteral("Download"));
    EXPECT_TRUE(w->BtnDownload->isEnabled());
    // After a cancel the bar stays visible at 0 beside "Canceled", unlike after a success, where
    // it is hidden.
    EXPECT_EQ(w->PgbDownload->value(), 0);
    EXPECT_TRUE(w->PgbDownload->isVisible());
    EXPECT_EQ(InTemp(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(Desktop("Lorvanik.zip")));
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // A new download can start. It ends after the cancelled one would have:
    // had that one gone on, its file would be on the desktop first, and this
    // one could not be moved there.
    Download(w);
    EXPECT_EQ(TestSupport::ReadAll(Desktop("Lorvanik.zip")), Payload());
    EXPECT_EQ(dialogs->MessageTexts(), QStringList { Downloaded });
    // Two requests for the file: the cancelled one and the new one.
    EXPECT_EQ(RequestsTo("/get/Lorvanik.zip"), 2);
}

TEST_F(UpdateShow, ClosingDuringADownloadCancelsIt)
{
    // Both the Close button and the window's close box are tried, each on a new window.
    for (bool closeBox : { false, true }) {
        WndUpdateShow* w = Announce();
        ASSERT_NE(w, nullptr);
        QSignalSpy progress(w->dlSocket, &HttpFetch::Progress);
        w->BtnDownload->click();
        ASSERT_TRUE(progress.wait(10000));
        if (closeBox)
            w->close();
        else
            w->BtnClose->click();
        // Runs deferred deletes so that the closed window is destroyed before Existing is checked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(WndUpdateShow::Existing(), nullptr);
        EXPECT_EQ(InTemp(), QStringList()) << closeBox;
        EXPECT_FALSE(QFileInfo::exists(Desktop("Lorvanik.zip")));
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // A whole download, started after both: had either cancelled one gone
    // on, its file would be on the desktop first and this one kept aside.
    Download(Announce());
    EXPECT_EQ(TestSupport::ReadAll(Desktop("Lorvanik.zip")), Payload());
    EXPECT_EQ(dialogs->MessageTexts(), QStringList { Downloaded });
}

TEST_F(UpdateShow, ErrorPageIsNoNewVersion)
{
    HttpTestServer::Response missing;
    missing.status = 404;
    missing.body = "<html>gone</html>";
    // A 404 with a body still counts as a failure, and its body is not saved as the download.
    server.Route("/get/Lorvanik.zip", missing);
    WndUpdateShow* w = Announce();
    Download(w);
    EXPECT_EQ(w->SttDownload->text(), QStringLiteral("Connection failed (404: Not Found)"));
    EXPECT_EQ(w->BtnDownload->text(), QStringLiteral("Download"));
    EXPECT_TRUE(w->BtnDownload->isEnabled());
    EXPECT_EQ(InTemp(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(Desktop("Lorvanik.zip")));
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(UpdateShow, FileOfTheSameNameOnTheDesktopIsNeverReplaced)
{
    // A file already on the desktop is kept, the download stays in its temporary folder, and a
    // Caution message is shown.
    TestSupport::WriteAll(Desktop("Lorvanik.zip"), "the user's own file");
    WndUpdateShow* w = Announce();
    Download(w);
    EXPECT_EQ(TestSupport::ReadAll(Desktop("Lorvanik.zip")), "the user's own file");
    EXPECT_EQ(TestSupport::ReadAll(KeptDownload()), Payload());
    ASSERT_EQ(dialogs->MessageTexts(), QStringList { CantMove });
    EXPECT_EQ(dialogs->messages[0].icon, Dialogs::Icon::Caution);
}

TEST_F(UpdateShow, WithoutADesktopFolderTheDownloadStaysInTheTemporaryFolder)
{
    QDir(desktop).removeRecursively();
    WndUpdateShow* w = Announce();
    Download(w);
    EXPECT_EQ(TestSupport::ReadAll(KeptDownload()), Payload());
    EXPECT_EQ(dialogs->MessageTexts(), QStringList { CantMove });
    // The window does not recreate the desktop folder.
    EXPECT_FALSE(QFileInfo::exists(desktop));
}

TEST_F(UpdateShow, NamesThatLeaveTheTemporaryFolderAreRefused)
{
    TestSupport::WriteAll(dir.filePath(QStringLiteral("precious.txt")), "keep");
    // Each name climbs out of temp, names a subfolder or absolute path, is empty or a dot name, or
    // holds control characters. Every one must be refused before any request is made.
    for (const char* name : { "../precious.txt", "", "..", "sub/x.zip", "/tmp/x.zip", ".bashrc", "..\\precious.txt",
             "car\rriage.zip", "esc\x1b[2J.zip" }) {
        // Deleting the window makes Announce build a new one with this name, since Instance would
        // otherwise reuse the first window and its name. Deleting null on the first pass does
        // nothing.
        delete WndUpdateShow::Existing();
        // Cleared so that each name's check sees only its own message.
        dialogs->messages.clear();
        WndUpdateShow* w = Announce(name);
        ASSERT_NE(w, nullptr);
        w->BtnDownload->click();
        EXPECT_EQ(dialogs->MessageTexts(), QStringList { CantCreate }) << name;
        EXPECT_EQ(w->BtnDownload->text(), QStringLiteral("Download"));
        EXPECT_TRUE(w->BtnDownload->isEnabled());
        EXPECT_FALSE(w->IsDownloading());
        // Nothing fetched: the server sees a later request, and none for the file.
        Probe();
        EXPECT_EQ(RequestsTo("/get/Lorvanik.zip"), 0) << name;
    }
    // The file outside temp is unchanged, and no name left anything behind in temp.
    EXPECT_EQ(TestSupport::ReadAll(dir.filePath(QStringLiteral("precious.txt"))), "keep");
    EXPECT_EQ(InTemp(), QStringList());
}

// The download is written in a folder made for it: a file of the same name
// in the temporary folder (the user's own, a link, another running copy's
// download) is never touched, whatever the server answers.
TEST_F(UpdateShow, FilesInTheTemporaryFolderAreNeverTouched)
{
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    TestSupport::WriteAll(victim, "keep");
    // A link to a file outside temp and a same-named Lorvanik.zip are planted. The download must
    // neither write through the link nor over the file.
    ASSERT_TRUE(QFile::link(victim, Temp("link.zip")));
    TestSupport::WriteAll(Temp("Lorvanik.zip"), "the user's own file");
    // A failing download and then a succeeding one. After each, the two planted entries must be
    // the only ones in temp.
    for (int status : { 404, 200 }) {
        HttpTestServer::Response answer;
        answer.status = status;
        answer.body = status == 200 ? Payload() : QByteArray("gone");
        server.Route("/get/Lorvanik.zip", answer);
        delete WndUpdateShow::Existing();
        // The desktop copy from an earlier pass is removed so that a success can move the file
        // there.
        QFile::remove(Desktop("Lorvanik.zip"));
        WndUpdateShow* w = Announce();
        Download(w);
        EXPECT_EQ(TestSupport::ReadAll(Temp("Lorvanik.zip")), "the user's own file") << status;
        EXPECT_EQ(InTemp(), (QStringList { QStringLiteral("Lorvanik.zip"), QStringLiteral("link.zip") })) << status;
        EXPECT_EQ(QFileInfo::exists(Desktop("Lorvanik.zip")), status == 200);
    }
    EXPECT_EQ(TestSupport::ReadAll(victim), "keep");
    // Only one message in all, because the 404 pass shows no dialog.
    EXPECT_EQ(dialogs->MessageTexts(), QStringList { Downloaded });
}

// Another running copy finishes the same download first: this one's download
// stays whole in its own folder, and the other's file on the desktop is kept.
TEST_F(UpdateShow, TwoCopiesDownloadingAtOnceNeverMixTheirFiles)
{
    WndUpdateShow* w = Announce();
    QSignalSpy progress(w->dlSocket, &HttpFetch::Progress);
    w->BtnDownload->click();
    ASSERT_TRUE(progress.wait(10000));
    // After the first Progress signal, files are planted as if another copy had written its part
    // into temp and finished on the desktop.
    TestSupport::WriteAll(Temp("Lorvanik.zip"), "the other copy's part");
    TestSupport::WriteAll(Desktop("Lorvanik.zip"), "the other copy's download");
    WaitUntilDone(w);
    EXPECT_EQ(TestSupport::ReadAll(Desktop("Lorvanik.zip")), "the other copy's download");
    EXPECT_EQ(TestSupport::ReadAll(Temp("Lorvanik.zip")), "the other copy's part");
    // This copy's complete file stays in its own folder, hence the CantMove message.
    EXPECT_EQ(TestSupport::ReadAll(KeptDownload()), Payload());
    EXPECT_EQ(dialogs->MessageTexts(), QStringList { CantMove });
}

TEST_F(UpdateShow, QuittingDuringADownloadLeavesNoPart)
{
    WndUpdateShow* w = Announce();
    QSignalSpy progress(w->dlSocket, &HttpFetch::Progress);
    w->BtnDownload->click();
    ASSERT_TRUE(progress.wait(10000));
    EXPECT_FALSE(KeptDownload().isEmpty());
    Stop(); // the application object closes its windows as the program ends
    // The part and its folder are gone once the program ends mid-download.
    EXPECT_EQ(InTemp(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(Desktop("Lorvanik.zip")));
}

TEST_F(UpdateShow, EmptyAnswerIsNoDownload)
{
    // A default Response answers 200 with an empty body. The window reports this as a failure
    // rather than saving an empty file.
    server.Route("/get/Lorvanik.zip", HttpTestServer::Response());
    WndUpdateShow* w = Announce();
    Download(w);
    EXPECT_EQ(w->SttDownload->text(), QStringLiteral("Connection failed (200: The server sent no data)"));
    EXPECT_TRUE(w->BtnDownload->isEnabled());
    EXPECT_EQ(InTemp(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(Desktop("Lorvanik.zip")));
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// A download runs as long as data flows; the limit on a request's whole time
// is for the notes and the descriptor.
TEST_F(UpdateShow, SlowDownloadIsNotCutButDrippingNotesAre)
{
    // Every request gets a 500 ms total limit. The ten download chunks sent 100 ms apart take
    // about a second yet must finish. The notes, 200 bytes at one byte every 50 ms, would need 10
    // s and are cut off as a lost connection.
    HttpFetch::SetDefaultTotalLimit(500);
    HttpTestServer::Response slow;
    slow.body = Payload();
    slow.chunkSize = 20000;
    slow.chunkDelayMs = 100; // a second in all
    server.Route("/get/Lorvanik.zip", slow);
    HttpTestServer::Response drip;
    drip.body = QByteArray(200, 'x');
    drip.chunkSize = 1;
    drip.chunkDelayMs = 50;
    server.Route(notesPath, drip);
    WndUpdateShow* w = Announce();
    Download(w);
    EXPECT_EQ(TestSupport::ReadAll(Desktop("Lorvanik.zip")), Payload());
    WaitForNotes(w, QStringLiteral("Connection failed"));
    EXPECT_EQ(w->HTMLReleaseNotes->toPlainText(), QStringLiteral("Connection failed (102: Connection Lost)"));
}

TEST_F(UpdateShow, StalledDownloadEndsAsALostConnection)
{
    // With a 400 ms timeout and the server stopping after 5000 of the 200000 bytes, the download
    // ends as Connection Lost and the bar resets to 0 of 100.
    HttpFetch::SetDefaultTimeout(400);
    HttpTestServer::Response stall;
    stall.body = Payload();
    stall.stallAfterBytes = 5000;
    server.Route("/get/Lorvanik.zip", stall);
    WndUpdateShow* w = Announce();
    Download(w);
    EXPECT_EQ(w->SttDownload->text(), QStringLiteral("Connection failed (102: Connection Lost)"));
    EXPECT_EQ(w->PgbDownload->maximum(), 100);
    EXPECT_EQ(w->PgbDownload->value(), 0);
    EXPECT_TRUE(w->BtnDownload->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(Desktop("Lorvanik.zip")));
}

TEST_F(UpdateShow, DownloadThatCannotBeWrittenSaysWhyAndLeavesNoPart)
{
    WndUpdateShow* w = Announce();
    {
        // 64 KiB is 65536 bytes, well under the 200000-byte payload, so a write fails partway with
        // "File too large".
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.set);
        // The limit is lifted when this scope ends, before the second download starts.
        Download(w);
    }
    EXPECT_EQ(
        w->SttDownload->text(), QStringLiteral("Connection failed (109: Can't write the download: File too large)"));
    EXPECT_EQ(w->PgbDownload->maximum(), 100);
    EXPECT_EQ(w->PgbDownload->value(), 0);
    // The reason is read whole, not clipped at both ends.
    EXPECT_TRUE(ShellTest::TextFits(w->SttDownload));
    EXPECT_EQ(w->BtnDownload->text(), QStringLiteral("Download"));
    EXPECT_TRUE(w->BtnDownload->isEnabled());
    // The failed part and its folder are both removed.
    EXPECT_EQ(InTemp(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(Desktop("Lorvanik.zip")));
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // With room again, the next download goes through.
    Download(w);
    EXPECT_EQ(TestSupport::ReadAll(Desktop("Lorvanik.zip")), Payload());
}

// ---- Server text is data ---------------------------------------------------------

TEST_F(UpdateShow, HostileNotesAreShownAsPlainSafeText)
{
    // 4000 nested levels of 15 opening and 18 closing bytes, 132000 bytes in all. The shown HTML
    // must hold no table at all.
    const QByteArray nested = QByteArray("<table><tr><td>").repeated(4000) + "deep inside"
        + QByteArray("</td></tr></table>").repeated(4000);
    HttpTestServer::Response notes;
    // A file: image pointing into the fixture folder and a file: link must both be dropped, while
    // the https link must remain.
    notes.body = "<h1>What is new</h1><img src=\"file://"
        + QFile::encodeName(dir.filePath(QStringLiteral("secret.png")))
        + "\"><a href=\"file:///etc/passwd\">local</a> <a href=\"https://example.org/\">web</a>" + nested;
    server.Route(notesPath, notes);
    WndUpdateShow* w = Announce();
    WaitForNotes(w, QStringLiteral("deep inside"));
    const QString shown = w->HTMLReleaseNotes->toHtml();
    EXPECT_TRUE(w->HTMLReleaseNotes->toPlainText().contains(QStringLiteral("What is new")));
    EXPECT_FALSE(shown.contains(QStringLiteral("<table")));
    EXPECT_FALSE(shown.contains(QStringLiteral("<img")));
    EXPECT_FALSE(shown.contains(QStringLiteral("file:")));
    EXPECT_TRUE(shown.contains(QStringLiteral("https://example.org/")));
}

TEST_F(UpdateShow, OversizedNotesAreRefused)
{
    HttpTestServer::Response notes;
    // 1<<20 = 1048576 bytes plus the three bytes of "<p>". The window is expected to refuse this
    // body with the Out Of Memory code.
    notes.body = "<p>" + QByteArray(1 << 20, 'x');
    server.Route(notesPath, notes);
    WndUpdateShow* w = Announce();
    WaitForNotes(w, QStringLiteral("Connection failed"));
    EXPECT_EQ(w->HTMLReleaseNotes->toPlainText(), QStringLiteral("Connection failed (108: Out Of Memory)"));
}

TEST_F(UpdateShow, VersionNameIsPlainTextAndShortened)
{
    // 25 levels of 15 bytes put 375 bytes before "1.1". The label keeps the first VersionShown
    // bytes, adds an ellipsis and shows the markup as literal text.
    const QByteArray markup = QByteArray("<table><tr><td>").repeated(25) + "1.1";
    WndUpdateShow* w = Show(bwUpdate::ReadDescriptor("[MAC]\nVersionHuman=" + markup
        + "\nBuildSerial=49265\nReleaseNotes=" + server.BaseUrl().toString().toLatin1() + "/notes.php\n"));
    ASSERT_NE(w, nullptr);
    // Both labels use plain text, so strings from the server are never rendered as markup.
    EXPECT_EQ(w->SttVersionInfo->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->SttDownload->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->SttVersionInfo->text(),
        QStringLiteral("Available version: ") + QString::fromLatin1(markup.left(WndUpdateShow::VersionShown))
            + QChar(0x2026) + QStringLiteral(", this version:  ") + QString::fromLatin1(AppInfo::LongVersion));
}

// Only http: and https: addresses are fetched: a descriptor naming local
// files gets nothing read from them.
TEST_F(UpdateShow, LocalAddressesAreNeverRead)
{
    const QString local = dir.filePath(QStringLiteral("local.txt"));
    TestSupport::WriteAll(local, "local secret");
    // A file: URL for a real local file. Reading it would put its text in the notes, so the
    // failure text shows it was not read.
    const QByteArray address = QUrl::fromLocalFile(local).toEncoded();
    WndUpdateShow* w = Show(bwUpdate::ReadDescriptor("[MAC]\nVersionHuman=1.1\nBuildSerial=49265\nReleaseNotes="
        + address + "\nDownloadURL=" + address + "\nDownloadName=Lorvanik.zip\n"));
    ASSERT_NE(w, nullptr);
    WaitForNotes(w, QStringLiteral("Connection failed"));
    EXPECT_EQ(
        w->HTMLReleaseNotes->toPlainText(), QStringLiteral("Connection failed (110: Not an http or https address)"));
    Download(w);
    EXPECT_EQ(w->SttDownload->text(), QStringLiteral("Connection failed (110: Not an http or https address)"));
    EXPECT_FALSE(QFileInfo::exists(Desktop("Lorvanik.zip")));
    EXPECT_EQ(InTemp(), QStringList());
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(UpdateShow, TwoDescriptorsInOneRunMixTheirValues)
{
    // The second descriptor has no download entries and is read on top of the first. Its version
    // 1.2 replaces 1.1, while the download address and name come from the first.
    const bwUpdate::Descriptor first
        = bwUpdate::ReadDescriptor("[MAC]\nVersionHuman=1.1\nBuildSerial=49265\nDownloadURL="
            + server.BaseUrl().toString().toLatin1() + "/get/Lorvanik.zip\nDownloadName=Lorvanik.zip\n");
    WndUpdateShow* w = Show(bwUpdate::ReadDescriptor("[MAC]\nVersionHuman=1.2\nBuildSerial=49266\n", first));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->SttVersionInfo->text().startsWith(QStringLiteral("Available version: 1.2,")));
    Download(w);
    EXPECT_EQ(TestSupport::ReadAll(Desktop("Lorvanik.zip")), Payload());
}

TEST_F(UpdateShow, NotesAndDownloadTravelThroughTheProxyWithItsAuthorisation)
{
    // A second server in proxy mode that requires Basic credentials and serves both the notes path
    // and the file.
    HttpTestServer proxy(HttpTestServer::Mode::Proxy);
    ASSERT_TRUE(proxy.Listen());
    proxy.RequireProxyAuth("walker", "pw");
    HttpTestServer::Response notes;
    notes.body = "<p>Through the proxy</p>";
    proxy.Route("/notes.php?major=" + QByteArray::number(AppInfo::MajorVersion)
            + "&minor=" + QByteArray::number(AppInfo::MinorVersion) + "&stage=" + QByteArray::number(AppInfo::StageCode)
            + "&bugfx=" + QByteArray::number(AppInfo::BugVersion),
        notes);
    HttpTestServer::Response file;
    file.body = Payload();
    proxy.Route("/get/Lorvanik.zip", file);

    // The route gives the proxy's host and port, two flags set to true, the user name and the
    // password.
    route = { QStringLiteral("127.0.0.1"), proxy.Port(), true, true, QStringLiteral("walker"), QStringLiteral("pw") };
    // What the application object holds plays no part: the route is handed over.
    app->ProxyUsername = QStringLiteral("someone else");
    // The descriptor names update.invalid, so the proxy's log shows each full target URL and the
    // direct server must see nothing.
    WndUpdateShow* w = Announce("Lorvanik.zip", "http://update.invalid");
    Download(w);
    EXPECT_EQ(TestSupport::ReadAll(Desktop("Lorvanik.zip")), Payload());
    WaitForNotes(w, QStringLiteral("Through the proxy"));
    // Each request may first go without credentials and be answered with the
    // proxy's challenge; the two that were served carried them.
    int authorised = 0;
    for (const HttpTestServer::Request& r : proxy.requests) {
        EXPECT_TRUE(r.target.startsWith("http://update.invalid/")) << r.target.constData();
        // The expected header is "Basic" followed by the base64 of walker:pw.
        if (r.Header("Proxy-Authorization") == "Basic " + QByteArray("walker:pw").toBase64())
            ++authorised;
    }
    // Two authorised requests: one for the notes and one for the file.
    EXPECT_EQ(authorised, 2);
    EXPECT_TRUE(server.requests.isEmpty());
}

} // namespace
