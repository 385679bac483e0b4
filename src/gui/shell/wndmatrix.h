#pragma once

#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"
#include "core/report/phrases.h"

#include <QDateTime>
#include <QMainWindow>

class MnuMain;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

// The main window: the preferences panel, the two import buttons and the
// import commands of the File menu. It owns the GPX text, the cache list with
// its grid and the phrase table; closing it ends the program.
class WndMatrix : public QMainWindow {
    Q_OBJECT

public:
    explicit WndMatrix(QWidget* parent = nullptr);
    ~WndMatrix() override;

    // The text of the file imported last, the caches of all files imported
    // into the list, the page's phrases.
    GpxText Gpx;
    CacheList Caches;
    PhraseTable Phrases;
    // When the scan of the file imported last began; the page counts from it.
    double GenerationStart = 0;
    // When the window opened; the update schedule counts days from it.
    QDateTime DateToday;

    // Content area, 520 x 250; control positions are given in its coordinates.
    QWidget* Client;
    QStackedWidget* PnlMain;
    QGroupBox* GroupBox7;
    QCheckBox* Chk_00_UpdateCheck;
    QCheckBox* Chk_00_ProxyEnabled;
    QLineEdit* Edf_00_ProxyURL;
    QComboBox* Pum_00_UpdateInterval;
    QPushButton* BtnCheckUpdate;
    QLineEdit* Edf_00_ProxyPort;
    QLabel* StaticText21;
    QCheckBox* Chk_00_ProxyAuthentification;
    QLabel* StaticText22;
    QLabel* StaticText23;
    QLineEdit* EdfProxyUsername;
    QLineEdit* EdfProxyPassword;
    QTimer* TmrUpdate;
    QGroupBox* GroupBox1;
    QPushButton* BtnCreateMatrix;
    QPushButton* BtnCreateMatrix1;
    MnuMain* Menu;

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

    // ---- Preferences panel --------------------------------------------------
    void Chk_00_UpdateCheck_Open();
    void Chk_00_UpdateCheck_Action();
    void Chk_00_ProxyEnabled_Open();
    void Chk_00_ProxyEnabled_Action();
    void Edf_00_ProxyURL_Open();
    void Edf_00_ProxyURL_TextChange();
    void Pum_00_UpdateInterval_Open();
    void Pum_00_UpdateInterval_Change();
    void BtnCheckUpdate_Action();
    void Edf_00_ProxyPort_Open();
    void Edf_00_ProxyPort_TextChange();
    // True when the key is swallowed: only digits are typed into the port,
    // editing and moving keys pass.
    bool Edf_00_ProxyPort_KeyDown(const QKeyEvent* key);
    void Chk_00_ProxyAuthentification_Open();
    void Chk_00_ProxyAuthentification_Action();
    void EdfProxyUsername_TextChange();
    void EdfProxyPassword_TextChange();
    void TmrUpdate_Action();
    void Check_AppUpdate();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void AddMenuHandlers();
    void Event_Open();
    // Steps of the import once a file is chosen (empty: nothing chosen).
    void ImportChosen(const QString& path);
};
