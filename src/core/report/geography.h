#pragma once

#include <QString>

class CacheList;

// Positions on Earth: distances between them, the forms a home is given in,
// and where distances are measured from when no home is given.
namespace GridReport {

struct Position {
    double latitude = 0;
    double longitude = 0;
};

// Mean Earth radius of the great-circle distances.
inline constexpr double EarthRadiusKm = 6371.0088;

// A position on Earth: latitude -90 to 90, longitude -180 to 180, both finite.
bool IsValidPosition(double latitude, double longitude);

double GreatCircleKm(const Position& a, const Position& b);

// "LAT,LON" with latitude -90..90 and longitude -180..180, the listing
// service's form "N 59° 51.637 E 017° 41.279", or decimal degrees after the
// hemispheres, "N 59.86062 E 17.68798" (S and W negative; the degree sign,
// the minute mark and a comma optional); otherwise false with what is wrong
// in `problem`.
bool ParseHome(const QString& text, Position* home, QString* problem);

// The mean position of the caches of `found`; false when it holds none.
bool MeanPosition(const CacheList& found, Position* mean);

// Where distances are measured from when no home is given: the position of
// the cache of yours (CacheList::IsYours) with the most of yours within 10 km
// (the first such in list order); caches without a valid position neither
// count nor are chosen. False when no cache of yours has a valid position.
bool DefaultHome(const CacheList& found, Position* home);

} // namespace GridReport
