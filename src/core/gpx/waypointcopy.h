#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Chosen caches written out as one pocket query that GPS devices, phone apps
// and this program read: the header of the file the first cache comes from
// (its own namespaces kept), then each cache's whole <wpt> element exactly as
// its file holds it (description, hint, attributes and logs), then the
// closing tag, with the header file's line ends.
namespace WaypointCopy {

// Where the caches are looked for: files in groups, the earlier group first
// (the cache list's files before the fill files). Within a group a cache is
// taken from the file with the newest header date, on the same date from
// the later file, as the cache list keeps it.
struct Sources {
    std::vector<QStringList> groups;
};

struct Outcome {
    bool ok = false;
    QByteArray text;
    // Codes that no file holds (any more): they are left out.
    QStringList missing;
    // Why nothing could be written: a file that is no longer read.
    QString error;
};

// The pocket query of the caches `codes` (in that order, each once, letter
// case ignored); not ok when a source file cannot be read or no code is found.
Outcome Copy(const Sources& sources, const std::vector<QByteArray>& codes);

} // namespace WaypointCopy
