#include "gui/shell/wndmatrix.h"

#include "core/base/textutil.h"
#include "core/gpx/import.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/prefs/simplecrypt.h"
#include "core/prefs/updateschedule.h"
#include "core/report/pagewriter.h"
#include "core/update/bwupdate.h"
#include "gui/common/dialogs.h"
#include "gui/common/filetypes.h"
#include "gui/preview/wndpreview.h"
#include "gui/shell/app.h"
#include "gui/shell/mnumain.h"
#include "gui/shell/wndgeneratestatus.h"
#include "gui/update/bwupdatewindows.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <new>

namespace {

QString Loc(const char* english)
{
    return QCoreApplication::translate("WndMatrix", english);
}

QString Key(const char* key)
{
    return QString::fromLatin1(key);
}

// Local files among dropped data; empty when anything else is dropped.
QStringList DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

// Where the next file dialog opens: the folder and name of the file read,
// written as soon as it is read and given back when its import then does not
// get through.
class RememberedFile {
public:
    void Write(const ImportOutcome& read)
    {
        dir_ = Settings_Get_String(0, Key(PrefKey::InitialDirGPX));
        name_ = Settings_Get_String(0, Key(PrefKey::InitialFileGPX));
        written_ = true;
        Settings_Set_String(0, Key(PrefKey::InitialDirGPX), read.Folder);
        Settings_Set_String(0, Key(PrefKey::InitialFileGPX), read.FileName);
    }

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

WndMatrix::WndMatrix(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("WndMatrix"));
    setWindowTitle(Loc("Difficulty/Terrain Matrix Tool (Lorvnik)"));
    // Fixed size; close and minimise, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    Menu = new MnuMain(this);
    setMenuBar(Menu);
    CreateControls();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    AddMenuHandlers();
    Event_Open();
}

WndMatrix::~WndMatrix() = default;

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

    GroupBox7 = new QGroupBox(Loc("Preferences:"));
    place(GroupBox7, "GroupBox7", page, 18, 16, 300, 226);

    Chk_00_UpdateCheck = new QCheckBox(Loc("Automatically check for updates"));
    place(Chk_00_UpdateCheck, "Chk_00_UpdateCheck", GroupBox7, 26, 42, 283, 20);
    Chk_00_UpdateCheck_Open();

    Chk_00_ProxyEnabled = new QCheckBox(Loc("Use a proxy for connections"));
    place(Chk_00_ProxyEnabled, "Chk_00_ProxyEnabled", GroupBox7, 26, 100, 283, 20);
    Chk_00_ProxyEnabled_Open();

    Edf_00_ProxyURL = new QLineEdit;
    place(Edf_00_ProxyURL, "Edf_00_ProxyURL", GroupBox7, 48, 124, 194, 24);
    Edf_00_ProxyURL_Open();

    Pum_00_UpdateInterval = new QComboBox;
    place(Pum_00_UpdateInterval, "Pum_00_UpdateInterval", GroupBox7, 47, 70, 143, 24);
    Pum_00_UpdateInterval->addItems({ Loc("Daily"), Loc("Weekly"), Loc("Monthly") });
    Pum_00_UpdateInterval->setCurrentIndex(0);
    Pum_00_UpdateInterval_Open();

    BtnCheckUpdate = new QPushButton(Loc("Check now"));
    place(BtnCheckUpdate, "BtnCheckUpdate", GroupBox7, 207, 69, 101, 24);

    Edf_00_ProxyPort = new QLineEdit;
    place(Edf_00_ProxyPort, "Edf_00_ProxyPort", GroupBox7, 259, 124, 50, 24);
    Edf_00_ProxyPort->setMaxLength(5);
    Edf_00_ProxyPort->installEventFilter(this);
    Edf_00_ProxyPort_Open();

    StaticText21 = new QLabel(QStringLiteral(":"));
    place(StaticText21, "StaticText21", GroupBox7, 246, 125, 12, 20);
    StaticText21->setAlignment(Qt::AlignCenter);

    Chk_00_ProxyAuthentification = new QCheckBox(Loc("Proxy requires authentification"));
    place(Chk_00_ProxyAuthentification, "Chk_00_ProxyAuthentification", GroupBox7, 26, 154, 283, 20);
    Chk_00_ProxyAuthentification_Open();

    StaticText22 = new QLabel(Loc("Username:"));
    place(StaticText22, "StaticText22", GroupBox7, 47, 182, 86, 20);
    StaticText22->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    StaticText23 = new QLabel(Loc("Password:"));
    place(StaticText23, "StaticText23", GroupBox7, 48, 212, 86, 20);
    StaticText23->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    EdfProxyUsername = new QLineEdit;
    place(EdfProxyUsername, "EdfProxyUsername", GroupBox7, 138, 181, 170, 24);

    EdfProxyPassword = new QLineEdit;
    place(EdfProxyPassword, "EdfProxyPassword", GroupBox7, 138, 211, 170, 24);
    EdfProxyPassword->setEchoMode(QLineEdit::Password);

    TmrUpdate = new QTimer(this);
    TmrUpdate->setObjectName(QStringLiteral("TmrUpdate"));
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

    setTabOrder(Chk_00_UpdateCheck, Chk_00_ProxyEnabled);
    setTabOrder(Chk_00_ProxyEnabled, Edf_00_ProxyURL);
    setTabOrder(Edf_00_ProxyURL, Pum_00_UpdateInterval);
    setTabOrder(Pum_00_UpdateInterval, BtnCheckUpdate);
    setTabOrder(BtnCheckUpdate, Edf_00_ProxyPort);
    setTabOrder(Edf_00_ProxyPort, Chk_00_ProxyAuthentification);
    setTabOrder(Chk_00_ProxyAuthentification, EdfProxyUsername);
    setTabOrder(EdfProxyUsername, EdfProxyPassword);
    setTabOrder(EdfProxyPassword, BtnCreateMatrix);
    setTabOrder(BtnCreateMatrix, BtnCreateMatrix1);

    // Handlers are connected once the controls hold their stored values.
    connect(Chk_00_UpdateCheck, &QCheckBox::toggled, this, &WndMatrix::Chk_00_UpdateCheck_Action);
    connect(Chk_00_ProxyEnabled, &QCheckBox::toggled, this, &WndMatrix::Chk_00_ProxyEnabled_Action);
    connect(Edf_00_ProxyURL, &QLineEdit::textChanged, this, &WndMatrix::Edf_00_ProxyURL_TextChange);
    connect(Pum_00_UpdateInterval, &QComboBox::currentIndexChanged, this, &WndMatrix::Pum_00_UpdateInterval_Change);
    connect(BtnCheckUpdate, &QPushButton::clicked, this, &WndMatrix::BtnCheckUpdate_Action);
    connect(Edf_00_ProxyPort, &QLineEdit::textChanged, this, &WndMatrix::Edf_00_ProxyPort_TextChange);
    connect(Chk_00_ProxyAuthentification, &QCheckBox::toggled, this, &WndMatrix::Chk_00_ProxyAuthentification_Action);
    connect(EdfProxyUsername, &QLineEdit::textChanged, this, &WndMatrix::EdfProxyUsername_TextChange);
    connect(EdfProxyPassword, &QLineEdit::textChanged, this, &WndMatrix::EdfProxyPassword_TextChange);
    connect(TmrUpdate, &QTimer::timeout, this, &WndMatrix::TmrUpdate_Action);
    connect(BtnCreateMatrix, &QPushButton::clicked, this, &WndMatrix::BtnCreateMatrix_Action);
    connect(BtnCreateMatrix1, &QPushButton::clicked, this, &WndMatrix::BtnCreateMatrix1_Action);

    // Dependent controls are enabled exactly when their check box is ticked,
    // from the start.
    Pum_00_UpdateInterval->setEnabled(Chk_00_UpdateCheck->isChecked());
    for (QWidget* w : { static_cast<QWidget*>(Edf_00_ProxyURL), static_cast<QWidget*>(Edf_00_ProxyPort),
             static_cast<QWidget*>(Chk_00_ProxyAuthentification) })
        w->setEnabled(Chk_00_ProxyEnabled->isChecked());
    EdfProxyUsername->setEnabled(Chk_00_ProxyAuthentification->isChecked());
    EdfProxyPassword->setEnabled(Chk_00_ProxyAuthentification->isChecked());
}

void WndMatrix::AddMenuHandlers()
{
    connect(Menu->AppMnuGenerateStats, &QAction::triggered, this, [this] { _AppMnuGenerateStats_Action(); });
    connect(Menu->AppMnuAddStats, &QAction::triggered, this, [this] { _AppMnuAddStats_Action(); });
    connect(Menu->FileQuit, &QAction::triggered, this, [] {
        if (App* app = App::Instance())
            app->Quit();
    });
    connect(Menu->MnuAbout, &QAction::triggered, this, [] {
        if (App* app = App::Instance())
            app->_MnuAbout_Action();
    });
}

void WndMatrix::Event_Open()
{
    DateToday = QDateTime::currentDateTime();
    Phrases.Init_Languages();

    const QString username = Settings_Get_String(0, Key(PrefKey::ProxyUsername));
    EdfProxyUsername->setText(username);
    const QString stored = Settings_Get_String(0, Key(PrefKey::ProxyPassword));
    // A password typed into the file by hand is the clear password itself.
    const QString password = Tools::IsScrambled(stored) ? Tools::SimpleCrypt(stored) : stored;
    EdfProxyPassword->setText(password);
    if (App* app = App::Instance()) {
        app->ProxyUsername = username;
        app->ProxyPassword = password;
    }

    TmrUpdate->setSingleShot(true);
    TmrUpdate->start();
}

void WndMatrix::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (App* app = App::Instance())
        app->Quit();
}

bool WndMatrix::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edf_00_ProxyPort && event->type() == QEvent::KeyPress)
        return Edf_00_ProxyPort_KeyDown(static_cast<QKeyEvent*>(event));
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
    Caches.StartNewList();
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
    Caches.StartNewList();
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
    request.Directory = folder.isEmpty() ? QDir::currentPath() : folder;
    request.Title = Loc("Please select a gpx file");
    request.Filters << myFileType::CombinedFilter({ &myFileType::GPX(), &myFileType::ZIP() });
    const QString path = Dialogs::OpenFile(this, request);

    ImportChosen(path);
    BtnCreateMatrix->setEnabled(true);
}

void WndMatrix::ImportFiles(const QStringList& paths, bool startNew)
{
    BtnCreateMatrix->setEnabled(false);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (startNew && i == 0)
            Caches.StartNewList();
        ImportChosen(paths[i]);
    }
    BtnCreateMatrix->setEnabled(true);
}

void WndMatrix::ImportChosen(const QString& path)
{
    if (path.isEmpty()) {
        Dialogs::Message(this, GpxImporter::LocErrorOpenGPX());
        return;
    }
    RememberedFile remembered;
    try {
        const ImportOutcome outcome = GpxImporter().GPX_ImportFile(path, Gpx, Caches, [&](const ImportOutcome& read) {
            remembered.Write(read);
            WndGenerateStatus::ShowWithin(this);
        });
        if (outcome.Result == ImportResult::NotRead) {
            // A file read and then given up (memory ran out, the file changed)
            // leaves the folder of the next dialog as it was.
            remembered.Undo();
            WndGenerateStatus::CloseIfOpen();
            Dialogs::Message(this, GpxImporter::LocErrorOpenGPX());
            return;
        }
        GenerationStart = outcome.GenerationStart;
        if (App* app = App::Instance())
            app->GPXFile = outcome.GPXFile;
        if (outcome.Result == ImportResult::Accepted)
            Import_Done();
        else
            Dialogs::Message(this, GpxImporter::LocIncorrectFile());
    } catch (const std::bad_alloc&) {
        // Out of memory anywhere on the way: this import ends like a file
        // that cannot be read, and the window goes on.
        Gpx.GPX_SetMemory(QByteArray());
        WndGenerateStatus::CloseIfOpen();
        Dialogs::Message(this, GpxImporter::LocErrorOpenGPX());
    }
    WndGenerateStatus::CloseIfOpen();
}

void WndMatrix::Import_Done()
{
    CreateMatrix();
}

void WndMatrix::CreateMatrix()
{
    App* app = App::Instance();
    BtnCreateMatrix->setEnabled(false);
    if (app)
        app->StatisticBuffer.clear();
    WndGenerateStatus::ShowWithin(this);
    PageWriter writer(Caches, Phrases, PageStyle::FromPreferences());
    writer.GenerationStart = GenerationStart;
    const bool generated = writer.GeneratePage();
    WndGenerateStatus::CloseIfOpen();
    if (!generated) {
        Dialogs::Message(this, GpxImporter::LocErrorOpenGPX());
        BtnCreateMatrix->setEnabled(true);
        return;
    }
    // The page moves to the application object; the writer keeps no copy.
    QByteArray page = std::exchange(writer.StatisticBuffer, QByteArray());
    if (app)
        app->StatisticBuffer = page;
    WndPreview::Instance()->SetSource(page);
    BtnCreateMatrix->setEnabled(true);
}

// ---- Preferences panel --------------------------------------------------------

void WndMatrix::Chk_00_UpdateCheck_Open()
{
    Chk_00_UpdateCheck->setChecked(Settings_Get_Boolean(0, Key(PrefKey::UpdateCheck)));
}

void WndMatrix::Chk_00_UpdateCheck_Action()
{
    Settings_Set_Boolean(0, Key(PrefKey::UpdateCheck), Chk_00_UpdateCheck->isChecked());
    Pum_00_UpdateInterval->setEnabled(Chk_00_UpdateCheck->isChecked());
}

void WndMatrix::Chk_00_ProxyEnabled_Open()
{
    Chk_00_ProxyEnabled->setChecked(Settings_Get_Boolean(0, Key(PrefKey::ProxyEnabled)));
}

void WndMatrix::Chk_00_ProxyEnabled_Action()
{
    const bool on = Chk_00_ProxyEnabled->isChecked();
    Settings_Set_Boolean(0, Key(PrefKey::ProxyEnabled), on);
    Edf_00_ProxyURL->setEnabled(on);
    Edf_00_ProxyPort->setEnabled(on);
    Chk_00_ProxyAuthentification->setEnabled(on);
}

void WndMatrix::Edf_00_ProxyURL_Open()
{
    Edf_00_ProxyURL->setText(Settings_Get_String(0, Key(PrefKey::ProxyURL)));
}

void WndMatrix::Edf_00_ProxyURL_TextChange()
{
    Settings_Set_String(0, Key(PrefKey::ProxyURL), Edf_00_ProxyURL->text());
}

void WndMatrix::Pum_00_UpdateInterval_Open()
{
    const QString interval = Settings_Get_String(0, Key(PrefKey::UpdateInterval));
    if (Text::EqualsCI(interval, u"Daily"))
        Pum_00_UpdateInterval->setCurrentIndex(0);
    else if (Text::EqualsCI(interval, u"Weekly"))
        Pum_00_UpdateInterval->setCurrentIndex(1);
    else
        Pum_00_UpdateInterval->setCurrentIndex(2);
}

void WndMatrix::Pum_00_UpdateInterval_Change()
{
    static const char* const words[] = { "Daily", "Weekly", "Monthly" };
    const int row = Pum_00_UpdateInterval->currentIndex();
    if (row < 0 || row > 2)
        return;
    Settings_Set_String(0, Key(PrefKey::UpdateInterval), QString::fromLatin1(words[row]));
}

void WndMatrix::BtnCheckUpdate_Action()
{
    Check_AppUpdate();
}

void WndMatrix::Edf_00_ProxyPort_Open()
{
    Edf_00_ProxyPort->setText(Settings_Get_String(0, Key(PrefKey::ProxyPort)));
}

void WndMatrix::Edf_00_ProxyPort_TextChange()
{
    Settings_Set_String(0, Key(PrefKey::ProxyPort), Edf_00_ProxyPort->text());
}

void WndMatrix::Chk_00_ProxyAuthentification_Open()
{
    Chk_00_ProxyAuthentification->setChecked(Settings_Get_Boolean(0, Key(PrefKey::ProxyAuthentification)));
}

void WndMatrix::Chk_00_ProxyAuthentification_Action()
{
    const bool on = Chk_00_ProxyAuthentification->isChecked();
    Settings_Set_Boolean(0, Key(PrefKey::ProxyAuthentification), on);
    EdfProxyUsername->setEnabled(on);
    EdfProxyPassword->setEnabled(on);
}

void WndMatrix::EdfProxyUsername_TextChange()
{
    Settings_Set_String(0, Key(PrefKey::ProxyUsername), EdfProxyUsername->text());
    if (App* app = App::Instance())
        app->ProxyUsername = EdfProxyUsername->text();
}

void WndMatrix::EdfProxyPassword_TextChange()
{
    // The password reaches the preference file only at shut-down, scrambled.
    if (App* app = App::Instance())
        app->ProxyPassword = EdfProxyPassword->text();
}

void WndMatrix::TmrUpdate_Action()
{
    const bool on = Settings_Get_Boolean(0, Key(PrefKey::UpdateCheck));
    const QString last = Settings_Get_String(0, Key(PrefKey::UpdateLastCheck));
    const QString interval = Settings_Get_String(0, Key(PrefKey::UpdateInterval));
    if (UpdateSchedule::IsDue(on, last, interval, DateToday.date()))
        Check_AppUpdate();
}

void WndMatrix::Check_AppUpdate()
{
    bwUpdate::SetProxy(Settings_Get_String(0, Key(PrefKey::ProxyURL)), Settings_Get_Integer(0, Key(PrefKey::ProxyPort)),
        Settings_Get_Boolean(0, Key(PrefKey::ProxyEnabled)));
    BtnCheckUpdate->setEnabled(false);
    bwUpdate::UpdateCheck(this);
}

bool WndMatrix::Edf_00_ProxyPort_KeyDown(const QKeyEvent* key)
{
    // Shortcuts and keys that insert nothing (Backspace, Delete, the arrows,
    // Home, End, Tab) edit or move; they pass.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    bool inserts = false;
    for (const QChar c : text)
        inserts = inserts || c.isPrint();
    if (!inserts)
        return false;
    // A key passes when its text reads back as the same number: the digits.
    const double number = std::trunc(Text::NumberAtStart(QStringView(text)));
    return QString::number(qint64(number)) != text;
}
