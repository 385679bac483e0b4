#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

// Caches per cache type, one line each in the order given (largest first),
// with the type, a bar as long as its share of the largest and the count.
// Up and down move the current line, whose text is the accessible
// description.
class TypeBars : public QWidget {
    Q_OBJECT

public:
    struct Line {
        QString type;
        quint64 caches = 0;
    };

    // The widest a type's name is drawn, in pixels; longer ones are cut.
    static constexpr int WidestLabel = 320;

    explicit TypeBars(QWidget* parent = nullptr);

    void SetLines(std::vector<Line> lines);
    const std::vector<Line>& Lines() const { return lines_; }
    int Current() const { return current_; }
    void SetCurrent(int line);
    // "Traditional Cache: 41 caches" for the current line.
    QString CurrentText() const;
    // The bar's length in pixels for `line`.
    int BarLength(int line) const;

    QImage Picture() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int LineHeight() const;
    int LabelWidth() const { return labelWidth_; }
    QRect LineRect(int line) const;
    // Draws the lines that meet `area`.
    void Draw(QPainter& painter, const QRect& area, bool withFocus) const;
    // Cuts the names for drawing and measures them, once per lines and font.
    void Measure();

    std::vector<Line> lines_;
    // The names as drawn, cut to WidestLabel.
    std::vector<QString> shown_;
    quint64 largest_ = 0;
    int labelWidth_ = 0;
    int current_ = 0;
};
