/*
 * Announces a newer build and downloads it on request. The constructor builds a fixed layout and
 * wires two HttpFetch objects: NotesSocket fetches the release notes at once and shows them
 * filtered through ReleaseNotes::SafeHtml, while dlSocket streams the build into dlFile inside a
 * private temporary folder. BtnDownload switches between starting and cancelling, with
 * CancelButton recording that a download runs. Every end of a download (completion, failure,
 * cancel, close, destruction) goes through DiscardDownload or hands the folder over. A finished
 * download is renamed onto the desktop when no file of that name is there, and otherwise stays in
 * the temporary folder.
 */
#include "gui/update/wndupdateshow.h"

#include "core/base/appinfo.h"
#include "core/base/translations.h"
#include "core/update/bwupdate.h"
#include "core/update/releasenotes.h"
#include "gui/common/dialogs.h"
#include "gui/update/httpfetch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

namespace {

// The layout's reference size: resizeEvent uses fixed coordinates for 600×400 and shifts or
// stretches widgets by the window's difference from it.
constexpr int DesignWidth = 600;
constexpr int DesignHeight = 400;

// The window's texts, in the user's language.
constexpr Translations::Text WindowTitle = QT_TRANSLATE_NOOP3("WndUpdateShow", "Lorvanik Update", "WindowTitle");
constexpr Translations::Text LocNewVersion
    = QT_TRANSLATE_NOOP3("WndUpdateShow", "A new update for Lorvanik is available:", "LocNewVersion");
constexpr Translations::Text LocAvailVersion
    = QT_TRANSLATE_NOOP3("WndUpdateShow", "Available version:", "LocAvailVersion");
constexpr Translations::Text LocThisVersion = QT_TRANSLATE_NOOP3("WndUpdateShow", "this version: ", "LocThisVersion");
constexpr Translations::Text LocDownload = QT_TRANSLATE_NOOP3("WndUpdateShow", "Download", "LocDownload");
constexpr Translations::Text LocCancel = QT_TRANSLATE_NOOP3("WndUpdateShow", "Cancel", "LocCancel");
constexpr Translations::Text LocClose = QT_TRANSLATE_NOOP3("WndUpdateShow", "Close", "LocClose");
constexpr Translations::Text LocError = QT_TRANSLATE_NOOP3("WndUpdateShow", "Connection failed", "LocError");
constexpr Translations::Text LocReceived = QT_TRANSLATE_NOOP3("WndUpdateShow", "received", "LocReceived");
constexpr Translations::Text Loc_Error_NoFolderitem
    = QT_TRANSLATE_NOOP3("WndUpdateShow", "Error: Can't create file inside temp folder.", "Loc_Error_NoFolderitem");
constexpr Translations::Text LocDownloaded
    = QT_TRANSLATE_NOOP3("WndUpdateShow", "The new version was downloaded to your desktop.", "LocDownloaded");
constexpr Translations::Text LocCantMove = QT_TRANSLATE_NOOP3("WndUpdateShow",
    "Error: Can't move download to the desktop. The new version should be available in your temp folder.",
    "LocCantMove");
constexpr Translations::Text LocNoData = QT_TRANSLATE_NOOP3("WndUpdateShow", "The server sent no data", "LocNoData");
constexpr Translations::Text LocCantWrite
    = QT_TRANSLATE_NOOP3("WndUpdateShow", "Can't write the download: ", "LocCantWrite");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndUpdateShow", text);
}

// Shows release notes fetched from the server; nothing they name is loaded,
// neither from the network nor from local files.
class ReleaseNotesView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // An empty QVariant for every resource keeps images, style sheets and any other address in the
    // notes from being fetched or read.
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

// The program's icon in the corner of the window.
class IconCanvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The application icon is scaled to the whole widget, which resizeEvent keeps at 48×48.
        QApplication::windowIcon().paint(&painter, rect());
    }
};

// Only the pixel size changes; family, weight and the other font settings stay as the widget had
// them.
void SetPixelSize(QWidget* widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

} // namespace

WndUpdateShow* WndUpdateShow::Instance(const bwUpdate::Descriptor& descriptor, const bwUpdate::Route& route)
{
    return OneWindow<WndUpdateShow>::Instance(descriptor, route);
}

WndUpdateShow* WndUpdateShow::Existing()
{
    return OneWindow<WndUpdateShow>::Existing();
}

// Top level and without a parent; with CustomizeWindowHint only the listed buttons appear, so
// there is no maximize button.
WndUpdateShow::WndUpdateShow(const bwUpdate::Descriptor& descriptor, const bwUpdate::Route& route)
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , descriptor_(descriptor)
    , route_(route)
{
    setObjectName(QStringLiteral("WndUpdateShow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Loc(WindowTitle));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(400, 240);

    Canvas1 = new IconCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    // Decoration only: disabled and without focus, it takes no clicks and no tab stop.
    Canvas1->setEnabled(false);
    Canvas1->setFocusPolicy(Qt::NoFocus);

    SttNewVersion = new QLabel(Loc(LocNewVersion), this);
    SttNewVersion->setObjectName(QStringLiteral("SttNewVersion"));
    QFont bold = SttNewVersion->font();
    bold.setBold(true);
    SttNewVersion->setFont(bold);

    SttVersionInfo = new QLabel(this);
    SttVersionInfo->setObjectName(QStringLiteral("SttVersionInfo"));
    // Plain text, because the line carries the server's version name and no markup in it may take
    // effect.
    SttVersionInfo->setTextFormat(Qt::PlainText);
    SetPixelSize(SttVersionInfo, 10);

    HTMLReleaseNotes = new ReleaseNotesView(this);
    HTMLReleaseNotes->setObjectName(QStringLiteral("HTMLReleaseNotes"));
    // Links do not navigate inside the view; the handler below hands the system browser only what
    // ReleaseNotes::IsWebAddress accepts, and ignores any other link.
    HTMLReleaseNotes->setOpenLinks(false);
    connect(HTMLReleaseNotes, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (ReleaseNotes::IsWebAddress(url.toString()))
            QDesktopServices::openUrl(url);
    });

    SttDownload = new QLabel(this);
    SttDownload->setObjectName(QStringLiteral("SttDownload"));
    // Plain text as well: failure texts built from server answers are shown here.
    SttDownload->setTextFormat(Qt::PlainText);
    SetPixelSize(SttDownload, 9);
    SttDownload->setAlignment(Qt::AlignCenter);
    // A failure's reason may need more than one line.
    SttDownload->setWordWrap(true);
    SttDownload->hide();

    PgbDownload = new QProgressBar(this);
    PgbDownload->setObjectName(QStringLiteral("PgbDownload"));
    PgbDownload->setRange(0, 100);
    PgbDownload->setValue(0);
    PgbDownload->setTextVisible(false);
    PgbDownload->hide();

    BtnDownload = new QPushButton(Loc(LocDownload), this);
    BtnDownload->setObjectName(QStringLiteral("BtnDownload"));
    BtnDownload->setDefault(true);
    BtnClose = new QPushButton(Loc(LocClose), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    connect(BtnDownload, &QPushButton::clicked, this, &WndUpdateShow::BtnDownload_Action);
    connect(BtnClose, &QPushButton::clicked, this, &WndUpdateShow::BtnClose_Action);

    dlSocket = new HttpFetch(this);
    dlSocket->setObjectName(QStringLiteral("dlSocket"));
    connect(dlSocket, &HttpFetch::Connected, this, &WndUpdateShow::dlSocket_Connected);
    connect(dlSocket, &HttpFetch::HeadersReceived, this, &WndUpdateShow::dlSocket_HeadersReceived);
    connect(dlSocket, &HttpFetch::Progress, this, &WndUpdateShow::dlSocket_ReceiveProgress);
    // The body argument is dropped because the download goes into dlFile given to Get; only the
    // status is needed.
    connect(dlSocket, &HttpFetch::PageReceived, this,
        [this](int status, const QByteArray&) { dlSocket_DownloadComplete(status); });
    connect(dlSocket, &HttpFetch::Error, this, &WndUpdateShow::dlSocket_Error);

    NotesSocket = new HttpFetch(this);
    NotesSocket->setObjectName(QStringLiteral("NotesSocket"));
    // The notes request is held to ReleaseNotes::SizeLimit bytes.
    NotesSocket->SetBodyLimit(ReleaseNotes::SizeLimit);
    NotesSocket->SetTotalLimited(true);
    connect(NotesSocket, &HttpFetch::PageReceived, this, &WndUpdateShow::ShowReleaseNotes);
    connect(NotesSocket, &HttpFetch::Error, this,
        [this](int code) { HTMLReleaseNotes->setPlainText(bwUpdate::FailureText(Loc(LocError), code)); });

    setTabOrder(HTMLReleaseNotes, BtnDownload);
    setTabOrder(BtnDownload, BtnClose);
    // Lays the widgets out once before the first show; the null event skips the base handler.
    // Event_Open then starts the notes request from within the constructor.
    resizeEvent(nullptr);
    Event_Open();
}

WndUpdateShow::~WndUpdateShow()
{
    // Quitting during a download leaves no part of it behind.
    if (CancelButton) {
        // Abort first so nothing more is written, then close and remove the partial file and its
        // folder.
        dlSocket->Abort();
        DiscardDownload();
    }
}

// Does nothing when no download runs.
void WndUpdateShow::DiscardPartialDownload()
{
    if (CancelButton)
        DiscardDownload();
}

void WndUpdateShow::Event_Open()
{
    // The server's version name is text, however it looks.
    QString version = descriptor_.VersionHuman;
    // A 150-character name, for instance, becomes its first 100 characters plus the ellipsis
    // U+2026, 101 in all.
    if (version.size() > VersionShown)
        version = version.left(VersionShown) + QChar(0x2026);
    SttVersionInfo->setText(Loc(LocAvailVersion) + QLatin1Char(' ') + version + QStringLiteral(", ")
        + Loc(LocThisVersion) + QLatin1Char(' ') + QString::fromLatin1(AppInfo::LongVersion));

    // Notes and download travel the way the check did, proxy and all.
    const QString agent = QStringLiteral("Vembrook/") + QString::fromLatin1(AppInfo::ShortVersion);
    // The download request itself only goes out from BtnDownload_Action; here it just gets the
    // route and user agent.
    NotesSocket->SetRoute(route_.Proxy);
    NotesSocket->SetUserAgent(agent);
    NotesSocket->Get(QUrl(bwUpdate::ReleaseNotesAddress(descriptor_)));
    dlSocket->SetRoute(route_.Proxy);
    dlSocket->SetUserAgent(agent);
}

void WndUpdateShow::ShowReleaseNotes(int status, const QByteArray& body)
{
    // Any non-empty body is shown, whatever the status; an empty body with status 200 leaves the
    // view as it is, and one with another status shows the failure text.
    if (!body.isEmpty())
        HTMLReleaseNotes->setHtml(ReleaseNotes::SafeHtml(QString::fromUtf8(body)));
    else if (status != 200)
        HTMLReleaseNotes->setPlainText(bwUpdate::FailureText(Loc(LocError), status));
}

void WndUpdateShow::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    // At 800×500, dx is 200 and dy 100: the notes become 732×400 and Close moves to (672, 466). At
    // the 400×240 minimum, dx is -200 and dy -160: notes 332×140, Close at (272, 206), still
    // inside the window.
    const int dx = width() - DesignWidth;
    const int dy = height() - DesignHeight;
    Canvas1->setGeometry(8, 8, 48, 48);
    SttNewVersion->setGeometry(60, 8, 532 + dx, 24);
    SttVersionInfo->setGeometry(60, 32, 532 + dx, 20);
    HTMLReleaseNotes->setGeometry(60, 54, 532 + dx, 300 + dy);
    // Normally 14 high above the bar; with a failure shown it is 36 high, reaching down over the
    // hidden bar's place (y 374 to 394).
    SttDownload->setGeometry(60, 358 + dy, 270 + dx, failureShown_ ? 36 : 14);
    PgbDownload->setGeometry(60, 374 + dy, 270 + dx, 20);
    BtnDownload->setGeometry(340 + dx, 366 + dy, 120, 24);
    BtnClose->setGeometry(472 + dx, 366 + dy, 120, 24);
}

void WndUpdateShow::keyPressEvent(QKeyEvent* event)
{
    // Only without modifiers, or with the keypad modifier that Enter on the number pad carries;
    // any other combination goes to the base handler.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Escape) {
            BtnClose->animateClick();
            return;
        }
        // Enter starts or cancels a download only while the button is enabled, so it does nothing
        // after a finished download or during a cancel.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && BtnDownload->isEnabled()) {
            BtnDownload->animateClick();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void WndUpdateShow::closeEvent(QCloseEvent* event)
{
    // However the window is closed, a running download is not left behind.
    if (CancelButton)
        CancelDownload();
    // Accepted in every case; WA_DeleteOnClose then deletes the window.
    event->accept();
}

void WndUpdateShow::ResetButton()
{
    // The button's enabled state is left to the callers: some re-enable it, the finished download
    // keeps it disabled.
    CancelButton = false;
    BtnDownload->setText(Loc(LocDownload));
}

bool WndUpdateShow::OpenDownloadFile()
{
    // Drops whatever an earlier attempt left before starting anew.
    DiscardDownload();
    // The name comes from the server: it may only name a file in the folder.
    if (!bwUpdate::IsPlainFileName(descriptor_.DownloadName))
        return false;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // An empty or missing temporary location fails the attempt instead of writing relative to the
    // working folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // A new folder of our own for each download, readable by us alone.
    auto own = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral("lorvanik-download-XXXXXX")));
    // QTemporaryDir replaces the XXXXXX with random characters; creation fails rather than reusing
    // a folder.
    if (!own->isValid())
        return false;
    // The path is taken before ownership moves; dlFolder_ then keeps the folder until it is reset,
    // which removes it by default.
    dlFile.setFileName(QDir(own->path()).filePath(descriptor_.DownloadName));
    dlFolder_ = std::move(own);
    // Unbuffered: a write that fails does so at once, with the system's reason.
    if (dlFile.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return true;
    DiscardDownload();
    return false;
}

void WndUpdateShow::DiscardDownload()
{
    dlFile.close();
    // Closing before the reset lets the folder and file be removed; a reset on an empty pointer
    // does nothing, so this is fine to call without a download.
    dlFolder_.reset(); // removes the folder with what is in it
}

void WndUpdateShow::BtnDownload_Action()
{
    // Second press while downloading: the button is disabled so it cannot repeat, and
    // CancelDownload enables it again and clears FlagCancel.
    if (CancelButton) {
        BtnDownload->setEnabled(false);
        FlagCancel = true;
        CancelDownload();
        return;
    }
    // The button becomes Cancel before the file is opened; a failed open below undoes this.
    BtnDownload->setText(Loc(LocCancel));
    CancelButton = true;
    FlagCancel = false;

    if (!OpenDownloadFile()) {
        Dialogs::Message(this, Loc(Loc_Error_NoFolderitem), Dialogs::Icon::Caution);
        ResetButton();
        BtnDownload->setEnabled(true);
        return;
    }
    failureShown_ = false;
    resizeEvent(nullptr);
    // Range 0..0 shows a busy bar until headers with status 200 switch it to percent.
    PgbDownload->setRange(0, 0);
    PgbDownload->setValue(0);
    PgbDownload->show();
    SttDownload->show();
    dlSocket->Get(QUrl(descriptor_.DownloadURL), &dlFile);
}

void WndUpdateShow::BtnClose_Action()
{
    if (CancelButton)
        CancelDownload();
    // A running download is cancelled here; closeEvent then finds none left.
    close();
}

void WndUpdateShow::CancelDownload()
{
    failureShown_ = false;
    resizeEvent(nullptr);
    PgbDownload->show();
    PgbDownload->setRange(0, 100);
    PgbDownload->setValue(0);
    SttDownload->setText(QStringLiteral("Canceled"));
    dlSocket->Abort();
    DiscardDownload();
    FlagCancel = false;
    ResetButton();
    BtnDownload->setEnabled(true);
}

void WndUpdateShow::dlSocket_Connected()
{
    SttDownload->setText(QStringLiteral("Connected"));
}

void WndUpdateShow::dlSocket_HeadersReceived(int status)
{
    // With any other status the bar stays busy; the failure is shown once the transfer completes.
    if (status == 200)
        PgbDownload->setRange(0, 100);
}

void WndUpdateShow::dlSocket_ReceiveProgress(qint64 received, qint64 total)
{
    // The bar is updated before the cancel check; a pending cancel then resets it to 0.
    PgbDownload->setValue(bwUpdate::GetPercent(received, total));
    if (FlagCancel) {
        CancelDownload();
        return;
    }
    SttDownload->setText(bwUpdate::ShowBytes(received) + QLatin1Char(' ') + Loc(LocReceived));
}

void WndUpdateShow::dlSocket_DownloadComplete(int status)
{
    // Read first, before any of the checks below, though only the move uses it.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (FlagCancel) {
        CancelDownload();
        return;
    }
    // A flush that fails ends as a write failure, with the file's reason and the file removed.
    if (!dlFile.flush()) {
        WriteFailed(dlFile.errorString());
        return;
    }
    // The size is taken while the file is still open.
    const qint64 size = dlFile.size();
    dlFile.close();

    // An error page is no new version, nor is an empty answer: neither
    // reaches the desktop.
    if (status != 200 || size == 0) {
        // A status other than 200 is shown alone; an empty 200 answer adds the no-data reason.
        ShowFailure(status != 200 ? bwUpdate::FailureText(Loc(LocError), status)
                                  : bwUpdate::FailureText(Loc(LocError), status, Loc(LocNoData)));
        ResetButton();
        DiscardDownload();
        return;
    }

    PgbDownload->hide();
    SttDownload->hide();
    ResetButton();
    // One window downloads at most once.
    BtnDownload->setEnabled(false);

    // Only the last part of the file's path, which is DownloadName as checked in OpenDownloadFile.
    const QString name = QFileInfo(dlFile.fileName()).fileName();
    const QString target = QDir(desktop).filePath(name);
    const QFileInfo there(target);
    // A file of the same name on the desktop is the user's: never replaced.
    // The rename does not replace a file that appears meanwhile either.
    const bool moved = !desktop.isEmpty() && QFileInfo(desktop).isDir() && !there.exists() && !there.isSymLink()
        && QFile::rename(dlFile.fileName(), target);
    // After the rename the folder holds nothing of the download, so DiscardDownload only removes
    // the empty folder.
    if (moved) {
        DiscardDownload();
        Dialogs::Message(this, Loc(LocDownloaded));
        return;
    }
    // The download stays where it was written, for the user to take.
    dlFolder_->setAutoRemove(false);
    // With auto-remove off, the reset deletes only the QTemporaryDir object and leaves the folder
    // and file where they are.
    dlFolder_.reset();
    Dialogs::Message(this, Loc(LocCantMove), Dialogs::Icon::Caution);
}

void WndUpdateShow::dlSocket_Error(int code)
{
    // A write failure reported by the fetch takes the file's own reason rather than a generic
    // connection text.
    if (code == HttpFetch::WriteFailed) {
        WriteFailed(dlFile.errorString());
        return;
    }
    // Any other error shows its code's text, returns the button to Download and removes the
    // partial file.
    ShowFailure(bwUpdate::FailureText(Loc(LocError), code));
    ResetButton();
    dlSocket->Abort();
    DiscardDownload();
}

void WndUpdateShow::WriteFailed(const QString& reason)
{
    // Stopped first, so no further bytes reach the file before it is removed.
    dlSocket->Abort();
    ShowFailure(bwUpdate::FailureText(Loc(LocError), HttpFetch::WriteFailed, Loc(LocCantWrite) + reason));
    ResetButton();
    // Nothing can use a download cut short, and it may be what filled the disk.
    DiscardDownload();
}

void WndUpdateShow::ShowFailure(const QString& text)
{
    SttDownload->setText(text);
    PgbDownload->setRange(0, 100);
    PgbDownload->setValue(0);
    // An empty bar says nothing: the reason, wrapped, has its room too.
    PgbDownload->hide();
    failureShown_ = true;
    // The flag makes the re-layout give the status label its taller size.
    resizeEvent(nullptr);
}
