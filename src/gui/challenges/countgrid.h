#pragma once

#include "core/report/palette.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

// A grid of counts drawn cell by cell, with row and column labels: the
// difficulty/terrain grid, the Jasmer grid and the find calendar. The arrow
// keys (and Home, End) move the current cell, whose name and count are the
// widget's accessible description; Enter or a double click activates it.
// Cells take their state's colour from the palette chosen, and a missing or
// needed cell its mark as well (core/report/cellmarks.h).
class CountGrid : public QWidget {
    Q_OBJECT

public:
    enum class Cell : quint8 {
        Filled, // has caches: its count
        Needed, // has caches, but the next round still needs it: dotted
        Missing, // none yet: hatched
        Blank, // nothing to tell (no found dates at all)
        Absent, // no such cell (a day February does not have)
    };

    struct Content {
        QStringList rows;
        QStringList columns;
        // Row by row, rows.size() * columns.size() of each.
        std::vector<quint64> counts;
        std::vector<Cell> cells;
        // A width of 0: as wide as the widest column label needs, so that
        // many columns (31 days) fit the window.
        QSize cellSize { 46, 30 };
        // The name of a cell for the description ("D1.5/T4", "2003-04").
        std::function<QString(int row, int column)> name;
        // What a count counts ("caches", "finds").
        QString unit;
    };

    explicit CountGrid(QWidget* parent = nullptr);

    void SetContent(Content content);
    const Content& Shown() const { return content_; }
    void SetPalette(Palette::Choice palette);
    Palette::Choice PaletteShown() const { return palette_; }
    int RowCount() const { return int(content_.rows.size()); }
    int ColumnCount() const { return int(content_.columns.size()); }
    quint64 Count(int row, int column) const;
    Cell State(int row, int column) const;

    int CurrentRow() const { return row_; }
    int CurrentColumn() const { return column_; }
    void SetCurrent(int row, int column);
    // "D1.5/T4: 3 caches" for the current cell.
    QString CurrentText() const;

    // The grid drawn on white at its natural size.
    QImage Picture() const;
    // Where a cell is drawn, in the widget and in the picture.
    QRect CellRect(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QColor Colour(Cell cell, Palette::Choice palette = Palette::Choice::Normal);

signals:
    void CurrentChanged(int row, int column);
    // A cell was double-clicked, or Enter pressed on the current cell.
    void Activated(int row, int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int LabelWidth() const { return labelWidth_; }
    QSize CellSize() const { return cellSize_; }
    int HeaderHeight() const;
    // The cell at `point`: false between cells and outside the grid.
    bool CellAt(const QPoint& point, int* row, int* column) const;
    // Draws the part of the grid that meets `area`.
    void Draw(QPainter& painter, const QRect& area, bool withFocus) const;
    // Measures the row labels and the cells, once per content and font.
    void Measure();

    Content content_;
    Palette::Choice palette_ = Palette::Choice::Normal;
    int labelWidth_ = 0;
    QSize cellSize_;
    int row_ = 0;
    int column_ = 0;
};
