#include "gui/challenges/countgrid.h"

#include "core/base/translations.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int Gap = 2;
constexpr int Margin = 6;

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
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CountGrid::SetContent(Content content)
{
    content_ = std::move(content);
    const size_t size = size_t(RowCount()) * size_t(ColumnCount());
    content_.counts.resize(size, 0);
    content_.cells.resize(size, Cell::Absent);
    row_ = std::clamp(row_, 0, std::max(RowCount() - 1, 0));
    column_ = std::clamp(column_, 0, std::max(ColumnCount() - 1, 0));
    setAccessibleDescription(CurrentText());
    updateGeometry();
    resize(sizeHint());
    update();
}

quint64 CountGrid::Count(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return 0;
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
    if (RowCount() == 0 || ColumnCount() == 0)
        return;
    row = std::clamp(row, 0, RowCount() - 1);
    column = std::clamp(column, 0, ColumnCount() - 1);
    if (row == row_ && column == column_)
        return;
    row_ = row;
    column_ = column;
    setAccessibleDescription(CurrentText());
    update();
    emit CurrentChanged(row_, column_);
}

QString CountGrid::CurrentText() const
{
    if (RowCount() == 0 || ColumnCount() == 0)
        return QString();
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
    return Loc(LocFilled).arg(name).arg(Count(row_, column_)).arg(content_.unit);
}

QColor CountGrid::Colour(Cell cell)
{
    switch (cell) {
    case Cell::Filled:
        return QColor(0x00, 0xCC, 0x00);
    case Cell::Needed:
        return QColor(0xFF, 0xB0, 0x00);
    case Cell::Missing:
        return QColor(0xCC, 0x00, 0x00);
    case Cell::Blank:
        return QColor(0xF4, 0xF4, 0xF4);
    case Cell::Absent:
        break;
    }
    return QColor(0xC8, 0xC8, 0xC8);
}

int CountGrid::LabelWidth() const
{
    int width = 0;
    for (const QString& row : content_.rows)
        width = std::max(width, fontMetrics().horizontalAdvance(row));
    return width + 2 * Margin;
}

int CountGrid::HeaderHeight() const
{
    return fontMetrics().height() + 2 * Margin;
}

QRect CountGrid::CellRect(int row, int column) const
{
    const QSize cell = content_.cellSize;
    return QRect(LabelWidth() + column * (cell.width() + Gap), HeaderHeight() + row * (cell.height() + Gap),
        cell.width(), cell.height());
}

QSize CountGrid::sizeHint() const
{
    const QSize cell = content_.cellSize;
    return QSize(LabelWidth() + ColumnCount() * (cell.width() + Gap) + Margin,
        HeaderHeight() + RowCount() * (cell.height() + Gap) + Margin);
}

QSize CountGrid::minimumSizeHint() const
{
    return sizeHint();
}

void CountGrid::Draw(QPainter& painter, bool withFocus) const
{
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    painter.setPen(Qt::black);
    for (int c = 0; c < ColumnCount(); ++c) {
        const QRect cell = CellRect(0, c);
        painter.drawText(QRect(cell.left() - Gap, 0, cell.width() + 2 * Gap, HeaderHeight()),
            Qt::AlignHCenter | Qt::AlignVCenter, content_.columns[c]);
    }
    for (int r = 0; r < RowCount(); ++r) {
        const QRect cell = CellRect(r, 0);
        painter.drawText(QRect(0, cell.top(), LabelWidth() - Margin, cell.height()), Qt::AlignRight | Qt::AlignVCenter,
            content_.rows[r]);
    }
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < ColumnCount(); ++c) {
            const QRect cell = CellRect(r, c);
            const Cell state = State(r, c);
            painter.fillRect(cell, Colour(state));
            if (state == Cell::Filled || state == Cell::Needed) {
                const QString text = QString::number(Count(r, c));
                painter.setPen(Qt::black);
                // Counts too wide for small cells are drawn smaller.
                QFont small = font();
                if (metrics.horizontalAdvance(text) > cell.width() - 2) {
                    small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.75));
                    painter.setFont(small);
                }
                painter.drawText(cell, Qt::AlignCenter, text);
                painter.setFont(font());
            }
        }
    }
    if (withFocus && RowCount() > 0 && ColumnCount() > 0) {
        QPen pen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(0x30, 0x30, 0x30));
        pen.setWidth(hasFocus() ? 3 : 1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(CellRect(row_, column_).adjusted(-1, -1, 0, 0));
    }
}

QImage CountGrid::Picture() const
{
    QImage image(sizeHint(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, false);
    return image;
}

void CountGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter, true);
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
        SetCurrent(event->modifiers() & Qt::ControlModifier ? 0 : row_, 0);
        break;
    case Qt::Key_End:
        SetCurrent(event->modifiers() & Qt::ControlModifier ? RowCount() - 1 : row_, ColumnCount() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CountGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < ColumnCount(); ++c) {
            if (CellRect(r, c).contains(event->position().toPoint())) {
                SetCurrent(r, c);
                return;
            }
        }
    }
}
