#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>

// The marks a grid cell carries besides its colour, so that its state reads
// in a grey print and without red/green vision: a cell with none (no cache,
// no find) is hatched with rising lines, one the next round still needs has
// a dot in its upper right corner. The window draws them and the SVG
// pictures write them, from the same geometry; their colours are the
// palette's.
namespace CellMarks {

// The hatch's lines meet each edge HatchStep apart and are HatchWidth wide.
inline constexpr double HatchStep = 8;
inline constexpr double HatchWidth = 2;

// The lines of the hatch across `cell`, one pixel inside its edges. They lie
// on one pattern for the whole picture, so that the hatch runs on from one
// cell to the next.
QList<QLineF> Hatch(const QRectF& cell);

struct Dot {
    QPointF centre;
    double radius;
};

// The dot of a cell the next round still needs, clear of a centred count.
Dot NeededDot(const QRectF& cell);

} // namespace CellMarks
