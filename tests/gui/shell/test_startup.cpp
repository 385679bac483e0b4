/*
 * Follows the main window from startup to shut-down: how the preference file fills the preferences
 * panel, how panel edits reach the settings store and the application object, and how each way of
 * ending writes the file once. Start and Stop bring the application up and down, and app->Quit
 * ends it. PrefFile, PrefValue and PrefPath read what was written, so the preference checks come
 * after a quit. Some tests build the window or a SignalWatcher without the application object and
 * watch their signals through QSignalSpy. The last group pins widget geometry, tab order, menu
 * items, shortcuts and the edit commands.
 */
#include "support/shellfixture.h"

#include "core/base/clock.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/prefs/simplecrypt.h"
#include "gui/prefs/pnlpreferences.h"
#include "gui/shell/bwwndabout.h"
#include "gui/shell/mnumain.h"
#include "gui/shell/signalwatcher.h"
#include "gui/shell/wndmatrix.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace ShellTest;

namespace {

// Builds a preference file the reader accepts: the version line, the [PREFERENCES] header, then
// each "Key: value" entry on its own line.
QByteArray PrefText(const QList<QByteArray>& entries)
{
    QByteArray text = "Version: Lorvanik01\n[PREFERENCES]\n";
    for (const QByteArray& e : entries)
        text += e + '\n';
    return text;
}

// Adds nothing to ShellFixture; it only groups these tests under their own name.
class Startup : public ShellFixture { };

TEST_F(Startup, FirstRunShowsDefaultsAndWritesEveryKeyAtQuit)
{
    Start();
    WndMatrix* w = Main();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_FALSE(w->Preferences->Chk_00_UpdateCheck->isChecked());
    EXPECT_FALSE(w->Preferences->Chk_00_ProxyEnabled->isChecked());
    EXPECT_FALSE(w->Preferences->Chk_00_ProxyAuthentification->isChecked());
    EXPECT_EQ(w->Preferences->Pum_00_UpdateInterval->currentIndex(), 1); // "Weekly"
    EXPECT_EQ(w->Preferences->Edf_00_ProxyURL->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w->Preferences->Edf_00_ProxyPort->text(), QStringLiteral("8080"));
    EXPECT_EQ(w->Preferences->EdfProxyUsername->text(), QString());
    EXPECT_EQ(w->Preferences->EdfProxyPassword->text(), QString());
    EXPECT_EQ(w->Preferences->EdfProxyPassword->echoMode(), QLineEdit::Password);
    // Dependent controls follow their check boxes from the start.
    EXPECT_FALSE(w->Preferences->Pum_00_UpdateInterval->isEnabled());
    EXPECT_FALSE(w->Preferences->Edf_00_ProxyURL->isEnabled());
    EXPECT_FALSE(w->Preferences->EdfProxyUsername->isEnabled());

    // Nothing is written at startup; the file first appears when the application quits.
    EXPECT_FALSE(QFileInfo::exists(PrefPath()));
    app->Quit();
    const QList<QByteArray> lines = PrefFile().split('\n');
    ASSERT_GE(lines.size(), 21);
    EXPECT_EQ(lines[0], "Version: Lorvanik01");
    EXPECT_EQ(lines[1], "[PREFERENCES]");
    // Every key of PreferenceDefaults is written in that order, starting after the two header
    // lines, each followed by ": ".
    for (size_t i = 0; i < PreferenceDefaults.size(); ++i)
        EXPECT_TRUE(lines[int(i) + 2].startsWith(QByteArray(PreferenceDefaults[i].key) + ": ")) << i;
    // An empty password stays empty in the file, and check boxes are stored as YES or NO.
    EXPECT_EQ(PrefValue("ProxyPassword"), QString());
    EXPECT_EQ(PrefValue("UpdateCheck"), QStringLiteral("NO"));
}

TEST_F(Startup, RefusedPreferenceFileIsReportedBeforeTheWindowAndLeftUntouched)
{
    const QByteArray invalid = "This is not a preference file at all\n";
    Write(QStringLiteral("config/Lorvanik.pref"), invalid);
    Start();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, ErrorInvalidPref());
    // Reported while no main window exists yet.
    EXPECT_FALSE(dialogs->messages[0].mainWindowExists);
    // The program goes on with the defaults.
    EXPECT_EQ(Main()->Preferences->Edf_00_ProxyPort->text(), QStringLiteral("8080"));
    // A change made in the panel must still leave the refused file byte for byte as it was.
    Main()->Preferences->Edf_00_ProxyPort->setText(QStringLiteral("3128"));
    app->Quit();
    EXPECT_EQ(PrefFile(), invalid);
}

TEST_F(Startup, StoredValuesFillThePanelAndComeBackAtQuit)
{
    // The same SimpleCrypt call also turns a stored value back into the password, as the checks
    // after each quit show.
    const QString scrambled = Tools::SimpleCrypt(QStringLiteral("s3cret pass"));
    Write(QStringLiteral("config/Lorvanik.pref"),
        PrefText({ "UpdateCheck: YES", "UpdateInterval: daily", "ProxyEnabled: YES", "ProxyURL: proxy.example.org",
            "ProxyPort: 3128", "ProxyAuthentification: YES", "ProxyUsername: walker",
            "ProxyPassword: " + scrambled.toUtf8(), "Align: left" }));
    Start();
    WndMatrix* w = Main();
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_TRUE(w->Preferences->Chk_00_UpdateCheck->isChecked());
    // "daily" in lower case selects index 0, "Daily", and is written back in its stored form.
    EXPECT_EQ(w->Preferences->Pum_00_UpdateInterval->currentIndex(), 0);
    EXPECT_TRUE(w->Preferences->Pum_00_UpdateInterval->isEnabled());
    EXPECT_TRUE(w->Preferences->Chk_00_ProxyEnabled->isChecked());
    EXPECT_EQ(w->Preferences->Edf_00_ProxyURL->text(), QStringLiteral("proxy.example.org"));
    EXPECT_EQ(w->Preferences->Edf_00_ProxyPort->text(), QStringLiteral("3128"));
    EXPECT_TRUE(w->Preferences->Chk_00_ProxyAuthentification->isChecked());
    EXPECT_TRUE(w->Preferences->EdfProxyPassword->isEnabled());
    EXPECT_EQ(w->Preferences->EdfProxyUsername->text(), QStringLiteral("walker"));
    EXPECT_EQ(w->Preferences->EdfProxyPassword->text(), QStringLiteral("s3cret pass"));
    EXPECT_EQ(app->ProxyUsername, QStringLiteral("walker"));
    EXPECT_EQ(app->ProxyPassword, QStringLiteral("s3cret pass"));

    app->Quit();
    EXPECT_EQ(PrefValue("ProxyPassword"), scrambled);
    EXPECT_EQ(PrefValue("UpdateInterval"), QStringLiteral("daily"));
    EXPECT_EQ(PrefValue("Align"), QStringLiteral("left"));
}

TEST_F(Startup, PasswordTypedIntoTheFileIsTakenAsItIsAndStoredScrambled)
{
    // A password in plain text, not scrambled, typed into the file by hand.
    Write(QStringLiteral("config/Lorvanik.pref"), PrefText({ "ProxyPassword: plain-typed" }));
    Start();
    EXPECT_EQ(app->ProxyPassword, QStringLiteral("plain-typed"));
    EXPECT_EQ(Main()->Preferences->EdfProxyPassword->text(), QStringLiteral("plain-typed"));
    app->Quit();
    const QString stored = PrefValue("ProxyPassword");
    // IsScrambled tells the stored form apart from plain text, which is why a plain entry in the
    // file can be taken as it is.
    EXPECT_TRUE(Tools::IsScrambled(stored));
    EXPECT_EQ(Tools::SimpleCrypt(stored), QStringLiteral("plain-typed"));
}

TEST_F(Startup, PanelEditsReachTheStoreAndThePasswordOnlyAtShutDown)
{
    Start();
    WndMatrix* w = Main();
    w->Preferences->Chk_00_ProxyEnabled->setChecked(true);
    EXPECT_TRUE(w->Preferences->Edf_00_ProxyURL->isEnabled());
    EXPECT_TRUE(w->Preferences->Edf_00_ProxyPort->isEnabled());
    EXPECT_TRUE(w->Preferences->Chk_00_ProxyAuthentification->isEnabled());
    w->Preferences->Chk_00_ProxyAuthentification->setChecked(true);
    EXPECT_TRUE(w->Preferences->EdfProxyUsername->isEnabled());
    w->Preferences->Edf_00_ProxyURL->setText(QStringLiteral("10.0.0.1"));
    w->Preferences->Pum_00_UpdateInterval->setCurrentIndex(2);
    w->Preferences->EdfProxyUsername->setText(QStringLiteral("ann"));
    w->Preferences->EdfProxyPassword->setText(QStringLiteral("pw"));
    // Each edit reaches the settings store at once, read here with section 0.
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("ProxyURL")), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("UpdateInterval")), QStringLiteral("Monthly"));
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("ProxyUsername")), QStringLiteral("ann"));
    EXPECT_EQ(app->ProxyUsername, QStringLiteral("ann"));
    EXPECT_EQ(app->ProxyPassword, QStringLiteral("pw"));
    // The application object already holds the new password, but the store has none until
    // shut-down.
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("ProxyPassword")), QString());

    // Unticking disables the dependents; their values stay.
    w->Preferences->Chk_00_ProxyEnabled->setChecked(false);
    EXPECT_FALSE(w->Preferences->Edf_00_ProxyURL->isEnabled());
    EXPECT_FALSE(w->Preferences->Chk_00_ProxyAuthentification->isEnabled());
    EXPECT_EQ(Settings_Get_String(0, QStringLiteral("ProxyURL")), QStringLiteral("10.0.0.1"));

    app->Quit();
    EXPECT_EQ(Tools::SimpleCrypt(PrefValue("ProxyPassword")), QStringLiteral("pw"));
    // The authentication box stays ticked in the file even though unticking the proxy box disabled
    // it.
    EXPECT_EQ(PrefValue("ProxyEnabled"), QStringLiteral("NO"));
    EXPECT_EQ(PrefValue("ProxyAuthentification"), QStringLiteral("YES"));
}

// The timer is armed for one shot, half a second after opening; what its turn
// does is the schedule's (TmrUpdate_Action, see the update check tests).
TEST_F(Startup, OpeningNotesTheDateLoadsPhrasesAndArmsTheTimerOnce)
{
    const QDateTime moment(QDate(2026, 3, 29), QTime(1, 59, 59));
    // The clock is frozen only around Start, so DateToday is taken during opening and later code
    // sees the real time again.
    FreezeNow(moment);
    Start();
    FreezeNow(QDateTime());
    WndMatrix* w = Main();
    EXPECT_EQ(w->DateToday, moment);
    // A phrase lookup that does not throw shows the phrases were loaded at opening.
    EXPECT_NO_THROW(w->Phrases.LanguageQuery(QStringLiteral("Sec35Header")));
    EXPECT_TRUE(w->TmrUpdate->isSingleShot());
    EXPECT_EQ(w->TmrUpdate->interval(), 500);
    EXPECT_TRUE(w->TmrUpdate->isActive());
}

// ---- What the window reports ----------------------------------------------------

TEST_F(Startup, WindowWithoutTheApplicationObjectReportsThroughItsSignals)
{
    // Prepares the settings store that the application object would otherwise set up, with one
    // stored user and scrambled password.
    Section_Init();
    Settings_Set_String(0, QStringLiteral("ProxyUsername"), QStringLiteral("walker"));
    Settings_Set_String(0, QStringLiteral("ProxyPassword"), Tools::SimpleCrypt(QStringLiteral("pw")));
    WndMatrix w;
    QSignalSpy quit(&w, &WndMatrix::QuitRequested);
    QSignalSpy about(&w, &WndMatrix::AboutRequested);
    QSignalSpy credentials(&w, &WndMatrix::ProxyCredentialsChanged);
    // The opening reports what it filled in.
    w.Event_Open();
    ASSERT_FALSE(credentials.isEmpty());
    EXPECT_EQ(credentials.last(), (QVariantList { QStringLiteral("walker"), QStringLiteral("pw") }));
    EXPECT_EQ(w.Preferences->EdfProxyUsername->text(), QStringLiteral("walker"));
    credentials.clear();
    w.Preferences->EdfProxyUsername->setText(QStringLiteral("ann"));
    w.Preferences->EdfProxyPassword->setText(QStringLiteral("s3cret"));
    // Every edit of either field emits one signal carrying both current values; the first still
    // has the stored password "pw".
    ASSERT_EQ(credentials.size(), 2);
    EXPECT_EQ(credentials[0], (QVariantList { QStringLiteral("ann"), QStringLiteral("pw") }));
    EXPECT_EQ(credentials[1], (QVariantList { QStringLiteral("ann"), QStringLiteral("s3cret") }));

    // Asked for, not done: nobody listens.
    w.Menu->MnuAbout->trigger();
    EXPECT_EQ(about.count(), 1);
    // The request is only emitted; no About window gets created.
    EXPECT_EQ(bwWndAbout::Existing(), nullptr);
    w.Menu->FileQuit->trigger();
    w.show();
    w.close();
    // The Quit item and the close box each emit QuitRequested once.
    EXPECT_EQ(quit.count(), 2);
    EXPECT_FALSE(w.isVisible());
}

// ---- Quitting -------------------------------------------------------------------

struct QuitWay {
    const char* name;
    // Ends the running application in one particular way; the parameterised test below runs it
    // once for each entry.
    std::function<void(App&)> quit;
};

// Lets GoogleTest print the way by its name in failure output.
void PrintTo(const QuitWay& way, std::ostream* os)
{
    *os << way.name;
}

class Quitting : public ShellFixture, public ::testing::WithParamInterface<QuitWay> { };

TEST_P(Quitting, StoresTheScrambledPasswordAndWritesThePreferences)
{
    Start();
    QSignalSpy quit(app.get(), &App::QuitRequested);
    Main()->Preferences->Chk_00_UpdateCheck->setChecked(true);
    Main()->Preferences->EdfProxyPassword->setText(QStringLiteral("hunter2"));
    GetParam().quit(*app);
    // Signal-driven ways finish only from the event loop, hence the wait for IsShutDown.
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->IsShutDown(); }));
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(PrefValue("UpdateCheck"), QStringLiteral("YES"));
    const QString stored = PrefValue("ProxyPassword");
    EXPECT_NE(stored, QStringLiteral("hunter2"));
    EXPECT_EQ(Tools::SimpleCrypt(stored), QStringLiteral("hunter2"));

    // A second way of ending does not write again.
    QFile::remove(PrefPath());
    app->Event_Close();
    EXPECT_FALSE(QFileInfo::exists(PrefPath()));
}

// Whatever the user types as the proxy password is there again after a
// restart: long ones with blanks far in, characters the classic scrambled
// form cannot carry, and texts that look scrambled themselves.
TEST_F(Startup, EveryPasswordComesBackAfterARestart)
{
    // The first holds 70 'p's then a blank at position 71 and another at 76. The second repeats a
    // mix of accented, CJK and emoji text 12 times. The third is a control character followed by
    // "@".
    const QString passwords[] = {
        QString(70, QLatin1Char('p')) + QStringLiteral(" with blanks at 71 and 76"),
        QString::fromUtf8("Pässwörd 密码 🔑 ").repeated(12),
        QStringLiteral("\x01@"),
        QStringLiteral("hunter2"),
    };
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        Start();
        Main()->Preferences->EdfProxyPassword->setText(password);
        app->Quit();
        EXPECT_FALSE(PrefValue("ProxyPassword").isEmpty());
        // The stored form must not carry the plain text.
        EXPECT_FALSE(PrefValue("ProxyPassword").contains(QStringLiteral("with blanks")));
        // Stopped before the next Start, so the password must come back from the file.
        Stop();

        Start();
        EXPECT_EQ(Main()->Preferences->EdfProxyPassword->text(), password);
        EXPECT_EQ(app->ProxyPassword, password);
        app->Quit();
        Stop();
    }
}

// A preference file that cannot be written at the end is not passed over in
// silence: quitting from the window says so; every way of ending says it on
// standard error (see the program tests).
TEST_F(Startup, PreferenceFileThatCannotBeWrittenIsReported)
{
    for (const bool fromWindow : { true, false }) {
        SCOPED_TRACE(fromWindow);
        Start();
        dialogs->messages.clear();
        // A folder where the file should go: no file can be written there.
        QFile::remove(PrefPath());
        // A folder created at the file's own path makes the write fail.
        ASSERT_TRUE(QDir().mkpath(PrefPath()));
        if (fromWindow)
            Main()->close();
        else
            app->Quit();
        // Shut-down still completes when the write fails.
        ASSERT_TRUE(app->IsShutDown());
        if (fromWindow) {
            ASSERT_EQ(dialogs->messages.size(), 1);
            EXPECT_TRUE(dialogs->messages[0].text.startsWith(
                QStringLiteral("Error 03: Can't write the preference file ") + PrefPath()))
                << dialogs->messages[0].text.toStdString();
            EXPECT_TRUE(
                dialogs->messages[0].text.endsWith(QStringLiteral("The settings of this session are not saved.")));
            EXPECT_EQ(dialogs->messages[0].icon, Dialogs::Icon::Caution);
        } else {
            // Ending without the window shows no dialog.
            EXPECT_TRUE(dialogs->messages.isEmpty());
        }
        Stop();
        // Removes the folder so the next round, and later tests, can write the file again.
        ASSERT_TRUE(QDir(PrefPath()).removeRecursively());
    }
}

// Each instance is named after its QuitWay's name, for example
// EachWay/Quitting.StoresTheScrambledPasswordAndWritesThePreferences/SIGTERM.
INSTANTIATE_TEST_SUITE_P(EachWay, Quitting,
    ::testing::Values(QuitWay { "CloseBox", [](App& a) { a.MainWindow()->close(); } },
        QuitWay { "QuitItem", [](App& a) { a.MainWindow()->Menu->FileQuit->trigger(); } },
        QuitWay { "SIGTERM",
            [](App& a) {
                // The handlers go in before raising; the default action of SIGTERM or SIGINT would
                // end the test process.
                a.InstallSignalHandlers();
                std::raise(SIGTERM);
            } },
        QuitWay { "SIGINT",
            [](App& a) {
                a.InstallSignalHandlers();
                std::raise(SIGINT);
            } }),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Startup, EndOfTheEventLoopFromOutsideRunsTheSameShutDown)
{
    // What the session manager does at log-out: the application is told to
    // quit while its event loop runs.
    Start();
    Main()->Preferences->EdfProxyPassword->setText(QStringLiteral("logout"));
    // A zero timeout queues the quit, so it runs only once exec has started the event loop.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(app->IsShutDown());
    EXPECT_EQ(Tools::SimpleCrypt(PrefValue("ProxyPassword")), QStringLiteral("logout"));
}

TEST_F(Startup, SignalHandlersAreRestoredWithTheApplicationObject)
{
    // Records the handler in place before the application exists, to compare against after Stop.
    struct sigaction before = {};
    ::sigaction(SIGTERM, nullptr, &before);
    Start();
    app->InstallSignalHandlers();
    struct sigaction during = {};
    ::sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
    Stop();
    struct sigaction after = {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The watcher alone: a signal caught becomes its EndRequested, from the
// event loop; the session's end becomes SessionEnding.
TEST_F(Startup, SignalWatcherTurnsSignalsIntoARequestToEnd)
{
    SignalWatcher watcher;
    QSignalSpy end(&watcher, &SignalWatcher::EndRequested);
    QSignalSpy session(&watcher, &SignalWatcher::SessionEnding);
    ASSERT_TRUE(watcher.WatchSignals());
    EXPECT_TRUE(watcher.IsWatchingSignals());
    // SIGHUP is among the signals watched, since the wait below must see EndRequested.
    std::raise(SIGHUP);
    EXPECT_TRUE(end.isEmpty()); // not inside the handler
    // Waited for by processing events: an earlier test in this binary may have
    // ended the application's event loop, after which nested loops return at once.
    ASSERT_TRUE(QTest::qWaitFor([&end] { return !end.isEmpty(); }));
    EXPECT_EQ(end.count(), 1);
    // A caught signal gives EndRequested only; SessionEnding is kept for the session's end.
    EXPECT_TRUE(session.isEmpty());
}

// ---- Window and menus ----------------------------------------------------------

TEST_F(Startup, ControlsSitAtTheirWindowCoordinates)
{
    Start();
    WndMatrix* w = Main();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Difficulty/Terrain Matrix Tool (Lorvnik)"));
    EXPECT_EQ(w->Client->size(), QSize(520, 250));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes fix the window's size.
    EXPECT_EQ(w->minimumSize(), w->maximumSize()); // not resizable

    struct Place {
        const char* name;
        QRect rect;
        const char* text;
    };
    // Rectangles are in Client coordinates, not relative to each widget's own parent.
    const Place places[] = {
        { "PnlMain", { 2, 2, 516, 246 }, nullptr },
        { "GroupBox7", { 18, 16, 300, 226 }, "Preferences:" },
        { "Chk_00_UpdateCheck", { 26, 42, 283, 20 }, "Automatically check for updates" },
        { "Chk_00_ProxyEnabled", { 26, 100, 283, 20 }, "Use a proxy for connections" },
        { "Edf_00_ProxyURL", { 48, 124, 194, 24 }, nullptr },
        { "Pum_00_UpdateInterval", { 47, 70, 143, 24 }, nullptr },
        { "BtnCheckUpdate", { 207, 69, 101, 24 }, "Check now" },
        { "Edf_00_ProxyPort", { 259, 124, 50, 24 }, nullptr },
        { "StaticText21", { 246, 125, 12, 20 }, ":" },
        { "Chk_00_ProxyAuthentification", { 26, 154, 283, 20 }, "Proxy requires authentification" },
        { "StaticText22", { 47, 182, 86, 20 }, "Username:" },
        { "StaticText23", { 48, 212, 86, 20 }, "Password:" },
        { "EdfProxyUsername", { 138, 181, 170, 24 }, nullptr },
        { "EdfProxyPassword", { 138, 211, 170, 24 }, nullptr },
        { "GroupBox1", { 330, 132, 181, 109 }, "Generate matrix from:" },
        { "BtnCreateMatrix", { 350, 162, 140, 24 }, "Import new GPX file" },
        { "BtnCreateMatrix1", { 350, 200, 140, 24 }, "Add other GPX file" },
    };
    for (const Place& p : places) {
        auto* widget = w->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(widget, nullptr) << p.name;
        // Maps the widget's origin into Client, so nesting inside PnlMain or a group box does not
        // change the expected numbers.
        const QRect inWindow(widget->mapTo(w->Client, QPoint()), widget->size());
        EXPECT_EQ(inWindow, p.rect) << p.name;
        if (!p.text)
            continue;
        QString text;
        // Reads the text according to the widget's type; any other type leaves it empty, and the
        // check fails if a text was expected.
        if (auto* b = qobject_cast<QAbstractButton*>(widget))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(widget))
            text = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(widget))
            text = g->title();
        EXPECT_EQ(text, QString::fromUtf8(p.text)) << p.name;
    }
    // The button's local rect 0,0,140,24 has centre (69, 11); adding (1, 1) gives (70, 12), and
    // mapping from 350,162 gives (420, 174).
    EXPECT_EQ(
        w->BtnCreateMatrix->mapTo(w->Client, w->BtnCreateMatrix->rect().center() + QPoint(1, 1)), QPoint(420, 174));
    // The port field takes at most five characters.
    EXPECT_EQ(w->Preferences->Edf_00_ProxyPort->maxLength(), 5);
    const QStringList items { QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly") };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->Preferences->Pum_00_UpdateInterval->itemText(i), items[i]);
}

TEST_F(Startup, TabOrderFollowsThePanelThenTheImportButtons)
{
    Start();
    WndMatrix* w = Main();
    const QList<QWidget*> order { w->Preferences->Chk_00_UpdateCheck, w->Preferences->Chk_00_ProxyEnabled,
        w->Preferences->Edf_00_ProxyURL, w->Preferences->Pum_00_UpdateInterval, w->Preferences->BtnCheckUpdate,
        w->Preferences->Edf_00_ProxyPort, w->Preferences->Chk_00_ProxyAuthentification,
        w->Preferences->EdfProxyUsername, w->Preferences->EdfProxyPassword, w->BtnCreateMatrix, w->BtnCreateMatrix1 };
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        // Focus proxies and inner parts of a control may sit in between.
        while (next != order[i + 1] && !order.contains(next) && next != order[i])
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << i;
    }
}

TEST_F(Startup, MenusListTheirItemsInOrderWithStandardShortcuts)
{
    Start();
    MnuMain* m = Main()->Menu;
    const QList<QMenu*> menus { m->FileMenu, m->EditMenu, m->HelpMenu };
    const QStringList titles { QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Help") };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(menus[i]->title(), titles[i]);

    auto texts = [](QMenu* menu) {
        QStringList list;
        for (QAction* a : menu->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    };
    EXPECT_EQ(texts(m->FileMenu),
        (QStringList { QStringLiteral("Import new gpx file..."), QStringLiteral("Add other gpx file..."),
            QStringLiteral("-"), QStringLiteral("Quit"), QStringLiteral("Open Recent") }));
    EXPECT_EQ(texts(m->EditMenu),
        (QStringList { QStringLiteral("Undo"), QStringLiteral("-"), QStringLiteral("Cut"), QStringLiteral("Copy"),
            QStringLiteral("Paste"), QStringLiteral("Delete"), QStringLiteral("-"), QStringLiteral("Select All") }));
    EXPECT_EQ(texts(m->HelpMenu), QStringList { QStringLiteral("About Lorvanik...") });

    struct Shortcut {
        QAction* action;
        QKeySequence keys;
    };
    const Shortcut shortcuts[] = {
        { m->EditUndo, QKeySequence(Qt::CTRL | Qt::Key_Z) },
        { m->EditCut, QKeySequence(Qt::CTRL | Qt::Key_X) },
        { m->EditCopy, QKeySequence(Qt::CTRL | Qt::Key_C) },
        { m->EditPaste, QKeySequence(Qt::CTRL | Qt::Key_V) },
        { m->EditSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A) },
        { m->EditClear, QKeySequence() },
        { m->AppMnuGenerateStats, QKeySequence() },
        { m->AppMnuAddStats, QKeySequence() },
        { m->FileQuit, QKeySequence(Qt::CTRL | Qt::Key_Q) },
    };
    for (const Shortcut& s : shortcuts)
        EXPECT_EQ(s.action->shortcut(), s.keys) << s.action->objectName().toStdString();

    // The import items and About are there before any file was imported.
    EXPECT_TRUE(m->AppMnuGenerateStats->isEnabled());
    EXPECT_TRUE(m->AppMnuAddStats->isEnabled());
    EXPECT_TRUE(m->MnuAbout->isEnabled());
    // Every item, separators and untitled ones included, can be found by its object name.
    for (const char* name :
        { "AppMnuGenerateStats", "AppMnuAddStats", "UntitledSeparator", "FileQuit", "EditUndo", "UntitledMenu1",
            "EditCut", "EditCopy", "EditPaste", "EditClear", "UntitledMenu0", "EditSelectAll", "MnuAbout" })
        EXPECT_NE(m->findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(Startup, EditItemsWorkOnTheFocusedField)
{
    Start();
    WndMatrix* w = Main();
    w->Preferences->Chk_00_ProxyEnabled->setChecked(true);
    QLineEdit* field = w->Preferences->Edf_00_ProxyURL;
    field->setText(QStringLiteral("proxy.local"));
    field->selectAll();
    // With the text selected, Copy is possible in a plain line edit.
    EXPECT_TRUE(MnuMain::CanEdit(field, MnuMain::EditCommand::Copy));
    MnuMain::Edit(field, MnuMain::EditCommand::Cut);
    EXPECT_EQ(field->text(), QString());
    MnuMain::Edit(field, MnuMain::EditCommand::Paste);
    EXPECT_EQ(field->text(), QStringLiteral("proxy.local"));
    field->selectAll();
    MnuMain::Edit(field, MnuMain::EditCommand::Clear);
    EXPECT_EQ(field->text(), QString());
    // Undo after Clear brings back the text that Paste had restored.
    MnuMain::Edit(field, MnuMain::EditCommand::Undo);
    EXPECT_EQ(field->text(), QStringLiteral("proxy.local"));

    // The masked password gives nothing away.
    w->Preferences->Chk_00_ProxyAuthentification->setChecked(true);
    w->Preferences->EdfProxyPassword->setText(QStringLiteral("secret"));
    w->Preferences->EdfProxyPassword->selectAll();
    // In password echo mode, neither Copy nor Cut is offered, even with the text selected.
    EXPECT_FALSE(MnuMain::CanEdit(w->Preferences->EdfProxyPassword, MnuMain::EditCommand::Copy));
    EXPECT_FALSE(MnuMain::CanEdit(w->Preferences->EdfProxyPassword, MnuMain::EditCommand::Cut));
    // Nothing to edit on a check box.
    EXPECT_FALSE(MnuMain::CanEdit(w->Preferences->Chk_00_UpdateCheck, MnuMain::EditCommand::Paste));
}

} // namespace
