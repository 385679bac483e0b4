#pragma once

#include "core/base/clock.h"
#include "core/gpx/gpxfile.h"
#include "core/gpx/importproblem.h"

#include <QString>
#include <QStringList>

#include <functional>

class CacheList;
class GpxText;

enum class ImportResult { NotRead, Rejected, Accepted };

// How an import ended, and what the user is told of it.
struct ImportOutcome {
    ImportResult Result = ImportResult::NotRead;
    // The message of a file that was not read or not accepted ("Error: can't
    // open the gpx file." or "Incorrect file: ..."); empty when accepted.
    QString Message;
    // Why, and what to do, in a geocacher's words, for the line under the
    // message; empty when nothing more is known.
    QString WhatToDo;
    // What is known of why the file was not accepted, for messages that name
    // the cause (e.g. the archive member looked for, a folder given as a
    // file, lines that end in LF alone, memory that ran out); empty when
    // nothing more is known or the file was accepted.
    QString ImportCause;
    ImportProblem Problem = ImportProblem::None;
    // With NoMember: the names the archive's directory lists.
    QStringList ArchiveMembers;
    // The file read (plain file or archive), absolute, with its folder and
    // name; empty when the import ended as NotRead.
    QString GPXFile;
    QString Folder;
    QString FileName;
    // Accepted: the caches the file lists, and how many of them are not the
    // user's finds (CacheList::IsYours) with the file read.
    quint64 Caches = 0;
    quint64 NotYours = 0;
    // Reading of the clock just before the scan; the page's footer counts
    // from it.
    double GenerationStart = 0;
};

// Reads a pocket query (plain, or the member of a zip archive named like it)
// into a GPX text and scans it into a cache list.
class GpxImporter {
public:
    // Plain files from this size on are mapped rather than copied.
    qint64 MapFrom = GpxFile::MapThreshold;
    MicrosecondClock Clock = &Microseconds;

    // Runs once the file is read, just before the scan, with the outcome's
    // file and start filled in (the window remembers the folder and shows its
    // progress sheet there).
    using FileRead = std::function<void(const ImportOutcome& read)>;

    // Imports `path` into `list` as the window, the gap fillers and the
    // exporter do: reads and scans the file, frees its text again and gives
    // the outcome with what the user is told of it.
    ImportOutcome Import(const QString& path, CacheList& list, const FileRead& fileRead = {}) const;

    // Reads `path` into `text` and scans it into `list`. Memory that runs out
    // on the way, or a mapped file that changes under the scan, ends the
    // import as NotRead with the list and its date as they were before and
    // the text freed; nothing is thrown.
    ImportOutcome GPX_ImportFile(
        const QString& path, GpxText& text, CacheList& list, const FileRead& fileRead = {}) const;

    // An import that memory ran out for outside the reading (the page made of
    // it, the run around it): told as a file that cannot be read.
    static ImportOutcome OutOfMemory();

    // The message of a file that was not read (also of a dialog cancelled),
    // and of one that was read but is no pocket query.
    static QString LocErrorOpenGPX();
    static QString LocIncorrectFile();

private:
    // GPX_ImportFile without what the user is told.
    ImportOutcome ReadAndScan(const QString& path, GpxText& text, CacheList& list, const FileRead& fileRead) const;
};
