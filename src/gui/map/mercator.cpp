/*
 * Converts between positions and world pixels of the Web Mercator square, and picks round steps
 * for graticule lines and scale bars. Zooms are clamped to MinZoom..MaxZoom before use.
 */
#include "gui/map/mercator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Mercator {

double WorldSize(int zoom)
{
    // ldexp scales by 2^zoom, so zoom 3 gives 256 * 8 = 2048.
    return std::ldexp(double(TileSize), std::clamp(zoom, MinZoom, MaxZoom));
}

int TilesAcross(int zoom)
{
    return 1 << std::clamp(zoom, MinZoom, MaxZoom);
}

QPointF ToPixel(const GridReport::Position& position, int zoom)
{
    const double size = WorldSize(zoom);
    // Clamping keeps tan finite, and a latitude of 90 lands on y = 0.
    const double latitude = std::clamp(position.latitude, -MaxLatitude, MaxLatitude) * std::numbers::pi / 180.0;
    const double x = (position.longitude + 180.0) / 360.0 * size;
    const double y = (1.0 - std::asinh(std::tan(latitude)) / std::numbers::pi) / 2.0 * size;
    return QPointF(x, y);
}

GridReport::Position ToPosition(const QPointF& pixel, int zoom)
{
    const double size = WorldSize(zoom);
    // Only y is clamped, so x = 1.5 * size gives longitude 360.
    const double y = std::clamp(pixel.y(), 0.0, size);
    GridReport::Position position;
    position.longitude = pixel.x() / size * 360.0 - 180.0;
    position.latitude = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y / size))) * 180.0 / std::numbers::pi;
    return position;
}

double MetresPerPixel(double latitude, int zoom)
{
    const double radians = std::clamp(latitude, -MaxLatitude, MaxLatitude) * std::numbers::pi / 180.0;
    return std::cos(radians) * 2.0 * std::numbers::pi * EarthRadiusMetres / WorldSize(zoom);
}

double GraticuleStep(double pixelsPerDegree, double minPixels)
{
    static constexpr std::array<double, 20> Steps
        = { 0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 45, 90 };
    for (const double step : Steps) {
        // At 3 pixels per degree and minPixels 40, a step of 10 gives 30 pixels and 15 gives 45,
        // so 15 is returned.
        if (step * pixelsPerDegree >= minPixels)
            return step;
    }
    return Steps.back();
}

int StepDecimals(double step)
{
    if (step >= 1)
        return 0;
    // The epsilon keeps a step of 0.01 at 2 decimals rather than 3.
    return int(std::ceil(-std::log10(step) - 1e-9));
}

ScaleBar ScaleBarFor(double metresPerPixel, double maxPixels)
{
    ScaleBar bar;
    // NaN, zero or negative input gives an all-zero bar.
    if (!(metresPerPixel > 0) || !(maxPixels > 0))
        return bar;
    const double longest = metresPerPixel * maxPixels;
    const double power = std::pow(10.0, std::floor(std::log10(longest)));
    // At 2 metres per pixel and 120 pixels the longest is 240 metres, so 500 is too long and 200
    // fits, drawn over 100 pixels.
    for (const double factor : { 5.0, 2.0, 1.0 }) {
        // A little slack, so that an exact fit is not lost to rounding.
        if (factor * power <= longest * (1 + 1e-9)) {
            bar.metres = factor * power;
            break;
        }
    }
    bar.pixels = bar.metres / metresPerPixel;
    return bar;
}

} // namespace Mercator
