#pragma once

#include "core/gpx/cachelist.h"
#include "core/gpx/scanner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

// Helpers shared by the test binaries.
namespace TestSupport {

// The shared folder beside the checkout (../shared): real pocket queries in
// fixtures/real and the pocket-query generator tools/pqgen.py. The suite runs
// without it; the tests that need it are then skipped, with one reason that
// names where it was looked for. When the folder is there, or in CI (the
// environment variable CI set), where it always is, a missing file fails the
// test instead.
QString SharedDir();
bool SharedRequired();
// Why a test cannot run: `what` (e.g. "the real pocket queries") is missing.
std::string SharedMissing(const char* what);

// Ends the test for something missing from the shared folder: a skip, or a
// failure where the folder must be there.
#define LORVANIK_SHARED_MISSING(what)                                                                                  \
    do {                                                                                                               \
        if (TestSupport::SharedRequired())                                                                             \
            FAIL() << TestSupport::SharedMissing(what);                                                                \
        else                                                                                                           \
            GTEST_SKIP() << TestSupport::SharedMissing(what);                                                          \
    } while (false)

// Folder of the real pocket-query files; empty when it is not beside the checkout.
QString RealFixturesDir();
// Path of a real fixture file; the calling test is skipped when it is missing.
QString RealFixture(const QString& name);
// Path of an input file in tests/data.
QString TestData(const QString& name);
// Path of an expected output in tests/reference.
QString Reference(const QString& name);

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// A named pipe made at `path`, held open for writing with some bytes in it
// while the object lives: a reader that opens it gets through at once and
// reads, instead of waiting for a writer that never comes.
class FedPipe {
public:
    explicit FedPipe(const QString& path);
    ~FedPipe();
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;
    bool Made() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A member of a zip archive the tests write: `data` written `repeat` times
// over (large members need no buffer of their size), deflated or stored.
struct ZipMember {
    QByteArray name; // as stored, UTF-8
    QByteArray data;
    bool stored = false;
    qint64 repeat = 1;
};

// Writes a zip archive holding `members` in order; false when it cannot be written.
bool WriteZip(const QString& path, const QList<ZipMember>& members);
// The same with `bytes` deflated as the only member, named `memberName`.
bool WriteZip(const QString& path, const QByteArray& memberName, const QByteArray& bytes);

// Runs the pocket-query generator with `arguments` (output options included);
// returns false (and the caller should skip) when Python or the generator is
// not available.
bool RunPqgen(const QStringList& arguments, QString* error = nullptr);
bool PqgenAvailable();

// One cache as the generator wrote it: code, name as it stands in the file
// (entities not decoded), doubled difficulty and terrain.
struct ManifestEntry {
    QByteArray code;
    QByteArray name;
    int difficulty = 0;
    int terrain = 0;
};

// Writes a generated pocket query (plain GPX) to `out` with the generator's
// keyword arguments, e.g. "caches=50, seed=3, lf=True", and returns its
// caches in file order. False when the generator is not available or failed.
bool GeneratePq(const QString& out, const QString& keywordArguments, QList<ManifestEntry>* manifest);

// Difficulty/terrain counts of the real fixtures as listed in GRIDS.md, by a
// text its heading contains. False when the file or heading is not there.
using GridCounts = std::array<std::array<quint32, 11>, 11>;
bool ExpectedGrid(const QString& heading, GridCounts& grid);

// Scans `text` into `list` from its start, as an import scans a file it has read.
GpxScan ScanText(CacheList& list, const QByteArray& text);

// Collects every text shown through Messages::Show while it lives.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList texts;

private:
    std::function<void(const QString&)> previous_;
};

} // namespace TestSupport

// Lets gtest print Qt strings in failure messages.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QByteArray& s, std::ostream* os);
QT_END_NAMESPACE
