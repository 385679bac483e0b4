#include "gui/shell/app.h"

#include "gui/challenges/gapfillerspage.h"
#include "gui/challenges/wndchallenges.h"

#include "core/base/appinfo.h"
#include "core/base/clock.h"
#include "core/base/messages.h"
#include "core/base/translations.h"
#include "core/prefs/defaults.h"
#include "core/prefs/prefs.h"
#include "core/prefs/settings.h"
#include "core/prefs/simplecrypt.h"
#include "gui/common/dialogs.h"
#include "gui/preview/wndpreview.h"
#include "gui/shell/bwwndabout.h"
#include "gui/shell/mnumain.h"
#include "gui/shell/readiness.h"
#include "gui/shell/signalwatcher.h"
#include "gui/shell/wndmatrix.h"
#include "gui/update/updatechecker.h"
#include "gui/update/wndupdatecheck.h"
#include "gui/update/wndupdateshow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

static void InitLorvanikResources()
{
    // The resources live in a static library: nothing would pull them in otherwise.
    Q_INIT_RESOURCE(lorvanik);
}

namespace {

// The texts of the command line's help, in the user's language.
constexpr Translations::Text LocCommandLine = QT_TRANSLATE_NOOP3("App",
    "Counts the caches of pocket queries on the difficulty/terrain grid and shows the statistics page.",
    "LocCommandLine");
constexpr Translations::Text LocCommandLineFiles = QT_TRANSLATE_NOOP3("App",
    "Pocket queries to import (.gpx, or .zip holding one); the first starts a new list, the others are added.",
    "LocCommandLineFiles");
constexpr Translations::Text LocCommandLineFilesSyntax
    = QT_TRANSLATE_NOOP3("App", "[FILE...]", "LocCommandLineFilesSyntax");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("App", text);
}

App* TheApp = nullptr;

// Qt calls exit() when the connection to the X server is lost ("The X11
// connection broke"): neither the event loop's end nor the application
// object's destructor follows, only what runs at exit.
void AtExit()
{
    if (TheApp)
        TheApp->EndWithoutEventLoop();
}

} // namespace

App::App(QObject* parent)
    : QObject(parent)
    , Updater(new UpdateChecker(this))
    , watcher_(new SignalWatcher(this))
{
    Q_ASSERT_X(!TheApp, "App", "one application object at a time");
    TheApp = this;
    InitLorvanikResources();
    Messages::SetHandler([this](const QString& text) { Dialogs::Message(main_, text); });
    connect(watcher_, &SignalWatcher::SessionEnding, this, [this] { StorePreferences(); });
    connect(watcher_, &SignalWatcher::EndRequested, this, [this] { Quit(); });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &App::Event_Close);
    connect(Updater, &UpdateChecker::Finished, this, &App::UpdateVerify);
}

App::~App()
{
    delete WndPreview::Existing();
    delete WndUpdateShow::Existing();
    delete main_;
    bwWndAbout::CloseInstance();
    delete watcher_;
    Messages::SetHandler({});
    TheApp = nullptr;
}

App* App::Instance()
{
    return TheApp;
}

WndMatrix* App::MainWindow() const
{
    return main_;
}

void App::Section_Init()
{
    ::Section_Init();
}

void App::Event_Open()
{
    Settings_SetFile(Settings_DefaultFilePath());
    Section_Init();
    Settings_File_Import();

    main_ = new WndMatrix;
    // What the window reports is kept here, where the other windows find it.
    connect(main_, &WndMatrix::QuitRequested, this, [this] { Quit(true); });
    connect(main_, &WndMatrix::AboutRequested, this, &App::_MnuAbout_Action);
    connect(main_, &WndMatrix::GPXFileChanged, this, [this](const QString& path) {
        GPXFile = path;
        if (WndPreview* preview = WndPreview::Existing())
            preview->SetGPXFile(GPXFile);
    });
    connect(main_, &WndMatrix::PageChanged, this, [this](const QByteArray& body) { StatisticBuffer = body; });
    connect(main_, &WndMatrix::PageShowRequested, this, &App::ShowStatistics);
    connect(main_, &WndMatrix::ProxyCredentialsChanged, this, [this](const QString& user, const QString& password) {
        ProxyUsername = user;
        ProxyPassword = password;
    });
    connect(main_, &WndMatrix::UpdateCheckRequested, this, &App::UpdateCheck);
    connect(main_, &WndMatrix::ChallengesOpened, this, [this](WndChallenges* window, const ProxySettings& proxy) {
        ProxySettings route = proxy;
        route.user = ProxyUsername;
        route.password = ProxyPassword;
        window->PgGapFillers->SetTileRoute(route);
    });
    main_->Event_Open();
    main_->show();

    // Registered after what the shut-down uses was made, so that it is
    // still there at exit (exit ends things in the reverse order).
    static const bool atExit = [] {
        WndUpdateShow::Existing();
        // Storing the preferences tells of their change.
        Prefs::Changes();
        return std::atexit(AtExit) == 0;
    }();
    Q_UNUSED(atExit);
}

void App::EndWithoutEventLoop()
{
    if (closed_)
        return;
    if (WndUpdateShow* show = WndUpdateShow::Existing())
        show->DiscardPartialDownload();
    Event_Close();
}

bool App::StorePreferences(QString* error)
{
    Prefs::Set(Prefs::ProxyPassword, Tools::ScramblePassword(ProxyPassword));
    QString reason;
    if (Settings_File_Export(&reason))
        return true;
    const QString text = ErrorCantWritePref(Settings_File(), reason);
    std::fprintf(stderr, "lorvanik: %s\n", text.toLocal8Bit().constData());
    if (error)
        *error = text;
    return false;
}

void App::Event_Close()
{
    if (closed_)
        return;
    closed_ = true;
    StorePreferences(&storeError_);
}

bool App::_MnuAbout_Action()
{
    bwWndAbout* about = bwWndAbout::Instance();
    about->show();
    about->raise();
    about->activateWindow();
    return true;
}

void App::ShowStatistics()
{
    WndPreview* preview = WndPreview::Instance();
    // A document window, it shows the program's menus as the main window does.
    if (!preview->MenuBar() && main_)
        preview->SetMenuBar(new MnuMain(nullptr, main_->Menu));
    preview->SetGPXFile(GPXFile);
    preview->SetSource(StatisticBuffer);
}

void App::UpdateCheck(const ProxySettings& proxy)
{
    ProxySettings route = proxy;
    route.user = ProxyUsername;
    route.password = ProxyPassword;
    WndUpdateCheck* window = WndUpdateCheck::Instance(main_, Updater, route);
    if (main_)
        connect(window, &WndUpdateCheck::Ended, main_, &WndMatrix::UpdateCheckEnded, Qt::UniqueConnection);
    window->show();
    window->raise();
    window->InitUpdateCheck();
}

void App::UpdateVerify(const UpdateOutcome& outcome)
{
    if (!outcome.Answered())
        return;
    bwUpdateSuccess();
    if (!outcome.IsNew())
        return;
    // An open update window is shown again as it is.
    WndUpdateShow* window = WndUpdateShow::Instance(outcome.Descriptor, outcome.Route);
    window->show();
    window->raise();
}

void App::bwUpdateSuccess()
{
    Prefs::Set(Prefs::UpdateLastCheck, Today().toString(QStringLiteral("yyyy-MM-dd")));
}

void App::Quit(bool fromWindow)
{
    const bool wasClosed = closed_;
    Event_Close();
    // The user is still there to be told that the settings are lost.
    if (fromWindow && !wasClosed && !storeError_.isEmpty())
        Dialogs::Message(main_, storeError_, Dialogs::Icon::Caution);
    emit QuitRequested();
    // Without a running loop there is nothing to end; the caller sees
    // IsShutDown before it would start one.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void App::InstallSignalHandlers()
{
    watcher_->WatchSignals();
}

int RunLorvanik(int argc, char** argv)
{
    // From the very start, so that a log-out during start-up still ends
    // through the shut-down.
    SignalWatcher::CatchSignals();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lorvanik"));
    Translations::Install(&application, true);
    QApplication::setApplicationVersion(QString::fromLatin1(AppInfo::ShortVersion));
    QApplication::setOrganizationDomain(QString::fromLatin1(AppInfo::MakerHost));
    QGuiApplication::setDesktopFileName(QStringLiteral("lorvanik"));

    QCommandLineParser parser;
    parser.setApplicationDescription(Loc(LocCommandLine));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), Loc(LocCommandLineFiles), Loc(LocCommandLineFilesSyntax));
    parser.process(application);

    App app;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lorvanik.png")));
    app.InstallSignalHandlers();
    app.Event_Open();
    if (app.IsShutDown())
        return 0;
    const QStringList files = parser.positionalArguments();
    // Started once the files given are imported and the event loop runs.
    QTimer::singleShot(0, &app, [&app, files] {
        if (!files.isEmpty() && app.MainWindow())
            app.MainWindow()->ImportFiles(files, true);
        NotifyReady();
    });
    const int status = QApplication::exec();
    app.Event_Close();
    return status;
}
