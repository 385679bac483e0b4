#include "core/base/outputfile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `save` in a child process as an ordinary user (root may write into
// any folder, so the test would show nothing as root); returns the child's
// exit status: 0 when `save` returned true.
int SaveAsOrdinaryUser(const std::function<bool()>& save, uid_t user, gid_t group)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(group) != 0 || ::setuid(user) != 0))
            ::_exit(3);
        ::_exit(save() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(OutputFile, FileInAFolderClosedToNewFilesIsRewrittenInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/matrix.html");
    TestSupport::WriteAll(path, "an older, longer page than the new one");

    // The user owns the file but may not add one to its folder.
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    const QByteArray name = QFile::encodeName(path);
    const QByteArray folderName = QFile::encodeName(folder);
    ASSERT_EQ(::chmod(folderName.constData(), 0555), 0);
    if (root) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        ASSERT_EQ(::chown(name.constData(), user, group), 0);
    }
    struct stat before;
    ASSERT_EQ(::stat(name.constData(), &before), 0);

    const int status = SaveAsOrdinaryUser([&] { return OutputFile::Save(path, { "new ", "page" }); }, user, group);
    ::chmod(folderName.constData(), 0755);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(TestSupport::ReadAll(path), "new page");
    struct stat after;
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("matrix.html") });

    // A new file cannot be made there, and nothing else appears either.
    const QString fresh = folder + QStringLiteral("/new.html");
    ASSERT_EQ(::chmod(folderName.constData(), 0555), 0);
    EXPECT_EQ(SaveAsOrdinaryUser([&] { return OutputFile::Save(fresh, { "x" }); }, user, group), 1);
    ::chmod(folderName.constData(), 0755);
    EXPECT_FALSE(QFile::exists(fresh));
}

} // namespace
