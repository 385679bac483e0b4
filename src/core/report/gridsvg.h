#pragma once

#include "core/report/gridfacts.h"

#include <QByteArray>

namespace GridReport {

// The grid as an SVG picture: cells in the page's colours with their
// counts, axis labels and a title line with combinations and rounds.
QByteArray Svg(const Facts& facts);

} // namespace GridReport
