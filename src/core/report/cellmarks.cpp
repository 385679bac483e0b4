#include "core/report/cellmarks.h"

#include <algorithm>
#include <cmath>

namespace CellMarks {

QList<QLineF> Hatch(const QRectF& cell)
{
    const QRectF inside = cell.adjusted(1, 1, -1, -1);
    QList<QLineF> lines;
    if (inside.isEmpty())
        return lines;
    // Each line is x + y = k * HatchStep; it rises to the right.
    const double first = std::floor((inside.left() + inside.top()) / HatchStep) + 1;
    const double last = std::ceil((inside.right() + inside.bottom()) / HatchStep) - 1;
    for (double k = first; k <= last; ++k) {
        const double sum = k * HatchStep;
        const double fromX = std::max(inside.left(), sum - inside.bottom());
        const double toX = std::min(inside.right(), sum - inside.top());
        // A corner's sliver of a line is no mark.
        if (toX - fromX >= 1)
            lines.append(QLineF(fromX, sum - fromX, toX, sum - toX));
    }
    return lines;
}

Dot NeededDot(const QRectF& cell)
{
    const double radius = std::clamp(std::min(cell.width(), cell.height()) / 9, 2.0, 3.5);
    const double inset = radius + 3;
    return { QPointF(cell.right() - inset, cell.top() + inset), radius };
}

} // namespace CellMarks
