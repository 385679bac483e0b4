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

private:
    int LineHeight() const;
    int LabelWidth() const;
    void Draw(QPainter& painter, bool withFocus) const;

    std::vector<Line> lines_;
    int current_ = 0;
};
