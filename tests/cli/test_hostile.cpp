#include "support/clirun.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// The address sanitizer reserves far more address space than any limit
// below leaves, so the exporter cannot even start under one.
#if defined(__SANITIZE_ADDRESS__)
#define LORVANIK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORVANIK_TEST_ASAN 1
#endif
#endif

// lorvanik-cli run against what a hostile environment offers: memory that
// runs out, outputs that are no regular files, names that are no text,
// inputs that are not what their names say.
namespace {

using CliRun::Launch;
using CliRun::Result;
using CliRun::RunRaw;

// Every name in `folder` as the system stores it (bytes, not text), hidden
// ones too, sorted: a temporary file left behind or a name made of
// replacement characters shows here.
QList<QByteArray> Names(const QString& folder)
{
    QList<QByteArray> names;
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d) {
        ADD_FAILURE() << "cannot list " << folder.toStdString();
        return names;
    }
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names += name;
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// The footer's generation time differs from run to run.
QByteArray MaskTime(const QByteArray& page)
{
    static const QRegularExpression time(QStringLiteral("Matrix generated in [0-9.]+ seconds"));
    return QString::fromUtf8(page).replace(time, QStringLiteral("Matrix generated in N seconds")).toUtf8();
}

// A pocket query around `waypoints`, every line ending in CR LF.
// Only the memory tests use it, and they do not run under the address sanitizer.
[[maybe_unused]] QByteArray PocketQuery(const QByteArray& waypoints)
{
    return TestSupport::PocketQueryAround(waypoints, { "Groundspeak", "2012-03-04T00:00:00", "\r\n" });
}

QByteArray OneCache()
{
    return TestSupport::PocketQuery({ { "GC1", "One", "2", "3.5", 1, 2 } }, { "Groundspeak", "2012-03-04T00:00:00" });
}

QByteArray ErrorText(int error)
{
    return QByteArray(std::strerror(error));
}

class Hostile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    QString Path(const QString& name) const { return home.filePath(name); }
    QString Path(const char* name) const { return Path(QString::fromUtf8(name)); }
    QByteArray Native(const char* name) const { return QFile::encodeName(Path(name)); }
    Result Run(const QStringList& arguments, const Launch& launch = {}) const
    {
        return CliRun::Run(arguments, home.path(), launch);
    }
    // The one-cache pocket query as a file, and the page the exporter makes of it.
    QString WriteOneCache(QByteArray* page)
    {
        const QString path = Path("one.gpx");
        TestSupport::WriteAll(path, OneCache());
        const Result r = Run({ path });
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.out.startsWith("<!DOCTYPE html"));
        *page = MaskTime(r.out);
        return path;
    }

    QTemporaryDir home;
};

#ifndef LORVANIK_TEST_ASAN
// The address space the exporter has taken when it opens its first file,
// in bytes: a write lease held here on that file keeps the exporter in its
// open() until the lease is given up (and the empty file it then reads is
// rejected). The lease's break is told to this thread alone, by a signal it
// holds back and waits for.
qint64 AddressSpaceBeforeReading(const QString& home)
{
    const QString file = home + QStringLiteral("/waiting.gpx");
    TestSupport::WriteAll(file, QByteArray());
    const int leased = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    sigset_t io;
    sigemptyset(&io);
    sigaddset(&io, SIGIO);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &io, &before);
    const f_owner_ex owner { F_OWNER_TID, ::gettid() };
    if (leased < 0 || ::fcntl(leased, F_SETOWN_EX, &owner) != 0 || ::fcntl(leased, F_SETLEASE, F_WRLCK) != 0) {
        ADD_FAILURE() << "no write lease on " << file.toStdString() << ": " << std::strerror(errno);
        if (leased >= 0)
            ::close(leased);
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return -1;
    }
    QProcess p;
    p.setProcessEnvironment(CliRun::PrivateEnvironment(home));
    p.start(QStringLiteral(LORVANIK_CLI_BINARY), { file });
    const timespec wait { 60, 0 };
    siginfo_t info {};
    qint64 size = -1;
    if (::sigtimedwait(&io, &info, &wait) == SIGIO) {
        const QList<QByteArray> lines
            = TestSupport::ReadAll(QStringLiteral("/proc/%1/status").arg(p.processId())).split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith("VmSize:"))
                size = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    ::fcntl(leased, F_SETLEASE, F_UNLCK);
    ::close(leased);
    if (!p.waitForFinished(60000))
        p.kill();
    p.waitForFinished();
    const timespec now { 0, 0 };
    while (::sigtimedwait(&io, &info, &now) == SIGIO) { }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    QFile::remove(file);
    EXPECT_GT(size, 0) << "the exporter did not wait at the leased file: " << p.readAllStandardError().toStdString();
    return size;
}
#endif

} // namespace

// Memory that runs out while the archive's text is read or while its
// waypoints are listed ends the run with status 1 and the import's message,
// as a file that cannot be read does, and no page is written.
TEST_F(Hostile, MemoryThatRunsOutEndsTheRunWithStatusOne)
{
#ifdef LORVANIK_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer needs more address space than the limits here leave";
#else
    // A million bare waypoints: 12 MB of text, which the archive shrinks to
    // some kilobytes; 34 bytes each in the list (two text references, two
    // coordinates, two ratings).
    constexpr qint64 Waypoints = 1000000;
    const QByteArray text
        = PocketQuery((QByteArray("<wpt ></wpt>").repeated(1000) + "\r\n").repeated(int(Waypoints / 1000)));
    const QString archive = Path("PQ.zip");
    ASSERT_TRUE(TestSupport::WriteZip(archive, "PQ.gpx", text));
    const qint64 textBytes = text.size();
    const qint64 listBytes = 34 * Waypoints;

    const qint64 base = AddressSpaceBeforeReading(home.path());
    ASSERT_GT(base, 0);
    rlimit current {};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &current), 0);

    const QString page = Path("page.html");
    const QByteArray noMemory
        = "lorvanik-cli: " + archive.toUtf8() + ": Error: can't open the gpx file. (not enough memory)\n";
    const struct {
        const char* where;
        qint64 limit;
        bool enough;
    } cases[] = {
        { "memory runs out while the text is read", base + textBytes / 2, false },
        { "memory runs out while the waypoints are listed", base + textBytes + listBytes / 2, false },
        { "room for text and list", base + textBytes + listBytes + (qint64(32) << 20), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        if (current.rlim_max != RLIM_INFINITY && rlim_t(c.limit) > current.rlim_max)
            GTEST_SKIP() << "the address space may not grow to " << c.limit << " bytes here";
        rlimit limit = current;
        limit.rlim_cur = rlim_t(c.limit);
        // A limit that cannot be set ends the child with this status.
        constexpr int LimitNotSet = 125;
        Launch limited;
        limited.inChild = [limit] {
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(LimitNotSet);
        };
        for (const bool toFile : { true, false }) {
            const Result r
                = Run(toFile ? QStringList { QStringLiteral("-o"), page, archive } : QStringList { archive }, limited);
            ASSERT_TRUE(r.exited) << "ended by a signal: " << r.err.constData();
            ASSERT_NE(r.exitCode, LimitNotSet);
            if (c.enough) {
                EXPECT_EQ(r.exitCode, 0) << r.err.constData();
                EXPECT_EQ(r.err, "1000000 caches, 0 of 81 difficulty/terrain combinations\n");
                EXPECT_EQ(toFile, r.out.isEmpty());
            } else {
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(r.err, noMemory);
                EXPECT_TRUE(r.out.isEmpty());
            }
            EXPECT_EQ(QFileInfo::exists(page), c.enough) << "a page only when the run succeeds";
        }
    }
    // No temporary file left behind by the runs that failed.
    EXPECT_EQ(Names(home.path()), (QList<QByteArray> { "PQ.zip", "page.html" }));
#endif
}

// A page too large for the memory at hand ends the run as a file that cannot
// be read, named by the found caches' file the page is made of, also when
// files of caches not yet found were read after it.
TEST_F(Hostile, PageThatRunsOutOfMemoryNamesTheFoundFile)
{
#ifdef LORVANIK_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer needs more address space than the limits here leave";
#else
    // One cache with a 16 MiB name that 40 more inherit: a short text and
    // list, but a page of some 650 MB.
    const QString found = Path("found.gpx");
    TestSupport::WriteAll(found,
        PocketQuery("<wpt >\r\n<name>GCL</name>\r\n<groundspeak:name>" + QByteArray(16 << 20, 'n')
            + "</groundspeak:name>\r\n<groundspeak:difficulty>1</groundspeak:difficulty>"
              "\r\n<groundspeak:terrain>1</groundspeak:terrain>\r\n</wpt>\r\n"
            + QByteArray("<wpt ></wpt>\r\n").repeated(40)));
    const QString fill = Path("fill.gpx");
    TestSupport::WriteAll(fill, OneCache());

    const qint64 base = AddressSpaceBeforeReading(home.path());
    ASSERT_GT(base, 0);
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &limit), 0);
    limit.rlim_cur = rlim_t(base + (qint64(256) << 20));
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        GTEST_SKIP() << "the address space may not grow to " << limit.rlim_cur << " bytes here";
    Launch limited;
    limited.inChild = [limit] {
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(125);
    };
    const QString page = Path("page.html");
    const Result r = Run({ QStringLiteral("-o"), page, QStringLiteral("--json"), Path("grid.json"),
                             QStringLiteral("--fill-from"), fill, found },
        limited);
    ASSERT_TRUE(r.exited) << "ended by a signal: " << r.err.constData();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "lorvanik-cli: " + found.toUtf8() + ": Error: can't open the gpx file. (not enough memory)\n");
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_FALSE(QFileInfo::exists(Path("grid.json")));
#endif
}

// A named pipe or a link given as the output stays what it is: the pipe's
// reader gets the page, the link's target is replaced and keeps its
// permissions. A folder is no output.
TEST_F(Hostile, OutputOntoPipesLinksAndFolders)
{
    QByteArray page;
    const QString gpx = WriteOneCache(&page);
    ASSERT_FALSE(page.isEmpty());

    {
        const QByteArray fifo = Native("pipe.html");
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0) << std::strerror(errno);
        QByteArray received;
        std::atomic<bool> readerDone = false;
        std::thread reader([&] {
            const int fd = ::open(fifo.constData(), O_RDONLY | O_CLOEXEC);
            char buffer[4096];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
                if (n > 0)
                    received.append(buffer, n);
                else if (errno != EINTR)
                    break;
            }
            if (fd >= 0)
                ::close(fd);
            readerDone = true;
        });
        const Result r = Run({ QStringLiteral("-o"), Path("pipe.html"), gpx });
        // Had the exporter not written to the pipe, its reader would wait for
        // a writer forever: come and go as one.
        while (!readerDone) {
            if (const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        reader.join();
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(MaskTime(received), page);
        struct stat info;
        ASSERT_EQ(::lstat(fifo.constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the named pipe was replaced";
        ASSERT_EQ(::unlink(fifo.constData()), 0);
    }

    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("sub")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("deep")));
    const struct {
        const char* link;
        const char* target; // as the link holds it
        const char* file; // where the target is
        bool existing;
    } links[] = {
        { "link.html", "target.html", "target.html", true },
        { "dangling.html", "new.html", "new.html", false },
        // Relative to the link's folder, not the working folder.
        { "sub/relative.html", "../deep/target.html", "deep/target.html", true },
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.link);
        const QByteArray link = Native(l.link);
        ASSERT_EQ(::symlink(l.target, link.constData()), 0) << std::strerror(errno);
        if (l.existing) {
            TestSupport::WriteAll(Path(l.file), "old page");
            ASSERT_EQ(::chmod(Native(l.file).constData(), 0640), 0);
        }
        const Result r = Run({ QStringLiteral("-o"), Path(l.link), gpx });
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(MaskTime(TestSupport::ReadAll(Path(l.file))), page);
        struct stat info;
        ASSERT_EQ(::lstat(link.constData(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
        char held[256] = {};
        EXPECT_GT(::readlink(link.constData(), held, sizeof held - 1), 0);
        EXPECT_STREQ(held, l.target);
        if (l.existing) {
            ASSERT_EQ(::stat(Native(l.file).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0640u);
        }
    }
    EXPECT_EQ(Names(home.path()),
        (QList<QByteArray> { "dangling.html", "deep", "link.html", "new.html", "one.gpx", "sub", "target.html" }));
    EXPECT_EQ(Names(Path("sub")), QList<QByteArray> { "relative.html" });
    EXPECT_EQ(Names(Path("deep")), QList<QByteArray> { "target.html" });

    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("folder")));
    for (const char* folder : { "folder", "folder/" }) {
        const Result r = Run({ QStringLiteral("-o"), Path(folder), gpx });
        EXPECT_EQ(r.exitCode, 73);
        EXPECT_EQ(r.err,
            "lorvanik-cli: " + Path(folder).toUtf8() + ": Error: Can't create the html file for output. ("
                + ErrorText(EISDIR) + ")\n");
        EXPECT_TRUE(Names(Path("folder")).isEmpty());
    }
}

// A device that takes nothing (a node of our own with the numbers of the
// full device): -o and standard output onto it end with status 73 and the
// system's cause, and the node stays a device.
TEST_F(Hostile, FullDeviceEndsTheRunWithStatus73)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const QByteArray node = Native("full");
    if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno) << ")";
    if (const int fd = ::open(node.constData(), O_WRONLY | O_CLOEXEC); fd >= 0)
        ::close(fd);
    else
        GTEST_SKIP() << "device nodes cannot be used in the temporary folder (" << std::strerror(errno) << ")";

    QByteArray page;
    const QString gpx = WriteOneCache(&page);
    const QString full = Path("full");
    const QByteArray noSpace = ErrorText(ENOSPC);

    const Result r = Run({ QStringLiteral("-o"), full, gpx });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 73);
    EXPECT_EQ(r.err,
        "lorvanik-cli: " + full.toUtf8() + ": Error: Can't create the html file for output. (" + noSpace + ")\n");

    const QStringList standardOutput[] = { { gpx }, { QStringLiteral("--help") }, { QStringLiteral("--version") } };
    for (const QStringList& arguments : standardOutput) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        Launch ontoDevice;
        ontoDevice.standardOutput = full;
        const Result s = Run(arguments, ontoDevice);
        EXPECT_TRUE(s.exited);
        EXPECT_EQ(s.exitCode, 73);
        EXPECT_EQ(s.err, "lorvanik-cli: cannot write to standard output (" + noSpace + ")\n");
    }

    struct stat info;
    ASSERT_EQ(::lstat(node.constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(major(info.st_rdev), 1u);
    EXPECT_EQ(minor(info.st_rdev), 7u);
    EXPECT_EQ(Names(home.path()), (QList<QByteArray> { "full", "one.gpx" })) << "no temporary file left behind";
}

// Arguments that Qt cannot keep as text are refused with status 64 before
// any file is read or written; the message shows the odd bytes as \xHH.
TEST_F(Hostile, ArgumentsThatAreNoTextAreRefused)
{
    const QByteArray dir = QFile::encodeName(home.path());
    const QByteArray good = Native("one.gpx");
    TestSupport::WriteAll(Path("one.gpx"), OneCache());
    // A pocket query that really is there under a name that is no UTF-8.
    {
        const int fd = ::open((dir + "/bad\xff.gpx").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const QByteArray text = OneCache();
        EXPECT_EQ(::write(fd, text.constData(), size_t(text.size())), ssize_t(text.size()));
        ::close(fd);
    }
    // Qt cannot name that file, so it is removed here.
    const struct Remove {
        QByteArray name;
        ~Remove() { ::unlink(name.constData()); }
    } remove { dir + "/bad\xff.gpx" };
    const QList<QByteArray> before = Names(home.path());
    ASSERT_EQ(before, (QList<QByteArray> { "bad\xff.gpx", "one.gpx" }));

    const QByteArray notUtf8 = ": the argument is not valid UTF-8 text\n";
    const struct {
        QList<QByteArray> arguments;
        QByteArray shown;
        QByteArray reason;
    } cases[] = {
        { { dir + "/bad\xff.gpx" }, dir + "/bad\\xff.gpx", notUtf8 },
        { { good, dir + "/bad\xff.gpx" }, dir + "/bad\\xff.gpx", notUtf8 },
        { { "-o", dir + "/out\xff.html", good }, dir + "/out\\xff.html", notUtf8 },
        { { "--output=" + dir + "/out\xff.html", good }, "--output=" + dir + "/out\\xff.html", notUtf8 },
        { { "--prefs", dir + "/my\xff.pref", good }, dir + "/my\\xff.pref", notUtf8 },
        // A surrogate in UTF-8 form.
        { { "-o", dir + "/out\xed\xa0\x80.html", good }, dir + "/out\\xed\\xa0\\x80.html", notUtf8 },
        // Valid UTF-8, but Qt drops a leading byte order mark.
        { { "\xef\xbb\xbf" + good }, "\\xef\\xbb\\xbf" + good, ": the argument cannot be kept exactly as text\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const Result r = RunRaw(c.arguments, home.path());
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exitCode, 64);
        EXPECT_EQ(r.err, "lorvanik-cli: " + c.shown + c.reason);
        EXPECT_TRUE(r.out.isEmpty());
        // No page under the name, nor under its replacement characters.
        EXPECT_EQ(Names(home.path()), before);
    }
}

// Why a file was not read or not taken, in parentheses after the message;
// the earlier output stays.
TEST_F(Hostile, MessagesNameTheCause)
{
    const QByteArray pq = OneCache();
    QByteArray lf = pq;
    lf.replace("\r\n", "\n");
    TestSupport::WriteAll(Path("one.gpx"), pq);
    TestSupport::WriteAll(Path("lf.gpx"), lf);
    QByteArray cr = pq;
    TestSupport::WriteAll(Path("cr.gpx"), cr.replace("\r\n", "\r"));
    TestSupport::WriteAll(Path("utf16.gpx"),
        QByteArray("\xFF\xFE")
            + QByteArray::fromRawData(reinterpret_cast<const char*>(QString::fromUtf8(pq).utf16()), pq.size() * 2));
    TestSupport::WriteAll(Path("text.zip"), pq);
    ASSERT_TRUE(TestSupport::WriteZip(Path("PQ.zip"), "other.gpx", pq));
    ASSERT_TRUE(TestSupport::WriteZip(Path("Upper.ZIP"), "other.gpx", pq));
    ASSERT_TRUE(TestSupport::WriteZip(Path("LF.zip"), "LF.gpx", lf));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("folder.gpx")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("folder.zip")));
    // Pipes with a writer: an exporter that opened them would read rather than wait.
    const TestSupport::FedPipe pipe(Path("pipe.gpx"));
    const TestSupport::FedPipe zipPipe(Path("pipe.zip"));
    ASSERT_TRUE(pipe.Made() && zipPipe.Made());
    TestSupport::WriteAll(Path("out.html"), "keep me");

    const QByteArray cannotOpen = "Error: can't open the gpx file.";
    const QByteArray incorrect = "Incorrect file: Please select a correct query gpx file (may be zipped).";
    const QByteArray lfAlone = "its lines end in LF alone; pocket queries end their lines in CR LF";
    const struct {
        QList<const char*> files; // the last one is named
        int status;
        QByteArray message;
        QByteArray cause;
    } cases[] = {
        { { "PQ.zip" }, 1, cannotOpen, "no member \"PQ.gpx\" in the archive" },
        { { "Upper.ZIP" }, 1, cannotOpen, "no member \"Upper.gpx\" in the archive" },
        { { "folder.gpx" }, 1, cannotOpen, "it is a folder" },
        { { "folder.zip" }, 1, cannotOpen, "it is a folder" },
        { { "pipe.gpx" }, 1, cannotOpen, "it is a pipe or a device, not a file" },
        { { "pipe.zip" }, 1, cannotOpen, "it is a pipe or a device, not a file" },
        { { "one.gpx", "pipe.gpx" }, 1, cannotOpen, "it is a pipe or a device, not a file" },
        { { "text.zip" }, 1, cannotOpen, "not a zip archive" },
        { { "lf.gpx" }, 2, incorrect, lfAlone },
        { { "LF.zip" }, 2, incorrect, lfAlone },
        { { "one.gpx", "lf.gpx" }, 2, incorrect, lfAlone },
        { { "cr.gpx" }, 2, incorrect, "its lines end in CR alone; pocket queries end their lines in CR LF" },
        { { "utf16.gpx" }, 2, incorrect, "it is UTF-16 text; use the file as downloaded" },
    };
    for (const auto& c : cases) {
        QStringList arguments { QStringLiteral("-o"), Path("out.html") };
        for (const char* file : c.files)
            arguments += Path(file);
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Result r = Run(arguments);
        EXPECT_EQ(r.exitCode, c.status);
        EXPECT_EQ(r.err, "lorvanik-cli: " + arguments.last().toUtf8() + ": " + c.message + " (" + c.cause + ")\n");
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(TestSupport::ReadAll(Path("out.html")), "keep me");
    }
}

// A preference file of 1 GiB (sparse: it costs no disk) is refused as an
// invalid one, at once and unread: the page is made with the defaults,
// within an address space far too small to hold the file.
TEST_F(Hostile, HugePreferenceFileIsRefusedUnread)
{
#ifndef LORVANIK_TEST_ASAN
    const qint64 base = AddressSpaceBeforeReading(home.path());
    ASSERT_GT(base, 0);
#endif
    const QString prefs = Path(".config/Lorvanik.pref");
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config")));
    TestSupport::WriteAll(prefs, "Version: Lorvanik01\n[PREFERENCES]\nAlign: left\n");
    {
        QFile file(prefs);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (!file.resize(qint64(1) << 30))
            GTEST_SKIP() << "no file of 1 GiB here: " << file.errorString().toStdString();
    }
    const QString gpx = Path("one.gpx");
    TestSupport::WriteAll(gpx, OneCache());

    Launch launch;
#ifndef LORVANIK_TEST_ASAN
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &limit), 0);
    const rlim_t wanted = rlim_t(base + (qint64(256) << 20));
    if (limit.rlim_max == RLIM_INFINITY || wanted <= limit.rlim_max)
        limit.rlim_cur = wanted;
    launch.inChild = [limit] { ::setrlimit(RLIMIT_AS, &limit); };
#endif
    const auto start = std::chrono::steady_clock::now();
    for (const QStringList& arguments :
        { QStringList { gpx }, QStringList { QStringLiteral("--prefs"), prefs, gpx } }) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Result r = Run(arguments, launch);
        ASSERT_TRUE(r.exited) << r.err.constData();
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.err.startsWith("lorvanik-cli: Error 01: Preference file exists but is not valid\n"))
            << r.err.constData();
        EXPECT_TRUE(r.out.contains("<td align='center'>"));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(QFileInfo(prefs).size(), qint64(1) << 30);
}
