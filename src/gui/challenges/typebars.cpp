#include "gui/challenges/typebars.h"

#include "core/base/translations.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int Margin = 6;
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
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TypeBars::SetLines(std::vector<Line> lines)
{
    lines_ = std::move(lines);
    current_ = std::clamp(current_, 0, std::max(int(lines_.size()) - 1, 0));
    setAccessibleDescription(CurrentText());
    updateGeometry();
    resize(sizeHint());
    update();
}

void TypeBars::SetCurrent(int line)
{
    if (lines_.empty())
        return;
    current_ = std::clamp(line, 0, int(lines_.size()) - 1);
    setAccessibleDescription(CurrentText());
    update();
}

QString TypeBars::CurrentText() const
{
    if (lines_.empty())
        return QString();
    const Line& line = lines_[size_t(current_)];
    return Loc(LocLine).arg(line.type).arg(line.caches);
}

int TypeBars::BarLength(int line) const
{
    if (line < 0 || size_t(line) >= lines_.size())
        return 0;
    quint64 largest = 0;
    for (const Line& l : lines_)
        largest = std::max(largest, l.caches);
    if (largest == 0)
        return 0;
    // Every type with a cache shows at least a sliver.
    return std::max(2, int(double(lines_[size_t(line)].caches) / double(largest) * LongestBar + 0.5));
}

int TypeBars::LineHeight() const
{
    return fontMetrics().height() + 8;
}

int TypeBars::LabelWidth() const
{
    int width = 0;
    for (const Line& line : lines_)
        width = std::max(width, fontMetrics().horizontalAdvance(line.type));
    return width + 2 * Margin;
}

QSize TypeBars::sizeHint() const
{
    const int countWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + Margin;
    return QSize(LabelWidth() + LongestBar + countWidth + Margin, int(lines_.size()) * LineHeight() + 2 * Margin);
}

QSize TypeBars::minimumSizeHint() const
{
    return sizeHint();
}

void TypeBars::Draw(QPainter& painter, bool withFocus) const
{
    painter.setFont(font());
    for (size_t i = 0; i < lines_.size(); ++i) {
        const int top = Margin + int(i) * LineHeight();
        const QRect label(Margin, top, LabelWidth() - 2 * Margin, LineHeight());
        painter.setPen(Qt::black);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, lines_[i].type);
        const int length = BarLength(int(i));
        const QRect bar(LabelWidth(), top + 3, length, LineHeight() - 6);
        painter.fillRect(bar, QColor(0x00, 0xA0, 0x00));
        painter.drawText(QRect(bar.right() + Margin, top, 200, LineHeight()), Qt::AlignLeft | Qt::AlignVCenter,
            QString::number(lines_[i].caches));
        if (withFocus && int(i) == current_ && hasFocus()) {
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
    QImage image(sizeHint(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, false);
    return image;
}

void TypeBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter, true);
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
    const int line = (int(event->position().y()) - Margin) / LineHeight();
    if (line >= 0 && size_t(line) < lines_.size())
        SetCurrent(line);
}
