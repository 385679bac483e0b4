#pragma once

#include <QByteArray>
#include <QString>

class CacheList;
class GpxText;

// What a scan found out about its file.
struct GpxScan {
    // "GROUNDSPEAK" or "BUILDGPX" from the file's author line; empty when it
    // has none the scanner knows.
    QString GPX_FileType;
    // True when the file is a pocket query: the only verdict of the scan.
    bool GPX_ImportOK = false;
    // The file's first author line outside the waypoints (at most AuthorKept
    // bytes of it), to tell what kind of file one that is refused is.
    QByteArray Author;
    static constexpr qsizetype AuthorKept = 256;
    // The caches the file lists, and how many of them are not the user's
    // finds (CacheList::IsYours) once it is read.
    quint64 Caches = 0;
    quint64 NotYours = 0;
};

// Reads `text` from its cursor to its end and appends its waypoints to
// `list`; sets the list's GPXDate when it has none yet. Memory that runs out
// throws std::bad_alloc with the caches appended so far kept.
GpxScan GPX_ScanContent(GpxText& text, CacheList& list);
