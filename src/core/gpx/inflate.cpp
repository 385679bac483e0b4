#include "core/gpx/inflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <atomic>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace Inflate {

namespace {

// Texts from this size on share their work with a second thread.
constexpr qint64 SharedFrom = qint64(16) << 20;
// Memory the page toucher claims from the system at a time.
constexpr qint64 TouchStep = qint64(4) << 20;

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// The first write to each page of fresh memory costs the system a fault, and
// for a large text the faults take about as long as the inflate itself. While
// it lives, a second thread has the system put the pages of `[data, data +
// size)` in place ahead of the inflate (MADV_POPULATE_WRITE leaves what the
// pages hold as it is, so both may touch a page at once).
class PageToucher {
public:
    PageToucher(char* data, qint64 size)
    {
        if (size < SharedFrom)
            return;
        const auto page = quintptr(sysconf(_SC_PAGESIZE));
        // Whole pages only; the inflate faults in the partial ones itself.
        const quintptr begin = (quintptr(data) + page - 1) & ~(page - 1);
        const quintptr end = (quintptr(data) + quintptr(size)) & ~(page - 1);
        try {
            thread_ = std::thread([this, begin, end] { Touch(begin, end); });
        } catch (const std::system_error&) {
            // No second thread: the inflate touches the pages as it goes.
        }
    }
    ~PageToucher()
    {
        stop_.store(true, std::memory_order_relaxed);
        if (thread_.joinable())
            thread_.join();
    }
    PageToucher(const PageToucher&) = delete;
    PageToucher& operator=(const PageToucher&) = delete;

private:
    void Touch(quintptr begin, quintptr end)
    {
        for (quintptr at = begin; at < end && !stop_.load(std::memory_order_relaxed); at += TouchStep) {
            const quintptr length = qMin(quintptr(TouchStep), end - at);
            // A system without MADV_POPULATE_WRITE (before Linux 5.14) refuses it.
            if (madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0)
                return;
        }
    }

    std::atomic<bool> stop_ { false };
    std::thread thread_;
};

} // namespace

quint32 Crc32(QByteArrayView bytes)
{
    const auto crc = [](QByteArrayView part) { return quint32(libdeflate_crc32(0, part.data(), size_t(part.size()))); };
    if (bytes.size() < SharedFrom)
        return crc(bytes);
    // Each half on a core of its own, joined as zlib joins checksums.
    const QByteArrayView first = bytes.first(bytes.size() / 2);
    const QByteArrayView second = bytes.sliced(first.size());
    quint32 secondCrc = 0;
    std::thread other;
    try {
        other = std::thread([&] { secondCrc = crc(second); });
    } catch (const std::system_error&) {
        return crc(bytes);
    }
    const quint32 firstCrc = crc(first);
    other.join();
    return quint32(crc32_combine(firstCrc, secondCrc, z_off_t(second.size())));
}

bool Whole(QByteArrayView compressed, qint64 size, quint32 crc, QByteArray& text)
{
    text = QByteArray();
    if (size < 0 || !CanHold(quint64(compressed.size()), quint64(size)))
        return false;
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor)
        throw std::bad_alloc();
    QByteArray inflated(size, Qt::Uninitialized);
    libdeflate_result result;
    {
        const PageToucher toucher(inflated.data(), size);
        // Without a count to return, anything but exactly `size` bytes fails.
        result = libdeflate_deflate_decompress(
            decompressor.get(), compressed.data(), size_t(compressed.size()), inflated.data(), size_t(size), nullptr);
    }
    if (result != LIBDEFLATE_SUCCESS || Crc32(inflated) != crc)
        return false;
    text = std::move(inflated);
    return true;
}

} // namespace Inflate
