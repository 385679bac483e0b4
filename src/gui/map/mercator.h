#pragma once

#include "core/report/geography.h"

#include <QPointF>

// The Web Mercator projection of the slippy maps: at zoom z the world is a
// square of 256 * 2^z pixels, longitude -180 at its left edge, latitude
// +-85.0511 (where the square ends) at its top and bottom, the tiles of
// 256 x 256 pixels numbered from the top left. Pixels here are the world's,
// not a widget's.
namespace Mercator {

inline constexpr int TileSize = 256;
inline constexpr int MinZoom = 0;
// The deepest zoom the usual tile servers draw.
inline constexpr int MaxZoom = 19;
// Where the square ends: atan(sinh(pi)) in degrees.
inline constexpr double MaxLatitude = 85.0511287798066;
// The sphere the projection is drawn on (WGS 84's equatorial radius).
inline constexpr double EarthRadiusMetres = 6378137.0;

// Width and height of the world at `zoom`, in pixels.
double WorldSize(int zoom);
// Tiles across the world at `zoom`.
int TilesAcross(int zoom);

// The pixel of `position` at `zoom`; latitudes beyond the square are drawn
// on its edge.
QPointF ToPixel(const GridReport::Position& position, int zoom);
// The position of a pixel at `zoom`; x beyond the world gives longitudes
// beyond +-180 (the world repeats sideways), y beyond it the square's edge.
GridReport::Position ToPosition(const QPointF& pixel, int zoom);

// Ground metres a pixel spans at `latitude` and `zoom`.
double MetresPerPixel(double latitude, int zoom);

// Degrees between the lines of a graticule: the smallest of 90, 45, 30, 15,
// 10, 5, 2, 1, 0.5, 0.2, 0.1 and so on whose lines are at least `minPixels`
// apart when a degree of longitude takes `pixelsPerDegree`.
double GraticuleStep(double pixelsPerDegree, double minPixels);
// Decimals a graticule label of `step` needs.
int StepDecimals(double step);

// A scale bar: the longest of 1, 2 or 5 times a power of ten metres that is
// at most `maxPixels` long, and its length in pixels.
struct ScaleBar {
    double metres = 0;
    double pixels = 0;
};
ScaleBar ScaleBarFor(double metresPerPixel, double maxPixels);

} // namespace Mercator
