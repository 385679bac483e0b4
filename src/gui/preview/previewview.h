#pragma once

#include <QTextBrowser>

// The HTML view of the preview. A page built by PreviewLoader is narrower than
// the view: the view then shows it at its own width, on white, where the
// page's alignment puts it, and the rest of the view stays white. The document
// keeps its width whatever the view's, so resizing the window does not change
// where its lines break.
class PreviewView : public QTextBrowser {
    Q_OBJECT

public:
    explicit PreviewView(QWidget* parent = nullptr);

    // Shows the document `width` pixels wide with at least `margin` pixels of
    // white either side, placed as `alignment` says where the view is wider;
    // a width of 0 shows it across the whole view.
    void PlacePage(int width, int margin, Qt::Alignment alignment);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sets the margins of the document's area for the view's width; true
    // when they changed (the area has then been resized already).
    bool Place();

    int pageWidth_ = 0;
    int margin_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};
