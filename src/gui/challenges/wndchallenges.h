#pragma once

#include "core/report/challenges.h"
#include "core/report/gridreport.h"
#include "gui/common/onewindow.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class CacheList;
class CountGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class TypeBars;

// The challenges geocachers chase, from the list the main window holds: the
// difficulty/terrain grid with its rounds, the caches that would fill its
// gaps (or the Jasmer grid's), the Jasmer grid, the find calendar and the
// caches per type. One window at most; it shows the list it is handed and
// every list handed to it later.
class WndChallenges : public QWidget {
    Q_OBJECT

public:
    static WndChallenges* Instance();
    static WndChallenges* Existing();
    ~WndChallenges() override;

    // The pages, in the order of the tabs.
    enum Page { PageDiffTerr, PageGapFillers, PageJasmer, PageCalendar, PageTypes };
    // What the gap fillers fill.
    enum FillFor { FillCombinations, FillMonths };

    QTabWidget* PnlChallenges;

    CountGrid* GrdDiffTerr;
    QLabel* SttDiffTerr;
    QLabel* SttNeeded;

    QPushButton* BtnChooseFill;
    QLabel* SttFillFiles;
    QComboBox* PumFillFor;
    QLineEdit* EdfHome;
    QLabel* SttHomeProblem;
    QSpinBox* EdfPerCell;
    QTableWidget* LstFillers;

    CountGrid* GrdJasmer;
    QLabel* SttJasmer;
    CountGrid* GrdCalendar;
    QLabel* SttCalendar;
    TypeBars* GrdTypes;
    QLabel* SttTypes;

    QPushButton* BtnSavePicture;
    QPushButton* BtnCopy;
    QPushButton* BtnClose;

    // Columns of LstFillers.
    enum Column { ColumnCell, ColumnDistance, ColumnCode, ColumnName, ColumnType };

    // Shows the list `found` (the caches the user has); the window reads it
    // again when the gap fillers change, until the next list is handed over.
    // The list must outlive the window or be replaced first.
    void ShowList(const CacheList& found);

    // Reads `paths` (pocket queries of caches not yet found) as the caches
    // the gap fillers come from; a file that is not read or is no pocket
    // query is told in a message, and the earlier files stay.
    bool LoadFillFiles(const QStringList& paths);

    void BtnChooseFill_Action();
    void BtnSavePicture_Action();
    void BtnCopy_Action();
    void BtnClose_Action();
    // Opens the cache of the table's `row` in the browser.
    void LstFillers_Open(int row);

    // The facts shown.
    const GridReport::Facts& GridFacts() const { return grid_; }
    const Challenges::Facts& ChallengeFacts() const { return challenges_; }
    const std::vector<GridReport::MonthCandidate>& MonthCandidates() const { return months_; }
    // The text "Copy" puts on the clipboard.
    QString SummaryText() const;

    // Puts the program's menu bar at the top of the window; the window takes
    // it over. Null before one is given.
    void SetMenuBar(QMenuBar* bar);
    QMenuBar* MenuBar() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class OneWindow<WndChallenges>;
    explicit WndChallenges(QWidget* parent = nullptr);

    QWidget* CreateDiffTerrPage();
    QWidget* CreateGapFillersPage();
    QWidget* CreateJasmerPage();
    QWidget* CreateCalendarPage();
    QWidget* CreateTypesPage();
    void ShowFacts();
    // Finds the gap fillers again from the fill files, the home and the
    // number per cell.
    void UpdateFillers();
    void PageChanged(int page);

    QVBoxLayout* layout_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    const CacheList* found_ = nullptr;
    GridReport::Facts grid_;
    Challenges::Facts challenges_;
    std::vector<GridReport::MonthCandidate> months_;
    std::unique_ptr<CacheList> fill_;
    QStringList fillFiles_;
    // The home field holds what the user typed: a new list keeps it.
    bool homeTyped_ = false;
    // The home the gap fillers were last measured from, when it was valid.
    bool hasHome_ = false;
    GridReport::Position home_;
};
