#include "gui/shell/wndgeneratestatus.h"

#include "core/base/translations.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {

// The sheet's texts, in the user's language.
constexpr Translations::Text LocTitle = QT_TRANSLATE_NOOP3("WndGenerateStatus", "Generating statistic", "LocTitle");
constexpr Translations::Text LocPleaseWait
    = QT_TRANSLATE_NOOP3("WndGenerateStatus", "Please wait a moment", "LocPleaseWait");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("WndGenerateStatus", text);
}

QPointer<WndGenerateStatus>& Instance()
{
    static QPointer<WndGenerateStatus> window;
    return window;
}

} // namespace

WndGenerateStatus::WndGenerateStatus(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
{
    setObjectName(QStringLiteral("WndGenerateStatus"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(Loc(LocTitle));
    setFixedSize(360, 64);
    setSizeGripEnabled(false);

    SttStatus = new QLabel(Loc(LocPleaseWait), this);
    SttStatus->setObjectName(QStringLiteral("SttStatus"));
    SttStatus->setGeometry(20, 8, 320, 22);
    SttStatus->setAlignment(Qt::AlignCenter);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 34, 320, 22);
    // No maximum: a busy bar, the work has no measured progress.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
}

WndGenerateStatus* WndGenerateStatus::ShowWithin(QWidget* parent)
{
    QPointer<WndGenerateStatus>& window = Instance();
    if (!window)
        window = new WndGenerateStatus(parent);
    window->show();
    window->raise();
    // The work that follows does not return to the event loop: paint now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return window;
}

void WndGenerateStatus::CloseIfOpen()
{
    QPointer<WndGenerateStatus>& window = Instance();
    if (!window)
        return;
    window->closing_ = true;
    window->close();
    // Gone at once, not at the next turn of the event loop.
    delete window.data();
}

WndGenerateStatus* WndGenerateStatus::Current()
{
    return Instance();
}

void WndGenerateStatus::keyPressEvent(QKeyEvent* event)
{
    // Escape would close a dialog; this one has nothing to cancel.
    event->ignore();
}

void WndGenerateStatus::closeEvent(QCloseEvent* event)
{
    if (closing_)
        event->accept();
    else
        event->ignore();
}
