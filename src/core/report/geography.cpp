#include "core/report/geography.h"

#include "core/base/translations.h"
#include "core/gpx/cachelist.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace GridReport {

bool IsValidPosition(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 && longitude >= -180
        && longitude <= 180;
}

bool MeanPosition(const CacheList& found, Position* mean)
{
    if (found.CountCaches == 0)
        return false;
    double lat = 0;
    double lon = 0;
    for (quint32 k = 0; k < found.CountCaches; ++k) {
        lat += found.ArrayFoundLatitude[k];
        lon += found.ArrayFoundLongitude[k];
    }
    mean->latitude = lat / found.CountCaches;
    mean->longitude = lon / found.CountCaches;
    return std::isfinite(mean->latitude) && std::isfinite(mean->longitude);
}

double GreatCircleKm(const Position& a, const Position& b)
{
    constexpr double radians = M_PI / 180.0;
    const double lat1 = a.latitude * radians;
    const double lat2 = b.latitude * radians;
    const double dLat = lat2 - lat1;
    const double dLon = (b.longitude - a.longitude) * radians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * EarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

namespace {

// "N 59° 51.637 E 017° 41.279" or "N 59.86062 E 17.68798": for each axis
// its hemisphere, then whole degrees and decimal minutes, or (on both axes)
// decimal degrees alone; the degree sign, the minute mark and a comma between the axes
// optional. Whole degrees and minutes need a degree sign or a space between
// them, so that "52.52" is never read as 5° 2.52'. Digits are ASCII: \d
// would also take those of other scripts, which toDouble reads as 0.
bool ParseHemispheres(const QString& text, double* lat, double* lon)
{
    static const QRegularExpression form = [] {
        // Per axis: the hemisphere, then degrees and minutes, or decimal degrees.
        const QString axis
            = QStringLiteral("\\s*(?:([0-9]{1,3})(?:\\s*\u00B0\\s*|\\s+)([0-9]{1,2}(?:\\.[0-9]+)?)\\s*['\u2032]?"
                             "|([0-9]{1,3}(?:\\.[0-9]+)?)\\s*\u00B0?)");
        return QRegularExpression(
            QStringLiteral("^\\s*([NS])") + axis + QStringLiteral("\\s*,?\\s*([EW])") + axis + QStringLiteral("\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
    }();
    // Both axes in one form: "N 52 31.2 E 13" lacks a part rather than
    // mixing the forms.
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || match.hasCaptured(2) != match.hasCaptured(6))
        return false;
    const auto axis = [&](int first, double* value) {
        double degrees = 0;
        if (match.hasCaptured(first + 1)) {
            const double minutes = match.captured(first + 2).toDouble();
            if (minutes >= 60)
                return false;
            degrees = match.captured(first + 1).toDouble() + minutes / 60;
        } else {
            degrees = match.captured(first + 3).toDouble();
        }
        const QChar hemisphere = match.captured(first).at(0).toUpper();
        *value = degrees * (hemisphere == u'S' || hemisphere == u'W' ? -1 : 1);
        return true;
    };
    return axis(1, lat) && axis(5, lon);
}

} // namespace

// What is wrong with a home position given to the exporter.
constexpr Translations::Text LocHomeNoPosition = QT_TRANSLATE_NOOP3("GridReport",
    "--home wants LAT,LON in decimal degrees, e.g. 52.52,13.405, or degrees and "
    "minutes, e.g. N 52° 31.200 E 013° 24.300",
    "LocHomeNoPosition");
constexpr Translations::Text LocHomeOutOfRange = QT_TRANSLATE_NOOP3(
    "GridReport", "--home is out of range: latitude -90 to 90, longitude -180 to 180", "LocHomeOutOfRange");

bool ParseHome(const QString& text, Position* home, QString* problem)
{
    double lat = 0;
    double lon = 0;
    const QStringList parts = text.split(QLatin1Char(','));
    bool latOk = false;
    bool lonOk = false;
    if (parts.size() == 2) {
        lat = parts[0].trimmed().toDouble(&latOk);
        lon = parts[1].trimmed().toDouble(&lonOk);
    }
    if (!latOk || !lonOk) {
        latOk = lonOk = ParseHemispheres(text, &lat, &lon);
    }
    if (!latOk || !lonOk || !std::isfinite(lat) || !std::isfinite(lon)) {
        *problem = Translations::Tr("GridReport", LocHomeNoPosition);
        return false;
    }
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180) {
        *problem = Translations::Tr("GridReport", LocHomeOutOfRange);
        return false;
    }
    *home = { lat, lon };
    return true;
}

} // namespace GridReport
