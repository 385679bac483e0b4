/*
 * Builds Groundspeak pocket-query GPX documents as raw bytes for tests. Waypoint renders one cache
 * as a <wpt> element, leaving out each optional element whose field is empty. PocketQuery
 * concatenates these, and PocketQueryAround wraps any waypoint text in the GPX header and closing
 * tag, all using the PqFile's line ending. Field values are inserted verbatim, without XML
 * escaping.
 */
#include "support/pocketquery.h"

namespace TestSupport {

// `n` ends every line. Coordinates are printed with six decimals, e.g. 51.5 gives "51.500000". The
// name, difficulty, terrain and the available and archived attributes are written even when empty.
QByteArray Waypoint(const PqCache& c, const QByteArray& n)
{
    QByteArray text = "  <wpt lat=\"" + QByteArray::number(c.lat, 'f', 6) + "\" lon=\""
        + QByteArray::number(c.lon, 'f', 6) + "\">" + n;
    if (!c.placed.isEmpty())
        text += "    <time>" + c.placed + "</time>" + n;
    text += "    <name>" + c.code + "</name>" + n;
    if (!c.sym.isEmpty())
        text += "    <sym>" + c.sym + "</sym>" + n;
    text += "    <groundspeak:cache id=\"1\" available=\"" + c.available + "\" archived=\"" + c.archived + "\">" + n
        + "      <groundspeak:name>" + c.name + "</groundspeak:name>" + n;
    if (!c.owner.isEmpty())
        text += "      <groundspeak:owner id=\"7\">" + c.owner + "</groundspeak:owner>" + n;
    if (!c.type.isEmpty())
        text += "      <groundspeak:type>" + c.type + "</groundspeak:type>" + n;
    if (!c.container.isEmpty())
        text += "      <groundspeak:container>" + c.container + "</groundspeak:container>" + n;
    text += "      <groundspeak:difficulty>" + c.difficulty + "</groundspeak:difficulty>" + n
        + "      <groundspeak:terrain>" + c.terrain + "</groundspeak:terrain>" + n;
    if (!c.country.isEmpty())
        text += "      <groundspeak:country>" + c.country + "</groundspeak:country>" + n;
    if (!c.state.isEmpty())
        text += "      <groundspeak:state>" + c.state + "</groundspeak:state>" + n;
    if (!c.logs.isEmpty()) {
        text += "      <groundspeak:logs>" + n;
        // Log ids count from 1 within each cache. Every log gets the finder text "Finder" and the
        // log text "TFTC", and a finder id attribute only when finderId is set.
        int id = 1;
        for (const PqLog& log : c.logs) {
            text += "        <groundspeak:log id=\"" + QByteArray::number(id++) + "\">" + n
                + "          <groundspeak:date>" + log.date + "</groundspeak:date>" + n + "          <groundspeak:type>"
                + log.type + "</groundspeak:type>" + n
                + (log.finderId.isEmpty() ? QByteArray("          <groundspeak:finder>")
                                          : "          <groundspeak:finder id=\"" + log.finderId + "\">")
                + "Finder</groundspeak:finder>" + n
                + "          <groundspeak:text encoded=\"False\">TFTC</groundspeak:text>" + n
                + "        </groundspeak:log>" + n;
        }
        text += "      </groundspeak:logs>" + n;
    }
    return text + "    </groundspeak:cache>" + n + "  </wpt>" + n;
}

// The waypoint text is placed exactly as given between the header and "</gpx>".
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

// Caches appear in list order; an empty list gives a file with only the header and closing tag.
QByteArray PocketQuery(const QList<PqCache>& caches, const PqFile& file)
{
    QByteArray waypoints;
    for (const PqCache& c : caches)
        waypoints += Waypoint(c, file.lineEnd);
    return PocketQueryAround(waypoints, file);
}

} // namespace TestSupport
