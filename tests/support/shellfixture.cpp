#include "support/shellfixture.h"

#include "core/prefs/settings.h"
#include "core/update/bwupdate.h"
#include "gui/preview/wndpreview.h"
#include "gui/shell/bwwndabout.h"
#include "gui/shell/wndgeneratestatus.h"
#include "gui/shell/wndmatrix.h"
#include "gui/update/httpfetch.h"
#include "gui/update/wndupdateshow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace ShellTest {

QByteArray PocketQuery(const QList<Cache>& caches, const char* author)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                      "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\" creator=\"Groundspeak Pocket "
                      "Query\">\r\n"
                      "  <name>Pocket Query</name>\r\n";
    if (*author)
        text += "  <author>" + QByteArray(author) + "</author>\r\n";
    text += "  <time>2011-09-03T07:31:28.3300000Z</time>\r\n";
    for (const Cache& c : caches) {
        text += "  <wpt lat=\"52.5\" lon=\"13.4\">\r\n"
                "    <name>"
            + QByteArray(c.code)
            + "</name>\r\n"
              "    <groundspeak:cache id=\"1\" available=\"True\" archived=\"False\">\r\n"
              "      <groundspeak:name>"
            + QByteArray(c.name)
            + "</groundspeak:name>\r\n"
              "      <groundspeak:difficulty>"
            + QByteArray(c.difficulty)
            + "</groundspeak:difficulty>\r\n"
              "      <groundspeak:terrain>"
            + QByteArray(c.terrain)
            + "</groundspeak:terrain>\r\n"
              "    </groundspeak:cache>\r\n"
              "  </wpt>\r\n";
    }
    text += "</gpx>";
    return text;
}

void WriteZip(const QString& path, const QString& memberName, const QByteArray& bytes)
{
    zipFile zf = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info = {};
    ASSERT_EQ(zipOpenNewFileInZip(zf, memberName.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                  Z_DEFLATED, Z_DEFAULT_COMPRESSION),
        ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

FakeDialogs::FakeDialogs()
    : previous_(Dialogs::SetResponder(this))
{
}

FakeDialogs::~FakeDialogs()
{
    Dialogs::SetResponder(previous_);
}

QStringList FakeDialogs::MessageTexts() const
{
    QStringList texts;
    for (const Shown& m : messages)
        texts << m.text;
    return texts;
}

QString FakeDialogs::OpenFile(QWidget*, const Dialogs::FileRequest& request)
{
    openRequests << request;
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString FakeDialogs::SaveFile(QWidget*, const Dialogs::FileRequest& request)
{
    saveRequests << request;
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

void FakeDialogs::Message(QWidget*, const QString& text, Dialogs::Icon icon)
{
    WndGenerateStatus* sheet = WndGenerateStatus::Current();
    const bool mainExists = App::Instance() && App::Instance()->MainWindow();
    messages << Shown { text, icon, sheet && sheet->isVisible(), mainExists };
    if (onMessage)
        onMessage(text);
}

UrlCatcher::UrlCatcher()
{
    for (const char* scheme : { "http", "https", "mailto" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
}

UrlCatcher::~UrlCatcher()
{
    for (const char* scheme : { "http", "https", "mailto" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void UrlCatcher::Open(const QUrl& url)
{
    urls << url;
}

void ShellFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    QDir(dir.path()).mkpath(QStringLiteral("work"));
    QDir(dir.path()).mkpath(QStringLiteral("home"));
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("tmp"))));
    previousCwd = QDir::currentPath();
    QDir::setCurrent(dir.filePath(QStringLiteral("work")));
    Settings_Reset();
    dialogs = std::make_unique<FakeDialogs>();
}

void ShellFixture::TearDown()
{
    Stop();
    dialogs.reset();
    WndPreview::SetEngineProbe({});
    bwUpdate::Reset();
    HttpFetch::SetDefaultTimeout(HttpFetch::DefaultTimeoutMs);
    Settings_Reset();
    QDir::setCurrent(previousCwd);
}

void ShellFixture::Start()
{
    app = std::make_unique<App>();
    app->Event_Open();
}

void ShellFixture::Stop()
{
    delete WndPreview::Existing();
    delete WndUpdateShow::Existing();
    WndGenerateStatus::CloseIfOpen();
    app.reset();
    QApplication::processEvents();
}

QString ShellFixture::PrefPath() const
{
    return dir.filePath(QStringLiteral("config/Lorvanik.pref"));
}

QString ShellFixture::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    TestSupport::WriteAll(path, bytes);
    return path;
}

QByteArray ShellFixture::PrefFile() const
{
    return TestSupport::ReadAll(PrefPath());
}

QString ShellFixture::PrefValue(const char* key) const
{
    const QByteArray prefix = QByteArray(key) + ": ";
    for (const QByteArray& line : PrefFile().split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    }
    return QStringLiteral("<missing>");
}

WndMatrix* ShellFixture::Main() const
{
    return app ? app->MainWindow() : nullptr;
}

} // namespace ShellTest
