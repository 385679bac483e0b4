/*
 * Lists caches not yet found that would fill the gaps of the finds' D/T combinations or Jasmer
 * months, nearest to a home position, in a sortable table beside a map. The caches come from GPX
 * or ZIP files the user chooses, plus the open caches of the list given by ShowList. LoadFillFiles
 * and RestoreKept set fill_ and fillFiles_, and Prefs keeps the files, home, fill kind and count
 * per cell between runs. Every change of files, home, filters or settings ends in UpdateFillers,
 * which rebuilds the table from the widgets' state and then hands the rows to UpdateMap. The code
 * column's item carries each cache's code (Qt::UserRole) and position (Qt::UserRole + 1), which
 * the map, the GPX export and the page opener read back.
 */
#include "gui/challenges/gapfillerspage.h"

#include "core/base/outputfile.h"
#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "core/gpx/cachelist.h"
#include "core/gpx/import.h"
#include "core/gpx/waypointcopy.h"
#include "core/prefs/prefs.h"
#include "core/report/gapfillers.h"
#include "core/report/geography.h"
#include "core/report/gridtext.h"
#include "core/report/palette.h"
#include "core/report/profile.h"
#include "core/report/xmltext.h"
#include "gui/challenges/challengeviews.h"
#include "gui/common/dialogs.h"
#include "gui/common/filetypes.h"
#include "gui/common/teardown.h"
#include "gui/map/mapview.h"
#include "gui/map/tilesource.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointF>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each text is only marked for translation here, with the WndChallenges context and its key as
// third part; Loc translates it when the widgets are built or a message is set.
constexpr Translations::Text LocChoosePocketQueries
    = QT_TRANSLATE_NOOP3("WndChallenges", "Choose pocket queries...", "LocChoosePocketQueries");

constexpr Translations::Text LocChoosePocketQueriesOf
    = QT_TRANSLATE_NOOP3("WndChallenges", "Choose pocket queries of caches not yet found", "LocChoosePocketQueriesOf");

constexpr Translations::Text LocPocketQueriesTheGap
    = QT_TRANSLATE_NOOP3("WndChallenges", "Pocket queries the gap fillers come from", "LocPocketQueriesTheGap");

constexpr Translations::Text LocFill = QT_TRANSLATE_NOOP3("WndChallenges", "&Fill:", "LocFill");

constexpr Translations::Text LocWhatToFill = QT_TRANSLATE_NOOP3("WndChallenges", "What to fill", "LocWhatToFill");

constexpr Translations::Text LocDTCombinations
    = QT_TRANSLATE_NOOP3("WndChallenges", "D/T combinations", "LocDTCombinations");

constexpr Translations::Text LocJasmerMonths = QT_TRANSLATE_NOOP3("WndChallenges", "Jasmer months", "LocJasmerMonths");

constexpr Translations::Text LocHome = QT_TRANSLATE_NOOP3("WndChallenges", "&Home:", "LocHome");

constexpr Translations::Text LocHomePosition = QT_TRANSLATE_NOOP3("WndChallenges", "Home position", "LocHomePosition");

constexpr Translations::Text LocPerCell = QT_TRANSLATE_NOOP3("WndChallenges", "&Per cell:", "LocPerCell");

constexpr Translations::Text LocCachesPerCell
    = QT_TRANSLATE_NOOP3("WndChallenges", "Caches per cell", "LocCachesPerCell");

constexpr Translations::Text LocWhatIsWrongWith
    = QT_TRANSLATE_NOOP3("WndChallenges", "What is wrong with the home", "LocWhatIsWrongWith");

constexpr Translations::Text LocCachesThatFillThe = QT_TRANSLATE_NOOP3(
    "WndChallenges", "Caches that fill the gaps; Enter opens the cache's page", "LocCachesThatFillThe");

constexpr Translations::Text LocColumnCombination
    = QT_TRANSLATE_NOOP3("WndChallenges", "Combination", "LocColumnCombination");

constexpr Translations::Text LocColumnDistance = QT_TRANSLATE_NOOP3("WndChallenges", "Distance", "LocColumnDistance");

constexpr Translations::Text LocColumnCode = QT_TRANSLATE_NOOP3("WndChallenges", "Code", "LocColumnCode");

constexpr Translations::Text LocColumnName = QT_TRANSLATE_NOOP3("WndChallenges", "Name", "LocColumnName");

constexpr Translations::Text LocColumnType = QT_TRANSLATE_NOOP3("WndChallenges", "Type", "LocColumnType");

constexpr Translations::Text LocColumnMonth = QT_TRANSLATE_NOOP3("WndChallenges", "Month", "LocColumnMonth");

constexpr Translations::Text LocChooseOrDropPocket = QT_TRANSLATE_NOOP3(
    "WndChallenges", "Choose or drop pocket queries of caches you have not found yet.", "LocChooseOrDropPocket");

constexpr Translations::Text LocFillFiles = QT_TRANSLATE_NOOP3("WndChallenges", "%1 caches from %2", "LocFillFiles");

// %1 is grid_.open, the loaded list's caches that are not the user's finds.
constexpr Translations::Text LocListOffers = QT_TRANSLATE_NOOP3("WndChallenges",
    "%1 caches of the loaded files are not your finds; choose or drop pocket queries for more.", "LocListOffers");

// %1 is grid_.open, %2 the caches read from the chosen files, %3 their file names joined by
// commas.
constexpr Translations::Text LocListOffersAndFiles = QT_TRANSLATE_NOOP3("WndChallenges",
    "%1 caches of the loaded files that are not your finds, and %2 caches from %3", "LocListOffersAndFiles");

constexpr Translations::Text LocGiveYourHomeTo
    = QT_TRANSLATE_NOOP3("WndChallenges", "Give your home to measure distances from.", "LocGiveYourHomeTo");

// %1 is the home text as typed, after trimming.
constexpr Translations::Text LocHomeNoPosition = QT_TRANSLATE_NOOP3("WndChallenges",
    "\"%1\" is no position. Write it as latitude, longitude in degrees (52.52, 13.405 or N 52.52 E 13.405) or as the "
    "cache pages do (N 52° 31.200 E 013° 24.300).",
    "LocHomeNoPosition");

constexpr Translations::Text LocLeftOutNoPosition = QT_TRANSLATE_NOOP3("WndChallenges",
    "%1 caches of these files are left out: their position is no place on Earth (latitude -90 to 90, longitude -180 "
    "to 180).",
    "LocLeftOutNoPosition");
// Has no %1: UpdateFillers picks it over the plural text when exactly one cache is left out.
constexpr Translations::Text LocOneLeftOutNoPosition = QT_TRANSLATE_NOOP3("WndChallenges",
    "1 cache of these files is left out: its position is no place on Earth (latitude -90 to 90, longitude -180 to "
    "180).",
    "LocOneLeftOutNoPosition");
constexpr Translations::Text LocCachesLeftOut
    = QT_TRANSLATE_NOOP3("WndChallenges", "Caches left out of the gap fillers", "LocCachesLeftOut");
constexpr Translations::Text LocPocketQueriesOfCaches
    = QT_TRANSLATE_NOOP3("WndChallenges", "Pocket queries of caches not yet found", "LocPocketQueriesOfCaches");

constexpr Translations::Text LocMapOfFillers
    = QT_TRANSLATE_NOOP3("WndChallenges", "Map of the home, your finds and the gap fillers", "LocMapOfFillers");
constexpr Translations::Text LocTypes = QT_TRANSLATE_NOOP3("WndChallenges", "&Types", "LocFillTypes");
constexpr Translations::Text LocTypesWanted
    = QT_TRANSLATE_NOOP3("WndChallenges", "Cache types of the gap fillers", "LocFillTypesWanted");
constexpr Translations::Text LocSizes = QT_TRANSLATE_NOOP3("WndChallenges", "Si&zes", "LocFillSizes");
constexpr Translations::Text LocSizesWanted
    = QT_TRANSLATE_NOOP3("WndChallenges", "Container sizes of the gap fillers", "LocFillSizesWanted");
constexpr Translations::Text LocWithin = QT_TRANSLATE_NOOP3("WndChallenges", "&Within:", "LocFillWithin");
constexpr Translations::Text LocWithinKm
    = QT_TRANSLATE_NOOP3("WndChallenges", "Largest distance of the gap fillers from home", "LocFillWithinKm");
constexpr Translations::Text LocAnyDistance = QT_TRANSLATE_NOOP3("WndChallenges", "any distance", "LocFillAnyDistance");
constexpr Translations::Text LocExportGpx = QT_TRANSLATE_NOOP3("WndChallenges", "&Export GPX...", "LocExportGpx");
constexpr Translations::Text LocExportGpxName = QT_TRANSLATE_NOOP3(
    "WndChallenges", "Write the gap fillers shown (or those selected) as a GPX file", "LocExportGpxName");
constexpr Translations::Text LocSaveGpxTitle
    = QT_TRANSLATE_NOOP3("WndChallenges", "Export the gap fillers as GPX", "LocSaveGpxTitle");
constexpr Translations::Text LocGpxNotWritten
    = QT_TRANSLATE_NOOP3("WndChallenges", "The GPX file could not be written.", "LocGpxNotWritten");
constexpr Translations::Text LocGpxNotRead
    = QT_TRANSLATE_NOOP3("WndChallenges", "The gap fillers' pocket queries could not be read again.", "LocGpxNotRead");

// Looks the text up in the WndChallenges context, the same context the constants were marked with.
QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndChallenges", text);
}

// A table cell that sorts by a number of its own rather than by its text.
class SortedItem : public QTableWidgetItem {
public:
    // The key goes into Qt::UserRole, so the shown text can be anything, such as "12.3 km" or a
    // month's label.
    SortedItem(const QString& text, double key)
        : QTableWidgetItem(text)
    {
        setData(Qt::UserRole, key);
    }

    // QTableWidget calls this when sorting; both items sit in the same column, so both hold a
    // numeric key.
    bool operator<(const QTableWidgetItem& other) const override
    {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

} // namespace

// fill_ starts as an empty list, so fill_->CountCaches can be read before any file has been
// loaded.
GapFillersPage::GapFillersPage(QWidget* parent)
    : QWidget(parent)
    , fill_(std::make_unique<CacheList>())
{
    setObjectName(QStringLiteral("PgGapFillers"));
    auto* box = new QVBoxLayout(this);

    auto* files = new QHBoxLayout;
    BtnChooseFill = new QPushButton(Loc(LocChoosePocketQueries));
    BtnChooseFill->setObjectName(QStringLiteral("BtnChooseFill"));
    BtnChooseFill->setAccessibleName(Loc(LocChoosePocketQueriesOf));
    BtnChooseFill->setAutoDefault(false);
    SttFillFiles = ChallengeViews::WrappedLabel("SttFillFiles", Loc(LocPocketQueriesTheGap));
    files->addWidget(BtnChooseFill);
    files->addWidget(SttFillFiles, 1);
    box->addLayout(files);

    auto* settings = new QHBoxLayout;
    auto* fillLabel = new QLabel(Loc(LocFill));
    PumFillFor = new QComboBox;
    PumFillFor->setObjectName(QStringLiteral("PumFillFor"));
    PumFillFor->setAccessibleName(Loc(LocWhatToFill));
    PumFillFor->addItem(Loc(LocDTCombinations));
    PumFillFor->addItem(Loc(LocJasmerMonths));
    fillLabel->setBuddy(PumFillFor);
    auto* homeLabel = new QLabel(Loc(LocHome));
    EdfHome = new QLineEdit;
    EdfHome->setObjectName(QStringLiteral("EdfHome"));
    EdfHome->setAccessibleName(Loc(LocHomePosition));
    EdfHome->setPlaceholderText(QStringLiteral("52.52, 13.405  or  N 52\u00B0 31.200 E 013\u00B0 24.300"));
    EdfHome->setMinimumWidth(260);
    homeLabel->setBuddy(EdfHome);
    auto* perCellLabel = new QLabel(Loc(LocPerCell));
    EdfPerCell = new QSpinBox;
    EdfPerCell->setObjectName(QStringLiteral("EdfPerCell"));
    EdfPerCell->setAccessibleName(Loc(LocCachesPerCell));
    // RestoreKept takes a kept value only inside this range; otherwise 3 stays.
    EdfPerCell->setRange(1, 50);
    EdfPerCell->setValue(3);
    perCellLabel->setBuddy(EdfPerCell);
    settings->addWidget(fillLabel);
    settings->addWidget(PumFillFor);
    settings->addWidget(homeLabel);
    settings->addWidget(EdfHome, 1);
    settings->addWidget(perCellLabel);
    settings->addWidget(EdfPerCell);
    box->addLayout(settings);

    auto* filters = new QHBoxLayout;
    // The menu belongs to its button and stays empty until UpdateFilterChoices adds one checkable
    // action per type or size name.
    const auto menuButton = [](const char* name, const QString& text, const QString& accessible) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setAccessibleName(accessible);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(new QMenu(button));
        return button;
    };
    BtnFillTypes = menuButton("BtnFillTypes", Loc(LocTypes), Loc(LocTypesWanted));
    BtnFillSizes = menuButton("BtnFillSizes", Loc(LocSizes), Loc(LocSizesWanted));
    auto* withinLabel = new QLabel(Loc(LocWithin));
    EdfWithin = new QSpinBox;
    EdfWithin->setObjectName(QStringLiteral("EdfWithin"));
    EdfWithin->setAccessibleName(Loc(LocWithinKm));
    // 0 is shown as the "any distance" text and is passed on as the filter's withinKm.
    EdfWithin->setRange(0, 20000);
    EdfWithin->setSuffix(QStringLiteral(" km"));
    EdfWithin->setSpecialValueText(Loc(LocAnyDistance));
    withinLabel->setBuddy(EdfWithin);
    BtnExportGpx = new QPushButton(Loc(LocExportGpx));
    BtnExportGpx->setObjectName(QStringLiteral("BtnExportGpx"));
    BtnExportGpx->setAccessibleName(Loc(LocExportGpxName));
    BtnExportGpx->setAutoDefault(false);
    // Enabled by UpdateFillers only once the table has rows.
    BtnExportGpx->setEnabled(false);
    filters->addWidget(BtnFillTypes);
    filters->addWidget(BtnFillSizes);
    filters->addWidget(withinLabel);
    filters->addWidget(EdfWithin);
    filters->addStretch(1);
    filters->addWidget(BtnExportGpx);
    box->addLayout(filters);

    SttHomeProblem = ChallengeViews::WrappedLabel("SttHomeProblem", Loc(LocWhatIsWrongWith));
    // The problem text takes the palette's colour for a missing cell.
    SttHomeProblem->setStyleSheet(QStringLiteral("color: ") + Palette::Name(Palette::Missing));
    SttHomeProblem->hide();
    box->addWidget(SttHomeProblem);

    SttLeftOut = ChallengeViews::WrappedLabel("SttLeftOut", Loc(LocCachesLeftOut));
    SttLeftOut->hide();
    box->addWidget(SttLeftOut);

    LstFillers = new QTableWidget(0, 5);
    LstFillers->setObjectName(QStringLiteral("LstFillers"));
    LstFillers->setAccessibleName(Loc(LocCachesThatFillThe));
    LstFillers->setHorizontalHeaderLabels({ Loc(LocColumnCombination), Loc(LocColumnDistance), Loc(LocColumnCode),
        Loc(LocColumnName), Loc(LocColumnType) });
    LstFillers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstFillers->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstFillers->setSelectionMode(QAbstractItemView::SingleSelection);
    LstFillers->setTabKeyNavigation(false);
    LstFillers->verticalHeader()->hide();
    LstFillers->horizontalHeader()->setStretchLastSection(true);
    // UpdateFillers turns sorting off while it fills the rows and turns it on again afterwards.
    LstFillers->setSortingEnabled(true);
    MapFillers = new MapView;
    MapFillers->setObjectName(QStringLiteral("MapFillers"));
    MapFillers->setAccessibleName(Loc(LocMapOfFillers));
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("SplFillers"));
    split->addWidget(LstFillers);
    split->addWidget(MapFillers);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    box->addWidget(split, 1);

    // Runs before the connections below, so the restored values neither write Prefs again nor
    // start UpdateFillers; ShowList does the first real update.
    RestoreKept();

    connect(BtnChooseFill, &QPushButton::clicked, this, &GapFillersPage::BtnChooseFill_Action);
    // Saved as "Months" or "Combinations"; RestoreKept compares the text without regard to case.
    connect(PumFillFor, &QComboBox::currentIndexChanged, this, [this](int index) {
        Prefs::Set(
            Prefs::ChallengesFill, index == FillMonths ? QStringLiteral("Months") : QStringLiteral("Combinations"));
        UpdateFillers();
    });
    connect(EdfPerCell, &QSpinBox::valueChanged, this, [this](int value) {
        Prefs::Set(Prefs::ChallengesPerCell, QString::number(value));
        UpdateFillers();
    });
    // textEdited comes only from the user's typing, not from setText, so homeTyped_ marks the home
    // as the user's and ShowList stops putting in a default one.
    connect(EdfHome, &QLineEdit::textEdited, this, [this](const QString& text) {
        homeTyped_ = true;
        Prefs::Set(Prefs::ChallengesHome, text);
    });
    // Applied as typed: a text that reads as a position measures at once.
    connect(EdfHome, &QLineEdit::textChanged, this, [this] { UpdateFillers(); });
    // Qt emits activated for a double click or Enter, as the platform has it.
    connect(LstFillers, &QAbstractItemView::activated, this,
        [this](const QModelIndex& index) { LstFillers_Open(index.row()); });
    connect(EdfWithin, &QSpinBox::valueChanged, this, [this] { UpdateFillers(); });
    // The table and the map select together.
    connect(LstFillers, &QTableWidget::currentCellChanged, this, [this](int row) {
        const QTableWidgetItem* code = row < 0 ? nullptr : LstFillers->item(row, ColumnCode);
        if (code)
            MapFillers->SelectFiller(code->data(Qt::UserRole).toString());
    });
    // A linear search of the code column; -1 when the code is not in the table.
    const auto rowOf = [this](const QString& code) {
        for (int row = 0; row < LstFillers->rowCount(); ++row) {
            const QTableWidgetItem* item = LstFillers->item(row, ColumnCode);
            if (item && item->data(Qt::UserRole).toString() == code)
                return row;
        }
        return -1;
    };
    connect(MapFillers, &MapView::FillerSelected, this, [this, rowOf](const QString& code) {
        const int row = rowOf(code);
        if (row >= 0) {
            // Keeps selectRow from raising currentCellChanged, which would send the same selection
            // back to the map.
            const QSignalBlocker quiet(LstFillers);
            LstFillers->selectRow(row);
            LstFillers->scrollToItem(LstFillers->item(row, ColumnCode));
        }
    });
    connect(MapFillers, &MapView::FillerActivated, this, [this, rowOf](const QString& code) {
        const int row = rowOf(code);
        if (row >= 0)
            LstFillers_Open(row);
    });
    // setText does not emit textEdited, so the flag and the preference are set here; its
    // textChanged then runs UpdateFillers with the new home.
    connect(MapFillers, &MapView::HomeRequested, this, [this](double latitude, double longitude) {
        const QString text = ChallengeViews::HomeText({ latitude, longitude });
        homeTyped_ = true;
        Prefs::Set(Prefs::ChallengesHome, text);
        EdfHome->setText(text);
    });
    connect(BtnExportGpx, &QPushButton::clicked, this, &GapFillersPage::BtnExportGpx_Action);
}

GapFillersPage::~GapFillersPage()
{
    DisconnectChildren(this);
}

// Keeps a pointer to `found`, not a copy, so the list has to live as long as the page uses it;
// grid_ is copied. The filter menus are refilled first so that they include the types and sizes of
// `found`.
void GapFillersPage::ShowList(const CacheList& found, const GridReport::Facts& grid)
{
    found_ = &found;
    grid_ = grid;
    UpdateFilterChoices();
    std::vector<GridReport::Position> finds;
    // Only the user's own finds with a valid position go to the map.
    for (quint32 k = 0; k < found.CountCaches; ++k) {
        if (found.IsYours(k) && GridReport::IsValidPosition(found.ArrayFoundLatitude[k], found.ArrayFoundLongitude[k]))
            finds.push_back({ found.ArrayFoundLatitude[k], found.ArrayFoundLongitude[k] });
    }
    MapFillers->SetFinds(std::move(finds));
    // A home typed, restored from Prefs or picked on the map is never replaced here.
    if (!homeTyped_) {
        GridReport::Position home;
        // Measured once below, not once more for the text.
        const QSignalBlocker quiet(EdfHome);
        // Without a default home the field is emptied, and UpdateFillers then asks for a home if
        // there are sources.
        EdfHome->setText(GridReport::DefaultHome(found, &home) ? ChallengeViews::HomeText(home) : QString());
    }
    UpdateFillers();
}

// All or nothing: at the first refused file its message is shown and false returned, and the
// earlier files and list stay as they were. An empty list, as from a cancelled dialog, also
// returns false without a change.
bool GapFillersPage::LoadFillFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    auto list = std::make_unique<CacheList>();
    const GpxImporter importer;
    for (const QString& path : paths) {
        const ImportOutcome outcome = importer.Import(path, *list);
        if (outcome.Result == ImportResult::Accepted)
            continue;
        Dialogs::Message(this, outcome.Message, outcome.WhatToDo, Dialogs::Icon::Caution);
        return false;
    }
    // Replaced only after every file was accepted.
    fill_ = std::move(list);
    fillFiles_ = paths;
    KeepFillFiles();
    UpdateFilterChoices();
    UpdateFillers();
    return true;
}

// Kept as absolute paths, one per line, so RestoreKept finds them whatever the working folder is
// then.
void GapFillersPage::KeepFillFiles()
{
    QStringList absolute;
    for (const QString& path : fillFiles_)
        absolute << QFileInfo(path).absoluteFilePath();
    Prefs::Set(Prefs::ChallengesFillFiles, absolute.join(QLatin1Char('\n')));
}

// Restores the home, count per cell, fill kind and files kept in Prefs; a kept home counts as
// typed.
void GapFillersPage::RestoreKept()
{
    const QString home = Prefs::Get(Prefs::ChallengesHome);
    if (!home.isEmpty()) {
        EdfHome->setText(home);
        homeTyped_ = true;
    }
    const qint32 perCell = Prefs::Get(Prefs::ChallengesPerCell);
    if (perCell >= EdfPerCell->minimum() && perCell <= EdfPerCell->maximum())
        EdfPerCell->setValue(perCell);
    if (Prefs::Get(Prefs::ChallengesFill).compare(QLatin1String("Months"), Qt::CaseInsensitive) == 0)
        PumFillFor->setCurrentIndex(FillMonths);

    // A kept file that is gone or no longer read is left out without a word:
    // the user did not ask for it now.
    const QString kept = Prefs::Get(Prefs::ChallengesFillFiles);
    if (kept.isEmpty())
        return;
    auto list = std::make_unique<CacheList>();
    const GpxImporter importer;
    QStringList read;
    for (const QString& path : kept.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A path that is no longer a file is skipped.
        if (!QFileInfo(path).isFile())
            continue;
        if (importer.Import(path, *list).Result == ImportResult::Accepted) {
            read << path;
            continue;
        }
        // A refused file leaves its waypoints in the list: read the others again.
        list = std::make_unique<CacheList>();
        for (const QString& good : std::as_const(read))
            importer.Import(good, *list);
    }
    // With no file read, fill_ stays the empty list the constructor made and fillFiles_ stays
    // empty.
    if (!read.isEmpty()) {
        fill_ = std::move(list);
        fillFiles_ = read;
    }
    // Writes back only the files read, so files gone or refused are dropped from Prefs, and with
    // none read the preference becomes empty.
    KeepFillFiles();
}

// Rebuilds everything from the widgets: it clears the table and the candidates kept in grid_ and
// months_, sets the sources text, checks the home, then computes the candidates and fills the
// table and map. Sorting is off while rows are added, so rows do not move under setItem.
void GapFillersPage::UpdateFillers()
{
    LstFillers->setSortingEnabled(false);
    LstFillers->setRowCount(0);
    SttLeftOut->hide();
    grid_.hasHome = false;
    grid_.candidates.clear();
    months_.clear();
    const bool months = PumFillFor->currentIndex() == FillMonths;
    LstFillers->horizontalHeaderItem(ColumnCell)->setText(months ? Loc(LocColumnMonth) : Loc(LocColumnCombination));

    // The list's own caches that are not yours fill gaps as well.
    const quint64 open = found_ ? grid_.open : 0;
    QStringList names;
    for (const QString& path : fillFiles_)
        names << QFileInfo(path).fileName();
    // Three texts: no files (open caches offered, or a request to choose files), open caches and
    // files, or files only.
    if (fillFiles_.isEmpty()) {
        SttFillFiles->setText(open > 0 ? Loc(LocListOffers).arg(open) : Loc(LocChooseOrDropPocket));
    } else if (open > 0) {
        SttFillFiles->setText(
            Loc(LocListOffersAndFiles).arg(open).arg(fill_->CountCaches).arg(names.join(QStringLiteral(", "))));
    } else {
        SttFillFiles->setText(Loc(LocFillFiles).arg(fill_->CountCaches).arg(names.join(QStringLiteral(", "))));
    }

    hasHome_ = false;
    GridReport::Position home;
    QString problem;
    const QString homeText = EdfHome->text().trimmed();
    // With neither a home nor anything to fill from, there is nothing to complain about yet.
    if (homeText.isEmpty() && !HasSources()) {
        SttHomeProblem->hide();
        return;
    }
    // An empty home asks for one; a text that does not parse is quoted back in the message.
    if (homeText.isEmpty() || !GridReport::ParseHome(homeText, &home, &problem)) {
        SttHomeProblem->setText(homeText.isEmpty() ? Loc(LocGiveYourHomeTo) : Loc(LocHomeNoPosition).arg(homeText));
        SttHomeProblem->show();
        return;
    }
    SttHomeProblem->clear();
    SttHomeProblem->hide();
    hasHome_ = true;
    home_ = home;
    // The home is kept even when nothing is computed, so Home and FieldHome can still report it.
    if (!found_ || !HasSources())
        return;

    const std::vector<const CacheList*> fills = Fills();
    const GridReport::FillFilter filter = Filter();
    // cache points into months_ or grid_.candidates, so these vectors may not change until the
    // table is filled.
    struct Row {
        QString cell;
        double cellKey;
        const GridReport::Candidate* cache;
    };
    std::vector<Row> rows;
    if (months) {
        months_ = GridReport::JasmerCandidates(*found_, fills, home, EdfPerCell->value(), filter);
        for (const GridReport::MonthCandidate& m : months_)
            rows.push_back({ Challenges::MonthLabel(m.month), double(m.month), &m.cache });
    } else {
        // Adds the candidates into grid_, where the loop below reads them.
        GridReport::AddCandidates(grid_, *found_, fills, home, EdfPerCell->value(), filter);
        for (const GridReport::Candidate& c : grid_.candidates)
            rows.push_back({ GridReport::Label(c.combination),
                double(c.combination.difficulty2 * 16 + c.combination.terrain2), &c });
    }

    // Counts the caches of the sources that the filter passes but that have no valid position.
    const quint64 leftOut = GridReport::FillsWithoutPosition(*found_, fills, filter);
    SttLeftOut->setText(leftOut == 1 ? Loc(LocOneLeftOutNoPosition) : Loc(LocLeftOutNoPosition).arg(leftOut));
    SttLeftOut->setVisible(leftOut > 0);

    LstFillers->setRowCount(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const GridReport::Candidate& c = *rows[i].cache;
        const int row = int(i);
        // The order found (cell, then distance) is the order of row numbers.
        LstFillers->setItem(row, ColumnCell, new SortedItem(rows[i].cell, rows[i].cellKey * 1e6 + double(i)));
        // Shows one decimal but sorts by the exact distance.
        auto* distance = new SortedItem(QStringLiteral("%1 km").arg(c.distanceKm, 0, 'f', 1), c.distanceKm);
        distance->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LstFillers->setItem(row, ColumnDistance, distance);
        // The code and position stored here are what the map, the export, the map selection and
        // LstFillers_Open read back.
        auto* code = new QTableWidgetItem(QString::fromUtf8(c.code));
        code->setData(Qt::UserRole, QString::fromUtf8(c.code));
        code->setData(Qt::UserRole + 1, QPointF(c.position.latitude, c.position.longitude));
        LstFillers->setItem(row, ColumnCode, code);
        // Names and types are shown cut: a name of megabytes would be laid out
        // at every paint.
        LstFillers->setItem(row, ColumnName, new QTableWidgetItem(Text::Shortened(c.name, Text::ShownShortLimit)));
        LstFillers->setItem(row, ColumnType, new QTableWidgetItem(Text::Shortened(c.type, Text::ShownShortLimit)));
    }
    // Sizing comes before sorting is turned on; sorting by the cell column then gives back the
    // order found.
    LstFillers->resizeColumnsToContents();
    LstFillers->setSortingEnabled(true);
    LstFillers->sortByColumn(ColumnCell, Qt::AscendingOrder);
    BtnExportGpx->setEnabled(!rows.empty());
    UpdateMap();
}

// Sends the home, or its absence, and one filler per table row to the map.
void GapFillersPage::UpdateMap()
{
    if (hasHome_)
        MapFillers->SetHome(home_);
    else
        MapFillers->ClearHome();
    // Each combination or month its own colour group, in the order of the table.
    std::vector<MapView::Filler> fillers;
    QHash<QString, int> groups;
    for (int row = 0; row < LstFillers->rowCount(); ++row) {
        const QTableWidgetItem* cell = LstFillers->item(row, ColumnCell);
        const QTableWidgetItem* code = LstFillers->item(row, ColumnCode);
        if (!cell || !code)
            continue;
        // A group is numbered by the first time its cell text appears: rows D1/T1, D1/T1, D1/T1.5
        // get groups 0, 0 and 1.
        const int group = int(groups.size());
        const auto it = groups.constFind(cell->text());
        const QVariant at = code->data(Qt::UserRole + 1);
        fillers.push_back({ code->data(Qt::UserRole).toString(),
            at.value<QPointF>().isNull() ? GridReport::Position()
                                         : GridReport::Position { at.toPointF().x(), at.toPointF().y() },
            it == groups.constEnd() ? group : it.value() });
        if (it == groups.constEnd())
            groups.insert(cell->text(), group);
    }
    MapFillers->SetFillers(std::move(fillers));
    MapFillers->ShowAll();
}

void GapFillersPage::SetTileRoute(const ProxySettings& route)
{
    MapFillers->SetTileSource(TileSource::FromPreferences(route));
}

// Turns the ticks of the two menus into the filter; '&' is removed from each action text because
// UpdateFilterChoices doubled it.
GridReport::FillFilter GapFillersPage::Filter() const
{
    GridReport::FillFilter filter;
    // Every name ticked lets every cache through, those without a name too.
    const auto ticked = [](const QToolButton* button, QStringList* names) {
        bool all = true;
        for (const QAction* action : button->menu()->actions()) {
            if (action->isChecked())
                *names << action->text().remove(QLatin1Char('&'));
            else
                all = false;
        }
        // All ticked, including a menu with no actions, gives an empty list, so that filter lets
        // everything through.
        if (all)
            names->clear();
        else if (names->isEmpty())
            *names << QStringLiteral("\n"); // none ticked: nothing passes
    };
    ticked(BtnFillTypes, &filter.types);
    ticked(BtnFillSizes, &filter.sizes);
    // 0 stands for any distance, as the spin box's special text shows.
    filter.withinKm = EdfWithin->value();
    return filter;
}

// Rebuilds both menus from the type and container names of the found list and the fill list. Names
// are trimmed, kept once regardless of case (the first spelling wins) and sorted without regard to
// case. A name that is new comes ticked.
void GapFillersPage::UpdateFilterChoices()
{
    // The types and sizes of the lists the gap fillers come from; a name
    // unticked before stays unticked.
    const auto fill = [this](QToolButton* button, const auto& tableOf) {
        QSet<QString> unticked;
        for (const QAction* action : button->menu()->actions()) {
            if (!action->isChecked())
                unticked << action->text().remove(QLatin1Char('&'));
        }
        QStringList names;
        // found_ is null until ShowList; fill_ always exists.
        for (const CacheList* list : { found_, static_cast<const CacheList*>(fill_.get()) }) {
            if (!list)
                continue;
            const auto& table = tableOf(*list);
            // The table's names are numbered from 1 to size().
            for (size_t n = 1; n <= table.size(); ++n) {
                const QString name = GridReport::DecodeXmlText(table.NameOf(n)).trimmed();
                if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                    names << name;
            }
        }
        names.sort(Qt::CaseInsensitive);
        // clear() drops the old actions, and their toggled connections with them.
        button->menu()->clear();
        for (const QString& name : std::as_const(names)) {
            // A single '&' would be taken as the mnemonic mark and not shown, so it is doubled.
            QAction* action = button->menu()->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setCheckable(true);
            action->setChecked(!unticked.contains(name));
            connect(action, &QAction::toggled, this, [this] { UpdateFillers(); });
        }
        // With no names the button is disabled; Filter then finds no actions and filters nothing.
        button->setEnabled(!names.isEmpty());
    };
    fill(
        BtnFillTypes, [](const CacheList& list) -> const auto& { return list.Types; });
    fill(
        BtnFillSizes, [](const CacheList& list) -> const auto& { return list.Containers; });
}

// Writes the selected row, or all rows when none is selected, nearest first, as one GPX file
// copied from the source files.
void GapFillersPage::BtnExportGpx_Action()
{
    // The rows selected, or every row shown, nearest first.
    std::vector<std::pair<double, QByteArray>> rows;
    const QModelIndexList selected = LstFillers->selectionModel()->selectedRows();
    for (int row = 0; row < LstFillers->rowCount(); ++row) {
        // The table allows a single selection, so this keeps one row at most.
        if (!selected.isEmpty() && !LstFillers->selectionModel()->isRowSelected(row, QModelIndex()))
            continue;
        const QTableWidgetItem* code = LstFillers->item(row, ColumnCode);
        const QTableWidgetItem* distance = LstFillers->item(row, ColumnDistance);
        if (code && distance)
            rows.emplace_back(distance->data(Qt::UserRole).toDouble(), code->data(Qt::UserRole).toString().toUtf8());
    }
    // A stable sort, so rows at the same distance keep their table order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QByteArray> codes;
    for (const auto& row : rows)
        codes.push_back(row.second);
    if (codes.empty() || !found_)
        return;

    // The waypoints are copied from the found list's files and the fill files before the save
    // dialog, so a read failure is reported without asking for a path.
    const WaypointCopy::Outcome copied = WaypointCopy::Copy({ { found_->Files, fillFiles_ } }, codes);
    if (!copied.ok) {
        Dialogs::Message(this, Loc(LocGpxNotRead), copied.error, Dialogs::Icon::Caution);
        return;
    }
    Dialogs::FileRequest request;
    request.Title = Loc(LocSaveGpxTitle);
    // The same remembered folder as the dialog for choosing files.
    const QString folder = Prefs::Get(Prefs::InitialDirFill);
    request.Directory = folder.isEmpty() ? QDir::homePath() : folder;
    request.SuggestedName = QStringLiteral("gap-fillers.gpx");
    request.Filters << myFileType::CombinedFilter({ &myFileType::GPX() });
    request.DefaultSuffix = QStringLiteral("gpx");
    const QString path = Dialogs::SaveFile(this, request);
    if (path.isEmpty())
        return;
    QString error;
    if (!OutputFile::Save(path, { copied.text }, &error))
        Dialogs::Message(this, Loc(LocGpxNotWritten), error, Dialogs::Icon::Caution);
}

// True when fill files are chosen or the found list has open caches.
bool GapFillersPage::HasSources() const
{
    return !fillFiles_.isEmpty() || (found_ && grid_.open > 0);
}

// Like FieldHome, but it also needs something to fill from.
bool GapFillersPage::Home(GridReport::Position* home) const
{
    if (!hasHome_ || !HasSources())
        return false;
    *home = home_;
    return true;
}

// Reports any home that parsed, with or without sources.
bool GapFillersPage::FieldHome(GridReport::Position* home) const
{
    if (!hasHome_)
        return false;
    *home = home_;
    return true;
}

// Empty when no files are chosen, even though fill_ always holds a list.
std::vector<const CacheList*> GapFillersPage::Fills() const
{
    return fill_ && !fillFiles_.isEmpty() ? std::vector<const CacheList*> { fill_.get() }
                                          : std::vector<const CacheList*> {};
}

// Remembers the folder of the last file chosen; a cancelled dialog gives an empty list, which
// LoadFillFiles ignores.
void GapFillersPage::BtnChooseFill_Action()
{
    Dialogs::FileRequest request;
    request.Title = Loc(LocPocketQueriesOfCaches);
    const QString folder = Prefs::Get(Prefs::InitialDirFill);
    request.Directory = folder.isEmpty() ? QDir::homePath() : folder;
    request.Filters << myFileType::CombinedFilter({ &myFileType::GPX(), &myFileType::ZIP() });
    const QStringList chosen = Dialogs::OpenFiles(this, request);
    if (!chosen.isEmpty())
        Prefs::Set(Prefs::InitialDirFill, QFileInfo(chosen.last()).absolutePath());
    LoadFillFiles(chosen);
}

void GapFillersPage::LstFillers_Open(int row)
{
    // A row out of range has no item, and then nothing is opened.
    const QTableWidgetItem* code = LstFillers->item(row, ColumnCode);
    if (!code)
        return;
    ChallengeViews::OpenCachePage(code->data(Qt::UserRole).toString());
}

QByteArray GapFillersPage::SummaryText(const Challenges::Facts& challenges) const
{
    // Both kinds of gap fillers, whichever the table shows, as the exporter
    // writes them for the same files and home.
    GridReport::Facts facts = grid_;
    facts.candidates.clear();
    facts.hasHome = false;
    // The profile's farthest find is measured from the same home.
    Profile::Facts profile;
    if (found_)
        profile = Profile::Summarize(*found_, hasHome_ ? &home_ : nullptr);
    // Without a found list, sources or home, the summary gets no month candidates and no D/T
    // candidates.
    if (!found_ || !HasSources() || !hasHome_)
        return GridReport::SummaryText(facts, challenges, nullptr, &profile);
    const std::vector<const CacheList*> fills = Fills();
    const GridReport::FillFilter filter = Filter();
    // Both kinds are computed here, whichever one PumFillFor shows, with the same files, filter
    // and count per cell as the table.
    GridReport::AddCandidates(facts, *found_, fills, home_, EdfPerCell->value(), filter);
    const std::vector<GridReport::MonthCandidate> months
        = GridReport::JasmerCandidates(*found_, fills, home_, EdfPerCell->value(), filter);
    return GridReport::SummaryText(facts, challenges, &months, &profile);
}
