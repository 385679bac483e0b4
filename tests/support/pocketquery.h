#pragma once

#include <QByteArray>
#include <QList>

// Pocket-query text for the tests, shaped as the cache-listing service
// writes it: one element a line, the cache's fields inside its
// <groundspeak:cache> block.
namespace TestSupport {

// A log of a cache; an empty finder id writes the finder without one.
struct PqLog {
    QByteArray date; // "2012-04-06T08:00:00Z"
    QByteArray type = "Found it";
    QByteArray finderId = "4242";
    QByteArray id {}; // the log's id; empty: its place among the cache's logs
};

struct PqCache {
    QByteArray code;
    QByteArray name; // as it stands in the file: entities are not encoded
    QByteArray difficulty;
    QByteArray terrain;
    double lat = 52.5;
    double lon = 13.4;
    // Written only when not empty.
    QByteArray placed {}; // the waypoint's own <time>
    QByteArray type {}; // <groundspeak:type> of the cache
    QByteArray sym {}; // "Geocache Found"
    // The cache's owner, container, country and state, as they stand in the
    // file.
    QByteArray owner {};
    QByteArray container {};
    QByteArray country {};
    QByteArray state {};
    QByteArray available = "True";
    QByteArray archived = "False";
    QList<PqLog> logs {};
};

struct PqFile {
    QByteArray author = "Groundspeak"; // empty: no author line, so no pocket query
    QByteArray time = "2011-09-03T07:31:28.3300000Z"; // empty: no header date
    QByteArray lineEnd = "\r\n";
};

QByteArray PocketQuery(const QList<PqCache>& caches, const PqFile& file = {});

// The same file around waypoints written by hand (each ending its own lines).
QByteArray PocketQueryAround(const QByteArray& waypoints, const PqFile& file = {});

// One waypoint's lines as PocketQuery writes them.
QByteArray Waypoint(const PqCache& cache, const QByteArray& lineEnd = "\r\n");

} // namespace TestSupport
