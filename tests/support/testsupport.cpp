/*
 * Holds the helpers the test binaries share. Paths to the shared fixtures, test data and reference
 * folders come from compile-time defines. Around them sit whole-file reading and writing, a named
 * pipe kept open with bytes waiting, a zip writer built on minizip, and runners for a Python
 * pocket-query generator. Further helpers read expected difficulty/terrain grids from GRIDS.md,
 * collect texts shown through Messages, and scan GPX text held in memory. PrintTo overloads let
 * gtest print QString and QByteArray values.
 */
#include "support/testsupport.h"

#include "core/base/messages.h"
#include "core/gpx/gpxtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <ostream>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

QString SharedDir()
{
    // Two levels above the real fixtures folder; absoluteFilePath keeps the "..", so SharedMissing
    // cleans the path before showing it.
    return QFileInfo(QStringLiteral(LORVANIK_REAL_FIXTURES "/../..")).absoluteFilePath();
}

bool SharedRequired()
{
    // A non-empty CI variable makes the folder required even when it is absent, so there a missing
    // folder fails the test instead of skipping it.
    return !qEnvironmentVariableIsEmpty("CI") || QFileInfo(SharedDir()).isDir();
}

std::string SharedMissing(const char* what)
{
    const std::string folder = QDir::cleanPath(SharedDir()).toStdString();
    // Two reasons are possible: the whole folder is absent, or only the named item is missing from
    // it.
    if (!QFileInfo(SharedDir()).isDir())
        return "needs the shared folder beside the checkout (real pocket queries, the pocket-query generator), "
               "looked for at "
            + folder + ": not there";
    return std::string(what) + " missing from the shared folder " + folder;
}

QString RealFixturesDir()
{
    const QString dir = QStringLiteral(LORVANIK_REAL_FIXTURES);
    // When the folder is absent the result is empty, and RealFixture then returns empty for every
    // name.
    return QFileInfo(dir).isDir() ? dir : QString();
}

QString RealFixture(const QString& name)
{
    const QString dir = RealFixturesDir();
    if (dir.isEmpty())
        return QString();
    const QString path = dir + QLatin1Char('/') + name;
    return QFileInfo::exists(path) ? path : QString();
}

QString TestData(const QString& name)
{
    return QStringLiteral(LORVANIK_TEST_DATA) + QLatin1Char('/') + name;
}

QString Reference(const QString& name)
{
    return QStringLiteral(LORVANIK_TEST_REFERENCE) + QLatin1Char('/') + name;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ADD_FAILURE marks the test failed but lets it go on.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(bytes);
}

FedPipe::FedPipe(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // mkfifo fails when the path already exists; fd_ then stays -1 and Made() is false.
    if (::mkfifo(native.constData(), 0600) != 0)
        return;
    // Opened for reading and writing, a pipe needs no other reader to open.
    fd_ = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // The write does not block, so all 4096 bytes must fit in the pipe's buffer at once; a short
    // write closes the pipe and leaves Made() false.
    if (fd_ >= 0 && ::write(fd_, QByteArray(4096, '<').constData(), 4096) != 4096) {
        ::close(fd_);
        fd_ = -1;
    }
}

FedPipe::~FedPipe()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool WriteZip(const QString& path, const QList<ZipMember>& members)
{
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    bool ok = true;
    for (const ZipMember& m : members) {
        zip_fileinfo info = {};
        // Zip64 is needed once the member's total size reaches 0xFFFFFFFF: 1 MiB written 4096
        // times is 4294967296 bytes, so that member is large.
        const bool large = m.data.size() * m.repeat >= qint64(0xFFFFFFFF);
        // Stored members use method 0 at level 0, the rest deflate at the fastest level; after any
        // failure the short-circuit skips the calls that follow.
        ok = ok
            && zipOpenNewFileInZip64(archive, m.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                   m.stored ? 0 : Z_DEFLATED, m.stored ? 0 : Z_BEST_SPEED, large ? 1 : 0)
                == ZIP_OK;
        for (qint64 i = 0; ok && i < m.repeat; ++i)
            ok = zipWriteInFileInZip(archive, m.data.constData(), unsigned(m.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(archive) == ZIP_OK;
    }
    // zipClose runs even after a failure so the archive handle is released; the result is true
    // only when every step succeeded.
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

bool WriteZip(const QString& path, const QByteArray& memberName, const QByteArray& bytes)
{
    return WriteZip(path, QList<ZipMember> { { memberName, bytes } });
}

bool PqgenAvailable()
{
    return QFileInfo::exists(QStringLiteral(LORVANIK_PQGEN)) && !QStringLiteral(LORVANIK_PYTHON).isEmpty();
}

bool RunPqgen(const QStringList& arguments, QString* error)
{
    // When the generator is unavailable, *error is left untouched.
    if (!PqgenAvailable())
        return false;
    QProcess p;
    p.start(QStringLiteral(LORVANIK_PYTHON), QStringList { QStringLiteral(LORVANIK_PQGEN) } + arguments);
    // A run longer than ten minutes, a crash or a nonzero exit gives false, with the generator's
    // standard error in *error.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

bool GeneratePq(const QString& out, const QString& keywordArguments, QList<ManifestEntry>* manifest)
{
    if (!PqgenAvailable())
        return false;
    // QString::arg replaces only %1, so Python's own %s and %d stay as written; keywordArguments
    // is pasted into the call unchanged, and the folder and output path arrive as sys.argv[1] and
    // sys.argv[2].
    const QString script
        = QStringLiteral("import sys\n"
                         "sys.path.insert(0, sys.argv[1])\n"
                         "import pqgen\n"
                         "with open(sys.argv[2], 'wb') as f:\n"
                         "    m = pqgen.write_pq(f, %1)\n"
                         "for code, name, d, t in m:\n"
                         "    sys.stdout.buffer.write(('%s\\t%s\\t%d\\t%d\\n' % (code, name, d, t)).encode('utf-8'))\n")
              .arg(keywordArguments);
    QProcess p;
    p.start(QStringLiteral(LORVANIK_PYTHON),
        { QStringLiteral("-c"), script, QFileInfo(QStringLiteral(LORVANIK_PQGEN)).absolutePath(), out });
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // Unlike RunPqgen, a failed run here is recorded as a test failure.
        ADD_FAILURE() << "generator failed: " << p.readAllStandardError().toStdString();
        return false;
    }
    if (manifest) {
        manifest->clear();
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> f = line.split('\t');
            // Lines that split into anything but four fields, such as the empty piece after the
            // last newline, are skipped.
            if (f.size() == 4)
                manifest->append({ f[0], f[1], f[2].toInt(), f[3].toInt() });
        }
    }
    return true;
}

bool ExpectedGrid(const QString& heading, GridCounts& grid)
{
    const QString path = RealFixture(QStringLiteral("GRIDS.md"));
    if (path.isEmpty())
        return false;
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    // The grid is cleared first, so cells with no row stay 0, even when false is returned.
    for (auto& row : grid)
        row.fill(0);
    bool inSection = false;
    int rowsRead = 0;
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        // The section begins at the first "## " heading containing the text and ends at the next
        // heading.
        if (line.startsWith("## ")) {
            if (inSection)
                break;
            inSection = line.contains(heading.toUtf8());
            continue;
        }
        // Skips the header row starting "| D" and the lines not starting with "| ", such as the
        // separator row.
        if (!inSection || !line.startsWith("| ") || line.startsWith("| D"))
            continue;
        // "| 1.5 | 9 | 120 | . | ..."
        QList<QByteArray> cells = line.split('|');
        // Splitting on '|' leaves an empty piece before the first bar and after the last; removing
        // both leaves the difficulty and nine terrain cells.
        cells.removeFirst();
        cells.removeLast();
        if (cells.size() != 10)
            continue;
        // Difficulty and terrain are doubled into indices 2 to 10: the row "| 1.5 | 9 | 120 | . |"
        // gives grid[3][2] = 9, grid[3][3] = 120 and grid[3][4] = 0.
        const int d = int(cells[0].trimmed().toDouble() * 2);
        for (int t = 2; t <= 10; ++t) {
            const QByteArray cell = cells[t - 1].trimmed();
            grid[d][t] = cell == "." ? 0 : cell.toUInt();
        }
        ++rowsRead;
    }
    // True only when nine rows were read, one for each difficulty from 1 to 5 in half steps.
    return rowsRead == 9;
}

MessageCapture::MessageCapture()
{
    // The lambda captures this, and the destructor puts back the handler that was in place before,
    // so captures nest and unwind in reverse order.
    previous_ = Messages::SetHandler([this](const QString& text) { texts.append(text); });
}

MessageCapture::~MessageCapture()
{
    Messages::SetHandler(previous_);
}

GpxScan ScanText(CacheList& list, const QByteArray& text)
{
    GpxText gpx;
    gpx.GPX_SetMemory(text);
    return GPX_ScanContent(gpx, list);
}

} // namespace TestSupport

// These sit in Qt's namespace, which is empty unless Qt is built inside one, so that gtest finds
// them by argument-dependent lookup.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const QByteArray& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
