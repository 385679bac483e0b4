#include "gui/update/wndupdatecheck.h"

#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "core/update/bwupdate.h"
#include "gui/update/updatechecker.h"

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

WndUpdateCheck* WndUpdateCheck::Instance(QWidget* parent, UpdateChecker* checker, const ProxySettings& proxy)
{
    return OneWindow<WndUpdateCheck>::Instance(parent, checker, proxy);
}

WndUpdateCheck* WndUpdateCheck::Existing()
{
    return OneWindow<WndUpdateCheck>::Existing();
}

WndUpdateCheck::WndUpdateCheck(QWidget* parent, UpdateChecker* checker, const ProxySettings& proxy)
    : QDialog(parent, parent ? Qt::Sheet : Qt::Dialog)
    , checker_(checker)
    , proxy_(proxy)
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

    connect(checker_, &UpdateChecker::Finished, this, &WndUpdateCheck::Updater_Finished);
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
    // The proxy as it was handed over; a check that reuses this window keeps it.
    checker_->Check(proxy_);
}

void WndUpdateCheck::Updater_Finished(const UpdateOutcome& outcome)
{
    PgbStatus->setRange(0, 100);
    if (outcome.Answered()) {
        PgbStatus->setValue(100);
        // A newer build has its own window; this one only keeps its bar full.
        if (!outcome.IsNew())
            SttStatus->setText(Loc(LocNoUpdate));
    } else {
        ShowFailure(bwUpdate::FailureText(Loc(LocError), outcome.Code));
    }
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
