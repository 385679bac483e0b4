#include "support/shellfixture.h"

#include "core/base/clock.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "gui/map/tilesource.h"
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
#include <QFontMetrics>
#include <QLabel>

namespace ShellTest {

// The responder in place before this one is kept so the destructor can put it back, which makes
// nested fakes unwind in reverse order.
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
    // Answers are used front first, one per call, and the request is recorded even when no answer
    // is left.
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QStringList FakeDialogs::OpenFiles(QWidget*, const Dialogs::FileRequest& request)
{
    openRequests << request;
    return openManyAnswers.isEmpty() ? QStringList() : openManyAnswers.takeFirst();
}

QString FakeDialogs::SaveFile(QWidget*, const Dialogs::FileRequest& request)
{
    saveRequests << request;
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

void FakeDialogs::Message(QWidget*, const QString& text, const QString& informative, Dialogs::Icon icon)
{
    // Notes whether the progress sheet was visible and whether a main window existed when the
    // message came, so a test can check when the message appeared.
    WndGenerateStatus* sheet = WndGenerateStatus::Current();
    const bool mainExists = App::Instance() && App::Instance()->MainWindow();
    messages << Shown { text, informative, icon, sheet && sheet->isVisible(), mainExists };
    if (onMessage)
        onMessage(text);
}

bool FakeDialogs::Ask(QWidget*, const QString& text, const QString&)
{
    questions << text;
    // Each question takes the next queued answer; with the queue empty the short-circuit returns
    // false without touching the list.
    return !askAnswers.isEmpty() && askAnswers.takeFirst();
}

UrlCatcher::UrlCatcher()
{
    // QDesktopServices calls the slot named "Open" on this object by name, so Open must stay
    // declared as a slot.
    for (const char* scheme : { "http", "https", "mailto" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
}

UrlCatcher::~UrlCatcher()
{
    // Removing the handlers keeps a later openUrl from reaching a destroyed object.
    for (const char* scheme : { "http", "https", "mailto" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void UrlCatcher::Open(const QUrl& url)
{
    urls << url;
}

void ShellFixture::SetUp()
{
    // A failed assertion here ends the test before any environment variable or folder is changed.
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    QDir(dir.path()).mkpath(QStringLiteral("work"));
    QDir(dir.path()).mkpath(QStringLiteral("home"));
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    // These variables must be set before Settings_Reset and before Start builds the App, so that
    // the preference file and temporary files resolve inside this test's folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("tmp"))));
    previousCwd = QDir::currentPath();
    QDir::setCurrent(dir.filePath(QStringLiteral("work")));
    Settings_Reset();
    dialogs = std::make_unique<FakeDialogs>();
    // No map asks a tile server for anything.
    TileSource::SetDefaultServer(QString());
}

void ShellFixture::TearDown()
{
    // Stop runs while the fake dialogs are still installed, so any message shown during shutdown
    // is caught rather than shown.
    Stop();
    dialogs.reset();
    WndPreview::SetEngineProbe({});
    // Back to the system clock, for tests that froze it.
    FreezeNow(QDateTime());
    FreezeToday(QDate());
    HttpFetch::SetDefaultTimeout(HttpFetch::DefaultTimeoutMs);
    HttpFetch::SetDefaultTotalLimit(HttpFetch::DefaultTotalLimitMs);
    TileSource::SetDefaultServer(QString::fromUtf8(Prefs::MapTileServer.fallback));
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
    // Lets events queued during shutdown run now instead of during the next test.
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
    // The first line starting with "key: " wins and the rest of that line is the value: key
    // "Language" on the line "Language: de" gives "de". A key that is absent returns "<missing>",
    // which a test can tell apart from an empty value.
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

::testing::AssertionResult TextFits(const QLabel* label)
{
    const QRect room = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    // The bounding rectangle is laid out inside room with the label's own alignment and wrapping,
    // so text that is too wide or wraps too tall reaches past room.
    const QRect needed = QFontMetrics(label->font()).boundingRect(room, flags, label->text());
    if (!room.contains(needed)) {
        return ::testing::AssertionFailure() << "\"" << label->text().toStdString() << "\" needs " << needed.width()
                                             << " x " << needed.height() << " at " << needed.x() << ", " << needed.y()
                                             << "; the label has " << room.width() << " x " << room.height();
    }
    const QWidget* window = label->window();
    // Places the label in window coordinates: a label at (10, 20) inside a box at (5, 5) gives
    // (15, 25).
    const QRect place(label->mapTo(window, QPoint(0, 0)), label->size());
    if (!window->rect().contains(place))
        return ::testing::AssertionFailure() << "the label reaches out of its window";
    // Only the window's direct children are compared, their geometry being in the same window
    // coordinates, and hidden ones are passed over.
    for (const QWidget* other : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != label && other->isVisible() && other->geometry().intersects(place))
            return ::testing::AssertionFailure() << "the label lies on " << other->objectName().toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace ShellTest
