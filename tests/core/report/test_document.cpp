/*
 * Tests HTMLDocument's page assembly and its Save routine on a POSIX system, each DocumentSave
 * test working in a fresh temporary folder. Each test builds a situation on disk (plain files,
 * symbolic links, pipes, device nodes, locked folders or a file size limit), calls Save, and then
 * checks four things: the return value, the error text against the system's text for an expected
 * errno, the type and contents of what was written, and the folder listing, so that no temporary
 * file is left behind. Process-wide settings changed around a call (umask, file size limit, signal
 * handler, folder mode) are put back right after Save and before any ASSERT that could return from
 * the test.
 */
#include "core/report/document.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The body ends in "\r\n", so any line-ending conversion by Save would show in the byte
// comparisons against ForFile(Body).
const QByteArray Body = "<p>page</p>\r\n";

QByteArray Native(const QString& path)
{
    // Converts to the local 8-bit file name encoding that the raw POSIX calls below need.
    return QFile::encodeName(path);
}

mode_t ModeOf(const QString& path)
{
    // Uses lstat, not stat, so a link reports itself as a link. A failed lstat records a test
    // failure and returns the zeroed mode, which matches no expected file type.
    struct stat info { };
    EXPECT_EQ(::lstat(Native(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode;
}

// The system's text for an error number, as Save gives it.
QString Reason(int error)
{
    // Save's error text is compared as a whole string against this, so each case is matched by its
    // errno alone.
    return qt_error_string(error);
}

class DocumentSave : public ::testing::Test {
protected:
    // A folder that could not be made stops the test before anything is written.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Link(const QString& name, const QString& target)
    {
        // The target text is stored as given, so a relative target resolves against the link's own
        // folder and not the working directory.
        ASSERT_EQ(::symlink(Native(target).constData(), Native(Path(name)).constData()), 0) << name.toStdString();
    }
    // Every name in the folder, hidden ones too: a temporary file left
    // behind shows here.
    QStringList Names(const QString& folder = QString()) const
    {
        // Sorted by name, so the results can be compared with literal lists in a fixed order.
        return QDir(folder.isEmpty() ? dir.path() : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // A character device node of the test's own (root only); empty with the
    // reason in `skip` when none can be made or used here.
    QString Device(const QString& name, unsigned major, unsigned minor, std::string* skip)
    {
        const QString path = Path(name);
        // mknod normally needs privilege, so failing here is reported as a skip reason rather than
        // a test failure.
        if (::mknod(Native(path).constData(), S_IFCHR | 0666, makedev(major, minor)) != 0) {
            *skip = "cannot make a device node (" + Reason(errno).toStdString() + "); needs root";
            return QString();
        }
        // A node can exist yet refuse to open in this folder; checking it here keeps Save's own
        // result from failing for that unrelated reason.
        const int fd = ::open(Native(path).constData(), O_WRONLY);
        if (fd < 0) {
            *skip = "device nodes cannot be used in the temporary folder (" + Reason(errno).toStdString() + ")";
            return QString();
        }
        ::close(fd);
        return path;
    }

    // Each test gets its own folder, which QTemporaryDir removes with its contents when the
    // fixture is destroyed.
    QTemporaryDir dir;
};

TEST(DocumentParts, FileDocumentIsHeaderBodyAndFooter)
{
    // The full file is exactly the header, then the body bytes unchanged, then the footer
    // converted to a QByteArray.
    EXPECT_EQ(
        HTMLDocument::ForFile(Body), HTMLDocument::FileHeader() + Body + HTMLDocument::FileFooter().toByteArray());
    EXPECT_TRUE(HTMLDocument::FileHeader().endsWith("</head>\n<body>\n"));
    EXPECT_EQ(HTMLDocument::FileFooter(), "</body>\n</html>\n");
}

TEST_F(DocumentSave, ReplacesARegularFileKeepingItsPermissions)
{
    const QString path = Path(QStringLiteral("matrix.html"));
    TestSupport::WriteAll(path, "an older page");
    // The mode 0640 is set explicitly, so finding it again after Save shows the old file's mode
    // was copied rather than taken from the umask.
    ASSERT_EQ(::chmod(Native(path).constData(), 0640), 0);
    struct stat before { };
    ASSERT_EQ(::stat(Native(path).constData(), &before), 0);

    QString error;
    ASSERT_TRUE(HTMLDocument::Save(path, Body, &error)) << error.toStdString();
    EXPECT_EQ(TestSupport::ReadAll(path), HTMLDocument::ForFile(Body));
    EXPECT_EQ(ModeOf(path), mode_t(S_IFREG | 0640));
    struct stat after { };
    ASSERT_EQ(::stat(Native(path).constData(), &after), 0);
    // A different inode shows that a new file took the name, rather than the old file being
    // rewritten in place.
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed over the old one";
    EXPECT_EQ(Names(), QStringList { QStringLiteral("matrix.html") });
}

TEST_F(DocumentSave, NewFileGetsWhatTheUmaskAllows)
{
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = { { 022, 0644 }, { 027, 0640 }, { 077, 0600 }, { 002, 0664 } };
    for (const auto& c : cases) {
        // The name carries the umask as three octal digits, for example "new-027.html", so each
        // case creates a new file.
        const QString path = Path(QStringLiteral("new-%1.html").arg(c.umask, 3, 8, QLatin1Char('0')));
        const mode_t previous = ::umask(c.umask);
        const bool saved = HTMLDocument::Save(path, Body);
        ::umask(previous);
        ASSERT_TRUE(saved);
        EXPECT_EQ(ModeOf(path), mode_t(S_IFREG | c.mode)) << "umask " << c.umask;
    }
}

TEST_F(DocumentSave, FollowsSymbolicLinksAndKeepsThem)
{
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    const struct {
        const char* write; // the name given to Save
        const char* target; // the file that gets the page
        // Whether the target exists before Save; the false cases show that Save creates the file a
        // dangling link points to.
        bool existed;
    } cases[] = {
        { "link.html", "target.html", true },
        { "chain.html", "target.html", true }, // chain.html -> link.html -> target.html
        { "dangling.html", "created.html", false }, // its target is made
        { "sub/up.html", "target.html", true }, // relative to the link's own folder
        { "absolute.html", "sub/deep.html", false },
    };
    TestSupport::WriteAll(Path(QStringLiteral("target.html")), "old");
    TestSupport::WriteAll(Path(QStringLiteral("other.html")), "not linked");
    Link(QStringLiteral("link.html"), QStringLiteral("target.html"));
    Link(QStringLiteral("chain.html"), QStringLiteral("link.html"));
    Link(QStringLiteral("dangling.html"), QStringLiteral("created.html"));
    Link(QStringLiteral("sub/up.html"), QStringLiteral("../target.html"));
    Link(QStringLiteral("absolute.html"), Path(QStringLiteral("sub/deep.html")));

    for (const auto& c : cases) {
        const QString written = Path(QString::fromLatin1(c.write));
        const QString target = Path(QString::fromLatin1(c.target));
        // Recorded before Save, so the link can be checked afterwards to still point at the same
        // place.
        const QString linkText = QFileInfo(written).symLinkTarget();
        // Reset on each round because an earlier case already wrote the page into target.html.
        TestSupport::WriteAll(Path(QStringLiteral("target.html")), "old");
        EXPECT_EQ(QFileInfo::exists(target), c.existed) << c.write;

        QString error;
        EXPECT_TRUE(HTMLDocument::Save(written, Body, &error)) << c.write << ": " << error.toStdString();
        EXPECT_TRUE(QFileInfo(written).isSymLink()) << c.write << " stays a link";
        EXPECT_EQ(QFileInfo(written).symLinkTarget(), linkText) << c.write;
        // Through the link, the target must end up a regular file.
        EXPECT_TRUE(S_ISREG(ModeOf(target))) << c.target;
        EXPECT_EQ(TestSupport::ReadAll(target), HTMLDocument::ForFile(Body)) << c.write;
    }
    // An unlinked neighbour is untouched, so Save wrote only where the link led.
    EXPECT_EQ(TestSupport::ReadAll(Path(QStringLiteral("other.html"))), "not linked");
    // No extra names means no temporary files were left. created.html and sub/deep.html exist only
    // because the dangling links were followed.
    EXPECT_EQ(Names(),
        (QStringList { QStringLiteral("absolute.html"), QStringLiteral("chain.html"), QStringLiteral("created.html"),
            QStringLiteral("dangling.html"), QStringLiteral("link.html"), QStringLiteral("other.html"),
            QStringLiteral("sub"), QStringLiteral("target.html") }));
    EXPECT_EQ(
        Names(Path(QStringLiteral("sub"))), (QStringList { QStringLiteral("deep.html"), QStringLiteral("up.html") }));
}

TEST_F(DocumentSave, FailuresNameTheCauseAndLeaveNothingBehind)
{
    TestSupport::WriteAll(Path(QStringLiteral("blocker")), "x");
    QDir(dir.path()).mkpath(QStringLiteral("folder/inside"));
    Link(QStringLiteral("to-folder"), QStringLiteral("folder"));
    Link(QStringLiteral("loop-a"), QStringLiteral("loop-b"));
    Link(QStringLiteral("loop-b"), QStringLiteral("loop-a"));
    Link(QStringLiteral("into-missing"), QStringLiteral("missing/page.html"));
    // Taken after setup, so every failing case can be shown to add nothing to the folder.
    const QStringList before = Names();

    // The cases cover these errors: a folder, a folder named with a trailing slash, or a link to a
    // folder gives EISDIR. A missing parent, even reached through a link, gives ENOENT rather than
    // creating the folder. A file used as a folder gives ENOTDIR. A link loop gives ELOOP. An
    // empty path gives ENOENT.
    const struct {
        QString path;
        int error;
    } cases[] = {
        { Path(QStringLiteral("folder")), EISDIR },
        { Path(QStringLiteral("folder/")), EISDIR },
        { Path(QStringLiteral("to-folder")), EISDIR },
        { Path(QStringLiteral("missing/page.html")), ENOENT },
        { Path(QStringLiteral("into-missing")), ENOENT },
        { Path(QStringLiteral("blocker/page.html")), ENOTDIR },
        { Path(QStringLiteral("loop-a")), ELOOP },
        { QString(), ENOENT },
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(HTMLDocument::Save(c.path, Body, &error)) << c.path.toStdString();
        EXPECT_EQ(error, Reason(c.error)) << c.path.toStdString();
    }
    EXPECT_EQ(Names(), before);
    // The folder and its contents survive, so a failed Save did not replace or remove it.
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("folder/inside"))).isDir());
    EXPECT_EQ(TestSupport::ReadAll(Path(QStringLiteral("blocker"))), "x");
}

// A write that fails half-way (here: the file size limit) leaves the old file
// and no temporary file, and says why.
TEST_F(DocumentSave, WriteThatFailsLeavesTheOldFile)
{
    const QString path = Path(QStringLiteral("matrix.html"));
    TestSupport::WriteAll(path, "an older page");
    // 64 KiB is well over the 4096-byte limit set below, so the write stops part-way through.
    const QByteArray large(64 * 1024, 'x');

    struct rlimit previous { };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit limited = previous;
    limited.rlim_cur = 4096;
    // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignoring the
    // signal makes the write fail with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool saved = HTMLDocument::Save(path, large, &error);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(error, Reason(EFBIG));
    EXPECT_EQ(TestSupport::ReadAll(path), "an older page");
    EXPECT_EQ(Names(), QStringList { QStringLiteral("matrix.html") });
}

TEST_F(DocumentSave, NamedPipeIsWrittenInPlace)
{
    const QString path = Path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(Native(path).constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO for reading blocks until a writer opens it, so the reader runs on its own
    // thread and reads until end of file, when Save closes its end.
    std::thread reader([&] {
        const int fd = ::open(Native(path).constData(), O_RDONLY);
        if (fd < 0)
            return;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, n);
        ::close(fd);
    });
    QString error;
    const bool saved = HTMLDocument::Save(path, Body, &error);
    // If Save never opened the pipe, the reader would stay blocked in open and join would hang.
    if (!saved) {
        // Lets the reader's open return.
        const int fd = ::open(Native(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    reader.join();
    EXPECT_TRUE(saved) << error.toStdString();
    EXPECT_EQ(received, HTMLDocument::ForFile(Body));
    // A rename over the FIFO would have turned it into a regular file.
    EXPECT_TRUE(S_ISFIFO(ModeOf(path))) << "the pipe stays a pipe";
    EXPECT_EQ(Names(), QStringList { QStringLiteral("pipe") });
}

// Links only the system can follow (/proc/self/fd/N to a pipe, as /dev/stdout
// is) lead to the pipe itself; a reader that went away is a broken pipe, not
// the end of the program.
TEST_F(DocumentSave, PipeBehindALinkOnlyTheSystemFollows)
{
    if (!QFileInfo(QStringLiteral("/proc/self/fd")).isDir())
        GTEST_SKIP() << "no /proc/self/fd here";
    for (const bool readerGone : { false, true }) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // With no reader left, any write fails with EPIPE and raises SIGPIPE.
        if (readerGone)
            ::close(ends[0]);
        const QString path = QStringLiteral("/proc/self/fd/%1").arg(ends[1]);
        QString error;
        const bool saved = HTMLDocument::Save(path, Body, &error);
        ::close(ends[1]);
        sigset_t pending;
        // Save may not leave a SIGPIPE pending, because it would be delivered later to the
        // process.
        ASSERT_EQ(::sigpending(&pending), 0);
        EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no signal left pending";
        if (readerGone) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(error, Reason(EPIPE));
            continue;
        }
        EXPECT_TRUE(saved) << error.toStdString();
        QByteArray received(4096, '\0');
        // A single read is enough because the whole page was written before this and fits in the
        // pipe buffer. An n of -1 truncates to an empty result.
        const ssize_t n = ::read(ends[0], received.data(), size_t(received.size()));
        ::close(ends[0]);
        received.truncate(qMax<ssize_t>(n, 0));
        EXPECT_EQ(received, HTMLDocument::ForFile(Body));
    }
}

TEST_F(DocumentSave, DeviceNodesAreWrittenInPlaceAndStayNodes)
{
    std::string skip;
    const QString null = Device(QStringLiteral("null"), 1, 3, &skip);
    // The second node is only tried if the first was made, so skip holds the first reason that
    // came up.
    const QString full = null.isEmpty() ? QString() : Device(QStringLiteral("full"), 1, 7, &skip);
    if (full.isEmpty())
        GTEST_SKIP() << skip;
    Link(QStringLiteral("to-full"), QStringLiteral("full"));

    const struct {
        QString path;
        int error;
        QString node;
    } cases[] = {
        { null, 0, null },
        { full, ENOSPC, full },
        { Path(QStringLiteral("to-full")), ENOSPC, full },
    };
    for (const auto& c : cases) {
        QString error;
        // Save must succeed exactly when no error is expected, and leave the error text empty when
        // it does.
        EXPECT_EQ(HTMLDocument::Save(c.path, Body, &error), c.error == 0) << c.path.toStdString();
        EXPECT_EQ(error, c.error ? Reason(c.error) : QString()) << c.path.toStdString();
        struct stat info { };
        ASSERT_EQ(::stat(Native(c.node).constData(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << c.node.toStdString() << " stays a device";
    }
    struct stat info { };
    ASSERT_EQ(::stat(Native(null).constData(), &info), 0);
    // The same device numbers show the node was written through, not recreated.
    EXPECT_EQ(info.st_rdev, makedev(1, 3));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("to-full"))).isSymLink());
    EXPECT_EQ(Names(), (QStringList { QStringLiteral("full"), QStringLiteral("null"), QStringLiteral("to-full") }));
}

// Root may write anywhere, so these run only for other users.
TEST_F(DocumentSave, WithoutWritePermissionNothingChanges)
{
    QDir(dir.path()).mkpath(QStringLiteral("locked"));
    const QString locked = Path(QStringLiteral("locked"));
    const QString inLocked = Path(QStringLiteral("locked/matrix.html"));
    const QString readOnly = Path(QStringLiteral("read-only.html"));
    TestSupport::WriteAll(inLocked, "an older page");
    TestSupport::WriteAll(readOnly, "read only");
    ASSERT_EQ(::chmod(Native(locked).constData(), 0555), 0);
    ASSERT_EQ(::chmod(Native(readOnly).constData(), 0444), 0);
    // Root passes this check despite the mode 0555, so the failure cases run only when the
    // permission actually applies.
    const bool canWriteAnyway = ::access(Native(locked).constData(), W_OK) == 0;
    if (!canWriteAnyway) {
        // The three cases are: replacing a file in a locked folder, where no temporary file can be
        // made; a new file in that folder; and a read-only file in a writable folder. Each is
        // expected to give EACCES.
        for (const QString& path : { inLocked, Path(QStringLiteral("locked/new.html")), readOnly }) {
            QString error;
            EXPECT_FALSE(HTMLDocument::Save(path, Body, &error)) << path.toStdString();
            EXPECT_EQ(error, Reason(EACCES)) << path.toStdString();
        }
        EXPECT_EQ(TestSupport::ReadAll(inLocked), "an older page");
        EXPECT_EQ(TestSupport::ReadAll(readOnly), "read only");
        EXPECT_EQ(Names(locked), QStringList { QStringLiteral("matrix.html") });
    }
    ::chmod(Native(locked).constData(), 0755);
    if (canWriteAnyway)
        GTEST_SKIP() << "running as root: folder permissions do not stop the write";
}

} // namespace
