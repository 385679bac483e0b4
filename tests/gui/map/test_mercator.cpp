#include "gui/map/mercator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct PixelCase {
    double latitude;
    double longitude;
    int zoom;
    double x;
    double y;
};

// Known pixels of the slippy maps: the middle of the world, its corners, and
// places whose tiles the tile servers number so (Berlin at zoom 10 lies in
// tile 550/335, Sydney at zoom 12 in 3768/2457, New York at zoom 5 in 9/12).
const PixelCase PixelCases[] = {
    { 0, 0, 0, 128, 128 },
    { 0, 0, 1, 256, 256 },
    { 0, 0, 19, 67108864, 67108864 },
    { Mercator::MaxLatitude, -180, 0, 0, 0 },
    { -Mercator::MaxLatitude, 180, 0, 256, 256 },
    { 89.9, -180, 2, 0, 0 }, // beyond the square: on its edge
    { -90, 0, 1, 256, 512 },
    { 52.52, 13.405, 10, 140833.223111, 85971.477675 },
    { -33.8688, 151.2093, 12, 964717.008213, 629242.332666 },
    { 40.7128, -74.006, 5, 2411.952356, 3080.034699 },
};

TEST(Mercator, PositionsLandOnTheirKnownPixels)
{
    for (const PixelCase& c : PixelCases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude << " at zoom " << c.zoom);
        const QPointF pixel = Mercator::ToPixel({ c.latitude, c.longitude }, c.zoom);
        EXPECT_NEAR(pixel.x(), c.x, 1e-5);
        EXPECT_NEAR(pixel.y(), c.y, 1e-5);
        // And back, within the square.
        const GridReport::Position back = Mercator::ToPosition(pixel, c.zoom);
        EXPECT_NEAR(back.longitude, c.longitude, 1e-9);
        EXPECT_NEAR(back.latitude, std::clamp(c.latitude, -Mercator::MaxLatitude, Mercator::MaxLatitude), 1e-9);
    }
    EXPECT_EQ(int(std::floor(PixelCases[7].x / Mercator::TileSize)), 550);
    EXPECT_EQ(int(std::floor(PixelCases[7].y / Mercator::TileSize)), 335);
}

TEST(Mercator, WorldAndGroundSizes)
{
    EXPECT_EQ(Mercator::WorldSize(0), 256);
    EXPECT_EQ(Mercator::WorldSize(3), 2048);
    EXPECT_EQ(Mercator::TilesAcross(0), 1);
    EXPECT_EQ(Mercator::TilesAcross(10), 1024);
    // Beyond the known zooms: the nearest one.
    EXPECT_EQ(Mercator::TilesAcross(25), 1 << Mercator::MaxZoom);
    EXPECT_EQ(Mercator::TilesAcross(-1), 1);

    // The equator at zoom 0: 40075 km over 256 pixels; at 60 degrees half that.
    EXPECT_NEAR(Mercator::MetresPerPixel(0, 0), 156543.034, 1e-3);
    EXPECT_NEAR(Mercator::MetresPerPixel(60, 0), 156543.034 / 2, 1e-3);
    EXPECT_NEAR(Mercator::MetresPerPixel(0, 10), 156543.034 / 1024, 1e-6);
}

TEST(Mercator, GraticuleStepKeepsLinesApart)
{
    struct Case {
        double pixelsPerDegree;
        double step;
        int decimals;
    };
    const Case cases[] = {
        { 256.0 / 360, 90, 0 }, // zoom 0: nothing smaller than 90 is 90 pixels apart
        { 0.1, 90, 0 }, // never more than 90
        { 2048.0 / 360, 30, 0 }, // zoom 3: 5.7 px a degree, lines 15 apart would be 85 px apart
        { 9, 10, 0 },
        { 90, 1, 0 },
        { 89.9, 2, 0 },
        { 180, 0.5, 1 },
        { 900, 0.1, 1 },
        { 4600, 0.02, 2 },
        { 256.0 * (1 << 19) / 360, 0.0005, 4 }, // zoom 19
        { 1e7, 0.0001, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsPerDegree);
        EXPECT_DOUBLE_EQ(Mercator::GraticuleStep(c.pixelsPerDegree, 90), c.step);
        EXPECT_EQ(Mercator::StepDecimals(c.step), c.decimals);
    }
}

TEST(Mercator, ScaleBarIsARoundLengthThatFits)
{
    struct Case {
        double metresPerPixel;
        double maxPixels;
        double metres;
    };
    const Case cases[] = {
        { 1, 120, 100 },
        { 1, 100, 100 }, // an exact fit
        { 1, 99, 50 },
        { 10, 120, 1000 },
        { 30, 120, 2000 },
        { 45, 120, 5000 },
        { 0.3, 120, 20 },
        { 156543.034, 120, 10000000 },
        { 0, 120, 0 },
        { 10, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.metresPerPixel << " m/px, " << c.maxPixels << " px");
        const Mercator::ScaleBar bar = Mercator::ScaleBarFor(c.metresPerPixel, c.maxPixels);
        EXPECT_DOUBLE_EQ(bar.metres, c.metres);
        if (c.metres > 0) {
            EXPECT_NEAR(bar.pixels, c.metres / c.metresPerPixel, 1e-9);
            EXPECT_LE(bar.pixels, c.maxPixels + 1e-9);
            // The next round length would not fit.
            EXPECT_GT(bar.pixels * 2.5, c.maxPixels);
        }
    }
}

} // namespace
