/*
 * A label that acts as a link. Event_Open sets the link colour and asks InitURI once for the
 * address; while the address is empty, every handler ignores its event and the label behaves as
 * plain text. A left press sets pressed_ and the pressed colour, and the release restores the
 * colour and cursor and opens the address through QDesktopServices. All other input is ignored, so
 * it goes on to the parent widget.
 */
#include "gui/shell/bwuritext.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

bwURIText::bwURIText(QWidget* parent)
    : QLabel(parent)
{
    // Plain text, so the address shown is never parsed as markup.
    setTextFormat(Qt::PlainText);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void bwURIText::Event_Open()
{
    SetTextColor(NormalColor);
    // Read only here: a later change to InitURI or to the text takes effect only at the next
    // Event_Open.
    bwURI = InitURI ? InitURI() : QString();
}

QColor bwURIText::TextColor() const
{
    return palette().color(QPalette::WindowText);
}

void bwURIText::SetTextColor(QRgb color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(color));
    setPalette(p);
}

void bwURIText::enterEvent(QEnterEvent*)
{
    if (IsLive())
        setCursor(Qt::PointingHandCursor);
}

void bwURIText::leaveEvent(QEvent*)
{
    if (IsLive())
        setCursor(Qt::ArrowCursor);
}

void bwURIText::mousePressEvent(QMouseEvent* event)
{
    // A press with another button is not taken, so its release is ignored as well.
    if (!IsLive() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    SetTextColor(PressedColor);
    event->accept();
}

void bwURIText::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that follows no press on this label does nothing.
    if (!IsLive() || !pressed_) {
        event->ignore();
        return;
    }
    // Released anywhere, the link is followed: the press chose it.
    pressed_ = false;
    SetTextColor(NormalColor);
    setCursor(Qt::ArrowCursor);
    event->accept();
    QDesktopServices::openUrl(QUrl(bwURI));
}

void bwURIText::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
}

void bwURIText::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore();
}

void bwURIText::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
}

void bwURIText::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
}

void bwURIText::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore();
}

void bwURIText::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
