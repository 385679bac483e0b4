#include "gui/challenges/wndchallenges.h"

#include "core/base/appinfo.h"
#include "core/base/outputfile.h"
#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"
#include "core/gpx/import.h"
#include "gui/challenges/challengeviews.h"
#include "gui/challenges/countgrid.h"
#include "gui/challenges/typebars.h"
#include "gui/common/dialogs.h"
#include "gui/common/filetypes.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr Translations::Text LocTitle = QT_TRANSLATE_NOOP3("WndChallenges", "Challenges", "LocTitle");
constexpr Translations::Text LocChallengePages
    = QT_TRANSLATE_NOOP3("WndChallenges", "Challenge pages", "LocChallengePages");
constexpr Translations::Text LocPageDiffTerr = QT_TRANSLATE_NOOP3("WndChallenges", "D/T grid", "LocPageDiffTerr");
constexpr Translations::Text LocPageGapFillers
    = QT_TRANSLATE_NOOP3("WndChallenges", "Gap fillers", "LocPageGapFillers");
constexpr Translations::Text LocPageJasmer = QT_TRANSLATE_NOOP3("WndChallenges", "Jasmer", "LocPageJasmer");
constexpr Translations::Text LocPageCalendar = QT_TRANSLATE_NOOP3("WndChallenges", "Calendar", "LocPageCalendar");
constexpr Translations::Text LocPageTypes = QT_TRANSLATE_NOOP3("WndChallenges", "Types", "LocPageTypes");
constexpr Translations::Text LocSavePicture = QT_TRANSLATE_NOOP3("WndChallenges", "Save picture...", "LocSavePicture");
constexpr Translations::Text LocSaveTheShownGrid
    = QT_TRANSLATE_NOOP3("WndChallenges", "Save the shown grid as a picture", "LocSaveTheShownGrid");
constexpr Translations::Text LocCopy = QT_TRANSLATE_NOOP3("WndChallenges", "Copy", "LocCopy");
constexpr Translations::Text LocCopyTheSummaryAs
    = QT_TRANSLATE_NOOP3("WndChallenges", "Copy the summary as text", "LocCopyTheSummaryAs");
constexpr Translations::Text LocClose = QT_TRANSLATE_NOOP3("WndChallenges", "Close", "LocClose");
constexpr Translations::Text LocCombinationsAndRounds
    = QT_TRANSLATE_NOOP3("WndChallenges", "Combinations and rounds", "LocCombinationsAndRounds");
constexpr Translations::Text LocDifficultyTerrainGridDifficulty = QT_TRANSLATE_NOOP3(
    "WndChallenges", "Difficulty/terrain grid, difficulty down, terrain across", "LocDifficultyTerrainGridDifficulty");
constexpr Translations::Text LocCombinationsNeededForThe
    = QT_TRANSLATE_NOOP3("WndChallenges", "Combinations needed for the next round", "LocCombinationsNeededForThe");
constexpr Translations::Text LocDifficultyDownTerrainAcross = QT_TRANSLATE_NOOP3("WndChallenges",
    "Difficulty down, terrain across; amber and red: needed for the next round.", "LocDifficultyDownTerrainAcross");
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
constexpr Translations::Text LocMonthsWithCachesPlaced
    = QT_TRANSLATE_NOOP3("WndChallenges", "Months with caches placed in them", "LocMonthsWithCachesPlaced");
constexpr Translations::Text LocJasmerGridCachesPer = QT_TRANSLATE_NOOP3(
    "WndChallenges", "Jasmer grid: caches per placed month, years down, months across", "LocJasmerGridCachesPer");
constexpr Translations::Text LocDaysOfTheYear
    = QT_TRANSLATE_NOOP3("WndChallenges", "Days of the year with finds", "LocDaysOfTheYear");
constexpr Translations::Text LocFindCalendarFindsPer = QT_TRANSLATE_NOOP3(
    "WndChallenges", "Find calendar: finds per day, months down, days across", "LocFindCalendarFindsPer");
constexpr Translations::Text LocCachesAndTypes
    = QT_TRANSLATE_NOOP3("WndChallenges", "Caches and types", "LocCachesAndTypes");
constexpr Translations::Text LocCachesPerTypeLargest
    = QT_TRANSLATE_NOOP3("WndChallenges", "Caches per type, largest first", "LocCachesPerTypeLargest");
constexpr Translations::Text LocColumnMonth = QT_TRANSLATE_NOOP3("WndChallenges", "Month", "LocColumnMonth");
constexpr Translations::Text LocChooseOrDropPocket = QT_TRANSLATE_NOOP3(
    "WndChallenges", "Choose or drop pocket queries of caches you have not found yet.", "LocChooseOrDropPocket");
constexpr Translations::Text LocFillFiles = QT_TRANSLATE_NOOP3("WndChallenges", "%1 caches from %2", "LocFillFiles");
constexpr Translations::Text LocGiveYourHomeTo
    = QT_TRANSLATE_NOOP3("WndChallenges", "Give your home to measure distances from.", "LocGiveYourHomeTo");
constexpr Translations::Text LocHomeNoPosition = QT_TRANSLATE_NOOP3("WndChallenges",
    "\"%1\" is no position. Write it as latitude, longitude in degrees (52.52, 13.405) or as the cache pages do (N 52° "
    "31.200 E 013° 24.300).",
    "LocHomeNoPosition");
constexpr Translations::Text LocPocketQueriesOfCaches
    = QT_TRANSLATE_NOOP3("WndChallenges", "Pocket queries of caches not yet found", "LocPocketQueriesOfCaches");
constexpr Translations::Text LocSavePictureTitle
    = QT_TRANSLATE_NOOP3("WndChallenges", "Save picture", "LocSavePictureTitle");
constexpr Translations::Text LocWhereToSaveThe
    = QT_TRANSLATE_NOOP3("WndChallenges", "Where to save the picture?", "LocWhereToSaveThe");
constexpr Translations::Text LocPNGPicturePng
    = QT_TRANSLATE_NOOP3("WndChallenges", "PNG picture (*.png)", "LocPNGPicturePng");
constexpr Translations::Text LocSVGPictureSvg
    = QT_TRANSLATE_NOOP3("WndChallenges", "SVG picture (*.svg)", "LocSVGPictureSvg");
constexpr Translations::Text LocErrorSavePicture
    = QT_TRANSLATE_NOOP3("WndChallenges", "Error: Can't save the picture.", "LocErrorSavePicture");
constexpr Translations::Text LocAPictureIsSaved = QT_TRANSLATE_NOOP3(
    "WndChallenges", "A picture is saved as .png or .svg; end the name with one of them.", "LocAPictureIsSaved");
constexpr Translations::Text LocReplacePicture
    = QT_TRANSLATE_NOOP3("WndChallenges", "\"%1\" already exists. Do you want to replace it?", "LocReplacePicture");
constexpr Translations::Text LocThereIsNoPicture
    = QT_TRANSLATE_NOOP3("WndChallenges", "There is no picture of this page yet.", "LocThereIsNoPicture");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndChallenges", text);
}

// A table cell that sorts by a number of its own rather than by its text.
class SortedItem : public QTableWidgetItem {
public:
    SortedItem(const QString& text, double key)
        : QTableWidgetItem(text)
    {
        setData(Qt::UserRole, key);
    }

    bool operator<(const QTableWidgetItem& other) const override
    {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

QString& PictureFolder()
{
    static QString folder;
    return folder;
}

QLabel* WrappedLabel(const char* name, const QString& accessible)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAccessibleName(accessible);
    return label;
}

QScrollArea* Scrolled(QWidget* inside, const char* name)
{
    auto* area = new QScrollArea;
    area->setObjectName(QString::fromLatin1(name));
    area->setWidget(inside);
    area->setWidgetResizable(false);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

} // namespace

WndChallenges* WndChallenges::Instance()
{
    return OneWindow<WndChallenges>::Instance();
}

WndChallenges* WndChallenges::Existing()
{
    return OneWindow<WndChallenges>::Existing();
}

WndChallenges::WndChallenges(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , fill_(std::make_unique<CacheList>())
{
    setObjectName(QStringLiteral("WndChallenges"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Loc(LocTitle));
    setAcceptDrops(true);

    layout_ = new QVBoxLayout(this);
    PnlChallenges = new QTabWidget;
    PnlChallenges->setObjectName(QStringLiteral("PnlChallenges"));
    PnlChallenges->setAccessibleName(Loc(LocChallengePages));
    PnlChallenges->addTab(CreateDiffTerrPage(), Loc(LocPageDiffTerr));
    PnlChallenges->addTab(CreateGapFillersPage(), Loc(LocPageGapFillers));
    PnlChallenges->addTab(CreateJasmerPage(), Loc(LocPageJasmer));
    PnlChallenges->addTab(CreateCalendarPage(), Loc(LocPageCalendar));
    PnlChallenges->addTab(CreateTypesPage(), Loc(LocPageTypes));
    layout_->addWidget(PnlChallenges, 1);

    auto* buttons = new QHBoxLayout;
    BtnSavePicture = new QPushButton(Loc(LocSavePicture));
    BtnSavePicture->setObjectName(QStringLiteral("BtnSavePicture"));
    BtnSavePicture->setAccessibleName(Loc(LocSaveTheShownGrid));
    BtnCopy = new QPushButton(Loc(LocCopy));
    BtnCopy->setObjectName(QStringLiteral("BtnCopy"));
    BtnCopy->setAccessibleName(Loc(LocCopyTheSummaryAs));
    BtnClose = new QPushButton(Loc(LocClose));
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAccessibleName(Loc(LocClose));
    for (QPushButton* button : { BtnSavePicture, BtnCopy, BtnClose })
        button->setAutoDefault(false);
    buttons->addWidget(BtnSavePicture);
    buttons->addWidget(BtnCopy);
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);
    layout_->addLayout(buttons);

    connect(PnlChallenges, &QTabWidget::currentChanged, this, &WndChallenges::PageChanged);
    connect(BtnSavePicture, &QPushButton::clicked, this, &WndChallenges::BtnSavePicture_Action);
    connect(BtnCopy, &QPushButton::clicked, this, &WndChallenges::BtnCopy_Action);
    connect(BtnClose, &QPushButton::clicked, this, &WndChallenges::BtnClose_Action);

    ShowFacts();
    PageChanged(PnlChallenges->currentIndex());
    resize(760, 620);
}

WndChallenges::~WndChallenges()
{
    // The children outlive this part of the window: a field losing the focus
    // as it goes must not call back into it.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

QWidget* WndChallenges::CreateDiffTerrPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PgDiffTerr"));
    auto* box = new QVBoxLayout(page);
    SttDiffTerr = WrappedLabel("SttDiffTerr", Loc(LocCombinationsAndRounds));
    GrdDiffTerr = new CountGrid;
    GrdDiffTerr->setObjectName(QStringLiteral("GrdDiffTerr"));
    GrdDiffTerr->setAccessibleName(Loc(LocDifficultyTerrainGridDifficulty));
    SttNeeded = WrappedLabel("SttNeeded", Loc(LocCombinationsNeededForThe));
    auto* axis = new QLabel(Loc(LocDifficultyDownTerrainAcross));
    axis->setObjectName(QStringLiteral("SttDiffTerrAxes"));
    box->addWidget(SttDiffTerr);
    box->addWidget(axis);
    box->addWidget(GrdDiffTerr, 0, Qt::AlignLeft);
    box->addWidget(SttNeeded);
    box->addStretch(1);
    return page;
}

QWidget* WndChallenges::CreateGapFillersPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PgGapFillers"));
    auto* box = new QVBoxLayout(page);

    auto* files = new QHBoxLayout;
    BtnChooseFill = new QPushButton(Loc(LocChoosePocketQueries));
    BtnChooseFill->setObjectName(QStringLiteral("BtnChooseFill"));
    BtnChooseFill->setAccessibleName(Loc(LocChoosePocketQueriesOf));
    BtnChooseFill->setAutoDefault(false);
    SttFillFiles = WrappedLabel("SttFillFiles", Loc(LocPocketQueriesTheGap));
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

    SttHomeProblem = WrappedLabel("SttHomeProblem", Loc(LocWhatIsWrongWith));
    SttHomeProblem->setStyleSheet(QStringLiteral("color: #CC0000"));
    SttHomeProblem->hide();
    box->addWidget(SttHomeProblem);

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
    LstFillers->setSortingEnabled(true);
    box->addWidget(LstFillers, 1);

    connect(BtnChooseFill, &QPushButton::clicked, this, &WndChallenges::BtnChooseFill_Action);
    connect(PumFillFor, &QComboBox::currentIndexChanged, this, [this] { UpdateFillers(); });
    connect(EdfPerCell, &QSpinBox::valueChanged, this, [this] { UpdateFillers(); });
    connect(EdfHome, &QLineEdit::textEdited, this, [this] { homeTyped_ = true; });
    connect(EdfHome, &QLineEdit::editingFinished, this, [this] { UpdateFillers(); });
    connect(LstFillers, &QAbstractItemView::activated, this,
        [this](const QModelIndex& index) { LstFillers_Open(index.row()); });
    return page;
}

QWidget* WndChallenges::CreateJasmerPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PgJasmer"));
    auto* box = new QVBoxLayout(page);
    SttJasmer = WrappedLabel("SttJasmer", Loc(LocMonthsWithCachesPlaced));
    GrdJasmer = new CountGrid;
    GrdJasmer->setObjectName(QStringLiteral("GrdJasmer"));
    GrdJasmer->setAccessibleName(Loc(LocJasmerGridCachesPer));
    box->addWidget(SttJasmer);
    box->addWidget(Scrolled(GrdJasmer, "ScrJasmer"), 1);
    return page;
}

QWidget* WndChallenges::CreateCalendarPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PgCalendar"));
    auto* box = new QVBoxLayout(page);
    SttCalendar = WrappedLabel("SttCalendar", Loc(LocDaysOfTheYear));
    GrdCalendar = new CountGrid;
    GrdCalendar->setObjectName(QStringLiteral("GrdCalendar"));
    GrdCalendar->setAccessibleName(Loc(LocFindCalendarFindsPer));
    box->addWidget(SttCalendar);
    box->addWidget(Scrolled(GrdCalendar, "ScrCalendar"), 1);
    return page;
}

QWidget* WndChallenges::CreateTypesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PgTypes"));
    auto* box = new QVBoxLayout(page);
    SttTypes = WrappedLabel("SttTypes", Loc(LocCachesAndTypes));
    GrdTypes = new TypeBars;
    GrdTypes->setObjectName(QStringLiteral("GrdTypes"));
    GrdTypes->setAccessibleName(Loc(LocCachesPerTypeLargest));
    box->addWidget(SttTypes);
    box->addWidget(Scrolled(GrdTypes, "ScrTypes"), 1);
    return page;
}

void WndChallenges::SetMenuBar(QMenuBar* bar)
{
    if (menuBar_ || !bar)
        return;
    menuBar_ = bar;
    layout_->setMenuBar(bar);
}

QMenuBar* WndChallenges::MenuBar() const
{
    return menuBar_;
}

void WndChallenges::ShowList(const CacheList& found)
{
    found_ = &found;
    grid_ = GridReport::Summarize(found);
    challenges_ = Challenges::Summarize(found);
    if (!homeTyped_) {
        GridReport::Position home;
        EdfHome->setText(GridReport::DefaultHome(found, &home) ? ChallengeViews::HomeText(home) : QString());
    }
    ShowFacts();
    UpdateFillers();
}

void WndChallenges::ShowFacts()
{
    GrdDiffTerr->SetContent(ChallengeViews::DiffTerr(grid_));
    SttDiffTerr->setText(ChallengeViews::DiffTerrLine(grid_));
    SttNeeded->setText(ChallengeViews::NeededLine(grid_));

    GrdJasmer->SetContent(ChallengeViews::Jasmer(challenges_));
    SttJasmer->setText(ChallengeViews::JasmerLine(challenges_));
    GrdCalendar->SetContent(ChallengeViews::Calendar(challenges_));
    SttCalendar->setText(ChallengeViews::CalendarLine(challenges_));

    std::vector<TypeBars::Line> lines;
    lines.reserve(challenges_.types.size());
    for (const Challenges::TypeCount& t : challenges_.types)
        lines.push_back({ t.type, t.caches });
    GrdTypes->SetLines(std::move(lines));
    SttTypes->setText(ChallengeViews::TypesLine(challenges_));
}

bool WndChallenges::LoadFillFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    auto list = std::make_unique<CacheList>();
    GpxText text;
    const GpxImporter importer;
    for (const QString& path : paths) {
        const ImportOutcome outcome = importer.GPX_ImportFile(path, text, *list);
        text.GPX_SetMemory(QByteArray());
        if (outcome.Result == ImportResult::Accepted)
            continue;
        const QString message = outcome.Result == ImportResult::NotRead ? GpxImporter::LocErrorOpenGPX()
                                                                        : GpxImporter::LocIncorrectFile();
        Dialogs::Message(this, message, GpxImporter::LocCause(outcome, path), Dialogs::Icon::Caution);
        return false;
    }
    fill_ = std::move(list);
    fillFiles_ = paths;
    UpdateFillers();
    return true;
}

void WndChallenges::UpdateFillers()
{
    LstFillers->setSortingEnabled(false);
    LstFillers->setRowCount(0);
    grid_.hasHome = false;
    grid_.candidates.clear();
    months_.clear();
    const bool months = PumFillFor->currentIndex() == FillMonths;
    LstFillers->horizontalHeaderItem(ColumnCell)->setText(months ? Loc(LocColumnMonth) : Loc(LocColumnCombination));

    if (fillFiles_.isEmpty()) {
        SttFillFiles->setText(Loc(LocChooseOrDropPocket));
    } else {
        QStringList names;
        for (const QString& path : fillFiles_)
            names << QFileInfo(path).fileName();
        SttFillFiles->setText(Loc(LocFillFiles).arg(fill_->CountCaches).arg(names.join(QStringLiteral(", "))));
    }

    hasHome_ = false;
    GridReport::Position home;
    QString problem;
    const QString homeText = EdfHome->text().trimmed();
    if (homeText.isEmpty() && fillFiles_.isEmpty()) {
        SttHomeProblem->hide();
        return;
    }
    if (homeText.isEmpty() || !GridReport::ParseHome(homeText, &home, &problem)) {
        SttHomeProblem->setText(homeText.isEmpty() ? Loc(LocGiveYourHomeTo) : Loc(LocHomeNoPosition).arg(homeText));
        SttHomeProblem->show();
        return;
    }
    SttHomeProblem->clear();
    SttHomeProblem->hide();
    hasHome_ = true;
    home_ = home;
    if (!found_ || fillFiles_.isEmpty())
        return;

    const std::vector<const CacheList*> fills { fill_.get() };
    struct Row {
        QString cell;
        double cellKey;
        const GridReport::Candidate* cache;
    };
    std::vector<Row> rows;
    if (months) {
        months_ = GridReport::JasmerCandidates(*found_, fills, home, EdfPerCell->value());
        for (const GridReport::MonthCandidate& m : months_)
            rows.push_back({ Challenges::MonthLabel(m.month), double(m.month), &m.cache });
    } else {
        GridReport::AddCandidates(grid_, *found_, fills, home, EdfPerCell->value());
        for (const GridReport::Candidate& c : grid_.candidates)
            rows.push_back({ GridReport::Label(c.combination),
                double(c.combination.difficulty2 * 16 + c.combination.terrain2), &c });
    }

    LstFillers->setRowCount(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const GridReport::Candidate& c = *rows[i].cache;
        const int row = int(i);
        // The order found (cell, then distance) is the order of row numbers.
        LstFillers->setItem(row, ColumnCell, new SortedItem(rows[i].cell, rows[i].cellKey * 1e6 + double(i)));
        auto* distance = new SortedItem(QStringLiteral("%1 km").arg(c.distanceKm, 0, 'f', 1), c.distanceKm);
        distance->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LstFillers->setItem(row, ColumnDistance, distance);
        auto* code = new QTableWidgetItem(QString::fromUtf8(c.code));
        code->setData(Qt::UserRole, QString::fromUtf8(c.code));
        LstFillers->setItem(row, ColumnCode, code);
        // Names and types are shown cut: a name of megabytes would be laid out
        // at every paint.
        LstFillers->setItem(row, ColumnName, new QTableWidgetItem(Text::Shortened(c.name, Text::ShownShortLimit)));
        LstFillers->setItem(row, ColumnType, new QTableWidgetItem(Text::Shortened(c.type, Text::ShownShortLimit)));
    }
    LstFillers->resizeColumnsToContents();
    LstFillers->setSortingEnabled(true);
    LstFillers->sortByColumn(ColumnCell, Qt::AscendingOrder);
}

void WndChallenges::BtnChooseFill_Action()
{
    Dialogs::FileRequest request;
    request.Title = Loc(LocPocketQueriesOfCaches);
    request.Directory = fillFiles_.isEmpty() ? QDir::homePath() : QFileInfo(fillFiles_.first()).absolutePath();
    request.Filters << myFileType::CombinedFilter({ &myFileType::GPX(), &myFileType::ZIP() });
    LoadFillFiles(Dialogs::OpenFiles(this, request));
}

void WndChallenges::LstFillers_Open(int row)
{
    const QTableWidgetItem* code = LstFillers->item(row, ColumnCode);
    if (!code)
        return;
    QDesktopServices::openUrl(
        QUrl(QString::fromLatin1(AppInfo::CacheDetailsAddress) + code->data(Qt::UserRole).toString()));
}

void WndChallenges::PageChanged(int page)
{
    BtnSavePicture->setEnabled(page == PageDiffTerr || page == PageJasmer || page == PageCalendar);
}

void WndChallenges::BtnSavePicture_Action()
{
    const int page = PnlChallenges->currentIndex();
    QString base;
    switch (page) {
    case PageDiffTerr:
        base = QStringLiteral("dt-grid");
        break;
    case PageJasmer:
        base = QStringLiteral("jasmer");
        break;
    case PageCalendar:
        base = QStringLiteral("calendar");
        break;
    default:
        return;
    }
    Dialogs::FileRequest request;
    request.Title = Loc(LocSavePictureTitle);
    request.Prompt = Loc(LocWhereToSaveThe);
    request.Directory = PictureFolder().isEmpty() ? QDir::homePath() : PictureFolder();
    request.SuggestedName = base + QStringLiteral(".png");
    request.DefaultSuffix = QStringLiteral("png");
    request.Filters << Loc(LocPNGPicturePng) << Loc(LocSVGPictureSvg);
    QString path = Dialogs::SaveFile(this, request);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty()) {
        // The dialog asked about the name as typed, not about this one.
        path += QStringLiteral(".png");
        if (QFileInfo::exists(path)
            && !Dialogs::Ask(this, Loc(LocReplacePicture).arg(QFileInfo(path).fileName()), QString()))
            return;
    }
    PictureFolder() = QFileInfo(path).absolutePath();

    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    if (suffix == QLatin1String("svg")) {
        if (page == PageDiffTerr)
            bytes = GridReport::Svg(grid_);
        else if (page == PageJasmer)
            bytes = Challenges::JasmerSvg(challenges_);
        else
            bytes = Challenges::CalendarSvg(challenges_);
    } else if (suffix == QLatin1String("png")) {
        const CountGrid* grid = page == PageDiffTerr ? GrdDiffTerr : page == PageJasmer ? GrdJasmer : GrdCalendar;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        grid->Picture().save(&buffer, "PNG");
    } else {
        Dialogs::Message(this, Loc(LocErrorSavePicture), Loc(LocAPictureIsSaved), Dialogs::Icon::Caution);
        return;
    }
    QString error;
    if (bytes.isEmpty())
        error = Loc(LocThereIsNoPicture);
    else if (OutputFile::Save(path, { bytes }, &error))
        return;
    Dialogs::Message(this, Loc(LocErrorSavePicture), error, Dialogs::Icon::Caution);
}

QString WndChallenges::SummaryText() const
{
    // Both kinds of gap fillers, whichever the table shows, as the exporter
    // writes them for the same files and home.
    if (!found_ || fillFiles_.isEmpty() || !hasHome_)
        return QString::fromUtf8(GridReport::SummaryText(grid_, challenges_, nullptr));
    const std::vector<const CacheList*> fills { fill_.get() };
    GridReport::Facts facts = grid_;
    facts.candidates.clear();
    GridReport::AddCandidates(facts, *found_, fills, home_, EdfPerCell->value());
    const std::vector<GridReport::MonthCandidate> months
        = GridReport::JasmerCandidates(*found_, fills, home_, EdfPerCell->value());
    return QString::fromUtf8(GridReport::SummaryText(facts, challenges_, &months));
}

void WndChallenges::BtnCopy_Action()
{
    QGuiApplication::clipboard()->setText(SummaryText());
}

void WndChallenges::BtnClose_Action()
{
    close();
}

void WndChallenges::keyPressEvent(QKeyEvent* event)
{
    // Escape is the Close button's key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BtnClose_Action();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WndChallenges::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void WndChallenges::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    PnlChallenges->setCurrentIndex(PageGapFillers);
    // Read after the drop has ended: reading may show a message.
    QTimer::singleShot(0, this, [this, files] { LoadFillFiles(files); });
}
