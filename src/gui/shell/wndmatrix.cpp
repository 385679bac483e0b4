/*
 * The main window imports GPX or ZIP pocket queries into Caches, generates the statistics page
 * from them and shows a summary of what is loaded. An import goes from GPX_Import, a drop or an
 * Open Recent item, through ImportFiles, to ImportChosen and GpxImporter::Import, then to
 * CreateMatrix; WndGenerateStatus hangs from the window while that work runs. Each import path
 * ends by emitting ListChanged, which refreshes the status lines and any open challenges window.
 * The page, update checks, quitting and About leave only as signals, for the code connected to
 * them. While BtnCreateMatrix is disabled, drops are turned away as well.
 */
#include "gui/shell/wndmatrix.h"

#include "core/base/clock.h"
#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "core/gpx/import.h"
#include "core/prefs/defaults.h"
#include "core/prefs/prefs.h"
#include "core/prefs/settings.h"
#include "core/prefs/updateschedule.h"
#include "core/report/pagewriter.h"
#include "gui/challenges/wndchallenges.h"
#include "gui/common/dialogs.h"
#include "gui/common/filetypes.h"
#include "gui/prefs/pnlpreferences.h"
#include "gui/shell/mnumain.h"
#include "gui/shell/wndgeneratestatus.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <new>
#include <utility>

namespace {

constexpr Translations::Text LocWndTitle
    = QT_TRANSLATE_NOOP3("WndMatrix", "Difficulty/Terrain Matrix Tool (Lorvnik)", "LocWndTitle");
constexpr Translations::Text LocSelectGPX = QT_TRANSLATE_NOOP3("WndMatrix", "Please select a gpx file", "LocSelectGPX");
constexpr Translations::Text LocNothingImported
    = QT_TRANSLATE_NOOP3("WndMatrix", "No pocket query imported yet.", "LocNothingImported");
constexpr Translations::Text LocOneCache = QT_TRANSLATE_NOOP3("WndMatrix", "1 cache", "LocOneCache");
constexpr Translations::Text LocCaches = QT_TRANSLATE_NOOP3("WndMatrix", "%1 caches", "LocCaches");
constexpr Translations::Text LocNewestFrom = QT_TRANSLATE_NOOP3("WndMatrix", "newest from %1", "LocNewestFrom");
constexpr Translations::Text LocWhatIsLoaded
    = QT_TRANSLATE_NOOP3("WndMatrix", "Pocket queries imported", "LocWhatIsLoaded");
constexpr Translations::Text LocYours = QT_TRANSLATE_NOOP3("WndMatrix", "%1 yours", "LocYours");
constexpr Translations::Text LocFileNotYours = QT_TRANSLATE_NOOP3("WndMatrix",
    "%1 of %2 caches in %3 are not your finds: the statistics page counts them, the challenges use them as gap "
    "fillers.",
    "LocFileNotYours");
constexpr Translations::Text LocListNotYours = QT_TRANSLATE_NOOP3("WndMatrix",
    "%1 of the %2 caches loaded are not your finds: the statistics page counts them, the challenges use them as "
    "gap fillers.",
    "LocListNotYours");
constexpr Translations::Text LocWhatIsNotYours
    = QT_TRANSLATE_NOOP3("WndMatrix", "Caches that are not your finds", "LocWhatIsNotYours");

// Looks up the translation of an entry in the "WndMatrix" context.
QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndMatrix", text);
}

// The preference keys are Latin-1 C strings; the settings calls take QString.
QString Key(const char* key)
{
    return QString::fromLatin1(key);
}

// Where the next file dialog opens: the folder and name of the file read,
// written as soon as it is read and given back when its import then does not
// get through.
class RememberedFile {
public:
    // The stored folder and name are saved before they are overwritten, so Undo can put them back.
    void Write(const ImportOutcome& read)
    {
        dir_ = Settings_Get_String(0, Key(PrefKey::InitialDirGPX));
        name_ = Settings_Get_String(0, Key(PrefKey::InitialFileGPX));
        written_ = true;
        Settings_Set_String(0, Key(PrefKey::InitialDirGPX), read.Folder);
        Settings_Set_String(0, Key(PrefKey::InitialFileGPX), read.FileName);
    }

    // Without a Write, for example when the file could not be read at all, there is nothing to put
    // back and nothing is touched.
    void Undo() const
    {
        if (!written_)
            return;
        try {
            Settings_Set_String(0, Key(PrefKey::InitialDirGPX), dir_);
            Settings_Set_String(0, Key(PrefKey::InitialFileGPX), name_);
        } catch (const std::bad_alloc&) {
            // Only where the next file dialog opens is lost.
        }
    }

private:
    QString dir_;
    QString name_;
    bool written_ = false;
};

} // namespace

// Order matters: the menu bar must exist before AddMenuHandlers fills Open Recent. The layout's
// fixed size is set after CreateControls, so the window takes the size of the fixed client area
// plus the menu and status bars.
WndMatrix::WndMatrix(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("WndMatrix"));
    setWindowTitle(Loc(LocWndTitle));
    // Fixed size; close and minimise, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    Menu = new MnuMain(this);
    setMenuBar(Menu);
    CreateControls();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    AddMenuHandlers();
}

WndMatrix::~WndMatrix()
{
    // It reads the list, which goes with this window.
    delete WndChallenges::Existing();
}

void WndMatrix::CreateControls()
{
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setFixedSize(520, 250);
    setCentralWidget(Client);

    // Positions are window coordinates, also for controls inside the panel
    // and the group boxes: each is placed relative to its own parent.
    auto place = [this](QWidget* widget, const char* name, QWidget* parent, int left, int top, int width, int height) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setParent(parent);
        const QPoint origin = parent == Client ? QPoint() : parent->mapTo(Client, QPoint());
        widget->setGeometry(left - origin.x(), top - origin.y(), width, height);
    };

    PnlMain = new QStackedWidget;
    place(PnlMain, "PnlMain", Client, 2, 2, 516, 246);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PnlMainPage"));
    PnlMain->addWidget(page);
    page->setGeometry(0, 0, 516, 246);

    Preferences = new PnlPreferences(page);
    // The panel's place comes from its own class, in the same window coordinates as the other
    // controls.
    place(Preferences, "PnlPreferences", page, PnlPreferences::Place.left(), PnlPreferences::Place.top(),
        PnlPreferences::Place.width(), PnlPreferences::Place.height());

    TmrUpdate = new QTimer(this);
    TmrUpdate->setObjectName(QStringLiteral("TmrUpdate"));
    // The timer is made single-shot and started in Event_Open, not here.
    TmrUpdate->setInterval(UpdateTimerDelayMs);

    // Fixed caption, not translated.
    GroupBox1 = new QGroupBox(QStringLiteral("Generate matrix from:"));
    place(GroupBox1, "GroupBox1", page, 330, 132, 181, 109);

    BtnCreateMatrix = new QPushButton(QStringLiteral("Import new GPX file"));
    place(BtnCreateMatrix, "BtnCreateMatrix", GroupBox1, 350, 162, 140, 24);
    BtnCreateMatrix1 = new QPushButton(QStringLiteral("Add other GPX file"));
    place(BtnCreateMatrix1, "BtnCreateMatrix1", GroupBox1, 350, 200, 140, 24);
    // Pocket queries dropped on a button are imported by it.
    for (QPushButton* button : { BtnCreateMatrix, BtnCreateMatrix1 }) {
        button->setAcceptDrops(true);
        button->installEventFilter(this);
        button->setAutoDefault(false);
    }

    // Under the content area, outside its coordinates. Its text must not
    // widen the window, whose size is fixed.
    SttLoaded = new QLabel;
    SttLoaded->setObjectName(QStringLiteral("SttLoaded"));
    SttLoaded->setAccessibleName(Loc(LocWhatIsLoaded));
    SttLoaded->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SttNotYours = new QLabel;
    SttNotYours->setObjectName(QStringLiteral("SttNotYours"));
    SttNotYours->setAccessibleName(Loc(LocWhatIsNotYours));
    SttNotYours->setWordWrap(true);
    SttNotYours->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SttNotYours->hide();
    auto* lines = new QWidget;
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->setSpacing(2);
    linesLayout->addWidget(SttNotYours);
    linesLayout->addWidget(SttLoaded);
    auto* status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusLine"));
    status->setSizeGripEnabled(false);
    status->addWidget(lines, 1);
    setStatusBar(status);
    // Called once here, so the line reads "nothing imported" from the start; after that
    // ListChanged calls it.
    ShowLoaded();

    // The panel orders its own controls.
    setTabOrder(Preferences->EdfProxyPassword, BtnCreateMatrix);
    setTabOrder(BtnCreateMatrix, BtnCreateMatrix1);

    connect(Preferences->BtnCheckUpdate, &QPushButton::clicked, this, &WndMatrix::BtnCheckUpdate_Action);
    connect(Preferences, &PnlPreferences::ProxyCredentialsChanged, this, &WndMatrix::ProxyCredentialsChanged);
    connect(TmrUpdate, &QTimer::timeout, this, &WndMatrix::TmrUpdate_Action);
    connect(BtnCreateMatrix, &QPushButton::clicked, this, &WndMatrix::BtnCreateMatrix_Action);
    connect(BtnCreateMatrix1, &QPushButton::clicked, this, &WndMatrix::BtnCreateMatrix1_Action);
    // ShowLoaded takes no argument and reads Caches directly, so the list pointer in the signal is
    // dropped.
    connect(this, &WndMatrix::ListChanged, this, &WndMatrix::ShowLoaded);
}

void WndMatrix::AddMenuHandlers()
{
    connect(Menu->AppMnuGenerateStats, &QAction::triggered, this, [this] { _AppMnuGenerateStats_Action(); });
    connect(Menu->AppMnuAddStats, &QAction::triggered, this, [this] { _AppMnuAddStats_Action(); });
    connect(Menu->FileQuit, &QAction::triggered, this, &WndMatrix::QuitRequested);
    // Fills Open Recent from the stored list when the window opens, and switches the item on when
    // that list is not empty.
    ShowRecent();
    connect(Menu->MnuAbout, &QAction::triggered, this, &WndMatrix::AboutRequested);
    connect(Menu->MnuChallenges, &QAction::triggered, this, [this] { _MnuChallenges_Action(); });
    connect(Menu->MnuShowStatistics, &QAction::triggered, this, [this] { _MnuShowStatistics_Action(); });
}

void WndMatrix::Event_Open()
{
    // The date is taken once, when the window opens; the update check is measured against that day
    // for the whole run.
    DateToday = Now();
    Phrases.Init_Languages();

    Preferences->OpenCredentials();

    TmrUpdate->setSingleShot(true);
    // One-shot, so the check for a due update runs once, UpdateTimerDelayMs after opening.
    TmrUpdate->start();
}

void WndMatrix::closeEvent(QCloseEvent* event)
{
    // Closing is always accepted and reported as a request to quit, just like the Quit item.
    event->accept();
    emit QuitRequested();
}

// Drag and drop events on the two buttons are always consumed, so the buttons never handle them
// themselves. Both buttons test BtnCreateMatrix, which is the button disabled while an import or
// page generation runs.
bool WndMatrix::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == BtnCreateMatrix || watched == BtnCreateMatrix1) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!DroppedFiles(drag->mimeData()).isEmpty() && BtnCreateMatrix->isEnabled())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = DroppedFiles(drop->mimeData());
            if (files.isEmpty() || !BtnCreateMatrix->isEnabled()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // A drop on the first button starts a new list; a drop on the second adds to the
            // current one.
            const bool startNew = watched == BtnCreateMatrix;
            // Imported after the drop has ended: the import shows dialogs.
            QTimer::singleShot(0, this, [this, files, startNew] { ImportFiles(files, startNew); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Import -------------------------------------------------------------------

bool WndMatrix::_AppMnuGenerateStats_Action()
{
    StartNewList();
    GPX_Import();
    return true;
}

bool WndMatrix::_AppMnuAddStats_Action()
{
    GPX_Import();
    return true;
}

void WndMatrix::BtnCreateMatrix_Action()
{
    StartNewList();
    GPX_Import();
}

void WndMatrix::BtnCreateMatrix1_Action()
{
    GPX_Import();
}

void WndMatrix::GPX_Import()
{
    BtnCreateMatrix->setEnabled(false);

    Dialogs::FileRequest request;
    const QString folder = Settings_Get_String(0, Key(PrefKey::InitialDirGPX));
    // Opens in the folder last remembered, or in the current directory when none is stored.
    request.Directory = folder.isEmpty() ? QDir::currentPath() : folder;
    request.Title = Loc(LocSelectGPX);
    request.Filters << myFileType::CombinedFilter({ &myFileType::GPX(), &myFileType::ZIP() });
    const QString path = Dialogs::OpenFile(this, request);

    // An empty path from OpenFile goes on to ImportChosen too, which shows the open error for it.
    ImportChosen(path);
    BtnCreateMatrix->setEnabled(true);
    // Emitted whatever the import's result, so the status lines and the challenges window always
    // refresh.
    emit ListChanged(&Caches);
}

void WndMatrix::ImportFiles(const QStringList& paths, bool startNew)
{
    BtnCreateMatrix->setEnabled(false);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Only the first file clears the list. Three files dropped on BtnCreateMatrix therefore
        // become one new list holding all three.
        if (startNew && i == 0)
            StartNewList();
        ImportChosen(paths[i]);
    }
    BtnCreateMatrix->setEnabled(true);
    emit ListChanged(&Caches);
}

void WndMatrix::ImportChosen(const QString& path)
{
    if (path.isEmpty()) {
        Dialogs::Message(this, GpxImporter::LocErrorOpenGPX());
        return;
    }
    RememberedFile remembered;
    try {
        // The callback runs once the file has been read and before the long work on it: the file's
        // folder is remembered and the sheet is painted.
        const ImportOutcome outcome = GpxImporter().Import(path, Caches, [&](const ImportOutcome& read) {
            remembered.Write(read);
            WndGenerateStatus::ShowWithin(this);
        });
        if (outcome.Result == ImportResult::NotRead) {
            // A file read and then given up (memory ran out, the file changed)
            // leaves the folder of the next dialog as it was.
            remembered.Undo();
            WndGenerateStatus::CloseIfOpen();
            Dialogs::Message(this, outcome.Message, outcome.WhatToDo);
            return;
        }
        // Every result except NotRead sets the generation start and reports the file, including
        // results that are not accepted.
        GenerationStart = outcome.GenerationStart;
        emit GPXFileChanged(outcome.GPXFile);
        if (outcome.Result == ImportResult::Accepted) {
            // Each file name is kept once, in the order of its first import.
            if (!importedFiles_.contains(outcome.FileName))
                importedFiles_ << outcome.FileName;
            lastImport_ = outcome;
            RememberRecent(outcome.GPXFile);
            Import_Done();
        } else
            Dialogs::Message(this, outcome.Message, outcome.WhatToDo);
    } catch (const std::bad_alloc&) {
        // Out of memory anywhere on the way: this import ends like a file
        // that cannot be read, and the window goes on.
        WndGenerateStatus::CloseIfOpen();
        const ImportOutcome noMemory = GpxImporter::OutOfMemory();
        Dialogs::Message(this, noMemory.Message, noMemory.WhatToDo);
    }
    // Covers the accepted and the refused results; CloseIfOpen returns at once when the sheet is
    // already gone.
    WndGenerateStatus::CloseIfOpen();
}

void WndMatrix::StartNewList()
{
    Caches.StartNewList();
    importedFiles_.clear();
    // Clearing lastImport_ makes ShowLoaded fall back to counting the whole list.
    lastImport_ = ImportOutcome();
}

void WndMatrix::RememberRecent(const QString& path)
{
    // The recent list is stored newest first, one path per line. Example: with "a\nb\nc" stored,
    // importing b stores "b\na\nc", cut to RecentCount entries.
    QStringList recent = Prefs::Get(Prefs::RecentGPX).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    recent.removeAll(path);
    recent.prepend(path);
    Prefs::Set(Prefs::RecentGPX, recent.mid(0, RecentCount).join(QLatin1Char('\n')));
    ShowRecent();
}

void WndMatrix::ShowRecent()
{
    QMenu* menu = Menu->MnuOpenRecent;
    // The menu is rebuilt from scratch; the old items are deleted together with their connections.
    menu->clear();
    const QStringList recent
        = Prefs::Get(Prefs::RecentGPX).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(0, RecentCount);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        // "&1" makes the digit the item's accelerator; a "&" in the file name is doubled so it
        // shows as text. "Tom&Jerry.gpx" first in the list reads "&1 Tom&&Jerry.gpx".
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"))));
        item->setObjectName(QStringLiteral("FileOpenRecent%1").arg(i + 1));
        item->setToolTip(path);
        item->setData(path);
        // Opened as a new list, as "Import new gpx file..." would; after the
        // menu has closed, since the import shows dialogs.
        connect(item, &QAction::triggered, this,
            [this, path] { QTimer::singleShot(0, this, [this, path] { ImportFiles({ path }, true); }); });
    }
    // The item is on whenever the stored list has at least one path, which overrides the false set
    // when the menu was made.
    Menu->FileOpenRecent->setEnabled(!recent.isEmpty());
}

void WndMatrix::ShowLoaded()
{
    // The file imported last tells of its own caches; otherwise the list
    // tells of all it holds (a "My Finds" added after a regional query).
    QString notYours;
    // The last file's own count wins. Example: with 120 caches loaded, 100 of them finds, and the
    // last file reporting 0 not yours, the line reads "20 of the 120 caches loaded...".
    if (lastImport_.NotYours > 0) {
        notYours = Loc(LocFileNotYours).arg(lastImport_.NotYours).arg(lastImport_.Caches).arg(lastImport_.FileName);
    } else if (Caches.Finds() < Caches.CountCaches) {
        notYours = Loc(LocListNotYours).arg(Caches.CountCaches - Caches.Finds()).arg(Caches.CountCaches);
    }
    SttNotYours->setText(notYours);
    SttNotYours->setVisible(!notYours.isEmpty());

    if (Caches.CountCaches == 0) {
        SttLoaded->setText(Loc(LocNothingImported));
        SttLoaded->setToolTip(QString());
        return;
    }
    QStringList parts;
    if (!importedFiles_.isEmpty())
        parts << importedFiles_.join(QStringLiteral(", "));
    // The single cache gets its own text instead of "%1 caches".
    parts << (Caches.CountCaches == 1 ? Loc(LocOneCache) : Loc(LocCaches).arg(Caches.CountCaches));
    parts << Loc(LocYours).arg(Caches.Finds());
    if (Caches.NewestDay != CacheList::NoDay)
        parts << Loc(LocNewestFrom).arg(QDate::fromJulianDay(Caches.NewestDay).toString(Qt::ISODate));
    const QString line = parts.join(QStringLiteral(" \u00B7 "));
    // Many names are cut in the middle; the tool tip has them all.
    SttLoaded->setText(SttLoaded->fontMetrics().elidedText(line, Qt::ElideMiddle, Client->width()));
    SttLoaded->setToolTip(line);
}

void WndMatrix::Import_Done()
{
    CreateMatrix();
}

void WndMatrix::CreateMatrix()
{
    BtnCreateMatrix->setEnabled(false);
    // The old page goes first, and Show statistics page stays off while the new one is generated;
    // after a failure it remains off.
    SetPage(QByteArray());
    WndGenerateStatus::ShowWithin(this);
    // Blocks until the page is done; ShowWithin has painted the sheet beforehand, since no events
    // are handled meanwhile.
    StatisticPage page = CreateStatisticPage(Caches, Phrases, GenerationStart, PageStyle::FromPreferences());
    WndGenerateStatus::CloseIfOpen();
    if (!page.Generated) {
        Dialogs::Message(this, page.Failure.Message);
        BtnCreateMatrix->setEnabled(true);
        return;
    }
    // The page moves to the application object; no copy is kept.
    SetPage(std::exchange(page.StatisticBuffer, QByteArray()));
    ShowPage();
    BtnCreateMatrix->setEnabled(true);
}

void WndMatrix::SetPage(const QByteArray& page)
{
    // This is the one place the Show statistics page item is switched on or off, which is what
    // _MnuShowStatistics_Action relies on.
    Menu->MnuShowStatistics->setEnabled(!page.isEmpty());
    emit PageChanged(page);
}

void WndMatrix::ShowPage()
{
    emit PageShowRequested();
}

// ---- Statistics menu ------------------------------------------------------------

bool WndMatrix::_MnuChallenges_Action()
{
    // Tested before Instance, which creates the window when there is none. The menu bar and the
    // ListChanged connection are set up only for a new window, so opening the command again does
    // not connect twice.
    const bool opened = WndChallenges::Existing() == nullptr;
    WndChallenges* window = WndChallenges::Instance();
    if (opened) {
        // The new bar shows this window's actions rather than making its own.
        window->SetMenuBar(new MnuMain(nullptr, Menu));
        // The window is the connection's context, so the connection ends when that window is
        // deleted.
        connect(this, &WndMatrix::ListChanged, window, [window](const CacheList* list) { window->ShowList(*list); });
        emit ChallengesOpened(window, Prefs::StoredProxy());
        window->ShowList(Caches);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

bool WndMatrix::_MnuShowStatistics_Action()
{
    // The item is on exactly while there is a page.
    if (!Menu->MnuShowStatistics->isEnabled())
        return false;
    ShowPage();
    return true;
}

// ---- Update check -------------------------------------------------------------

void WndMatrix::BtnCheckUpdate_Action()
{
    Check_AppUpdate();
}

void WndMatrix::TmrUpdate_Action()
{
    // Whether a check is due is worked out from the stored setting, the last check, the interval
    // and the day the window opened.
    if (UpdateSchedule::IsDue(Prefs::Get(Prefs::UpdateCheck), Prefs::Get(Prefs::UpdateLastCheck),
            Prefs::Get(Prefs::UpdateInterval), DateToday.date()))
        Check_AppUpdate();
}

void WndMatrix::Check_AppUpdate()
{
    // The button stays off until UpdateCheckEnded is called, which the code handling
    // UpdateCheckRequested has to do.
    Preferences->BtnCheckUpdate->setEnabled(false);
    emit UpdateCheckRequested(Prefs::StoredProxy());
}

void WndMatrix::UpdateCheckEnded()
{
    Preferences->BtnCheckUpdate->setEnabled(true);
}
