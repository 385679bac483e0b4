#include "core/gpx/gpxfile.h"

#include "core/base/textutil.h"
#include "core/base/translations.h"
#include "core/gpx/mappedfile.h"

#include <QFile>
#include <QFileInfo>

#include <unzip.h>

#include <cerrno>
#include <memory>
#include <new>

namespace GpxFile {

namespace {

// The causes of a file that is not read or not accepted, for the line of a
// message after its headline.
constexpr Translations::Text LocCauseNoMemory = QT_TRANSLATE_NOOP3("GpxFile", "not enough memory", "LocCauseNoMemory");
constexpr Translations::Text LocCauseFolder = QT_TRANSLATE_NOOP3("GpxFile", "it is a folder", "LocCauseFolder");
constexpr Translations::Text LocCauseNotFile
    = QT_TRANSLATE_NOOP3("GpxFile", "it is a pipe or a device, not a file", "LocCauseNotFile");
constexpr Translations::Text LocCauseTooLarge
    = QT_TRANSLATE_NOOP3("GpxFile", "it is 2 GiB or larger", "LocCauseTooLarge");
constexpr Translations::Text LocCauseNotZip = QT_TRANSLATE_NOOP3("GpxFile", "not a zip archive", "LocCauseNotZip");
constexpr Translations::Text LocCauseDamagedArchive
    = QT_TRANSLATE_NOOP3("GpxFile", "the archive is damaged", "LocCauseDamagedArchive");
constexpr Translations::Text LocCauseChanged
    = QT_TRANSLATE_NOOP3("GpxFile", "it changed while it was read", "LocCauseChanged");
constexpr Translations::Text LocCauseLfAlone = QT_TRANSLATE_NOOP3(
    "GpxFile", "its lines end in LF alone; pocket queries end their lines in CR LF", "LocCauseLfAlone");
constexpr Translations::Text LocCauseCrAlone = QT_TRANSLATE_NOOP3(
    "GpxFile", "its lines end in CR alone; pocket queries end their lines in CR LF", "LocCauseCrAlone");
constexpr Translations::Text LocCauseUtf16
    = QT_TRANSLATE_NOOP3("GpxFile", "it is UTF-16 text; use the file as downloaded", "LocCauseUtf16");
constexpr Translations::Text LocCauseSingleCache = QT_TRANSLATE_NOOP3(
    "GpxFile", "it is the GPX download of a single cache, not a pocket query", "LocCauseSingleCache");
constexpr Translations::Text LocCauseAdditionalWaypoints = QT_TRANSLATE_NOOP3("GpxFile",
    "it holds the additional waypoints of a pocket query, not its caches; choose the file without -wpts",
    "LocCauseAdditionalWaypoints");
constexpr Translations::Text LocCauseNotGpx = QT_TRANSLATE_NOOP3("GpxFile", "it is no GPX file", "LocCauseNotGpx");
constexpr Translations::Text LocCauseNotPocketQuery
    = QT_TRANSLATE_NOOP3("GpxFile", "it was not written by geocaching.com as a pocket query", "LocCauseNotPocketQuery");
constexpr Translations::Text LocCauseNoMember
    = QT_TRANSLATE_NOOP3("GpxFile", "no member \"%1\" in the archive", "LocCauseNoMember");

QString Loc(const Translations::Text& text)
{
    return Translations::Tr("GpxFile", text);
}

// A member's stated size is only the archive's claim, so memory for it grows
// with the data that actually arrives, starting from at most this much.
constexpr qint64 FirstBlock = qint64(64) << 20;
// unzReadCurrentFile counts in int; larger requests are split.
constexpr qint64 MaxReadChunk = qint64(64) << 20;

// Case mode of unzLocateFile that ignores ASCII letter case.
constexpr int LocateIgnoringCase = 2;

// Memory that ran out, as minizip reports it: UNZ_INTERNALERROR for its own
// allocations (and for the header of an encrypted member, which is never
// asked for here), Z_MEM_ERROR for zlib's.
bool IsNoMemory(int minizipError)
{
    return minizipError == UNZ_INTERNALERROR || minizipError == Z_MEM_ERROR;
}

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

void SetCause(ReadCause* cause, ReadProblem problem, const QString& text)
{
    // A reason the system does not give is no reason.
    if (cause)
        *cause = ReadCause { text.isEmpty() ? ReadProblem::None : problem, text };
}

// Whether `path` may be opened at all, asked of the file's status (after
// symbolic links) rather than by opening it: opening a pipe waits for a
// writer, a device may never answer, and either would hang the program.
// A path that does not exist is left to the opening, which says why.
bool MayOpen(const QString& path, ReadCause* cause)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        SetCause(cause, ReadProblem::Folder, CauseFolder());
        return false;
    }
    if (info.exists() && !info.isFile()) {
        SetCause(cause, ReadProblem::NotFile, CauseNotFile());
        return false;
    }
    return true;
}

// Opens `file` for reading; false with the system's reason in `cause`, or
// ours for a folder, a pipe or a device.
bool OpenForReading(QFile& file, ReadCause* cause)
{
    if (!MayOpen(file.fileName(), cause))
        return false;
    // Unbuffered: the bytes go from the system straight into the text.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        SetCause(cause, ReadProblem::System, file.errorString());
        return false;
    }
    return true;
}

bool ReadPlain(const QString& path, QByteArray& text, ReadCause* cause)
{
    QFile file(path);
    if (!OpenForReading(file, cause))
        return false;
    const qint64 size = file.size();
    if (size < 0 || size > MaxTextSize) {
        SetCause(cause, ReadProblem::TooLarge, CauseTooLarge());
        return false;
    }
    try {
        QByteArray data(size, Qt::Uninitialized);
        qint64 total = 0;
        while (total < size) {
            const qint64 n = file.read(data.data() + total, size - total);
            if (n < 0) {
                SetCause(cause, ReadProblem::System, file.errorString());
                return false;
            }
            if (n == 0) {
                SetCause(cause, ReadProblem::Changed, CauseChanged()); // the file shrank
                return false;
            }
            total += n;
        }
        // The end must come right here: a file that grew is not the one measured.
        char extra;
        if (file.read(&extra, 1) != 0) {
            SetCause(cause, ReadProblem::Changed, CauseChanged());
            return false;
        }
        text = std::move(data);
    } catch (const std::bad_alloc&) {
        SetCause(cause, ReadProblem::NoMemory, CauseNoMemory());
        return false;
    }
    return true;
}

enum class MemberRead { Complete, Damaged, NoMemory };

// Reads the current member, which claims `stated` bytes. One byte of room
// beyond the claim shows a member that is longer than it says.
MemberRead ReadCurrentMember(unzFile archive, qint64 stated, QByteArray& data)
{
    const qint64 room = stated + 1;
    qint64 total = 0;
    try {
        data = QByteArray(qMin(room, FirstBlock), Qt::Uninitialized);
        for (;;) {
            if (total == data.size()) {
                const qint64 grown = qMin(room, 2 * data.size());
                data.reserve(grown);
                data.resize(grown);
            }
            const qint64 want = qMin(data.size() - total, MaxReadChunk);
            const int n = unzReadCurrentFile(archive, data.data() + total, unsigned(want));
            if (n < 0)
                return IsNoMemory(n) ? MemberRead::NoMemory : MemberRead::Damaged;
            if (n == 0)
                break;
            total += n;
            if (total > stated)
                return MemberRead::Damaged;
        }
    } catch (const std::bad_alloc&) {
        data = QByteArray();
        return MemberRead::NoMemory;
    }
    data.truncate(total);
    return total == stated ? MemberRead::Complete : MemberRead::Damaged;
}

bool ReadZipMember(const QString& path, const QString& memberName, QByteArray& text, ReadCause* cause)
{
    // minizip says nothing of why an archive cannot be opened: ask the system.
    if (QFile probe(path); !OpenForReading(probe, cause))
        return false;
    // unzOpen64 gives no reason either; an allocation that failed leaves ENOMEM.
    const QByteArray nativePath = QFile::encodeName(path);
    errno = 0;
    const Archive archive(unzOpen64(nativePath.constData()));
    if (!archive) {
        if (errno == ENOMEM)
            SetCause(cause, ReadProblem::NoMemory, CauseNoMemory());
        else
            SetCause(cause, ReadProblem::NotZip, CauseNotZip());
        return false;
    }
    const QByteArray member = memberName.toUtf8();
    if (unzLocateFile(archive.get(), member.constData(), LocateIgnoringCase) != UNZ_OK) {
        SetCause(cause, ReadProblem::NoMember, CauseNoMember(memberName));
        return false;
    }

    // minizip compares names as C strings, so check the stored name in full.
    unz_file_info64 info;
    QByteArray stored(member.size() + 1, '\0');
    if (unzGetCurrentFileInfo64(archive.get(), &info, stored.data(), uLong(stored.size()), nullptr, 0, nullptr, 0)
        != UNZ_OK) {
        SetCause(cause, ReadProblem::DamagedArchive, CauseDamagedArchive());
        return false;
    }
    if (info.size_filename != uLong(member.size())
        || !Text::EqualsCI(QByteArrayView(stored).first(member.size()), member)) {
        SetCause(cause, ReadProblem::NoMember, CauseNoMember(memberName));
        return false;
    }
    if (info.uncompressed_size > quint64(MaxTextSize)) {
        SetCause(cause, ReadProblem::TooLarge, CauseTooLarge());
        return false;
    }

    if (const int opened = unzOpenCurrentFile(archive.get()); opened != UNZ_OK) {
        if (IsNoMemory(opened))
            SetCause(cause, ReadProblem::NoMemory, CauseNoMemory());
        else
            SetCause(cause, ReadProblem::DamagedArchive, CauseDamagedArchive());
        return false;
    }
    QByteArray data;
    const MemberRead read = ReadCurrentMember(archive.get(), qint64(info.uncompressed_size), data);
    // Closing reports a checksum error once the member has been read to its end.
    const bool closed = unzCloseCurrentFile(archive.get()) == UNZ_OK;
    if (read == MemberRead::NoMemory) {
        SetCause(cause, ReadProblem::NoMemory, CauseNoMemory());
        return false;
    }
    if (!closed || read != MemberRead::Complete) {
        SetCause(cause, ReadProblem::DamagedArchive, CauseDamagedArchive());
        return false;
    }
    text = std::move(data);
    return true;
}

} // namespace

bool IsZipName(const QString& fileName)
{
    return fileName.size() >= 4 && Text::EqualsCI(QStringView(fileName).last(4), u".zip");
}

QString ZipMemberName(const QString& fileName)
{
    return fileName.first(qMax<qsizetype>(0, fileName.size() - 4)) + QLatin1String(".gpx");
}

QStringList ArchiveMembers(const QString& path, qsizetype limit)
{
    QStringList members;
    if (!QFileInfo(path).isFile())
        return members;
    const Archive archive(unzOpen64(QFile::encodeName(path).constData()));
    if (!archive)
        return members;
    for (int at = unzGoToFirstFile(archive.get()); at == UNZ_OK && members.size() < limit;
         at = unzGoToNextFile(archive.get())) {
        unz_file_info64 info;
        QByteArray name(1024, '\0');
        if (unzGetCurrentFileInfo64(archive.get(), &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0)
            != UNZ_OK)
            break;
        name.truncate(qMin<qsizetype>(qsizetype(info.size_filename), name.size()));
        // Names are UTF-8 whether or not the archive flags them so; the
        // pocket-query service writes ASCII names, which read the same.
        members << QString::fromUtf8(name);
    }
    return members;
}

bool ReadText(const QString& path, QByteArray& text, ReadCause* cause)
{
    // Drop the previous text first: it may be as large as the next one.
    text.clear();
    if (cause)
        *cause = ReadCause();
    try {
        const QString fileName = QFileInfo(path).fileName();
        if (IsZipName(fileName))
            return ReadZipMember(path, ZipMemberName(fileName), text, cause);
        return ReadPlain(path, text, cause);
    } catch (const std::bad_alloc&) {
        text.clear();
        SetCause(cause, ReadProblem::NoMemory, CauseNoMemory());
        return false;
    }
}

bool ReadText(
    const QString& path, QByteArray& text, std::shared_ptr<MappedFile>& mapping, qint64 mapFrom, ReadCause* cause)
{
    text.clear();
    mapping.reset();
    try {
        const QFileInfo info(path);
        if (!IsZipName(info.fileName()) && info.isFile() && info.size() >= mapFrom) {
            mapping = MappedFile::Map(path, MaxTextSize);
            if (mapping) {
                const QByteArrayView bytes = mapping->bytes();
                text = QByteArray::fromRawData(bytes.data(), bytes.size());
                if (cause)
                    *cause = ReadCause();
                return true;
            }
        }
    } catch (const std::bad_alloc&) {
        mapping.reset();
        SetCause(cause, ReadProblem::NoMemory, CauseNoMemory());
        return false;
    }
    return ReadText(path, text, cause);
}

QString CauseNoMemory()
{
    return Loc(LocCauseNoMemory);
}

QString CauseFolder()
{
    return Loc(LocCauseFolder);
}

QString CauseNotFile()
{
    return Loc(LocCauseNotFile);
}

QString CauseTooLarge()
{
    return Loc(LocCauseTooLarge);
}

QString CauseNotZip()
{
    return Loc(LocCauseNotZip);
}

QString CauseDamagedArchive()
{
    return Loc(LocCauseDamagedArchive);
}

QString CauseChanged()
{
    return Loc(LocCauseChanged);
}

QString CauseLfAlone()
{
    return Loc(LocCauseLfAlone);
}

QString CauseCrAlone()
{
    return Loc(LocCauseCrAlone);
}

QString CauseUtf16()
{
    return Loc(LocCauseUtf16);
}

QString CauseAdditionalWaypoints()
{
    return Loc(LocCauseAdditionalWaypoints);
}

QString CauseSingleCache()
{
    return Loc(LocCauseSingleCache);
}

QString CauseNotGpx()
{
    return Loc(LocCauseNotGpx);
}

QString CauseNotPocketQuery()
{
    return Loc(LocCauseNotPocketQuery);
}

QString CauseNoMember(const QString& member)
{
    return Loc(LocCauseNoMember).arg(member);
}

} // namespace GpxFile
