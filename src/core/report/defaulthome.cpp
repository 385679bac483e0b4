#include "core/report/geography.h"

#include "core/gpx/cachelist.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>
#include <vector>

namespace GridReport {

namespace {

// Each position as a point on the unit sphere: within 10 km of each other
// when their dot product is at least cos(10 km / R). That test decides; the
// cells below only spare it where its answer is sure.
struct Unit {
    double x = 0;
    double y = 0;
    double z = 0;
};

double Dot(const Unit& a, const Unit& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The straight distance between two points: the chord of their angle on
// the sphere, and a distance the triangle bounds below hold for.
double Chord(const Unit& a, const Unit& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

constexpr double Reach = 10.0 / EarthRadiusKm;
const double ReachChord = 2 * std::sin(Reach / 2);
// The bounds keep this far (some 6 mm on Earth) from the reach, far more than
// the rounding of a dot product or a chord: what they call within or beyond
// the reach, the dot product calls so too.
constexpr double Slack = 1e-9;

enum class Side : quint8 { Within, Beyond, Across };

// Where the pairs of points within `radii` of two centres `distance` apart lie.
Side Compare(double distance, double radii)
{
    if (distance + radii <= ReachChord - Slack)
        return Side::Within;
    if (distance - radii >= ReachChord + Slack)
        return Side::Beyond;
    return Side::Across;
}

// The cells are cubes of the space around the sphere, not of latitude and
// longitude, so that the poles and the date line need no care: cubes as wide
// as the reach's chord hold all the points within reach of one in the 3 x 3 x
// 3 around its own, and each is cut in Fine^3 cells, whose points are counted
// together where they are surely all within or all beyond reach.
constexpr int Fine = 4;
constexpr int FineBits = 2;
static_assert(Fine == 1 << FineBits);
constexpr qint64 Offset = 1024; // cube indexes lie within +-640
const double CubeSide = ReachChord * (1 + 1e-6);

quint64 PackCube(qint64 ix, qint64 iy, qint64 iz)
{
    return quint64(ix) << 22 | quint64(iy) << 11 | quint64(iz);
}

quint64 KeyOf(const Unit& u)
{
    qint64 cube[3];
    int fine = 0;
    const double v[3] = { u.x, u.y, u.z };
    for (int i = 0; i < 3; ++i) {
        const double at = std::floor(v[i] / CubeSide);
        cube[i] = qint64(at) + Offset;
        const int part = std::clamp(int((v[i] / CubeSide - at) * Fine), 0, Fine - 1);
        fine = fine << FineBits | part;
    }
    return PackCube(cube[0], cube[1], cube[2]) << (3 * FineBits) | quint64(fine);
}

quint64 CubeOf(quint64 key)
{
    return key >> (3 * FineBits);
}

// Finds at one position, counted as one place of their number.
struct Places {
    std::vector<Unit> units;
    std::vector<quint32> weights;
    std::vector<quint32> firsts; // the first of them in list order
};

struct Cell {
    quint64 key = 0;
    quint32 begin = 0; // its places
    quint32 end = 0;
    quint64 weight = 0; // finds in it
    quint32 first = 0; // its first find in list order
    Unit centre;
    double radius = 0; // no place of it lies farther from the centre
};

class Cells {
public:
    explicit Cells(const Places& places, const std::vector<quint64>& keys)
    {
        for (quint32 p = 0; p < keys.size(); ++p) {
            if (cells_.empty() || cells_.back().key != keys[p])
                cells_.push_back(Cell { keys[p], p, p, 0, std::numeric_limits<quint32>::max(), {}, 0 });
            Cell& c = cells_.back();
            c.end = p + 1;
            c.weight += places.weights[p];
            c.first = std::min(c.first, places.firsts[p]);
            c.centre.x += places.units[p].x;
            c.centre.y += places.units[p].y;
            c.centre.z += places.units[p].z;
        }
        for (Cell& c : cells_) {
            // Their mean, inside the sphere.
            const double n = c.end - c.begin;
            c.centre = Unit { c.centre.x / n, c.centre.y / n, c.centre.z / n };
            for (quint32 p = c.begin; p < c.end; ++p)
                c.radius = std::max(c.radius, Chord(c.centre, places.units[p]));
            c.radius += Slack;
            cubes_.push_back(CubeOf(c.key));
        }
    }

    const std::vector<Cell>& All() const { return cells_; }

    // Calls `visit(index)` for every cell of the cubes around the cube `cube`.
    template <typename Visit> void ForNear(quint64 cube, Visit visit) const
    {
        const qint64 ix = qint64(cube >> 22);
        const qint64 iy = qint64(cube >> 11 & 2047);
        const qint64 iz = qint64(cube & 2047);
        for (qint64 dx = -1; dx <= 1; ++dx) {
            for (qint64 dy = -1; dy <= 1; ++dy) {
                // The three cubes along z are neighbours among the keys.
                const auto from = std::lower_bound(cubes_.begin(), cubes_.end(), PackCube(ix + dx, iy + dy, iz - 1));
                const auto to = std::upper_bound(from, cubes_.end(), PackCube(ix + dx, iy + dy, iz + 1));
                for (auto at = from; at != to; ++at)
                    visit(quint32(at - cubes_.begin()));
            }
        }
    }

private:
    std::vector<Cell> cells_;
    std::vector<quint64> cubes_; // of each cell, sorted as the cells
};

} // namespace

bool DefaultHome(const CacheList& found, Position* home)
{
    constexpr double radians = M_PI / 180.0;
    const double minDot = std::cos(Reach);

    // The places, cell by cell, each cell's places side by side.
    struct Keyed {
        quint64 key;
        Unit unit;
        quint32 k;
    };
    std::vector<Keyed> keyed;
    for (quint32 k = 0; k < found.CountCaches; ++k) {
        const double lat = found.ArrayFoundLatitude[k];
        const double lon = found.ArrayFoundLongitude[k];
        if (!found.IsYours(k) || !IsValidPosition(lat, lon))
            continue;
        const Unit u { std::cos(lat * radians) * std::cos(lon * radians),
            std::cos(lat * radians) * std::sin(lon * radians), std::sin(lat * radians) };
        keyed.push_back(Keyed { KeyOf(u), u, k });
    }
    if (keyed.empty())
        return false;
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.key, a.unit.x, a.unit.y, a.unit.z, a.k) < std::tie(b.key, b.unit.x, b.unit.y, b.unit.z, b.k);
    });
    Places places;
    std::vector<quint64> keys;
    for (const Keyed& e : keyed) {
        if (!keys.empty() && keys.back() == e.key && places.units.back().x == e.unit.x
            && places.units.back().y == e.unit.y && places.units.back().z == e.unit.z) {
            ++places.weights.back();
            continue;
        }
        keys.push_back(e.key);
        places.units.push_back(e.unit);
        places.weights.push_back(1);
        places.firsts.push_back(e.k);
    }
    const Cells cells(places, keys);
    const std::vector<Cell>& all = cells.All();

    // At most as many finds are within reach of a cell's places as lie in
    // the cells not surely beyond it.
    std::vector<quint64> upper(all.size(), 0);
    std::vector<quint32> near;
    for (quint32 i = 0; i < all.size();) {
        const quint64 cube = CubeOf(all[i].key);
        near.clear();
        cells.ForNear(cube, [&](quint32 j) { near.push_back(j); });
        for (; i < all.size() && CubeOf(all[i].key) == cube; ++i) {
            for (const quint32 j : near) {
                if (Compare(Chord(all[i].centre, all[j].centre), all[i].radius + all[j].radius) != Side::Beyond)
                    upper[i] += all[j].weight;
            }
        }
    }

    // The cells in the order they could hold the home: most finds within
    // reach at most first, then the earliest find. Only cells that could
    // still beat the best place found so far get their places counted.
    std::vector<quint32> order(all.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
        [&](quint32 a, quint32 b) { return upper[a] != upper[b] ? upper[a] > upper[b] : all[a].first < all[b].first; });
    quint64 bestCount = 0;
    quint32 bestK = std::numeric_limits<quint32>::max();
    const auto beats = [&](quint64 count, quint32 k) { return count > bestCount || (count == bestCount && k < bestK); };
    std::vector<quint32> across;
    std::vector<quint32> straddling;
    for (const quint32 i : order) {
        if (upper[i] < bestCount)
            break;
        const Cell& a = all[i];
        if (!beats(upper[i], a.first))
            continue;
        quint64 within = 0;
        across.clear();
        cells.ForNear(CubeOf(a.key), [&](quint32 j) {
            switch (Compare(Chord(a.centre, all[j].centre), a.radius + all[j].radius)) {
            case Side::Within:
                within += all[j].weight;
                break;
            case Side::Across:
                across.push_back(j);
                break;
            case Side::Beyond:
                break;
            }
        });
        for (quint32 p = a.begin; p < a.end; ++p) {
            const Unit& u = places.units[p];
            const quint32 k = places.firsts[p];
            quint64 count = within;
            // First the cells surely within or beyond this place, then the
            // exact test for the others' places, while it can still win.
            straddling.clear();
            quint64 open = 0;
            for (const quint32 j : across) {
                const Side side = Compare(Chord(u, all[j].centre), all[j].radius);
                if (side == Side::Within) {
                    count += all[j].weight;
                } else if (side == Side::Across) {
                    straddling.push_back(j);
                    open += all[j].weight;
                }
            }
            for (const quint32 j : straddling) {
                if (!beats(count + open, k))
                    break;
                const Cell& b = all[j];
                open -= b.weight;
                for (quint32 q = b.begin; q < b.end; ++q)
                    count += Dot(u, places.units[q]) >= minDot ? places.weights[q] : 0;
            }
            // Itself included, as for every other; equal counts go to the first in list order.
            if (beats(count, k)) {
                bestCount = count;
                bestK = k;
            }
        }
    }
    *home = { found.ArrayFoundLatitude[bestK], found.ArrayFoundLongitude[bestK] };
    return true;
}

} // namespace GridReport
