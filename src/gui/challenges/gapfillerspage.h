#pragma once

#include "core/report/challenges.h"
#include "core/report/gapfillers.h"
#include "core/report/gridfacts.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class CacheList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class MapView;
struct ProxySettings;

// The gap fillers page of the challenges window: the pocket queries of caches
// not yet found, the home, and per combination the next round needs (or per
// Jasmer month still missing) the nearest of those caches and of the loaded
// caches that are not yours.
class GapFillersPage : public QWidget {
    Q_OBJECT

public:
    explicit GapFillersPage(QWidget* parent = nullptr);
    ~GapFillersPage() override;

    // What the gap fillers fill.
    enum FillFor { FillCombinations, FillMonths };
    // Columns of LstFillers.
    enum Column { ColumnCell, ColumnDistance, ColumnCode, ColumnName, ColumnType };

    QPushButton* BtnChooseFill;
    QLabel* SttFillFiles;
    QComboBox* PumFillFor;
    QLineEdit* EdfHome;
    QLabel* SttHomeProblem;
    // How many caches of the files are left out for their position.
    QLabel* SttLeftOut;
    QSpinBox* EdfPerCell;
    // Which caches may fill: types and sizes ticked in their menus, and a
    // largest distance from home (0: any).
    QToolButton* BtnFillTypes;
    QToolButton* BtnFillSizes;
    QSpinBox* EdfWithin;
    QPushButton* BtnExportGpx;
    QTableWidget* LstFillers;
    // Home, your finds and the gap fillers on a map beside the table.
    MapView* MapFillers;

    // Measures from the list `found` with its grid facts `grid`; the page
    // reads the list again when the gap fillers change, until the next list
    // is handed over. The list must outlive the page or be replaced first.
    void ShowList(const CacheList& found, const GridReport::Facts& grid);

    // Reads `paths` (pocket queries of caches not yet found) as the caches
    // the gap fillers come from; a file that is not read or is no pocket
    // query is told in a message, and the earlier files stay.
    bool LoadFillFiles(const QStringList& paths);

    void BtnChooseFill_Action();
    // The way the map's tiles travel: the user's proxy with its credentials.
    void SetTileRoute(const ProxySettings& route);
    // Writes the gap fillers shown, or those selected, nearest first, as one
    // pocket query: each cache's whole waypoint as its file holds it.
    void BtnExportGpx_Action();
    // The filter the ticks and the distance make.
    GridReport::FillFilter Filter() const;
    // Opens the cache of the table's `row` in the browser.
    void LstFillers_Open(int row);

    // The gap fillers of the combinations shown (empty while the table
    // shows months), and those of the Jasmer months shown.
    const std::vector<GridReport::Candidate>& Candidates() const { return grid_.candidates; }
    const std::vector<GridReport::MonthCandidate>& MonthCandidates() const { return months_; }

    // The lists of the chosen fill files (none, or one holding them all).
    std::vector<const CacheList*> Fills() const;
    // The home the gap fillers are measured from; false while there is none
    // or nothing to take gap fillers from.
    bool Home(GridReport::Position* home) const;
    // The home the field holds, whenever it reads as a position: the
    // profile's farthest find is measured from it, gap fillers or not.
    bool FieldHome(GridReport::Position* home) const;

    // The summary of the list with `challenges`, with the gap fillers of
    // both kinds: what lorvanik-cli --summary writes for the same files.
    QByteArray SummaryText(const Challenges::Facts& challenges) const;

private:
    // The home, fill files, number per cell and fill mode the preferences keep.
    void RestoreKept();
    void KeepFillFiles();
    // Finds the gap fillers again from the fill files, the home and the
    // number per cell.
    void UpdateFillers();
    // Fills the menus of types and sizes from the lists.
    void UpdateFilterChoices();
    // Shows the home and the gap fillers of the table on the map.
    void UpdateMap();
    // Gap fillers can come from somewhere: fill files, or caches of the list
    // that are not yours.
    bool HasSources() const;

    const CacheList* found_ = nullptr;
    GridReport::Facts grid_;
    std::vector<GridReport::MonthCandidate> months_;
    std::unique_ptr<CacheList> fill_;
    QStringList fillFiles_;
    // The home field holds what the user typed: a new list keeps it.
    bool homeTyped_ = false;
    // The home the gap fillers were last measured from, when it was valid.
    bool hasHome_ = false;
    GridReport::Position home_;
};
