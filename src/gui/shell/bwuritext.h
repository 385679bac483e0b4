#pragma once

#include <QLabel>

#include <functional>

// A label that is a hyperlink: drawn in the link colour, a pointing hand
// over it, another colour while pressed, and its address opened with the
// system's handler (browser, mail program) when the button is released. With
// an empty address it is a plain label.
class bwURIText : public QLabel {
    Q_OBJECT

public:
    static constexpr QRgb NormalColor = 0x3090FF;
    static constexpr QRgb PressedColor = 0x9030FF;

    explicit bwURIText(QWidget* parent = nullptr);

    // Asked once, when the label opens, for the address it opens.
    std::function<QString()> InitURI;

    // Sets the normal colour and takes the address from InitURI.
    void Event_Open();

    QString URI() const { return bwURI; }
    bool IsLive() const { return !bwURI.isEmpty(); }
    QColor TextColor() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Everything else a label could react to is taken and ignored.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SetTextColor(QRgb color);

    QString bwURI;
    bool pressed_ = false;
};
