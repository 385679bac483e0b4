#include "core/base/outputfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <new>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputFile {

namespace {

// As many links as the system itself follows in a path before giving up.
constexpr int MaxLinks = 40;

// Tries at a free temporary name before giving up.
constexpr int MaxTempNames = 100;

// Room left in a name for the temporary file's "." and suffix.
constexpr qsizetype MaxTempBase = 200;

// WriteInPlace found a regular file after all (replaced since it was looked at).
constexpr int FoundRegularFile = -1;

// Follows symbolic links from `name` (a chain, relative or absolute) to the
// name to be written. `exists` tells whether something is there; `info`
// describes it then. Returns 0 or the system's error number.
int ResolveLinks(QByteArray& name, struct stat& info, bool& exists)
{
    exists = false;
    for (int hops = 0;; ++hops) {
        if (::lstat(name.constData(), &info) != 0)
            return errno == ENOENT ? 0 : errno; // a dangling link: its target is created
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            return 0;
        }
        if (hops == MaxLinks)
            return ELOOP;
        QByteArray link(qMax<qsizetype>(qsizetype(info.st_size), 255) + 1, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::readlink(name.constData(), link.data(), size_t(link.size()));
            if (n < 0)
                return errno;
            if (n < link.size()) {
                link.truncate(n);
                break;
            }
            link.resize(2 * link.size()); // the link changed meanwhile and grew
        }
        if (!link.startsWith('/')) {
            const qsizetype slash = name.lastIndexOf('/');
            if (slash >= 0)
                link.prepend(name.first(slash + 1));
        }
        name = std::move(link);
    }
}

// Holds SIGPIPE back while writing to a pipe, so that a reader that went
// away shows as EPIPE instead of ending the program (the window's too).
class PipeSignalHold {
public:
    PipeSignalHold()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
        sigset_t pending;
        wasPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalHold()
    {
        // Drop the signal our own writes raised, not one that was there before.
        sigset_t pending;
        if (!wasPending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now {};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    PipeSignalHold(const PipeSignalHold&) = delete;
    PipeSignalHold& operator=(const PipeSignalHold&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool wasPending_ = false;
};

int WriteParts(int fd, Parts parts)
{
    for (const QByteArrayView part : parts) {
        if (const int e = WriteAll(fd, part))
            return e;
    }
    return 0;
}

// close() reports late write errors (e.g. on network file systems); after
// EINTR the descriptor is closed all the same on Linux.
int Close(int fd)
{
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

// A device, pipe or the like: opened and written in place, as a shell
// redirection would, so that it stays what it is.
int WriteInPlace(const QByteArray& name, Parts parts)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int e = errno;
        ::close(fd);
        return e;
    }
    if (S_ISREG(info.st_mode)) {
        ::close(fd);
        return FoundRegularFile;
    }
    int e;
    {
        const PipeSignalHold hold;
        e = WriteParts(fd, parts);
    }
    const int closed = Close(fd);
    return e ? e : closed;
}

QByteArray RandomSuffix()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, Qt::Uninitialized);
    for (char& c : suffix)
        c = Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))];
    return suffix;
}

// Writes over the regular file `name` itself, for a folder in which no
// new file may be made: a failure half way can then leave the file cut short,
// as with any program that writes in place.
int RewriteInPlace(const QByteArray& name, Parts parts, Access access)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    if (access == Access::OwnerOnly)
        ::fchmod(fd, 0600);
    int e = WriteParts(fd, parts);
    if (!e && ::fsync(fd) != 0 && errno != EINVAL)
        e = errno;
    const int closed = Close(fd);
    return e ? e : closed;
}

// Writes a temporary file beside `name` and renames it over it. `existing`
// describes the regular file that is there, if any. Allocates nothing once
// the temporary file exists, so it is never left behind.
int ReplaceAtomically(const QByteArray& name, const struct stat* existing, Parts parts, Access access)
{
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = name.first(slash + 1);
    const QByteArray base = name.sliced(slash + 1);
    if (base.isEmpty())
        return EISDIR; // "folder/" names a folder

    QByteArray temp;
    int fd = -1;
    for (int attempt = 1; fd < 0; ++attempt) {
        temp = folder + '.' + base.first(qMin(base.size(), MaxTempBase)) + '.' + RandomSuffix();
        // 0666: the umask decides, as for any new file.
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
            access == Access::OwnerOnly ? 0600 : 0666);
        // A file the user may write in a folder where they may not add one
        // is still replaced: in place, since a temporary file is impossible.
        if (fd < 0 && existing && (errno == EACCES || errno == EPERM))
            return RewriteInPlace(name, parts, access);
        if (fd < 0 && (errno != EEXIST || attempt == MaxTempNames))
            return errno;
    }
    if (existing) {
        // The output replaces the file, not its owner or who may read it.
        struct stat made;
        if (::fstat(fd, &made) == 0 && (made.st_uid != existing->st_uid || made.st_gid != existing->st_gid)
            && ::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            // Only root may give a file away; it stays ours then.
        }
        ::fchmod(fd, existing->st_mode & 0777);
    }
    if (access == Access::OwnerOnly)
        ::fchmod(fd, 0600);

    int e = WriteParts(fd, parts);
    // Late write errors show here; EINVAL: the file system cannot sync.
    if (!e && ::fsync(fd) != 0 && errno != EINVAL)
        e = errno;
    const int closed = Close(fd);
    if (!e)
        e = closed;
    if (!e && ::rename(temp.constData(), name.constData()) != 0)
        e = errno;
    if (e)
        ::unlink(temp.constData());
    return e;
}

int SaveTo(QByteArray name, Parts parts, Access access)
{
    if (name.isEmpty())
        return ENOENT;
    struct stat info;
    // Where the system's own lookup leads: also through links only it can
    // follow, as /dev/stdout to a pipe.
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        const int e = WriteInPlace(name, parts);
        if (e != FoundRegularFile)
            return e;
    }
    bool exists = false;
    if (const int e = ResolveLinks(name, info, exists))
        return e;
    if (exists && S_ISDIR(info.st_mode))
        return EISDIR;
    if (exists && !S_ISREG(info.st_mode)) {
        const int e = WriteInPlace(name, parts);
        if (e != FoundRegularFile)
            return e;
        if (::stat(name.constData(), &info) != 0)
            return errno;
    }
    // As before: a file the user may not write is not replaced either.
    if (exists && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    return ReplaceAtomically(name, exists ? &info : nullptr, parts, access);
}

} // namespace

bool Save(const QString& path, Parts parts, QString* error, Access access)
{
    int e;
    try {
        e = SaveTo(QFile::encodeName(path), parts, access);
    } catch (const std::bad_alloc&) {
        e = ENOMEM;
    }
    if (e && error)
        *error = qt_error_string(e);
    return e == 0;
}

int WriteAll(int fd, QByteArrayView bytes)
{
    // Single writes stay below what the system takes at once.
    constexpr qsizetype MaxChunk = qsizetype(1) << 30;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin(left, MaxChunk)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        left -= n;
    }
    return 0;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace OutputFile
