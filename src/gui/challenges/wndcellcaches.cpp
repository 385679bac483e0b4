/*
 * Fills a non-modal dialog with two read-only tables for one grid cell: the user's finds in that
 * cell, and the nearest caches in it that are not yet found. The constructor builds the labels,
 * tables and Close button once and connects each table's activated signal to Open. ShowCell is
 * then called again for every cell; it replaces the title, both texts and every row. Both tables
 * store the cache code under Qt::UserRole of the code item, and Open reads it back from there to
 * open the cache's page. The finds table is capped at Text::ShownLimit rows, while the filler
 * table lists every candidate it is given.
 */
#include "gui/challenges/wndcellcaches.h"

#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "gui/challenges/challengeviews.h"
#include "gui/common/teardown.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr Translations::Text LocTitle = QT_TRANSLATE_NOOP3("WndChallenges", "Caches of %1", "LocCellTitle");
constexpr Translations::Text LocFinds = QT_TRANSLATE_NOOP3("WndChallenges", "Your finds in %1: %2", "LocCellFinds");
// %1 is the cell's label, %2 the number of finds in it and %3 the number of rows actually listed.
constexpr Translations::Text LocFindsCut
    = QT_TRANSLATE_NOOP3("WndChallenges", "Your finds in %1: %2 (the first %3 are listed)", "LocCellFindsCut");
constexpr Translations::Text LocNoFinds
    = QT_TRANSLATE_NOOP3("WndChallenges", "No find of yours in %1 yet.", "LocCellNoFinds");
constexpr Translations::Text LocFillers
    = QT_TRANSLATE_NOOP3("WndChallenges", "Nearest caches not yet found for %1:", "LocCellFillers");
constexpr Translations::Text LocNoFillers = QT_TRANSLATE_NOOP3("WndChallenges",
    "No cache not yet found for %1 in the loaded files or the gap fillers' pocket queries.", "LocCellNoFillers");
constexpr Translations::Text LocFillersUnknown = QT_TRANSLATE_NOOP3("WndChallenges",
    "Gap fillers need a home and caches that are not yours: see the gap fillers page.", "LocCellFillersUnknown");
constexpr Translations::Text LocFindsList
    = QT_TRANSLATE_NOOP3("WndChallenges", "Your finds; Enter opens the cache's page", "LocCellFindsList");
constexpr Translations::Text LocFillersList
    = QT_TRANSLATE_NOOP3("WndChallenges", "Gap fillers; Enter opens the cache's page", "LocCellFillersList");
constexpr Translations::Text LocCode = QT_TRANSLATE_NOOP3("WndChallenges", "Code", "LocColumnCode");
constexpr Translations::Text LocName = QT_TRANSLATE_NOOP3("WndChallenges", "Name", "LocColumnName");
constexpr Translations::Text LocType = QT_TRANSLATE_NOOP3("WndChallenges", "Type", "LocColumnType");
constexpr Translations::Text LocFound = QT_TRANSLATE_NOOP3("WndChallenges", "Found", "LocColumnFound");
constexpr Translations::Text LocDistance = QT_TRANSLATE_NOOP3("WndChallenges", "Distance", "LocColumnDistance");
constexpr Translations::Text LocClose = QT_TRANSLATE_NOOP3("WndChallenges", "Close", "LocClose");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndChallenges", text);
}

// Builds an empty table with one column per header label and no editing. Whole single rows are
// selected, so an activation always stands for one cache; the last column stretches over the
// remaining width.
QTableWidget* Table(const char* name, const QString& accessible, const QStringList& columns)
{
    auto* table = new QTableWidget(0, int(columns.size()));
    table->setObjectName(QString::fromLatin1(name));
    table->setAccessibleName(accessible);
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The code is kept a second time under Qt::UserRole, and Open reads that data rather than the
// shown text.
QTableWidgetItem* CodeItem(const QByteArray& code)
{
    auto* item = new QTableWidgetItem(QString::fromUtf8(code));
    item->setData(Qt::UserRole, QString::fromUtf8(code));
    return item;
}

// Names and types are cut to Text::ShownShortLimit for display; only the code item keeps a full
// value in its data.
QTableWidgetItem* ShortItem(const QString& text)
{
    return new QTableWidgetItem(Text::Shortened(text, Text::ShownShortLimit));
}

} // namespace

WndCellCaches::WndCellCaches(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WndCellCaches"));
    setModal(false);
    auto* box = new QVBoxLayout(this);
    // The labels start out with the lists' accessible names; ShowCell replaces their text for each
    // cell.
    SttFinds = ChallengeViews::WrappedLabel("SttFinds", Loc(LocFindsList));
    LstFinds = Table("LstFinds", Loc(LocFindsList), { Loc(LocCode), Loc(LocName), Loc(LocType), Loc(LocFound) });
    SttFillers = ChallengeViews::WrappedLabel("SttFillers", Loc(LocFillersList));
    LstFillers
        = Table("LstFillers", Loc(LocFillersList), { Loc(LocDistance), Loc(LocCode), Loc(LocName), Loc(LocType) });
    BtnClose = new QPushButton(Loc(LocClose));
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAccessibleName(Loc(LocClose));
    // Not auto-default, so the dialog does not turn Enter into a click on Close; in the tables,
    // Enter activates a row.
    BtnClose->setAutoDefault(false);
    box->addWidget(SttFinds);
    box->addWidget(LstFinds, 1);
    box->addWidget(SttFillers);
    box->addWidget(LstFillers, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);
    box->addLayout(buttons);

    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    // The lambda captures which table fired, because Open looks up the code in a different column
    // for each table.
    for (QTableWidget* table : { LstFinds, LstFillers }) {
        connect(table, &QAbstractItemView::activated, this,
            [this, table](const QModelIndex& index) { Open(table, index.row()); });
    }
    resize(620, 480);
}

WndCellCaches::~WndCellCaches()
{
    DisconnectChildren(this);
}

void WndCellCaches::ShowCell(const QString& cell, const std::vector<GridReport::ListedFind>& finds,
    const std::vector<GridReport::Candidate>& fillers, bool fillersKnown)
{
    setWindowTitle(Loc(LocTitle).arg(cell));

    // A cell of the easy combinations may hold thousands of finds: the
    // table lists as many as a window shows sensibly.
    const size_t shown = std::min(finds.size(), size_t(Text::ShownLimit));
    if (finds.empty())
        SttFinds->setText(Loc(LocNoFinds).arg(cell));
    else if (shown < finds.size())
        SttFinds->setText(Loc(LocFindsCut).arg(cell).arg(finds.size()).arg(shown));
    else
        SttFinds->setText(Loc(LocFinds).arg(cell).arg(finds.size()));
    // Setting the row count drops the rows of the previously shown cell; the loop then fills every
    // remaining row anew.
    LstFinds->setRowCount(int(shown));
    for (size_t i = 0; i < shown; ++i) {
        const GridReport::ListedFind& f = finds[i];
        const int row = int(i);
        LstFinds->setItem(row, FindCode, CodeItem(f.code));
        LstFinds->setItem(row, FindName, ShortItem(f.name));
        LstFinds->setItem(row, FindType, ShortItem(f.type));
        LstFinds->setItem(row, FindFound, new QTableWidgetItem(f.found.toString(Qt::ISODate)));
    }
    // An empty table is hidden, so only the label's no-finds text remains.
    LstFinds->setVisible(shown > 0);
    LstFinds->resizeColumnsToContents();

    // There are three states: fillers unknown (no home or nothing to search), searched but none
    // found, or a list of candidates.
    if (!fillersKnown)
        SttFillers->setText(Loc(LocFillersUnknown));
    else if (fillers.empty())
        SttFillers->setText(Loc(LocNoFillers).arg(cell));
    else
        SttFillers->setText(Loc(LocFillers).arg(cell));
    LstFillers->setRowCount(int(fillers.size()));
    for (size_t i = 0; i < fillers.size(); ++i) {
        const GridReport::Candidate& c = fillers[i];
        const int row = int(i);
        // One decimal: a distance of 3.46 is shown as "3.5 km". It is right-aligned so the units
        // line up.
        auto* distance = new QTableWidgetItem(QStringLiteral("%1 km").arg(c.distanceKm, 0, 'f', 1));
        distance->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LstFillers->setItem(row, FillerDistance, distance);
        LstFillers->setItem(row, FillerCode, CodeItem(c.code));
        LstFillers->setItem(row, FillerName, ShortItem(c.name));
        LstFillers->setItem(row, FillerType, ShortItem(c.type));
    }
    LstFillers->setVisible(!fillers.empty());
    LstFillers->resizeColumnsToContents();
}

void WndCellCaches::Open(QTableWidget* table, int row)
{
    // The code sits in column 0 of the finds table but in column 1 of the fillers table.
    const int column = table == LstFinds ? int(FindCode) : int(FillerCode);
    const QTableWidgetItem* code = table->item(row, column);
    // A row without a code item opens nothing.
    if (!code)
        return;
    ChallengeViews::OpenCachePage(code->data(Qt::UserRole).toString());
}
