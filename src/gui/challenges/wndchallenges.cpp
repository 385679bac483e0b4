/*
 * Builds and drives the challenges window, a tab widget with pages for the difficulty/terrain
 * grid, gap fillers, Jasmer months, find calendar, cache types and profile, plus buttons to save a
 * picture, save the profile page, copy a summary and close. ShowList keeps a pointer to the found
 * caches and computes the grid and challenge summaries once; ShowFacts then pushes those results
 * into every page. Because only that pointer is kept, the list must outlive its use by this
 * window. Activating a D/T or Jasmer cell gathers the finds of that cell and, when the gap fillers
 * page has a home, its nearest unfound caches, and shows them in one reused WndCellCaches dialog.
 * The profile is recomputed only when the home on the gap fillers page has changed.
 */
#include "gui/challenges/wndchallenges.h"

#include "core/base/outputfile.h"
#include "core/base/translations.h"
#include "core/gpx/cachelist.h"
#include "core/report/gapfillers.h"
#include "core/report/gridsvg.h"
#include "core/report/profilepage.h"
#include "gui/challenges/challengeviews.h"
#include "gui/challenges/countgrid.h"
#include "gui/challenges/gapfillerspage.h"
#include "gui/challenges/profileview.h"
#include "gui/challenges/typebars.h"
#include "gui/challenges/wndcellcaches.h"
#include "gui/common/dialogs.h"
#include "gui/common/filetypes.h"
#include "gui/common/teardown.h"
#include "gui/map/mapview.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr Translations::Text LocTitle = QT_TRANSLATE_NOOP3("WndChallenges", "Challenges", "LocTitle");
constexpr Translations::Text LocChallengePages
    = QT_TRANSLATE_NOOP3("WndChallenges", "Challenge pages", "LocChallengePages");

constexpr Translations::Text LocTheMapIsSaved
    = QT_TRANSLATE_NOOP3("WndChallenges", "The map is saved as a PNG picture (.png).", "LocTheMapIsSaved");

constexpr Translations::Text LocWhatIsCounted
    = QT_TRANSLATE_NOOP3("WndChallenges", "What the pages count", "LocWhatIsCounted");
constexpr Translations::Text LocPageDiffTerr = QT_TRANSLATE_NOOP3("WndChallenges", "D/T grid", "LocPageDiffTerr");
constexpr Translations::Text LocPageGapFillers
    = QT_TRANSLATE_NOOP3("WndChallenges", "Gap fillers", "LocPageGapFillers");
constexpr Translations::Text LocPageJasmer = QT_TRANSLATE_NOOP3("WndChallenges", "Jasmer", "LocPageJasmer");
constexpr Translations::Text LocPageCalendar = QT_TRANSLATE_NOOP3("WndChallenges", "Calendar", "LocPageCalendar");
constexpr Translations::Text LocPageTypes = QT_TRANSLATE_NOOP3("WndChallenges", "Types", "LocPageTypes");
constexpr Translations::Text LocSavePicture = QT_TRANSLATE_NOOP3("WndChallenges", "Save picture...", "LocSavePicture");
constexpr Translations::Text LocPageProfile = QT_TRANSLATE_NOOP3("WndChallenges", "Profile", "LocPageProfile");
constexpr Translations::Text LocSaveTheShownPage
    = QT_TRANSLATE_NOOP3("WndChallenges", "Save the shown page as a picture", "LocSaveTheShownPage");
constexpr Translations::Text LocSaveProfile
    = QT_TRANSLATE_NOOP3("WndChallenges", "Save profile page...", "LocSaveProfile");
constexpr Translations::Text LocSaveTheProfilePage = QT_TRANSLATE_NOOP3("WndChallenges",
    "Save the profile of your finds as a page for your geocaching.com profile", "LocSaveTheProfilePage");
constexpr Translations::Text LocSaveProfileTitle
    = QT_TRANSLATE_NOOP3("WndChallenges", "Save profile page", "LocSaveProfileTitle");
constexpr Translations::Text LocWhereToSaveTheProfile
    = QT_TRANSLATE_NOOP3("WndChallenges", "Where to save the profile page?", "LocWhereToSaveTheProfile");
constexpr Translations::Text LocErrorSaveProfile
    = QT_TRANSLATE_NOOP3("WndChallenges", "Error: Can't save the profile page.", "LocErrorSaveProfile");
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
    "Difficulty down, terrain across; hatched and dotted cells: needed for the next round.",
    "LocDifficultyDownTerrainAcross");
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

// This is a function-local static, so the folder is shared by every window for the whole process.
// It is empty until the first save, and the save dialogs start in the home folder until then.
QString& PictureFolder()
{
    static QString folder;
    return folder;
}

// The area is not widget-resizable, so the grid keeps its own size and scrolls when it is larger
// than the page. With no focus of its own, the area lets keyboard focus go to the grid inside it.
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
{
    setObjectName(QStringLiteral("WndChallenges"));
    // Closing destroys the window, and with it the cell dialog that is parented to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Loc(LocTitle));
    // Dropped files are handed to the gap fillers page; see dropEvent.
    setAcceptDrops(true);

    layout_ = new QVBoxLayout(this);
    SttFinds = ChallengeViews::WrappedLabel("SttFinds", Loc(LocWhatIsCounted));
    // Stays hidden until ShowFacts produces a non-empty finds line.
    SttFinds->hide();
    layout_->addWidget(SttFinds);
    PnlChallenges = new QTabWidget;
    PnlChallenges->setObjectName(QStringLiteral("PnlChallenges"));
    PnlChallenges->setAccessibleName(Loc(LocChallengePages));
    // The tab order must match the Page* values that PageChanged and BtnSavePicture_Action compare
    // against currentIndex.
    PnlChallenges->addTab(CreateDiffTerrPage(), Loc(LocPageDiffTerr));
    PgGapFillers = new GapFillersPage;
    PnlChallenges->addTab(PgGapFillers, Loc(LocPageGapFillers));
    PnlChallenges->addTab(CreateJasmerPage(), Loc(LocPageJasmer));
    PnlChallenges->addTab(CreateCalendarPage(), Loc(LocPageCalendar));
    PnlChallenges->addTab(CreateTypesPage(), Loc(LocPageTypes));
    PgProfile = new ProfileView;
    PnlChallenges->addTab(PgProfile, Loc(LocPageProfile));
    layout_->addWidget(PnlChallenges, 1);

    auto* buttons = new QHBoxLayout;
    BtnSavePicture = new QPushButton(Loc(LocSavePicture));
    BtnSavePicture->setObjectName(QStringLiteral("BtnSavePicture"));
    BtnSavePicture->setAccessibleName(Loc(LocSaveTheShownPage));
    BtnSaveProfile = new QPushButton(Loc(LocSaveProfile));
    BtnSaveProfile->setObjectName(QStringLiteral("BtnSaveProfile"));
    BtnSaveProfile->setAccessibleName(Loc(LocSaveTheProfilePage));
    BtnCopy = new QPushButton(Loc(LocCopy));
    BtnCopy->setObjectName(QStringLiteral("BtnCopy"));
    BtnCopy->setAccessibleName(Loc(LocCopyTheSummaryAs));
    BtnClose = new QPushButton(Loc(LocClose));
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAccessibleName(Loc(LocClose));
    for (QPushButton* button : { BtnSavePicture, BtnSaveProfile, BtnCopy, BtnClose })
        button->setAutoDefault(false);
    buttons->addWidget(BtnSavePicture);
    buttons->addWidget(BtnSaveProfile);
    buttons->addWidget(BtnCopy);
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);
    layout_->addLayout(buttons);

    // The first addTab already emitted currentChanged before this connection existed, which is why
    // PageChanged is also called directly below.
    connect(PnlChallenges, &QTabWidget::currentChanged, this, &WndChallenges::PageChanged);
    connect(BtnSavePicture, &QPushButton::clicked, this, &WndChallenges::BtnSavePicture_Action);
    connect(BtnSaveProfile, &QPushButton::clicked, this, &WndChallenges::BtnSaveProfile_Action);
    connect(BtnCopy, &QPushButton::clicked, this, &WndChallenges::BtnCopy_Action);
    connect(BtnClose, &QPushButton::clicked, this, &WndChallenges::BtnClose_Action);
    connect(GrdDiffTerr, &CountGrid::Activated, this, &WndChallenges::GrdDiffTerr_Activated);
    connect(GrdJasmer, &CountGrid::Activated, this, &WndChallenges::GrdJasmer_Activated);

    // Runs before any list is given, with default summaries, so every page starts out consistent.
    // It needs every page created first, because it writes to all of them.
    ShowFacts();
    ChallengeViews::FollowPalette(this, { GrdDiffTerr, GrdJasmer, GrdCalendar });
    // Sets the Save picture button's enabled state for the first page.
    PageChanged(PnlChallenges->currentIndex());
    resize(760, 620);
}

WndChallenges::~WndChallenges()
{
    DisconnectChildren(this);
}

QWidget* WndChallenges::CreateDiffTerrPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PgDiffTerr"));
    auto* box = new QVBoxLayout(page);
    SttDiffTerr = ChallengeViews::WrappedLabel("SttDiffTerr", Loc(LocCombinationsAndRounds));
    GrdDiffTerr = new CountGrid;
    GrdDiffTerr->setObjectName(QStringLiteral("GrdDiffTerr"));
    GrdDiffTerr->setAccessibleName(Loc(LocDifficultyTerrainGridDifficulty));
    SttNeeded = ChallengeViews::WrappedLabel("SttNeeded", Loc(LocCombinationsNeededForThe));
    auto* axis = new QLabel(Loc(LocDifficultyDownTerrainAcross));
    axis->setObjectName(QStringLiteral("SttDiffTerrAxes"));
    box->addWidget(SttDiffTerr);
    box->addWidget(axis);
    box->addWidget(GrdDiffTerr, 0, Qt::AlignLeft);
    box->addWidget(SttNeeded);
    box->addStretch(1);
    return page;
}

QWidget* WndChallenges::CreateJasmerPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PgJasmer"));
    auto* box = new QVBoxLayout(page);
    SttJasmer = ChallengeViews::WrappedLabel("SttJasmer", Loc(LocMonthsWithCachesPlaced));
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
    SttCalendar = ChallengeViews::WrappedLabel("SttCalendar", Loc(LocDaysOfTheYear));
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
    SttTypes = ChallengeViews::WrappedLabel("SttTypes", Loc(LocCachesAndTypes));
    GrdTypes = new TypeBars;
    GrdTypes->setObjectName(QStringLiteral("GrdTypes"));
    GrdTypes->setAccessibleName(Loc(LocCachesPerTypeLargest));
    box->addWidget(SttTypes);
    box->addWidget(Scrolled(GrdTypes, "ScrTypes"), 1);
    return page;
}

// Only the first non-null bar is taken; later calls are ignored.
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

// The cell dialog is closed because it describes the previous list. The summaries are computed
// before the gap fillers page gets grid_. SummarizeProfile runs after that page is updated,
// because it reads the home from it.
void WndChallenges::ShowList(const CacheList& found)
{
    found_ = &found;
    if (WndCell)
        WndCell->close();
    grid_ = GridReport::Summarize(found);
    challenges_ = Challenges::Summarize(found);
    PgGapFillers->ShowList(found, grid_);
    SummarizeProfile();
    ShowFacts();
}

void WndChallenges::ShowFacts()
{
    // An empty finds line hides the label entirely.
    const QString finds = ChallengeViews::FindsLine(grid_);
    SttFinds->setText(finds);
    SttFinds->setVisible(!finds.isEmpty());

    GrdDiffTerr->SetContent(ChallengeViews::DiffTerr(grid_));
    SttDiffTerr->setText(ChallengeViews::DiffTerrLine(grid_));
    SttNeeded->setText(ChallengeViews::NeededLine(grid_));

    GrdJasmer->SetContent(ChallengeViews::Jasmer(challenges_));
    SttJasmer->setText(ChallengeViews::JasmerLine(challenges_));
    GrdCalendar->SetContent(ChallengeViews::Calendar(challenges_));
    SttCalendar->setText(ChallengeViews::CalendarLine(challenges_));

    // The type counts are copied in the order of challenges_.types; TypeBars draws them in the
    // order given.
    std::vector<TypeBars::Line> lines;
    lines.reserve(challenges_.types.size());
    for (const Challenges::TypeCount& t : challenges_.types)
        lines.push_back({ t.type, t.caches });
    GrdTypes->SetLines(std::move(lines));
    SttTypes->setText(ChallengeViews::TypesLine(challenges_));

    // Uses the profile computed by the last SummarizeProfile or FollowHome call.
    PgProfile->Show(grid_, challenges_, profile_);
}

// FieldHome writes the home into profileHome_; profileHasHome_ and profileHome_ are what
// FollowHome compares against later. Without a list, the profile is an empty Facts.
void WndChallenges::SummarizeProfile()
{
    profileHasHome_ = PgGapFillers->FieldHome(&profileHome_);
    profile_ = found_ ? Profile::Summarize(*found_, profileHasHome_ ? &profileHome_ : nullptr) : Profile::Facts {};
}

// Recomputes the profile only when the presence of a home or its exact coordinates differ from the
// last summary; when neither side has a home, the coordinates are not compared.
void WndChallenges::FollowHome()
{
    GridReport::Position home;
    const bool hasHome = PgGapFillers->FieldHome(&home);
    if (hasHome == profileHasHome_
        && (!hasHome || (home.latitude == profileHome_.latitude && home.longitude == profileHome_.longitude)))
        return;
    SummarizeProfile();
    PgProfile->Show(grid_, challenges_, profile_);
}

void WndChallenges::GrdDiffTerr_Activated(int row, int column)
{
    if (!found_)
        return;
    // Rows are difficulties and columns terrains, from 1 in half steps.
    const GridReport::Combination cell { row + 2, column + 2 };
    std::vector<GridReport::Candidate> fillers;
    GridReport::Position home;
    // Without a home, fillers stay empty, and the dialog explains that gap fillers need a home.
    const bool fillersKnown = PgGapFillers->Home(&home);
    if (fillersKnown) {
        // A Facts with only this cell missing makes AddCandidates search for this one cell; its
        // candidates are then moved out.
        GridReport::Facts one;
        one.missing = { cell };
        GridReport::AddCandidates(
            one, *found_, PgGapFillers->Fills(), home, PgGapFillers->EdfPerCell->value(), PgGapFillers->Filter());
        fillers = std::move(one.candidates);
    }
    ShowCell(GridReport::Label(cell), GridReport::FindsOf(*found_, cell), fillers, fillersKnown);
}

void WndChallenges::GrdJasmer_Activated(int row, int column)
{
    if (!found_)
        return;
    // Rows are years from 2000, columns months; months before the first
    // caches or after the grid's last month are no cells of it.
    const int month = (row * 12 + column + 1) - Challenges::FirstMonth;
    if (month < 0 || month >= challenges_.jasmer.Months())
        return;
    std::vector<GridReport::Candidate> fillers;
    GridReport::Position home;
    const bool fillersKnown = PgGapFillers->Home(&home);
    if (fillersKnown) {
        // Asks for candidates of this single month and keeps only the cache of each.
        for (GridReport::MonthCandidate& m : GridReport::MonthCandidates(*found_, PgGapFillers->Fills(), home,
                 { month }, PgGapFillers->EdfPerCell->value(), PgGapFillers->Filter()))
            fillers.push_back(std::move(m.cache));
    }
    ShowCell(Challenges::MonthLabel(month), GridReport::FindsPlacedIn(*found_, month), fillers, fillersKnown);
}

void WndChallenges::ShowCell(const QString& cell, const std::vector<GridReport::ListedFind>& finds,
    const std::vector<GridReport::Candidate>& fillers, bool fillersKnown)
{
    // Created once on the first activation and parented to this window, then reused for every
    // cell. show, raise and activateWindow bring it forward even when it is already open.
    if (!WndCell)
        WndCell = new WndCellCaches(this);
    WndCell->ShowCell(cell, finds, fillers, fillersKnown);
    WndCell->show();
    WndCell->raise();
    WndCell->activateWindow();
}

void WndChallenges::PageChanged(int page)
{
    // The types page has no picture to save, so the button is disabled there.
    BtnSavePicture->setEnabled(page == PageDiffTerr || page == PageGapFillers || page == PageJasmer
        || page == PageCalendar || page == PageProfile);
    // The home may have been changed on the gap fillers page meanwhile.
    if (page == PageProfile)
        FollowHome();
}

// Returns an empty string when the dialog is cancelled or replacing an existing file is refused. A
// name typed without a suffix gets one: "grid" becomes "grid.png". The folder of every path
// accepted here is remembered for the next save.
QString WndChallenges::AskSavePath(const Dialogs::FileRequest& request, const QString& suffix)
{
    QString path = Dialogs::SaveFile(this, request);
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).suffix().isEmpty()) {
        // The dialog asked about the name as typed, not about this one.
        path += QLatin1Char('.') + suffix;
        if (QFileInfo::exists(path)
            && !Dialogs::Ask(this, Loc(LocReplacePicture).arg(QFileInfo(path).fileName()), QString()))
            return QString();
    }
    PictureFolder() = QFileInfo(path).absolutePath();
    return path;
}

void WndChallenges::BtnSavePicture_Action()
{
    // Picks the suggested file name from the page; any other page, such as types, saves nothing.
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
    case PageGapFillers:
        base = QStringLiteral("gap-fillers-map");
        break;
    case PageProfile:
        base = QStringLiteral("profile");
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
    const QString path = AskSavePath(request, QStringLiteral("png"));
    if (path.isEmpty())
        return;

    // The format follows the suffix, compared case-insensitively, so "Grid.PNG" is saved as PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    // The gap fillers map can only be saved as PNG; any other suffix gets a message instead.
    if (page == PageGapFillers && suffix == QLatin1String("png")) {
        // The map as it is shown.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PgGapFillers->MapFillers->Picture().save(&buffer, "PNG");
    } else if (page == PageGapFillers) {
        Dialogs::Message(this, Loc(LocErrorSavePicture), Loc(LocTheMapIsSaved), Dialogs::Icon::Caution);
        return;
    } else if (page == PageProfile && suffix == QLatin1String("svg")) {
        bytes = PgProfile->SvgPicture();
    } else if (page == PageProfile && suffix == QLatin1String("png")) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PgProfile->Picture().save(&buffer, "PNG");
    } else if (suffix == QLatin1String("svg")) {
        if (page == PageDiffTerr)
            bytes = GridReport::Svg(grid_, GrdDiffTerr->PaletteShown());
        else if (page == PageJasmer)
            bytes = Challenges::JasmerSvg(challenges_, GrdJasmer->PaletteShown());
        else
            bytes = Challenges::CalendarSvg(challenges_, GrdCalendar->PaletteShown());
    } else if (suffix == QLatin1String("png")) {
        // A PNG is the grid widget's own picture.
        const CountGrid* grid = page == PageDiffTerr ? GrdDiffTerr : page == PageJasmer ? GrdJasmer : GrdCalendar;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        grid->Picture().save(&buffer, "PNG");
    } else {
        Dialogs::Message(this, Loc(LocErrorSavePicture), Loc(LocAPictureIsSaved), Dialogs::Icon::Caution);
        return;
    }
    QString error;
    // Empty bytes mean the page has nothing to draw yet; otherwise the error text, if any, comes
    // from OutputFile::Save.
    if (bytes.isEmpty())
        error = Loc(LocThereIsNoPicture);
    else if (OutputFile::Save(path, { bytes }, &error))
        return;
    Dialogs::Message(this, Loc(LocErrorSavePicture), error, Dialogs::Icon::Caution);
}

void WndChallenges::BtnSaveProfile_Action()
{
    // Brings the profile up to date with the current home, even if the profile tab has not been
    // shown since the home changed.
    FollowHome();
    Dialogs::FileRequest request;
    request.Title = Loc(LocSaveProfileTitle);
    request.Prompt = Loc(LocWhereToSaveTheProfile);
    request.Directory = PictureFolder().isEmpty() ? QDir::homePath() : PictureFolder();
    request.SuggestedName = QStringLiteral("profile.html");
    request.DefaultSuffix = QStringLiteral("html");
    request.Filters << myFileType::HTML().DialogFilter();
    const QString path = AskSavePath(request, QStringLiteral("html"));
    if (path.isEmpty())
        return;
    QString error;
    // The saved page uses the palette from the preferences, not the one the grids show.
    if (OutputFile::Save(path, { ProfilePage::Html(grid_, challenges_, profile_, Palette::FromPreferences()) }, &error))
        return;
    Dialogs::Message(this, Loc(LocErrorSaveProfile), error, Dialogs::Icon::Caution);
}

QString WndChallenges::SummaryText() const
{
    // The summary text is built by the gap fillers page from challenges_ and converted from UTF-8.
    return QString::fromUtf8(PgGapFillers->SummaryText(challenges_));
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
        // Only an unmodified Escape closes the window; every other key goes to QWidget.
        BtnClose_Action();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WndChallenges::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only when DroppedFiles finds files in it.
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
    // Switches to the gap fillers page so the loaded files' effect can be seen.
    PnlChallenges->setCurrentIndex(PageGapFillers);
    // Read after the drop has ended: reading may show a message.
    QTimer::singleShot(0, this, [this, files] { PgGapFillers->LoadFillFiles(files); });
}
