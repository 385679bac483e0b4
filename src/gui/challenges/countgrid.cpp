/*
 * Paints a grid of counted cells with row and column labels, keeps a current cell that keys and
 * the mouse move, and describes it for screen readers. SetContent stores the content, pads or cuts
 * the counts and states to rows × columns, measures label and cell sizes from the font and clamps
 * the current cell. sizeHint, CellRect, CellAt and Draw share one layout: a label column of
 * LabelWidth, a header row of HeaderHeight, then cells spaced by Gap. Draw serves paintEvent with
 * a focus frame and Picture without. Moving the current cell emits CurrentChanged; Enter, Return
 * or a double click emits Activated.
 */
#include "gui/challenges/countgrid.h"

#include "core/base/translations.h"
#include "core/report/cellmarks.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Gap separates cells; Margin pads the labels and ends the grid on the right and bottom.
constexpr int Gap = 2;
constexpr int Margin = 6;

// Accessible descriptions of the current cell, one per state but Blank, which reads just the name.
constexpr Translations::Text LocNoSuchDay = QT_TRANSLATE_NOOP3("CountGrid", "%1: no such day", "LocNoSuchDay");
constexpr Translations::Text LocMissing = QT_TRANSLATE_NOOP3("CountGrid", "%1: none, missing", "LocMissing");
constexpr Translations::Text LocNeeded
    = QT_TRANSLATE_NOOP3("CountGrid", "%1: %2 %3, needed for the next round", "LocNeeded");
constexpr Translations::Text LocFilled = QT_TRANSLATE_NOOP3("CountGrid", "%1: %2 %3", "LocFilled");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("CountGrid", text);
}

} // namespace

CountGrid::CountGrid(QWidget* parent)
    : QWidget(parent)
{
    // Taking focus by tab and click lets the arrow keys move the current cell.
    setFocusPolicy(Qt::StrongFocus);
    // The widget takes exactly its sizeHint; layouts neither stretch nor shrink it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CountGrid::SetContent(Content content)
{
    content_ = std::move(content);
    // Multiplied in size_t so a large grid cannot overflow int.
    const size_t size = size_t(RowCount()) * size_t(ColumnCount());
    // Padding with 0 and Absent, or cutting extra entries, makes row * columns + column a valid
    // index for every cell of the grid.
    content_.counts.resize(size, 0);
    content_.cells.resize(size, Cell::Absent);
    // Measured before the clamps and the description, which rely on the new sizes and counts.
    Measure();
    // The max keeps the upper bound at least 0 in an empty grid, as std::clamp needs its low bound
    // not above the high one.
    row_ = std::clamp(row_, 0, std::max(RowCount() - 1, 0));
    column_ = std::clamp(column_, 0, std::max(ColumnCount() - 1, 0));
    setAccessibleDescription(CurrentText());
    updateGeometry();
    // Resized at once as well as telling the layout, since the size is fixed to the hint.
    resize(sizeHint());
    update();
}

quint64 CountGrid::Count(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return 0;
    // Row-major: with 12 columns, row 1, column 4 is entry 16.
    return content_.counts[size_t(row) * size_t(ColumnCount()) + size_t(column)];
}

CountGrid::Cell CountGrid::State(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return Cell::Absent;
    return content_.cells[size_t(row) * size_t(ColumnCount()) + size_t(column)];
}

void CountGrid::SetCurrent(int row, int column)
{
    // An empty grid has no cell to move to, and clamping to -1 would be invalid.
    if (RowCount() == 0 || ColumnCount() == 0)
        return;
    row = std::clamp(row, 0, RowCount() - 1);
    column = std::clamp(column, 0, ColumnCount() - 1);
    // Unchanged cell: no repaint and no signal.
    if (row == row_ && column == column_)
        return;
    // The old rectangle is taken before row_ and column_ change, so both the old and the new
    // frames are repainted.
    const QRect before = CellRect(row_, column_);
    row_ = row;
    column_ = column;
    setAccessibleDescription(CurrentText());
    // The focus frame is drawn around a cell, a little outside it.
    update(before.adjusted(-3, -3, 3, 3));
    update(CellRect(row_, column_).adjusted(-3, -3, 3, 3));
    emit CurrentChanged(row_, column_);
}

QString CountGrid::CurrentText() const
{
    if (RowCount() == 0 || ColumnCount() == 0)
        return QString();
    // The content's name function wins; without one the name is "row/column" from the labels.
    const QString name = content_.name ? content_.name(row_, column_)
                                       : content_.rows[row_] + QLatin1Char('/') + content_.columns[column_];
    switch (State(row_, column_)) {
    case Cell::Absent:
        return Loc(LocNoSuchDay).arg(name);
    case Cell::Blank:
        return name;
    case Cell::Missing:
        return Loc(LocMissing).arg(name);
    case Cell::Needed:
        return Loc(LocNeeded).arg(name).arg(Count(row_, column_)).arg(content_.unit);
    case Cell::Filled:
        break;
    }
    // Filled, and any state the switch does not list, read as a count with its unit.
    return Loc(LocFilled).arg(name).arg(Count(row_, column_)).arg(content_.unit);
}

void CountGrid::SetPalette(Palette::Choice palette)
{
    if (palette == palette_)
        return;
    palette_ = palette;
    update();
}

// Absent, and any value not listed, gets the palette's absent colour.
QColor CountGrid::Colour(Cell cell, Palette::Choice palette)
{
    const Palette::Colours& colours = Palette::Of(palette);
    switch (cell) {
    case Cell::Filled:
        return QColor::fromRgb(colours.found);
    case Cell::Needed:
        return QColor::fromRgb(colours.needed);
    case Cell::Missing:
        return QColor::fromRgb(colours.missing);
    case Cell::Blank:
        return QColor::fromRgb(colours.blank);
    case Cell::Absent:
        break;
    }
    return QColor::fromRgb(colours.absent);
}

void CountGrid::Measure()
{
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    for (const QString& row : content_.rows)
        width = std::max(width, metrics.horizontalAdvance(row));
    // The widest row label plus a margin on each side.
    labelWidth_ = width + 2 * Margin;
    cellSize_ = content_.cellSize;
    // A width of zero or less asks for cells as wide as the widest column label plus 4, as the
    // calendar does for its day numbers.
    if (cellSize_.width() <= 0) {
        int widest = 0;
        for (const QString& column : content_.columns)
            widest = std::max(widest, metrics.horizontalAdvance(column));
        cellSize_.setWidth(widest + 4);
    }
}

void CountGrid::changeEvent(QEvent* event)
{
    // A new font changes every text width, so the sizes are measured again and the widget resized.
    if (event->type() == QEvent::FontChange) {
        Measure();
        updateGeometry();
        resize(sizeHint());
    }
    QWidget::changeEvent(event);
}

int CountGrid::HeaderHeight() const
{
    return fontMetrics().height() + 2 * Margin;
}

QRect CountGrid::CellRect(int row, int column) const
{
    const QSize cell = CellSize();
    // With LabelWidth 40 and cells 40 wide, column 2 starts at 40 + 2 * (40 + 2) = 124.
    return QRect(LabelWidth() + column * (cell.width() + Gap), HeaderHeight() + row * (cell.height() + Gap),
        cell.width(), cell.height());
}

QSize CountGrid::sizeHint() const
{
    const QSize cell = CellSize();
    return QSize(LabelWidth() + ColumnCount() * (cell.width() + Gap) + Margin,
        HeaderHeight() + RowCount() * (cell.height() + Gap) + Margin);
}

bool CountGrid::CellAt(const QPoint& point, int* row, int* column) const
{
    const int x = point.x() - LabelWidth();
    const int y = point.y() - HeaderHeight();
    const int stepX = CellSize().width() + Gap;
    const int stepY = CellSize().height() + Gap;
    // Points left of or above the cells hit none; a step of zero or less would divide by zero.
    if (x < 0 || y < 0 || stepX <= 0 || stepY <= 0)
        return false;
    const int r = y / stepY;
    const int c = x / stepX;
    // Division picks a slot; the contains check rejects the Gap after a cell: with width 40 and
    // step 42, an offset of 41 gives column 0 but lies outside it.
    if (r >= RowCount() || c >= ColumnCount() || !CellRect(r, c).contains(point))
        return false;
    *row = r;
    *column = c;
    return true;
}

QSize CountGrid::minimumSizeHint() const
{
    // Same as sizeHint, so no layout squeezes the grid.
    return sizeHint();
}

void CountGrid::Draw(QPainter& painter, const QRect& area, bool withFocus) const
{
    if (RowCount() == 0 || ColumnCount() == 0)
        return;
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    const int stepX = CellSize().width() + Gap;
    const int stepY = CellSize().height() + Gap;
    // Only the rows and columns that meet the area: a grid may have
    // thousands of rows, of which a window shows a few dozen.
    const int firstRow = std::clamp((area.top() - HeaderHeight()) / stepY - 1, 0, RowCount() - 1);
    const int lastRow = std::clamp((area.bottom() - HeaderHeight()) / stepY + 1, 0, RowCount() - 1);
    const int firstColumn = std::clamp((area.left() - LabelWidth()) / stepX - 1, 0, ColumnCount() - 1);
    const int lastColumn = std::clamp((area.right() - LabelWidth()) / stepX + 1, 0, ColumnCount() - 1);

    painter.setPen(Qt::black);
    // Headers are drawn only when the area reaches into them.
    if (area.top() < HeaderHeight()) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const QRect cell = CellRect(0, c);
            // Each header box is the cell widened by Gap on both sides.
            painter.drawText(QRect(cell.left() - Gap, 0, cell.width() + 2 * Gap, HeaderHeight()),
                Qt::AlignHCenter | Qt::AlignVCenter, content_.columns[c]);
        }
    }
    if (area.left() < LabelWidth()) {
        for (int r = firstRow; r <= lastRow; ++r) {
            const QRect cell = CellRect(r, 0);
            painter.drawText(QRect(0, cell.top(), LabelWidth() - Margin, cell.height()),
                Qt::AlignRight | Qt::AlignVCenter, content_.rows[r]);
        }
    }
    QFont small = font();
    // Three quarters of the font, never below 5 points; a font sized in pixels reports -1 and gets
    // 5.
    small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.75));
    const Palette::Colours& colours = Palette::Of(palette_);
    const QPen hatch(QColor::fromRgb(colours.missingHatch), CellMarks::HatchWidth);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const QRect cell = CellRect(r, c);
            const Cell state = State(r, c);
            // The state's colour first, then a hatch clipped to a Missing cell or a dot on a
            // Needed one.
            painter.fillRect(cell, Colour(state, palette_));
            if (state == Cell::Missing) {
                // save and restore keep antialiasing, clip, pen and brush from reaching the next
                // cells.
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setClipRect(cell);
                painter.setPen(hatch);
                painter.drawLines(CellMarks::Hatch(QRectF(cell)));
                painter.restore();
            } else if (state == Cell::Needed) {
                const CellMarks::Dot dot = CellMarks::NeededDot(QRectF(cell));
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor::fromRgb(colours.neededMark));
                painter.drawEllipse(dot.centre, dot.radius, dot.radius);
                painter.restore();
            }
            // Only Filled and Needed cells show their count.
            if (state == Cell::Filled || state == Cell::Needed) {
                const QString text = QString::number(Count(r, c));
                painter.setPen(Qt::black);
                // Counts too wide for small cells are drawn smaller.
                const bool tooWide = metrics.horizontalAdvance(text) > cell.width() - 2;
                if (tooWide)
                    painter.setFont(small);
                painter.drawText(cell, Qt::AlignCenter, text);
                // Back to the normal font for the next cell.
                if (tooWide)
                    painter.setFont(font());
            }
        }
    }
    if (withFocus) {
        // Focused: a 3-pixel frame in the highlight colour; otherwise a 1-pixel frame in the
        // current-cell colour.
        QPen pen(hasFocus() ? palette().color(QPalette::Highlight) : QColor::fromRgb(Palette::CurrentCell));
        pen.setWidth(hasFocus() ? 3 : 1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(CellRect(row_, column_).adjusted(-1, -1, 0, 0));
    }
}

QImage CountGrid::Picture() const
{
    // The whole grid on white, without the focus frame.
    QImage image(sizeHint(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, image.rect(), false);
    return image;
}

void CountGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    Draw(painter, event->rect(), true);
}

void CountGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        SetCurrent(row_, column_ - 1);
        break;
    case Qt::Key_Right:
        SetCurrent(row_, column_ + 1);
        break;
    case Qt::Key_Up:
        SetCurrent(row_ - 1, column_);
        break;
    case Qt::Key_Down:
        SetCurrent(row_ + 1, column_);
        break;
    case Qt::Key_Home:
        // Ctrl+Home goes to the first row and column, Home to the start of the current row; End
        // mirrors it.
        SetCurrent(event->modifiers() & Qt::ControlModifier ? 0 : row_, 0);
        break;
    case Qt::Key_End:
        SetCurrent(event->modifiers() & Qt::ControlModifier ? RowCount() - 1 : row_, ColumnCount() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In an empty grid RowCount is 0, so no signal is emitted.
        if (row_ >= 0 && row_ < RowCount() && column_ >= 0 && column_ < ColumnCount())
            emit Activated(row_, column_);
        break;
    default:
        // Other keys go to QWidget and skip accept, so parents may handle them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CountGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    int row = 0;
    int column = 0;
    // A double click outside every cell does nothing.
    if (CellAt(event->position().toPoint(), &row, &column)) {
        SetCurrent(row, column);
        emit Activated(row, column);
    }
}

void CountGrid::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken even when the click misses every cell, so the keys work afterwards.
    setFocus(Qt::MouseFocusReason);
    int row = 0;
    int column = 0;
    if (CellAt(event->position().toPoint(), &row, &column))
        SetCurrent(row, column);
}
