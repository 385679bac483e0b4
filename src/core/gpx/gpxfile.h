#pragma once

#include "core/gpx/importproblem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class MappedFile;

// Reading the GPX text of a chosen file into memory: a file whose name ends in
// ".zip" (letter case ignored) is an archive, and the text is its member named
// like the archive with ".gpx" in place of ".zip" (letter case ignored). An
// archive saved under another name gives its one pocket query instead: the
// only member beside its root whose name ends in ".gpx", not in "-wpts.gpx",
// and starts with the archive's pocket-query number (the digits before the
// first "_" or "-", or before ".zip"). Any other file is the GPX text itself.
namespace GpxFile {

// Largest text the importer accepts: the length must fit a signed 32-bit count.
inline constexpr qint64 MaxTextSize = 0x7FFFFFFF;

// True when the file name's last four characters are ".zip", any letter case.
bool IsZipName(const QString& fileName);

// Member expected inside an archive: the file name without its last four
// characters, followed by ".gpx" ("PQ.ZIP" -> "PQ.gpx").
QString ZipMemberName(const QString& fileName);

// Why a file was not read: the problem, and its cause (from the table of
// problems, or the system's reason).
struct ReadCause {
    ImportProblem problem = ImportProblem::None;
    QString text;
    // NoMember: the names the archive's directory lists, as ArchiveMembers.
    QStringList members;
    // An archive that was read: the name of the member taken.
    QString member;
};

// Reads the whole GPX text of `path` into `text`. Returns false, leaving
// `text` empty, when the file or member cannot be opened or read completely,
// is larger than MaxTextSize, does not have the size it claims, or fails its
// checksum, or memory runs out. A member's stated size is trusted for
// allocating memory only as far as its compressed data can inflate to that
// much. On failure `cause`, if given, gets why, or is left empty when nothing
// more is known.
bool ReadText(const QString& path, QByteArray& text, ReadCause* cause = nullptr);

// Plain files at least this large are mapped rather than copied.
inline constexpr qint64 MapThreshold = qint64(32) << 20;

// As above, but a plain file of at least `mapFrom` bytes is mapped into
// memory instead of copied: `text` then refers to the mapping held by
// `mapping`, which must outlive every use of `text`. Without a mapping
// (`mapping` is reset) the text is a copy as above.
bool ReadText(const QString& path, QByteArray& text, std::shared_ptr<MappedFile>& mapping,
    qint64 mapFrom = MapThreshold, ReadCause* cause = nullptr);

// Names of the members of the zip archive `path`, as its directory lists
// them (no member is opened); empty when it cannot be read as an archive.
// At most `limit` names.
QStringList ArchiveMembers(const QString& path, qsizetype limit = 1000);

} // namespace GpxFile
