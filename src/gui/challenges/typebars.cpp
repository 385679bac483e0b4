/*
 * Draws one horizontal bar per cache type, each with its label and count, and keeps one line
 * current for keyboard and screen-reader use. SetLines stores the lines, finds the largest count,
 * measures the shortened labels into shown_ and sets the widget to its size hint. Draw paints only
 * the lines that meet a given area and serves both paintEvent and Picture. Arrow keys, Home, End
 * and clicks all go through SetCurrent, which updates the accessible description and repaints only
 * the old and new lines.
 */
#include "gui/challenges/typebars.h"

#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "core/report/palette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int Margin = 6;
// Width in pixels of the bar of the largest count; other bars are scaled to it.
constexpr int LongestBar = 320;

constexpr Translations::Text LocLine = QT_TRANSLATE_NOOP3("TypeBars", "%1: %2 caches", "LocLine");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("TypeBars", text);
}

} // namespace

TypeBars::TypeBars(QWidget* parent)
    : QWidget(parent)
{
    // Strong focus lets Tab and clicks give the widget focus, which the key handling needs; the
    // fixed policy keeps it at its size hint.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TypeBars::SetLines(std::vector<Line> lines)
{
    lines_ = std::move(lines);
    largest_ = 0;
    for (const Line& l : lines_)
        largest_ = std::max(largest_, l.caches);
    Measure();
    // Keeps the current line inside the new lines: with 5 lines a current of 7 becomes 4, and with
    // none it becomes 0.
    current_ = std::clamp(current_, 0, std::max(int(lines_.size()) - 1, 0));
    setAccessibleDescription(CurrentText());
    updateGeometry();
    resize(sizeHint());
    update();
}

void TypeBars::SetCurrent(int line)
{
    // With no lines there is nothing to select, and CurrentText would have no line to read.
    if (lines_.empty())
        return;
    const int before = current_;
    current_ = std::clamp(line, 0, int(lines_.size()) - 1);
    setAccessibleDescription(CurrentText());
    // Repaints only the old and new lines, so the focus frame moves without redrawing the rest.
    update(LineRect(before));
    update(LineRect(current_));
}

QString TypeBars::CurrentText() const
{
    if (lines_.empty())
        return QString();
    // Uses the shortened label from shown_, the same text that is drawn.
    return Loc(LocLine).arg(shown_[size_t(current_)]).arg(lines_[size_t(current_)].caches);
}

int TypeBars::BarLength(int line) const
{
    if (line < 0 || size_t(line) >= lines_.size())
        return 0;
    if (largest_ == 0)
        return 0;
    // Every type with a cache shows at least a sliver.
    return std::max(2, int(double(lines_[size_t(line)].caches) / double(largest_) * LongestBar + 0.5));
}

int TypeBars::LineHeight() const
{
    return fontMetrics().height() + 8;
}

void TypeBars::Measure()
{
    const QFontMetrics metrics = fontMetrics();
    shown_.clear();
    shown_.reserve(lines_.size());
    int width = 0;
    for (const Line& line : lines_) {
        // Cut by characters first: measuring a name of megabytes takes long.
        shown_.push_back(
            metrics.elidedText(Text::Shortened(line.type, Text::ShownShortLimit), Qt::ElideRight, WidestLabel));
        width = std::max(width, metrics.horizontalAdvance(shown_.back()));
    }
    labelWidth_ = width + 2 * Margin;
}

void TypeBars::changeEvent(QEvent* event)
{
    // A new font changes text widths and line height, so labels are measured again and the size
    // follows.
    if (event->type() == QEvent::FontChange) {
        Measure();
        updateGeometry();
        resize(sizeHint());
    }
    QWidget::changeEvent(event);
}

QRect TypeBars::LineRect(int line) const
{
    return QRect(0, Margin + line * LineHeight(), width(), LineHeight());
}

QSize TypeBars::sizeHint() const
{
    // Leaves room for a count of seven digits after the bar.
    const int countWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + Margin;
    return QSize(LabelWidth() + LongestBar + countWidth + Margin, int(lines_.size()) * LineHeight() + 2 * Margin);
}

QSize TypeBars::minimumSizeHint() const
{
    return sizeHint();
}

void TypeBars::Draw(QPainter& painter, const QRect& area, bool withFocus) const
{
    if (lines_.empty())
        return;
    painter.setFont(font());
    // Only the lines that meet the area.
    const int last = int(lines_.size()) - 1;
    const int first = std::clamp((area.top() - Margin) / LineHeight() - 1, 0, last);
    const int end = std::clamp((area.bottom() - Margin) / LineHeight() + 1, 0, last);
    for (int i = first; i <= end; ++i) {
        const int top = Margin + i * LineHeight();
        const QRect label(Margin, top, LabelWidth() - 2 * Margin, LineHeight());
        painter.setPen(Qt::black);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, shown_[size_t(i)]);
        const int length = BarLength(i);
        const QRect bar(LabelWidth(), top + 3, length, LineHeight() - 6);
        painter.fillRect(bar, QColor::fromRgb(Palette::TypeBar));
        painter.drawText(QRect(bar.right() + Margin, top, 200, LineHeight()), Qt::AlignLeft | Qt::AlignVCenter,
            QString::number(lines_[size_t(i)].caches));
        // The focus frame is drawn only on screen, for the current line, while the widget has
        // focus.
        if (withFocus && i == current_ && hasFocus()) {
            QPen pen(palette().color(QPalette::Highlight));
            pen.setWidth(2);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(1, top, width() - 3, LineHeight() - 1));
        }
    }
}

QImage TypeBars::Picture() const
{
    // A white image of the full size hint, painted without the focus frame.
    QImage image(sizeHint(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, image.rect(), false);
    return image;
}

void TypeBars::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    Draw(painter, event->rect(), true);
}

void TypeBars::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        SetCurrent(current_ - 1);
        break;
    case Qt::Key_Down:
        SetCurrent(current_ + 1);
        break;
    case Qt::Key_Home:
        SetCurrent(0);
        break;
    case Qt::Key_End:
        SetCurrent(int(lines_.size()) - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TypeBars::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // A click below the last line still takes focus but leaves the current line as it was.
    const int line = (int(event->position().y()) - Margin) / LineHeight();
    if (line >= 0 && size_t(line) < lines_.size())
        SetCurrent(line);
}
