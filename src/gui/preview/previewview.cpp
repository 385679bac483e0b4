#include "gui/preview/previewview.h"

#include <QResizeEvent>

#include <algorithm>

PreviewView::PreviewView(QWidget* parent)
    : QTextBrowser(parent)
{
    // The margins beside the document are the page's white.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

void PreviewView::PlacePage(int width, int margin, Qt::Alignment alignment)
{
    pageWidth_ = std::max(0, width);
    margin_ = std::max(0, margin);
    alignment_ = alignment;
    Place();
}

bool PreviewView::Place()
{
    const QMargins now = viewportMargins();
    QMargins wanted;
    const int room = viewport()->width() + now.left() + now.right();
    // Where the view is too narrow the page fills it and scrolls sideways.
    if (pageWidth_ > 0 && room >= pageWidth_ + 2 * margin_) {
        const int spare = room - pageWidth_ - 2 * margin_;
        const int left = (alignment_ & Qt::AlignHCenter) ? spare / 2 : (alignment_ & Qt::AlignRight) ? spare : 0;
        wanted = QMargins(margin_ + left, 0, margin_ + spare - left, 0);
    }
    if (wanted == now)
        return false;
    setViewportMargins(wanted);
    return true;
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
    // A new width of the view (or a scroll bar shown or hidden) moves the
    // margins, which resizes the document's area once more: that resize is
    // the one the text view needs to see.
    if (Place())
        return;
    QTextBrowser::resizeEvent(event);
}
