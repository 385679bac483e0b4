#include "core/gpx/gpxfile.h"

#include "core/base/textutil.h"
#include "core/gpx/mappedfile.h"

#include <QFile>
#include <QFileInfo>

#include <unzip.h>

#include <cerrno>
#include <memory>
#include <new>

namespace GpxFile {

namespace {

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

// `detail`: the system's reason (System), the member looked for (NoMember).
void SetCause(ReadCause* cause, ImportProblem problem, const QString& detail = QString())
{
    if (!cause)
        return;
    const QString text = ImportProblems::Cause(problem, detail);
    // A reason the system does not give is no reason.
    *cause = ReadCause { text.isEmpty() ? ImportProblem::None : problem, text };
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
    const QByteArray member = memberName.toUtf8();
    if (unzLocateFile(archive.get(), member.constData(), LocateIgnoringCase) != UNZ_OK) {
        SetCause(cause, ImportProblem::NoMember, memberName);
        return false;
    }

    // minizip compares names as C strings, so check the stored name in full.
    unz_file_info64 info;
    QByteArray stored(member.size() + 1, '\0');
    if (unzGetCurrentFileInfo64(archive.get(), &info, stored.data(), uLong(stored.size()), nullptr, 0, nullptr, 0)
        != UNZ_OK) {
        SetCause(cause, ImportProblem::DamagedArchive);
        return false;
    }
    if (info.size_filename != uLong(member.size())
        || !Text::EqualsCI(QByteArrayView(stored).first(member.size()), member)) {
        SetCause(cause, ImportProblem::NoMember, memberName);
        return false;
    }
    if (info.uncompressed_size > quint64(MaxTextSize)) {
        SetCause(cause, ImportProblem::TooLarge);
        return false;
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
