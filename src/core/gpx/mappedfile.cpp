#include "core/gpx/mappedfile.h"

#include <QFile>

#include <array>
#include <csignal>
#include <cstdint>
#include <limits>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Mappings currently alive, looked up by the SIGBUS handler. A handful of
// slots is plenty: the program holds one GPX text at a time.
struct MappedFileGuard {
    static constexpr int Slots = 8;
    static inline std::array<std::atomic<MappedFile*>, Slots> live {};
    static inline struct sigaction previous {
    };
    static inline std::once_flag installed;

    static void Install()
    {
        std::call_once(installed, [] {
            struct sigaction action { };
            action.sa_sigaction = &Handler;
            action.sa_flags = SA_SIGINFO | SA_NODEFER;
            sigemptyset(&action.sa_mask);
            sigaction(SIGBUS, &action, &previous);
        });
    }

    static bool Add(MappedFile* file)
    {
        for (auto& slot : live) {
            MappedFile* expected = nullptr;
            if (slot.compare_exchange_strong(expected, file))
                return true;
        }
        return false;
    }

    static void Remove(MappedFile* file)
    {
        for (auto& slot : live) {
            MappedFile* expected = file;
            slot.compare_exchange_strong(expected, nullptr);
        }
    }

    static void Handler(int signal, siginfo_t* info, void* context)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        for (auto& slot : live) {
            MappedFile* file = slot.load();
            if (!file)
                continue;
            const auto begin = reinterpret_cast<std::uintptr_t>(file->data_);
            if (address < begin || address >= begin + std::uintptr_t(file->size_))
                continue;
            // Put a zero page where the file's page has gone and let the
            // read go on; the reader sees Damaged() afterwards.
            const std::uintptr_t page = address & ~std::uintptr_t(sysconf(_SC_PAGESIZE) - 1);
            void* zero = mmap(reinterpret_cast<void*>(page), size_t(sysconf(_SC_PAGESIZE)), PROT_READ,
                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
            if (zero != MAP_FAILED) {
                file->damaged_.store(true, std::memory_order_relaxed);
                return;
            }
        }
        // Not one of ours: behave as before this handler was installed.
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) {
                previous.sa_sigaction(signal, info, context);
                return;
            }
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            return;
        }
        std::signal(SIGBUS, SIG_DFL);
        std::raise(SIGBUS);
    }
};

MappedFile::MappedFile(const char* data, qint64 size, qint64 lead)
    : data_(data)
    , size_(size)
    , lead_(lead)
{
}

MappedFile::~MappedFile()
{
    MappedFileGuard::Remove(this);
    munmap(const_cast<char*>(data_ - lead_), size_t(lead_ + size_));
}

std::shared_ptr<MappedFile> MappedFile::Map(const QString& path, qint64 maxSize)
{
    return MapRange(path, 0, -1, maxSize);
}

std::shared_ptr<MappedFile> MappedFile::MapPart(const QString& path, qint64 offset, qint64 length)
{
    return length > 0 ? MapRange(path, offset, length, std::numeric_limits<qint64>::max()) : nullptr;
}

std::shared_ptr<MappedFile> MappedFile::MapRange(const QString& path, qint64 offset, qint64 length, qint64 maxSize)
{
    // Without waiting: a file swapped for a pipe since it was looked at is
    // refused below rather than waited on.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    void* data = MAP_FAILED;
    // The mapping starts at the page that holds `offset`.
    const qint64 lead = offset >= 0 ? offset % qint64(sysconf(_SC_PAGESIZE)) : 0;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxSize && offset >= 0
        && offset <= info.st_size) {
        if (length < 0)
            length = info.st_size - offset;
        if (length > 0 && length <= info.st_size - offset)
            data = mmap(nullptr, size_t(lead + length), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, offset - lead);
    }
    close(fd);
    if (data == MAP_FAILED)
        return nullptr;

    std::shared_ptr<MappedFile> file(new MappedFile(static_cast<const char*>(data) + lead, length, lead));
    MappedFileGuard::Install();
    if (!MappedFileGuard::Add(file.get()))
        return nullptr; // no guard slot free: the caller reads the file instead
    return file;
}
