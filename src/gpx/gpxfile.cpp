#include "gpx/gpxfile.h"

#include "base/textutil.h"
#include "gpx/mappedfile.h"

#include <QFile>
#include <QFileInfo>

#include <unzip.h>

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

struct ArchiveCloser
{
    void operator()(void *archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

bool ReadPlain(const QString &path, QByteArray &text)
{
    QFile file(path);
    // Unbuffered: the bytes go from the system straight into the text.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qint64 size = file.size();
    if (size < 0 || size > MaxTextSize)
        return false;
    try {
        QByteArray data(size, Qt::Uninitialized);
        qint64 total = 0;
        while (total < size) {
            const qint64 n = file.read(data.data() + total, size - total);
            if (n <= 0)
                return false; // read error, or the file shrank
            total += n;
        }
        // The end must come right here: a file that grew is not the one measured.
        char extra;
        if (file.read(&extra, 1) != 0)
            return false;
        text = std::move(data);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// Reads the current member, which claims `stated` bytes. One byte of room
// beyond the claim shows a member that is longer than it says.
bool ReadCurrentMember(unzFile archive, qint64 stated, QByteArray &data)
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
                return false;
            if (n == 0)
                break;
            total += n;
            if (total > stated)
                return false;
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    data.truncate(total);
    return total == stated;
}

bool ReadZipMember(const QString &path, const QByteArray &member, QByteArray &text)
{
    const Archive archive(unzOpen64(QFile::encodeName(path).constData()));
    if (!archive || unzLocateFile(archive.get(), member.constData(), LocateIgnoringCase) != UNZ_OK)
        return false;

    // minizip compares names as C strings, so check the stored name in full.
    unz_file_info64 info;
    QByteArray stored(member.size() + 1, '\0');
    if (unzGetCurrentFileInfo64(archive.get(), &info, stored.data(), uLong(stored.size()),
                                nullptr, 0, nullptr, 0) != UNZ_OK
        || info.size_filename != uLong(member.size())
        || !Text::EqualsCI(QByteArrayView(stored).first(member.size()), member)) {
        return false;
    }
    if (info.uncompressed_size > quint64(MaxTextSize))
        return false;

    if (unzOpenCurrentFile(archive.get()) != UNZ_OK)
        return false;
    QByteArray data;
    const bool complete = ReadCurrentMember(archive.get(), qint64(info.uncompressed_size), data);
    // Closing reports a checksum error once the member has been read to its end.
    if (unzCloseCurrentFile(archive.get()) != UNZ_OK || !complete)
        return false;
    text = std::move(data);
    return true;
}

} // namespace

bool IsZipName(const QString &fileName)
{
    return fileName.size() >= 4 && Text::EqualsCI(QStringView(fileName).last(4), u".zip");
}

QString ZipMemberName(const QString &fileName)
{
    return fileName.first(qMax<qsizetype>(0, fileName.size() - 4)) + QLatin1String(".gpx");
}

bool ReadText(const QString &path, QByteArray &text)
{
    // Drop the previous text first: it may be as large as the next one.
    text.clear();
    const QString fileName = QFileInfo(path).fileName();
    if (IsZipName(fileName))
        return ReadZipMember(path, ZipMemberName(fileName).toUtf8(), text);
    return ReadPlain(path, text);
}

bool ReadText(const QString &path, QByteArray &text, std::shared_ptr<MappedFile> &mapping, qint64 mapFrom)
{
    text.clear();
    mapping.reset();
    const QFileInfo info(path);
    if (!IsZipName(info.fileName()) && info.isFile() && info.size() >= mapFrom) {
        mapping = MappedFile::Map(path, MaxTextSize);
        if (mapping) {
            const QByteArrayView bytes = mapping->bytes();
            text = QByteArray::fromRawData(bytes.data(), bytes.size());
            return true;
        }
    }
    return ReadText(path, text);
}

} // namespace GpxFile
