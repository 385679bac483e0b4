#include "support/pocketquery.h"

namespace TestSupport {

QByteArray Waypoint(const PqCache& c, const QByteArray& n)
{
    return "  <wpt lat=\"" + QByteArray::number(c.lat, 'f', 6) + "\" lon=\"" + QByteArray::number(c.lon, 'f', 6) + "\">"
        + n + "    <name>" + c.code + "</name>" + n
        + "    <groundspeak:cache id=\"1\" available=\"True\" archived=\"False\">" + n + "      <groundspeak:name>"
        + c.name + "</groundspeak:name>" + n + "      <groundspeak:difficulty>" + c.difficulty
        + "</groundspeak:difficulty>" + n + "      <groundspeak:terrain>" + c.terrain + "</groundspeak:terrain>" + n
        + "    </groundspeak:cache>" + n + "  </wpt>" + n;
}

QByteArray PocketQueryAround(const QByteArray& waypoints, const PqFile& file)
{
    const QByteArray& n = file.lineEnd;
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + n
        + "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\" creator=\"Groundspeak Pocket Query\">" + n
        + "  <name>Pocket Query</name>" + n;
    if (!file.author.isEmpty())
        text += "  <author>" + file.author + "</author>" + n;
    if (!file.time.isEmpty())
        text += "  <time>" + file.time + "</time>" + n;
    return text + waypoints + "</gpx>" + n;
}

QByteArray PocketQuery(const QList<PqCache>& caches, const PqFile& file)
{
    QByteArray waypoints;
    for (const PqCache& c : caches)
        waypoints += Waypoint(c, file.lineEnd);
    return PocketQueryAround(waypoints, file);
}

} // namespace TestSupport
