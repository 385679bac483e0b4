#pragma once

#include "core/report/cellcaches.h"
#include "core/report/gridfacts.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// What lies behind one cell of the grids: the finds that fill it and the
// nearest caches that are not yet found. Opened by a double click or Enter
// on a cell of the challenges window; Enter or a double click on a row opens
// that cache's page.
class WndCellCaches : public QDialog {
    Q_OBJECT

public:
    explicit WndCellCaches(QWidget* parent = nullptr);
    ~WndCellCaches() override;

    enum FindColumn { FindCode, FindName, FindType, FindFound };
    enum FillerColumn { FillerDistance, FillerCode, FillerName, FillerType };

    QLabel* SttFinds;
    QTableWidget* LstFinds;
    QLabel* SttFillers;
    QTableWidget* LstFillers;
    QPushButton* BtnClose;

    // Shows the cell named `cell` ("D1.5/T4", "2003-04") with its finds and
    // its gap fillers; `fillersKnown` is false when there is no home or
    // nothing to take gap fillers from.
    void ShowCell(const QString& cell, const std::vector<GridReport::ListedFind>& finds,
        const std::vector<GridReport::Candidate>& fillers, bool fillersKnown);

    // Opens the page of the cache in `row` of `table`.
    void Open(QTableWidget* table, int row);
};
