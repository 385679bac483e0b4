#pragma once

#include "core/prefs/proxysettings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;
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

    // Body of the statistics page generated last (UTF-8, CR LF line ends).
    QByteArray StatisticBuffer;
    // The GPX or zip file read last; empty before the first import.
    QString GPXFile;
    // Proxy credentials; the password in clear text, in memory only.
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

    // SIGTERM, SIGINT and SIGHUP end the program through Quit, from the event loop.
    void InstallSignalHandlers();
    // Catches those signals and keeps them until InstallSignalHandlers
    // hands them to the event loop; false when that is not possible.
    static bool CatchSignals();

    WndMatrix* MainWindow() const;

signals:
    // Quit was asked for (the event loop, if one runs, is told to end).
    void QuitRequested();

private:
    void Section_Init();
    void SignalReceived();

    bool closed_ = false;
    QString storeError_; // why the shut-down could not write the preference file
    QPointer<WndMatrix> main_;
    std::unique_ptr<QSocketNotifier> signalNotifier_;
    bool signalsInstalled_ = false;
};

// The program: application objects, command line, event loop. Returns the exit status.
int RunLorvanik(int argc, char** argv);
