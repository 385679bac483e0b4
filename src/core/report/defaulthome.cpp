#include "core/report/geography.h"

#include "core/gpx/cachelist.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace GridReport {

bool DefaultHome(const CacheList& found, Position* home)
{
    // Each position as a point on the unit sphere: within 10 km of each
    // other when their dot product is at least cos(10 km / R).
    struct Point {
        quint32 k;
        double latitude;
        double x, y, z;
    };
    constexpr double radians = M_PI / 180.0;
    constexpr double reachKm = 10.0;
    const double reachDegrees = reachKm / EarthRadiusKm / radians;
    const double minDot = std::cos(reachKm / EarthRadiusKm);
    std::vector<Point> points;
    for (quint32 k = 0; k < found.CountCaches; ++k) {
        const double lat = found.ArrayFoundLatitude[k];
        const double lon = found.ArrayFoundLongitude[k];
        if (!IsValidPosition(lat, lon))
            continue;
        points.push_back(Point { k, lat, std::cos(lat * radians) * std::cos(lon * radians),
            std::cos(lat * radians) * std::sin(lon * radians), std::sin(lat * radians) });
    }
    if (points.empty())
        return false;

    // Caches are sorted into cells as tall as the reach, and as wide as the
    // reach is at the pole side of the cell's band and its neighbours, so
    // that a cache's near ones all lie in the 3 x 3 cells around its own.
    const auto bandOf = [&](double lat) { return qint64(std::floor((lat + 90) / reachDegrees)); };
    const auto cellWidth = [&](qint64 band) {
        const double edge
            = std::max(std::abs((band - 1) * reachDegrees - 90), std::abs((band + 2) * reachDegrees - 90));
        const double c = std::cos(std::min(edge, 90.0) * radians);
        return c * 120 <= reachDegrees ? 360.0 : reachDegrees / c;
    };
    const auto cellsOf = [&](qint64 band) { return qint64(std::floor(360 / cellWidth(band))); };
    const auto keyOf = [&](qint64 band, double lon) {
        const qint64 cells = cellsOf(band);
        const qint64 cell = std::min(cells - 1, qint64(std::floor((lon + 180) / cellWidth(band))));
        return (band << 24) | cell;
    };
    // Finds at the very same place are counted as one place of their
    // number: a list of finds all at one spot costs as much as one find.
    struct Keyed {
        qint64 key;
        const Point* point;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(points.size());
    for (const Point& p : points)
        keyed.push_back(Keyed { keyOf(bandOf(p.latitude), found.ArrayFoundLongitude[p.k]), &p });
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const Point& p = *a.point;
        const Point& q = *b.point;
        return std::tie(a.key, p.x, p.y, p.z, p.k) < std::tie(b.key, q.x, q.y, q.z, q.k);
    });
    // The places, cell by cell side by side, so that counting runs through
    // plain arrays; each with its number of finds and its first in list order.
    std::vector<qint64> keys;
    std::vector<double> xs, ys, zs;
    std::vector<quint32> weights;
    std::vector<const Point*> firsts;
    for (const Keyed& e : keyed) {
        const Point& q = *e.point;
        if (!keys.empty() && keys.back() == e.key && xs.back() == q.x && ys.back() == q.y && zs.back() == q.z) {
            ++weights.back();
            continue;
        }
        keys.push_back(e.key);
        xs.push_back(q.x);
        ys.push_back(q.y);
        zs.push_back(q.z);
        weights.push_back(1);
        firsts.push_back(&q);
    }

    size_t best = 0;
    quint64 bestCount = 0;
    for (size_t i = 0; i < firsts.size(); ++i) {
        const Point& p = *firsts[i];
        const double lon = found.ArrayFoundLongitude[p.k];
        const qint64 band = bandOf(p.latitude);
        quint64 count = 0;
        for (qint64 b = band - 1; b <= band + 1; ++b) {
            const qint64 cells = cellsOf(b);
            const qint64 own = keyOf(b, lon) & ((qint64(1) << 24) - 1);
            // Fewer than three cells: the band is one ring of neighbours.
            const qint64 from = cells < 3 ? 0 : own - 1;
            const qint64 to = cells < 3 ? cells - 1 : own + 1;
            for (qint64 c = from; c <= to; ++c) {
                const qint64 key = (b << 24) | ((c + cells) % cells);
                const auto range = std::equal_range(keys.begin(), keys.end(), key);
                const size_t end = size_t(range.second - keys.begin());
                for (size_t j = size_t(range.first - keys.begin()); j < end; ++j)
                    count += p.x * xs[j] + p.y * ys[j] + p.z * zs[j] >= minDot ? weights[j] : 0;
            }
        }
        // Itself included, as for every other; equal counts go to the first in list order.
        if (i == 0 || count > bestCount || (count == bestCount && p.k < firsts[best]->k)) {
            best = i;
            bestCount = count;
        }
    }
    *home = { found.ArrayFoundLatitude[firsts[best]->k], found.ArrayFoundLongitude[firsts[best]->k] };
    return true;
}

} // namespace GridReport
