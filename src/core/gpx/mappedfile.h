#pragma once

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <memory>

// A file mapped read-only into memory, for large GPX texts that would
// otherwise be copied into a buffer of their own.
//
// Reading mapped memory of a file that another program shortens stops a
// process with SIGBUS. A mapping made here is guarded against that: the pages
// past the new end read as zeros and Damaged() turns true, so the reader can
// refuse the text instead of the program crashing.
class MappedFile {
public:
    // Maps the regular file at `path` whole. Null when it cannot be opened or
    // mapped, is empty, or is larger than `maxSize`.
    static std::shared_ptr<MappedFile> Map(const QString& path, qint64 maxSize);
    // Maps the `length` bytes of the regular file at `path` from `offset` on
    // (a zip member's data). Null when it cannot be opened or mapped, or
    // `length` is 0 or goes past the end of the file.
    static std::shared_ptr<MappedFile> MapPart(const QString& path, qint64 offset, qint64 length);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    QByteArrayView bytes() const { return QByteArrayView(data_, size_); }

    // True once a page could not be read from the file.
    bool Damaged() const { return damaged_.load(std::memory_order_relaxed); }

private:
    // `size` bytes at `data`, which lies `lead` bytes into the mapping (a
    // mapping starts at a page).
    MappedFile(const char* data, qint64 size, qint64 lead);
    // `length` < 0: to the end of the file, which may be at most `maxSize` bytes.
    static std::shared_ptr<MappedFile> MapRange(const QString& path, qint64 offset, qint64 length, qint64 maxSize);
    friend struct MappedFileGuard;

    const char* data_;
    qint64 size_;
    qint64 lead_;
    std::atomic<bool> damaged_ { false };
};
