#include "gui/update/wndupdatecheck.h"

#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "core/update/bwupdate.h"
#include "gui/update/bwupdatewindows.h"
#include "gui/update/httpfetch.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {

// The window's texts, in the user's language.
constexpr Translations::Text LocTitle = QT_TRANSLATE_NOOP3("WndUpdateCheck", "Updater", "LocTitle");
constexpr Translations::Text LocRequestVersion
    = QT_TRANSLATE_NOOP3("WndUpdateCheck", "Checking for updates...", "LocRequestVersion");
constexpr Translations::Text LocError = QT_TRANSLATE_NOOP3("WndUpdateCheck", "Connection failed", "LocError");
constexpr Translations::Text LocNoUpdate = QT_TRANSLATE_NOOP3("WndUpdateCheck", "No Update found", "LocNoUpdate");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndUpdateCheck", text);
}

} // namespace

WndUpdateCheck* WndUpdateCheck::Instance(QWidget* parent, const ProxySettings& route)
{
    return OneWindow<WndUpdateCheck>::Instance(parent, route);
}

WndUpdateCheck* WndUpdateCheck::Existing()
{
    return OneWindow<WndUpdateCheck>::Existing();
}

WndUpdateCheck::WndUpdateCheck(QWidget* parent, const ProxySettings& route)
    : QDialog(parent, parent ? Qt::Sheet : Qt::Dialog)
    , route_(route)
{
    setObjectName(QStringLiteral("WndUpdateCheck"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Loc(LocTitle));
    setFixedSize(400, 60);
    // It hangs from its parent without blocking it: the program's commands,
    // Quit among them, and closing the main window work during a check.
    setWindowModality(Qt::NonModal);

    SttStatus = new QLabel(QStringLiteral("Updater"), this);
    SttStatus->setObjectName(QStringLiteral("SttStatus"));
    SttStatus->setGeometry(16, 6, 376, 24);
    SttStatus->setAlignment(Qt::AlignCenter);
    // A failure's reason may need more than one line.
    SttStatus->setWordWrap(true);

    PgbStatus = new QProgressBar(this);
    PgbStatus->setObjectName(QStringLiteral("PgbStatus"));
    PgbStatus->setGeometry(8, 30, 384, 24);
    PgbStatus->setRange(0, 100);
    PgbStatus->setValue(0);
    PgbStatus->setTextVisible(false);

    TmrStartUpdate = new QTimer(this);
    TmrStartUpdate->setObjectName(QStringLiteral("TmrStartUpdate"));
    TmrStartUpdate->setInterval(StartDelayMs);
    TmrClose = new QTimer(this);
    TmrClose->setObjectName(QStringLiteral("TmrClose"));
    TmrClose->setInterval(CloseDelayMs);
    connect(TmrStartUpdate, &QTimer::timeout, this, &WndUpdateCheck::TmrStartUpdate_Action);
    connect(TmrClose, &QTimer::timeout, this, &WndUpdateCheck::TmrClose_Action);

    UpdateSocket = new HttpFetch(this);
    UpdateSocket->setObjectName(QStringLiteral("UpdateSocket"));
    UpdateSocket->SetBodyLimit(DescriptorLimit);
    UpdateSocket->SetTotalLimited(true);
    connect(UpdateSocket, &HttpFetch::PageReceived, this, &WndUpdateCheck::UpdateSocket_PageReceived);
    connect(UpdateSocket, &HttpFetch::Error, this, &WndUpdateCheck::UpdateSocket_Error);

    Event_Open();
}

void WndUpdateCheck::Event_Open()
{
    // The proxy and its authorisation as they were handed over; a check that
    // reuses this window keeps them.
    UpdateSocket->SetRoute(route_);
}

void WndUpdateCheck::InitUpdateCheck()
{
    UpdateAction = QStringLiteral("CHECK");
    TmrStartUpdate->setSingleShot(true);
    TmrStartUpdate->start();
}

void WndUpdateCheck::TmrStartUpdate_Action()
{
    if (!Text::EqualsCI(UpdateAction, u"CHECK"))
        return;
    SttStatus->setGeometry(16, 6, 376, 24);
    SttStatus->setText(Loc(LocRequestVersion));
    PgbStatus->show();
    PgbStatus->setRange(0, 0);
    UpdateSocket->SetUserAgent(bwUpdate::UserAgent());
    UpdateSocket->Get(bwUpdate::DescriptorURL());
}

void WndUpdateCheck::UpdateSocket_PageReceived(int status, const QByteArray& body)
{
    PgbStatus->setRange(0, 100);
    if (status == 200) {
        PgbStatus->setValue(100);
        emit Answered();
        bwUpdate::UpdateVerify(body, route_);
        UpdateSocket->Abort();
        if (!bwUpdate::VersionIsNew())
            SttStatus->setText(Loc(LocNoUpdate));
    } else {
        ShowFailure(bwUpdate::FailureText(Loc(LocError), status));
    }
    TmrClose->setSingleShot(true);
    TmrClose->start();
}

void WndUpdateCheck::UpdateSocket_Error(int code)
{
    ShowFailure(bwUpdate::FailureText(Loc(LocError), code));
    TmrClose->setSingleShot(true);
    TmrClose->start();
}

void WndUpdateCheck::ShowFailure(const QString& text)
{
    SttStatus->setText(text);
    PgbStatus->setRange(0, 100);
    PgbStatus->setValue(0);
    // An empty bar says nothing: the reason, wrapped, has its room too.
    PgbStatus->hide();
    SttStatus->setGeometry(16, 6, 376, 48);
}

void WndUpdateCheck::TmrClose_Action()
{
    emit Ended();
    closing_ = true;
    close();
}

void WndUpdateCheck::keyPressEvent(QKeyEvent* event)
{
    // Nothing to cancel: the check ends by itself.
    event->ignore();
}

void WndUpdateCheck::closeEvent(QCloseEvent* event)
{
    if (closing_)
        event->accept();
    else
        event->ignore();
}
