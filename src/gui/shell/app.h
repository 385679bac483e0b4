#pragma once

#include "core/prefs/proxysettings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class SignalWatcher;
class UpdateChecker;
class WndMatrix;
struct UpdateOutcome;

// The application object: orders start-up (defaults, preference file, main
// window) and shut-down (scrambled password, preference file), and holds what
// several windows share. One exists while the program runs.
class App : public QObject {
    Q_OBJECT

public:
    explicit App(QObject* parent = nullptr);
    ~App() override;

    // The running application object; null when there is none.
    static App* Instance();

    // Body of the statistics page generated last (UTF-8, CR LF line ends):
    // the page the preview shows and saves.
    QByteArray StatisticBuffer;
    // The GPX or zip file read last; empty before the first import. The
    // preview's save dialog opens in its folder.
    QString GPXFile;
    // Proxy credentials as the preferences panel reports them; the password
    // in clear text, in memory only. Update checks travel with them, and the
    // shut-down stores the password scrambled.
    QString ProxyUsername;
    QString ProxyPassword;

    // Start-up: preference file in the user's configuration folder, defaults,
    // the file over them (a refused file is reported), then the main window.
    void Event_Open();
    // Shut-down: stores the scrambled password and writes the preference
    // file. Runs once, whichever way the program ends.
    void Event_Close();
    // The shut-down when the program ends without its event loop, as Qt ends
    // it when the connection to the display is lost: a partial download is
    // removed, then Event_Close. Runs from the program's exit.
    void EndWithoutEventLoop();
    // Shows the about window.
    bool _MnuAbout_Action();
    // Hands StatisticBuffer to the preview, which shows the program's menus
    // too, and the file read last for its save dialog.
    void ShowStatistics();

    // The update service: the main window asks for checks, this object runs
    // them with its proxy credentials and acts on what they report.
    UpdateChecker* Updater;
    // Starts a check through `proxy` with the credentials held here: the
    // check window (reused when open) as a sheet of the main window.
    void UpdateCheck(const ProxySettings& proxy);
    // A check ended: an answer counts as a successful check, and one that
    // announces a newer build opens the update window.
    void UpdateVerify(const UpdateOutcome& outcome);
    // A check was answered: today's date becomes "UpdateLastCheck".
    void bwUpdateSuccess();

    // Ends the program: the shut-down, then the event loop returns 0. Asked
    // for from the window (`fromWindow`), a preference file that cannot be
    // written is also told in a message box; it always goes to standard error.
    void Quit(bool fromWindow = false);
    bool IsShutDown() const { return closed_; }

    // Writes what the user set so far, without ending the program (the
    // session manager asks for it before a log-out).
    // False when the preference file could not be written; it says so on
    // standard error, and `error` gets the text for the user.
    bool StorePreferences(QString* error = nullptr);

    // SIGTERM, SIGINT and SIGHUP end the program through Quit, from the
    // event loop (SignalWatcher::CatchSignals keeps those caught before).
    void InstallSignalHandlers();

    WndMatrix* MainWindow() const;

signals:
    // Quit was asked for (the event loop, if one runs, is told to end).
    void QuitRequested();

private:
    void Section_Init();

    bool closed_ = false;
    QString storeError_; // why the shut-down could not write the preference file
    QPointer<WndMatrix> main_;
    SignalWatcher* watcher_;
};

// The program: application objects, command line, event loop. Returns the exit status.
int RunLorvanik(int argc, char** argv);
