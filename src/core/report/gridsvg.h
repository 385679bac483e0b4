#pragma once

#include "core/report/gridfacts.h"
#include "core/report/palette.h"

#include <QByteArray>

namespace GridReport {

// The grid as an SVG picture: cells in the colours of `palette` with their
// counts, the missing ones hatched, axis labels and a title line with
// combinations and rounds.
QByteArray Svg(const Facts& facts, Palette::Choice palette = Palette::Choice::Normal);

} // namespace GridReport
