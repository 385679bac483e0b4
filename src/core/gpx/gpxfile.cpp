#include "core/gpx/gpxfile.h"

#include "core/base/textutil.h"
#include "core/gpx/inflate.h"
#include "core/gpx/mappedfile.h"

#include <QFile>
#include <QFileInfo>

#include <unzip.h>

#include <cerrno>
#include <limits>
#include <memory>
#include <new>

namespace GpxFile {

namespace {

// A member read in pieces has a stated size that is only the archive's claim,
// so memory for it grows with the data that actually arrives, starting from
// at most this much.
constexpr qint64 FirstBlock = qint64(64) << 20;
// unzReadCurrentFile counts in int; larger requests are split.
constexpr qint64 MaxReadChunk = qint64(64) << 20;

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

// `detail`: the system's reason (System), the member looked for (NoMember).
void SetCause(ReadCause* cause, ImportProblem problem, const QString& detail = QString())
{
    if (!cause)
        return;
    const QString text = ImportProblems::Cause(problem, detail);
    // A reason the system does not give is no reason.
    *cause = ReadCause { text.isEmpty() ? ImportProblem::None : problem, text, {}, {} };
}

// Whether `path` may be opened at all, asked of the file's status (after
// symbolic links) rather than by opening it: opening a pipe waits for a
// writer, a device may never answer, and either would hang the program.
// A path that does not exist is left to the opening, which says why.
bool MayOpen(const QString& path, ReadCause* cause)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        SetCause(cause, ImportProblem::Folder);
        return false;
    }
    if (info.exists() && !info.isFile()) {
        SetCause(cause, ImportProblem::NotFile);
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
        SetCause(cause, ImportProblem::System, file.errorString());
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
        SetCause(cause, ImportProblem::TooLarge);
        return false;
    }
    try {
        QByteArray data(size, Qt::Uninitialized);
        qint64 total = 0;
        while (total < size) {
            const qint64 n = file.read(data.data() + total, size - total);
            if (n < 0) {
                SetCause(cause, ImportProblem::System, file.errorString());
                return false;
            }
            if (n == 0) {
                SetCause(cause, ImportProblem::Changed); // the file shrank
                return false;
            }
            total += n;
        }
        // The end must come right here: a file that grew is not the one measured.
        char extra;
        if (file.read(&extra, 1) != 0) {
            SetCause(cause, ImportProblem::Changed);
            return false;
        }
        text = std::move(data);
    } catch (const std::bad_alloc&) {
        SetCause(cause, ImportProblem::NoMemory);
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

// Inflates the deflated current member of `archive`, the file at `path`,
// whole, from its compressed data as the file holds it (mapped) into memory
// of the size the directory states (Inflate::Whole). True with the text when
// the data inflates to exactly that size and matches its checksum. Anything
// else (sizes the data cannot have, data that does not inflate, a file that
// changes meanwhile, memory that runs out) gives false and an empty `text`,
// and the member is read as every other one is, which tells why it cannot be.
bool InflateWhole(unzFile archive, const QString& path, const unz_file_info64& info, QByteArray& text)
{
    const quint64 compressed = info.compressed_size;
    if (compressed > quint64(std::numeric_limits<qint64>::max())
        || !Inflate::CanHold(compressed, info.uncompressed_size))
        return false;
    // Raw: the member's local header is checked against the directory, as for
    // any member, and the data is left as it is.
    if (unzOpenCurrentFile2(archive, nullptr, nullptr, 1) != UNZ_OK)
        return false;
    const qint64 dataAt = qint64(unzGetCurrentFileZStreamPos64(archive));
    unzCloseCurrentFile(archive);
    try {
        const std::shared_ptr<MappedFile> data = MappedFile::MapPart(path, dataAt, qint64(compressed));
        if (!data)
            return false;
        if (!Inflate::Whole(data->bytes(), qint64(info.uncompressed_size), quint32(info.crc), text)
            || data->Damaged()) {
            text = QByteArray();
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        text = QByteArray();
        return false;
    }
}

// The pocket-query number a name starts with: the digits before its first
// "_" or "-", or before its last four characters (".zip", ".gpx"); empty
// when there are no digits there or anything else stands before them.
QStringView QueryNumber(QStringView name)
{
    const QStringView stem = name.first(qMax<qsizetype>(0, name.size() - 4));
    qsizetype end = 0;
    while (end < stem.size() && stem[end] >= u'0' && stem[end] <= u'9')
        ++end;
    if (end == 0 || (end < stem.size() && stem[end] != u'_' && stem[end] != u'-'))
        return {};
    return stem.first(end);
}

// A member that may be the pocket query of an archive with the query number
// `number`: a .gpx file beside the archive's root, not the "-wpts" companion.
bool IsQueryOf(const QString& member, QStringView number)
{
    return !number.isEmpty() && member.endsWith(QLatin1String(".gpx"), Qt::CaseInsensitive)
        && !member.endsWith(QLatin1String("-wpts.gpx"), Qt::CaseInsensitive) && !member.contains(QLatin1Char('/'))
        && QueryNumber(member) == number;
}

// Names longer than this are listed cut short (no name in a download is).
constexpr qsizetype ListedNameBytes = 1024;
// Members named when an archive is refused, as ArchiveMembers names them.
constexpr qsizetype ListedMembers = 1000;

// Calls `visit(info, name)` for each member in the directory's order, with
// the stored name in full, until it returns false. False when the directory
// cannot be read to its end (or to where the walk was stopped).
template <typename Visit> bool EachMember(unzFile archive, Visit visit)
{
    // A stored name's length is a 16-bit count.
    QByteArray buffer(0x10000, Qt::Uninitialized);
    int at = unzGoToFirstFile(archive);
    for (; at == UNZ_OK; at = unzGoToNextFile(archive)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(archive, &info, buffer.data(), uLong(buffer.size()), nullptr, 0, nullptr, 0)
            != UNZ_OK)
            return false;
        const QByteArrayView name(buffer.constData(), qMin<qsizetype>(qsizetype(info.size_filename), buffer.size()));
        if (!visit(info, name))
            return true;
    }
    return at == UNZ_END_OF_LIST_OF_FILE;
}

// Where the member to read stands in the archive's directory.
struct Chosen {
    unz64_file_pos at {};
    unz_file_info64 info {};
    QString name;
};

// Finds the member to read in one walk of the directory: the one named
// `memberName`, as minizip locates it (the first whose name up to a NUL
// matches, letter case ignored) when its stored name matches in full; else
// the only pocket query with the archive's number. False, with the names the
// directory lists in `members`, when there is neither.
bool ChooseMember(
    unzFile archive, const QString& archiveName, const QString& memberName, Chosen& chosen, QStringList& members)
{
    const QByteArray member = memberName.toUtf8();
    const QStringView number = QueryNumber(archiveName);
    bool located = false;
    bool named = false;
    int queries = 0;
    const bool complete = EachMember(archive, [&](const unz_file_info64& info, QByteArrayView name) {
        if (members.size() < ListedMembers)
            members << QString::fromUtf8(name.first(qMin(name.size(), ListedNameBytes)));
        const qsizetype nul = name.indexOf('\0');
        if (!located && Text::EqualsCI(nul < 0 ? name : name.first(nul), member)) {
            // The first member minizip would locate decides, by its name in full.
            located = true;
            named = name.size() == member.size();
            if (named) {
                chosen.info = info;
                chosen.name = QString::fromUtf8(name);
                unzGetFilePos64(archive, &chosen.at);
                return false;
            }
        }
        const QString name16 = QString::fromUtf8(name);
        if (nul < 0 && IsQueryOf(name16, number) && ++queries == 1) {
            chosen.info = info;
            chosen.name = name16;
            unzGetFilePos64(archive, &chosen.at);
        }
        return true;
    });
    // Only a directory read to its end shows that a pocket query is the only one.
    return named || (complete && queries == 1);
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
            SetCause(cause, ImportProblem::NoMemory);
        else
            SetCause(cause, ImportProblem::NotZip);
        return false;
    }
    Chosen chosen;
    QStringList members;
    if (!ChooseMember(archive.get(), QFileInfo(path).fileName(), memberName, chosen, members)) {
        SetCause(cause, ImportProblem::NoMember, memberName);
        if (cause)
            cause->members = std::move(members);
        return false;
    }
    if (unzGoToFilePos64(archive.get(), &chosen.at) != UNZ_OK) {
        SetCause(cause, ImportProblem::DamagedArchive);
        return false;
    }
    const unz_file_info64& info = chosen.info;
    if (info.uncompressed_size > quint64(MaxTextSize)) {
        SetCause(cause, ImportProblem::TooLarge);
        return false;
    }

    // A deflated member, as pocket queries hold, is inflated whole. Any other,
    // and a deflated one that does not inflate to what its headers say, is
    // read in pieces, which finds why it cannot be read.
    if (info.compression_method == Z_DEFLATED && InflateWhole(archive.get(), path, info, text)) {
        if (cause)
            cause->member = chosen.name;
        return true;
    }

    if (const int opened = unzOpenCurrentFile(archive.get()); opened != UNZ_OK) {
        if (IsNoMemory(opened))
            SetCause(cause, ImportProblem::NoMemory);
        else
            SetCause(cause, ImportProblem::DamagedArchive);
        return false;
    }
    QByteArray data;
    const MemberRead read = ReadCurrentMember(archive.get(), qint64(info.uncompressed_size), data);
    // Closing reports a checksum error once the member has been read to its end.
    const bool closed = unzCloseCurrentFile(archive.get()) == UNZ_OK;
    if (read == MemberRead::NoMemory) {
        SetCause(cause, ImportProblem::NoMemory);
        return false;
    }
    if (!closed || read != MemberRead::Complete) {
        SetCause(cause, ImportProblem::DamagedArchive);
        return false;
    }
    text = std::move(data);
    if (cause)
        cause->member = chosen.name;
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
    EachMember(archive.get(), [&](const unz_file_info64&, QByteArrayView name) {
        if (members.size() >= limit)
            return false;
        // Names are UTF-8 whether or not the archive flags them so; the
        // pocket-query service writes ASCII names, which read the same.
        members << QString::fromUtf8(name.first(qMin(name.size(), ListedNameBytes)));
        return true;
    });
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
        SetCause(cause, ImportProblem::NoMemory);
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
        SetCause(cause, ImportProblem::NoMemory);
        return false;
    }
    return ReadText(path, text, cause);
}

} // namespace GpxFile
