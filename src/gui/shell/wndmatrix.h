#pragma once

#include "core/gpx/cachelist.h"
#include "core/gpx/import.h"
#include "core/prefs/proxysettings.h"
#include "core/report/phrases.h"

#include <QDateTime>
#include <QMainWindow>
#include <QStringList>

class MnuMain;
class WndChallenges;
class PnlPreferences;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

// The main window: the preferences panel, the two import buttons and the
// import commands of the File menu. It owns the cache list with its grid;
// closing it ends the program.
class WndMatrix : public QMainWindow {
    Q_OBJECT

public:
    explicit WndMatrix(QWidget* parent = nullptr);
    ~WndMatrix() override;

    // The caches of all files imported into the list, the page's phrases.
    CacheList Caches;
    PhraseTable Phrases;
    // When the scan of the file imported last began; the page counts from it.
    double GenerationStart = 0;
    // When the window opened; the update schedule counts days from it.
    QDateTime DateToday;

    // Content area, 520 x 250; control positions are given in its coordinates.
    QWidget* Client;
    QStackedWidget* PnlMain;
    // GroupBox7 and the preference controls in it.
    PnlPreferences* Preferences;
    QTimer* TmrUpdate;
    // The window's controls keep the names the program has always given
    // them: GroupBox1 is the "Generate matrix from:" box, BtnCreateMatrix
    // its "Import new GPX file" button and BtnCreateMatrix1 (the second
    // such button, not a typo) its "Add other GPX file" button.
    QGroupBox* GroupBox1;
    QPushButton* BtnCreateMatrix;
    QPushButton* BtnCreateMatrix1;
    MnuMain* Menu;
    // The status line under the content area: the files imported into the
    // list, its caches, how many are yours and the newest header date; above
    // it, when the list holds caches that are not yours, how many.
    QLabel* SttLoaded;
    QLabel* SttNotYours;

    // Pocket queries File > Open Recent lists.
    static constexpr qsizetype RecentCount = 5;
    // The timer's single shot after opening.
    static constexpr int UpdateTimerDelayMs = 500;

    // ---- Import commands ----------------------------------------------------
    bool _AppMnuGenerateStats_Action();
    bool _AppMnuAddStats_Action();
    void BtnCreateMatrix_Action();
    void BtnCreateMatrix1_Action();

    // Asks for a file and imports it.
    void GPX_Import();
    // Imports files chosen elsewhere (command line, dropped on a button), one
    // after the other as if each had been chosen in the dialog; with
    // `startNew` the first one starts a new list.
    void ImportFiles(const QStringList& paths, bool startNew);
    void Import_Done();
    void CreateMatrix();

    // ---- Statistics menu ----------------------------------------------------
    // Opens the challenges window (or brings it to the front) on the list.
    bool _MnuChallenges_Action();
    // Shows the statistics page made last in the preview, also after the
    // preview was closed.
    bool _MnuShowStatistics_Action();

    // ---- Update check -------------------------------------------------------
    void BtnCheckUpdate_Action();
    void TmrUpdate_Action();
    // Asks for a check through the proxy of the preferences; "Check now" is
    // off until UpdateCheckEnded.
    void Check_AppUpdate();
    // The check asked for has ended (its window closed): "Check now" is on again.
    void UpdateCheckEnded();

    // ---- Window events ------------------------------------------------------
    // The window's opening, once whoever listens to its signals is connected:
    // notes the date, fills in the proxy credentials and arms the update
    // timer.
    void Event_Open();

signals:
    // What belongs to the application object is asked for or reported here.
    void QuitRequested();
    void AboutRequested();
    // The GPX or zip file read last, once it is read (also when it is no
    // pocket query).
    void GPXFileChanged(const QString& path);
    // The body of the statistics page; empty while a new one is generated.
    // The window keeps no copy: the application object holds the page.
    void PageChanged(const QByteArray& body);
    // The page made last is to be shown in the preview (a new page is made,
    // or Statistics > Show statistics page).
    void PageShowRequested();
    // The cache list may have changed: an import command has ended. The list
    // is this window's own `Caches`.
    void ListChanged(const CacheList* list);
    // The proxy user name and clear password, at opening and on every edit.
    void ProxyCredentialsChanged(const QString& user, const QString& password);
    // An update check is due ("Check now", or the schedule at start-up),
    // through `proxy` (the credentials are the application object's).
    void UpdateCheckRequested(const ProxySettings& proxy);
    // The challenges window was opened; its map's tiles travel the user's
    // proxy `proxy` (without the credentials, which the listener adds).
    void ChallengesOpened(WndChallenges* window, const ProxySettings& proxy);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void AddMenuHandlers();
    // Steps of the import once a file is chosen (empty: nothing chosen).
    void ImportChosen(const QString& path);
    void ShowPage();
    void SetPage(const QByteArray& page);
    void StartNewList();
    void ShowLoaded();
    // Puts `path` first among the recent pocket queries and lists them in
    // File > Open Recent.
    void RememberRecent(const QString& path);
    void ShowRecent();

    // Names of the files imported into the list, in their order.
    QStringList importedFiles_;
    // The last file imported into the list, for what it tells of its caches.
    ImportOutcome lastImport_;
};
