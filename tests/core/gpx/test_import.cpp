/*
 * Drives the GPX importer end to end on files written into a temporary folder. Each test writes
 * plain texts, zip archives, folders, pipes, links or locked files, imports them through a fixture
 * whose importer, text and cache list persist across one test's imports, and checks the outcome's
 * result, problem, cause and message together with what the text and list then hold. The fixture
 * resets settings and sections first and fixes the importer's clock, so every outcome's start time
 * reads 42. Most tables run twice, with MapFrom at zero and at GpxFile::MapThreshold, so a cause
 * cannot depend on how the text reaches memory. The memory test runs in a death-test child whose
 * address space is capped, where a small recorder of checks ends the process with its status.
 */
#include "core/gpx/cachelist.h"
#include "core/gpx/gpxfile.h"
#include "core/gpx/gpxtext.h"
#include "core/gpx/import.h"
#include "core/gpx/importproblem.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/pagewriter.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {

// A minimal text the importer accepts: the accepted author line, a time whose date becomes the
// list's date, and one waypoint with a difficulty, every line ending in CR LF. Other cases are
// made from it by replacing its date, name, author or line ends.
const QByteArray kAccepted = "<author>Groundspeak</author>\r\n<time>2009-09-09T00:00:00</time>\r\n"
                             "<wpt lat=\"1\" lon=\"2\">\r\n<name>GC1</name>\r\n"
                             "<groundspeak:difficulty>2</groundspeak:difficulty>\r\n</wpt>\r\n";

// An archive with one deflated member, written `repeat` times over from
// `data`, so that large members need no buffer of their size.
bool WriteZip(const QString& path, const QByteArray& member, const QByteArray& data, int repeat = 1)
{
    // The memory test passes 1 MiB of newlines with 300 repeats here, giving a 300 MiB member that
    // is never held whole by the test.
    return TestSupport::WriteZip(path, { { member, data, false, repeat } });
}

// `ascii` as UTF-16 text, the little or the big end of each character first,
// with the byte order mark or without.
QByteArray Utf16(const QByteArray& ascii, bool little, bool mark)
{
    // With the mark, FF FE leads text with the little end first and FE FF text with the big end
    // first.
    QByteArray out = mark ? QByteArray(little ? "\xFF\xFE" : "\xFE\xFF") : QByteArray();
    // Each ASCII byte becomes two: "A" gives 41 00 with the little end first and 00 41 with the
    // big end first.
    for (const char c : ascii)
        out += little ? QByteArray(1, c) + '\0' : QByteArray(1, '\0') + c;
    return out;
}

class Import : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings and sections are reset so that no test sees preferences stored by another.
        Settings_Reset();
        Section_Init();
        // A fixed clock makes GenerationStart predictable: every outcome below is expected to
        // carry 42.
        importer.Clock = [] { return 42.0; };
    }
    // All imports go into the fixture's one text and list, so a test's later imports see what its
    // earlier ones left.
    ImportOutcome ImportFile(const QString& path) { return importer.GPX_ImportFile(path, text, list); }
    ImportResult Result(const QString& path) { return ImportFile(path).Result; }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // The file's parent folders are made first, so names such as sub/pq.gpx can be written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        TestSupport::WriteAll(path, bytes);
        return path;
    }
    static QString Pref(const char* key) { return Settings_Get_String(0, QString::fromLatin1(key)); }

    QTemporaryDir dir;
    GpxImporter importer;
    GpxText text;
    CacheList list;
};

} // namespace

// The outcome names the file and its folder; the window, not the import,
// remembers them for the next dialog.
TEST_F(Import, AcceptedFileNamesItselfAndItsFolder)
{
    const QString path = Write(QStringLiteral("sub/pq.gpx"), kAccepted);
    const ImportOutcome outcome = ImportFile(path);
    EXPECT_EQ(outcome.Result, ImportResult::Accepted);
    EXPECT_EQ(outcome.ImportCause, QString());
    // After a full scan the read offset has reached the end of the text; in the hook it is still
    // 0.
    EXPECT_EQ(text.GPX_MemoryLen, kAccepted.size());
    EXPECT_EQ(text.GPX_MemoryOffset, text.GPX_MemoryLen);
    EXPECT_EQ(list.CountCaches, 1u);
    EXPECT_EQ(outcome.GenerationStart, 42.0);
    EXPECT_EQ(outcome.GPXFile, QFileInfo(path).absoluteFilePath());
    // Folder is the path of the containing folder: dir/sub for dir/sub/pq.gpx.
    EXPECT_EQ(outcome.Folder, dir.filePath(QStringLiteral("sub")));
    EXPECT_EQ(outcome.FileName, QStringLiteral("pq.gpx"));
    EXPECT_EQ(Pref(PrefKey::InitialDirGPX), QString());
    EXPECT_EQ(Pref(PrefKey::InitialFileGPX), QString());
}

// Every outcome carries the message the user is told of it, with the cause
// and what to do; the window, the gap fillers and the exporter only pass
// them on.
TEST_F(Import, OutcomeCarriesItsMessageCauseAndWhatToDo)
{
    const QString accepted = Write(QStringLiteral("pq.gpx"), kAccepted);
    const QString folder = dir.filePath(QStringLiteral("folder.gpx"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.gpx")));
    const QString other = Write(QStringLiteral("other.gpx"), "<gpx>\r\n<author>GSAK</author>\r\n");

    // Import fills the list it is given; `held` keeps its one cache through the two failures
    // below.
    CacheList held;
    const ImportOutcome taken = importer.Import(accepted, held);
    EXPECT_EQ(taken.Result, ImportResult::Accepted);
    EXPECT_EQ(taken.Message, QString());
    EXPECT_EQ(taken.WhatToDo, QString());
    EXPECT_EQ(held.CountCaches, 1u);

    // A folder named like a GPX file is refused as a folder, and its advice quotes its name in
    // curly quotes.
    const ImportOutcome notRead = importer.Import(folder, held);
    EXPECT_EQ(notRead.Result, ImportResult::NotRead);
    EXPECT_EQ(notRead.Message, QStringLiteral("Error: can't open the gpx file."));
    EXPECT_EQ(notRead.ImportCause, QStringLiteral("it is a folder"));
    EXPECT_EQ(notRead.WhatToDo,
        QStringLiteral("\u201Cfolder.gpx\u201D is a folder. Choose a pocket query (.gpx or .zip) inside it."));

    const ImportOutcome rejected = importer.Import(other, held);
    EXPECT_EQ(rejected.Result, ImportResult::Rejected);
    EXPECT_EQ(
        rejected.Message, QStringLiteral("Incorrect file: Please select a correct query gpx file (may be zipped)."));
    EXPECT_EQ(rejected.ImportCause, QStringLiteral("it was not written by geocaching.com as a pocket query"));
    EXPECT_TRUE(rejected.WhatToDo.startsWith(QStringLiteral("This GPX file was not written by geocaching.com")));
    EXPECT_EQ(held.CountCaches, 1u);

    // OutOfMemory is static, so its message and advice can be checked without exhausting memory.
    const ImportOutcome noMemory = GpxImporter::OutOfMemory();
    EXPECT_EQ(noMemory.Result, ImportResult::NotRead);
    EXPECT_EQ(noMemory.Problem, ImportProblem::NoMemory);
    EXPECT_EQ(noMemory.Message, QStringLiteral("Error: can't open the gpx file."));
    EXPECT_EQ(noMemory.ImportCause, QStringLiteral("not enough memory"));
    EXPECT_EQ(noMemory.WhatToDo,
        QStringLiteral("There is not enough memory to read it. Close other programs and try again."));
}

// The hook runs once the text is read and before the scan, with the file
// already named; it does not run for a file that cannot be read.
TEST_F(Import, FileReadHookRunsBetweenReadingAndScanning)
{
    const QString path = Write(QStringLiteral("pq.gpx"), kAccepted);
    QStringList seen;
    // The hook sees the outcome with the file named and the clock read, while the text is full but
    // unscanned and the list still empty.
    const auto hook = [&](const ImportOutcome& read) {
        seen << read.FileName;
        EXPECT_EQ(read.GenerationStart, 42.0);
        EXPECT_EQ(text.GPX_MemoryLen, kAccepted.size());
        EXPECT_EQ(text.GPX_MemoryOffset, 0) << "not scanned yet";
        EXPECT_EQ(list.CountCaches, 0u);
    };
    EXPECT_EQ(importer.GPX_ImportFile(path, text, list, hook).Result, ImportResult::Accepted);
    // A missing file ends before the hook, so `seen` holds only the first name.
    EXPECT_EQ(importer.GPX_ImportFile(dir.filePath(QStringLiteral("missing.gpx")), text, list, hook).Result,
        ImportResult::NotRead);
    EXPECT_EQ(seen, QStringList { QStringLiteral("pq.gpx") });
}

TEST_F(Import, RejectedFileIsNamedButNotAccepted)
{
    // A waypoint without the accepted author: scanned, so the list gains its cache, then rejected.
    const QString path = Write(QStringLiteral("other.gpx"), "<wpt lat=\"1\" lon=\"2\">\r\n</wpt>\r\n");
    const ImportOutcome outcome = ImportFile(path);
    EXPECT_EQ(outcome.Result, ImportResult::Rejected);
    EXPECT_EQ(list.CountCaches, 1u) << "its waypoints stay in the list";
    EXPECT_EQ(outcome.FileName, QStringLiteral("other.gpx"));
    EXPECT_EQ(outcome.GPXFile, QFileInfo(path).absoluteFilePath());

    // An empty file is read and rejected.
    EXPECT_EQ(Result(Write(QStringLiteral("empty.gpx"), QByteArray())), ImportResult::Rejected);
}

TEST_F(Import, UnreadableFileChangesNothing)
{
    // A first accepted import gives the list a cache and a date that the failed import must leave
    // alone.
    const QString good = Write(QStringLiteral("good.gpx"), kAccepted);
    ASSERT_EQ(Result(good), ImportResult::Accepted);
    // The missing file clears the text length to 0 but keeps the cache and the date that good.gpx
    // left.
    const ImportOutcome outcome = ImportFile(dir.filePath(QStringLiteral("missing.gpx")));
    EXPECT_EQ(outcome.Result, ImportResult::NotRead);
    EXPECT_TRUE(outcome.GPXFile.isEmpty());
    EXPECT_TRUE(outcome.Folder.isEmpty());
    EXPECT_EQ(text.GPX_MemoryLen, 0);
    EXPECT_EQ(list.CountCaches, 1u);
    EXPECT_EQ(list.GPXDate, QStringLiteral("2009-09-09"));
}

TEST_F(Import, NewAndAddedFiles)
{
    const QString a = Write(QStringLiteral("a.gpx"), kAccepted);
    const QString b = Write(
        QStringLiteral("b.gpx"), QByteArray(kAccepted).replace("2009-09-09", "2019-01-01").replace("GC1", "GC2"));
    // StartNewList begins an empty list; a and b are then both added, and the list keeps a's date.
    list.StartNewList();
    ASSERT_EQ(Result(a), ImportResult::Accepted);
    ASSERT_EQ(Result(b), ImportResult::Accepted);
    EXPECT_EQ(list.CountCaches, 2u);
    EXPECT_EQ(list.GPXDate, QStringLiteral("2009-09-09"));

    // Starting anew drops GC1 and lets b's date in.
    list.StartNewList();
    ASSERT_EQ(Result(b), ImportResult::Accepted);
    EXPECT_EQ(list.CountCaches, 1u);
    EXPECT_EQ(list.ArrayFoundCode[0], "GC2");
    EXPECT_EQ(list.GPXDate, QStringLiteral("2019-01-01")) << "a new list takes the date of its first file";
}

// The real archives: the member named like the archive is the one read, or
// else the one pocket query of an archive saved under another name.
TEST_F(Import, RealArchives)
{
    // An empty path from RealFixture counts as a missing fixture.
    const QString homeZone = TestSupport::RealFixture(QStringLiteral("6004539_HomeZone.zip"));
    const QString myFinds = TestSupport::RealFixture(QStringLiteral("13746815-myfinds.zip"));
    const QString freeway = TestSupport::RealFixture(QStringLiteral("16171009_iossimulator-freewaydrive.zip"));
    if (homeZone.isEmpty() || myFinds.isEmpty() || freeway.isEmpty())
        LORVANIK_SHARED_MISSING("a real pocket query");

    // A copy under a name with spaces and an upper-case .ZIP extension, so that it matches the
    // member inside, unlike the original's name.
    const QString renamed = dir.filePath(QStringLiteral("16171009_ios simulator - freeway drive.ZIP"));
    ASSERT_TRUE(QFile::copy(freeway, renamed));
    // `grid` is the member's name, used to look up the expected counts, and `caches` the number of
    // caches the archive must give.
    const struct {
        QString path;
        const char* grid;
        quint32 caches;
    } cases[] = {
        { homeZone, "6004539_HomeZone.gpx", 500 },
        { renamed, "16171009_ios simulator - freeway drive.gpx", 999 },
        { freeway, "16171009_ios simulator - freeway drive.gpx", 999 },
        { myFinds, "13746815.gpx", 466 },
    };
    for (const auto& c : cases) {
        // A fresh text and list per archive, so counts are not added up across cases.
        GpxText freshText;
        CacheList fresh;
        ASSERT_EQ(importer.GPX_ImportFile(c.path, freshText, fresh).Result, ImportResult::Accepted) << c.grid;
        EXPECT_EQ(fresh.CountCaches, c.caches);
        TestSupport::GridCounts expected;
        ASSERT_TRUE(TestSupport::ExpectedGrid(QString::fromUtf8(c.grid), expected));
        // CountGrid fills ArrayDiffTerrCount from the list; the cells from 2 to 10 on both axes
        // are then compared one by one.
        fresh.CountGrid();
        for (int d = 2; d <= 10; ++d)
            for (int t = 2; t <= 10; ++t)
                EXPECT_EQ(fresh.ArrayDiffTerrCount[d][t], expected[d][t]) << c.grid << " " << d << "/" << t;
        // No cache is listed under one of its travel bugs' names.
        for (quint32 k = 0; k < fresh.CountCaches; ++k) {
            EXPECT_NE(fresh.ArrayFoundName[k], "shamrock 2");
            EXPECT_NE(fresh.ArrayFoundName[k], "Scotland Flag Tag");
        }
    }
}

// Why a file is not taken, in words the messages can name.
TEST_F(Import, CausesOfFilesThatAreNotTaken)
{
    // Rejected for its author as well, yet the cause expected is the one about LF line ends.
    const QByteArray lfOnly = QByteArray(kAccepted).replace("\r\n", "\n").replace("Groundspeak", "Someone");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.gpx")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.zip")));
    // PQ.zip holds only Other.gpx, so the member named after the archive is missing; Q 12.ZIP
    // shows that the name looked for ends in lower-case .gpx; good.zip with GOOD.GPX is accepted.
    ASSERT_TRUE(WriteZip(dir.filePath(QStringLiteral("PQ.zip")), "Other.gpx", kAccepted));
    ASSERT_TRUE(WriteZip(dir.filePath(QStringLiteral("Q 12.ZIP")), "Q 12.gpx.bak", kAccepted));
    ASSERT_TRUE(WriteZip(dir.filePath(QStringLiteral("good.zip")), "GOOD.GPX", kAccepted));
    QFile large(dir.filePath(QStringLiteral("large.gpx")));
    // Resizing to 2^31 bytes, one past the largest signed 32-bit value, makes a file of exactly 2
    // GiB without writing its data.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(qint64(0x7FFFFFFF) + 1)); // sparse
    large.close();

    using R = ImportResult;
    // `cause` is the expected ImportCause, empty for an accepted file.
    const struct {
        const char* what;
        QString path;
        R result;
        const char* cause;
    } cases[] = {
        { "accepted", Write(QStringLiteral("a.gpx"), kAccepted), R::Accepted, "" },
        { "missing file", dir.filePath(QStringLiteral("missing.gpx")), R::NotRead, "No such file or directory" },
        { "missing archive", dir.filePath(QStringLiteral("missing.zip")), R::NotRead, "No such file or directory" },
        { "folder", dir.filePath(QStringLiteral("folder.gpx")), R::NotRead, "it is a folder" },
        { "folder named like an archive", dir.filePath(QStringLiteral("folder.zip")), R::NotRead, "it is a folder" },
        { "archive without its member", dir.filePath(QStringLiteral("PQ.zip")), R::NotRead,
            "no member \"PQ.gpx\" in the archive" },
        { "member looked for in lower-case .gpx", dir.filePath(QStringLiteral("Q 12.ZIP")), R::NotRead,
            "no member \"Q 12.gpx\" in the archive" },
        { "accepted from an archive", dir.filePath(QStringLiteral("good.zip")), R::Accepted, "" },
        { "no archive at all", Write(QStringLiteral("text.zip"), kAccepted), R::NotRead, "not a zip archive" },
        { "checksum wrong", TestSupport::TestData(QStringLiteral("zip-bad-crc.zip")), R::NotRead,
            "the archive is damaged" },
        { "member shorter than stated", TestSupport::TestData(QStringLiteral("zip-stated-larger.zip")), R::NotRead,
            "the archive is damaged" },
        { "member stated too large", TestSupport::TestData(QStringLiteral("zip-over-max.zip")), R::NotRead,
            "it is 2 GiB or larger" },
        { "file too large", dir.filePath(QStringLiteral("large.gpx")), R::NotRead, "it is 2 GiB or larger" },
        { "lines end in LF alone", Write(QStringLiteral("lf.gpx"), lfOnly), R::Rejected,
            "its lines end in LF alone; pocket queries end their lines in CR LF" },
        { "LF alone at the very end", Write(QStringLiteral("lf1.gpx"), "<wpt>\n"), R::Rejected,
            "its lines end in LF alone; pocket queries end their lines in CR LF" },
        { "accepted although it ends in LF", Write(QStringLiteral("lf2.gpx"), "<author>Groundspeak</author>\n"),
            R::Accepted, "" },
        { "CR LF but no author", Write(QStringLiteral("other.gpx"), "<gpx>\r\n<wpt>\n</wpt>\n</gpx>\n"), R::Rejected,
            "it was not written by geocaching.com as a pocket query" },
        { "another program's author",
            Write(QStringLiteral("gsak.gpx"), "<gpx version=\"1.0\">\r\n<author>GSAK</author>\r\n"), R::Rejected,
            "it was not written by geocaching.com as a pocket query" },
        { "CR alone", Write(QStringLiteral("cr.gpx"), "<gpx>\r<wpt>\r"), R::Rejected,
            "its lines end in CR alone; pocket queries end their lines in CR LF" },
        { "a pocket query in CR alone", Write(QStringLiteral("cr2.gpx"), QByteArray(kAccepted).replace("\r\n", "\r")),
            R::Rejected, "its lines end in CR alone; pocket queries end their lines in CR LF" },
        { "UTF-16, little end first, with its mark", Write(QStringLiteral("le-bom.gpx"), Utf16(kAccepted, true, true)),
            R::Rejected, "it is UTF-16 text; use the file as downloaded" },
        { "UTF-16, big end first, with its mark", Write(QStringLiteral("be-bom.gpx"), Utf16(kAccepted, false, true)),
            R::Rejected, "it is UTF-16 text; use the file as downloaded" },
        { "UTF-16, little end first", Write(QStringLiteral("le.gpx"), Utf16(kAccepted, true, false)), R::Rejected,
            "it is UTF-16 text; use the file as downloaded" },
        { "UTF-16, big end first", Write(QStringLiteral("be.gpx"), Utf16(kAccepted, false, false)), R::Rejected,
            "it is UTF-16 text; use the file as downloaded" },
        { "UTF-16 in LF alone", Write(QStringLiteral("le-lf.gpx"), Utf16(lfOnly, true, false)), R::Rejected,
            "it is UTF-16 text; use the file as downloaded" },
        { "no GPX element", Write(QStringLiteral("page.gpx"), "<html><gpxdata>\r\n</html>\r\n"), R::Rejected,
            "it is no GPX file" },
        { "empty file", Write(QStringLiteral("empty.gpx"), QByteArray()), R::Rejected, "it is no GPX file" },
    };
    // One text and list for all: no import carries the cause of the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs with MapFrom at 0 and at MapThreshold; both are expected to give the same
        // result and cause.
        for (const qint64 mapFrom : { qint64(0), GpxFile::MapThreshold }) {
            importer.MapFrom = mapFrom;
            const ImportOutcome outcome = ImportFile(c.path);
            EXPECT_EQ(outcome.Result, c.result);
            EXPECT_EQ(outcome.ImportCause, QString::fromUtf8(c.cause));
        }
    }
}

// A pipe or a device is refused from its status, before anything opens it:
// opening a pipe waits for a writer that may never come. The pipes here have
// a writer, so that a reader that opens them anyway still gets through.
TEST_F(Import, PipesAreRefusedUnopenedAndLinksToFilesRead)
{
    const QString pq = Write(QStringLiteral("pq.gpx"), kAccepted);
    // The member is named after the name chosen, the link's.
    ASSERT_TRUE(WriteZip(dir.filePath(QStringLiteral("pq.zip")), "to-pq.gpx", kAccepted));
    // Both pipes are made with a writer; Made reports whether each could be made.
    const TestSupport::FedPipe pipe(dir.filePath(QStringLiteral("pipe.gpx")));
    const TestSupport::FedPipe zipPipe(dir.filePath(QStringLiteral("pipe.zip")));
    ASSERT_TRUE(pipe.Made() && zipPipe.Made());
    // Makes a symbolic link at `name` pointing to `target` in the test folder; a failed link fails
    // the test, but the path is still returned.
    const auto link = [&](const char* name, const char* target) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::link(dir.filePath(QString::fromLatin1(target)), path));
        return path;
    };

    using R = ImportResult;
    const struct {
        const char* what;
        QString path;
        R result;
        ImportProblem problem;
    } cases[] = {
        { "pipe", dir.filePath(QStringLiteral("pipe.gpx")), R::NotRead, ImportProblem::NotFile },
        { "pipe named like an archive", dir.filePath(QStringLiteral("pipe.zip")), R::NotRead, ImportProblem::NotFile },
        { "link to a pipe", link("to-pipe.gpx", "pipe.gpx"), R::NotRead, ImportProblem::NotFile },
        { "link to a file", link("to-pq.gpx", "pq.gpx"), R::Accepted, ImportProblem::None },
        { "link to an archive", link("to-pq.zip", "pq.zip"), R::Accepted, ImportProblem::None },
        { "link to a link to a file", link("to-to-pq.gpx", "to-pq.gpx"), R::Accepted, ImportProblem::None },
        { "link to nothing", link("dangling.gpx", "none.gpx"), R::NotRead, ImportProblem::System },
    };
    // Links are followed: a link to a file or an archive, even through a second link, is read as
    // its target, while a link to nothing fails with the system's own cause.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qint64 mapFrom : { qint64(0), GpxFile::MapThreshold }) {
            importer.MapFrom = mapFrom;
            const ImportOutcome outcome = ImportFile(c.path);
            EXPECT_EQ(outcome.Result, c.result);
            EXPECT_EQ(outcome.Problem, c.problem);
            // For a refused pipe the advice quotes the name chosen, which for a link to a pipe is
            // the link's name.
            if (c.problem == ImportProblem::NotFile) {
                EXPECT_EQ(outcome.ImportCause, QStringLiteral("it is a pipe or a device, not a file"));
                EXPECT_EQ(outcome.WhatToDo,
                    QStringLiteral("\u201C%1\u201D is a pipe or a device, not a file. Choose a pocket query (.gpx or "
                                   ".zip) as you downloaded it.")
                        .arg(QFileInfo(c.path).fileName()));
            }
        }
    }
    EXPECT_EQ(pq, dir.filePath(QStringLiteral("pq.gpx")));
}

TEST_F(Import, CauseOfAFileThatMayNotBeRead)
{
    const QString path = Write(QStringLiteral("locked.gpx"), kAccepted);
    const QString archive = dir.filePath(QStringLiteral("locked.zip"));
    ASSERT_TRUE(WriteZip(archive, "locked.gpx", kAccepted));
    // With only the owner's write permission left, neither file can be read by an ordinary
    // account.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(archive, QFileDevice::WriteOwner));
    // If this open succeeds, the account ignores permissions, and the test could not show the
    // cause.
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this account reads files whatever their permissions";
    for (const QString& p : { path, archive }) {
        const ImportOutcome outcome = ImportFile(p);
        EXPECT_EQ(outcome.Result, ImportResult::NotRead);
        // The cause is the system's message, the same for the plain file and for the archive.
        EXPECT_EQ(outcome.ImportCause, QStringLiteral("Permission denied"));
    }
}

namespace {

// Checks in a child process whose address space is limited: a failed check
// ends it with status 1 and says why on standard error.
class Checks {
public:
    // Only the first failed check is kept, so the message names where things first went wrong.
    void operator()(bool ok, const char* what)
    {
        if (!ok && failed_.isEmpty())
            failed_ = what;
    }
    // Finish must not return, because a death-test statement that returns normally fails
    // EXPECT_EXIT. _Exit runs no exit handlers or destructors, so stderr is flushed by hand first.
    [[noreturn]] void Finish() const
    {
        if (!failed_.isEmpty())
            std::fprintf(stderr, "failed: %s\n", failed_.constData());
        std::fflush(stderr);
        std::_Exit(failed_.isEmpty() ? 0 : 1);
    }

private:
    QByteArray failed_;
};

// Reads the process's virtual size from /proc/self/status: a line "VmSize:   12345 kB" gives 12345
// × 1024 bytes, and -1 comes back when no such line is found.
qint64 AddressSpace()
{
    const QList<QByteArray> lines = TestSupport::ReadAll(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Limits the address space to what is in use now plus `room`.
[[maybe_unused]] bool LimitAddressSpace(qint64 room)
{
    const qint64 used = AddressSpace();
    if (used < 0)
        return false;
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    // Only the soft limit changes; the hard limit read back is kept, and setrlimit fails if used
    // plus room is above it.
    limit.rlim_cur = rlim_t(used + room);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// 160 MiB, 167772160 bytes: below the list of many.gpx and the 300 MiB member of big.zip, while
// first.gpx and its page are expected to fit.
constexpr qint64 Room = qint64(160) << 20;

} // namespace

// Memory that runs out while reading, scanning or writing the page ends that
// step the way an unreadable file ends, with everything as it was; the
// process goes on, and the memory is there again for the next file.
TEST_F(Import, MemoryThatRunsOutEndsTheImportAndNothingElse)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run with limited address space";
#else
    // Two caches, GC1 and GC2; each failure below must leave their list, date and grid as they
    // are.
    const QString first
        = Write(QStringLiteral("first.gpx"), kAccepted + "<wpt lat=\"1\" lon=\"2\">\r\n<name>GC2</name>\r\n</wpt>\r\n");
    // 8 million bare waypoints: 100 MB of text, more than 250 MB as a list.
    const QString many = dir.filePath(QStringLiteral("many.gpx"));
    {
        QFile file(many);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray line;
        // Each line holds 64 bare waypoints of 12 bytes plus CR LF, 770 bytes; 1000 lines a block
        // and 125 blocks make 8,000,000 waypoints in about 96 MB.
        for (int i = 0; i < 64; ++i)
            line += "<wpt ></wpt>";
        line += "\r\n";
        file.write("<author>Groundspeak</author>\r\n");
        QByteArray block;
        for (int i = 0; i < 1000; ++i)
            block += line;
        for (int i = 0; i < 125; ++i)
            ASSERT_EQ(file.write(block), block.size());
    }
    // An archive whose member is larger than the room left.
    const QString big = dir.filePath(QStringLiteral("big.zip"));
    // 300 copies of 1 MiB give a 300 MiB member, well past the 160 MiB room.
    ASSERT_TRUE(WriteZip(big, "big.gpx", QByteArray(1 << 20, '\n'), 300));
    // One listed cache with a name of 16 MiB that 40 more inherit: a short
    // list, but a page of 650 MB.
    const QString longName = Write(QStringLiteral("long.gpx"),
        "<author>Groundspeak</author>\r\n<wpt >\r\n<name>GCL</name>\r\n<groundspeak:name>" + QByteArray(16 << 20, 'n')
            + "</groundspeak:name>\r\n<groundspeak:difficulty>1</groundspeak:difficulty>"
              "\r\n<groundspeak:terrain>1</groundspeak:terrain>\r\n</wpt>\r\n"
            + QByteArray("<wpt ></wpt>\r\n").repeated(40));
    // Phrases are loaded before the limit, for the page writers in the child. long.gpx is later
    // added to the two caches here, 2 + 1 + 40 = 43 caches, and its page would repeat the 16 MiB
    // name 41 times, about 656 MiB.
    PhraseTable phrases;
    phrases.Init_Languages();
    ASSERT_EQ(Result(first), ImportResult::Accepted);
    ASSERT_EQ(list.CountCaches, 2u);
    // The grid is copied now, to compare against after each failure.
    const CacheList::Grid grid = list.ArrayDiffTerrCount;

    // The statement runs in a child process, so the limit and whatever the imports change never
    // reach this process. Exit code 0 means every check passed, and the empty pattern accepts any
    // standard error. Inside, long.gpx must be accepted, its page must fail and keep nothing, and
    // after StartNewList first.gpx must import and give a page within the same limit.
    EXPECT_EXIT(
        {
            Checks check;
            check(LimitAddressSpace(Room), "address space limited");
            bool read = false;
            const auto hook = [&](const ImportOutcome&) { read = true; };
            const auto unchanged = [&](const ImportOutcome& outcome, const char* what) {
                // `unchanged` checks that a failed import left the two caches, GC2, the date and
                // the grid, and named no file with a text length of 0.
                check(list.CountCaches == 2 && list.ArrayFoundCode.size() == 2, what);
                check(list.ArrayFoundCode[1] == "GC2" && list.GPXDate == QStringLiteral("2009-09-09"), what);
                check(list.ArrayDiffTerrCount == grid, what);
                check(outcome.GPXFile.isEmpty() && text.GPX_MemoryLen == 0, what);
            };
            // Mapped, and copied into memory.
            for (const qint64 mapFrom : { qint64(0), std::numeric_limits<qint64>::max() }) {
                // MapFrom at 0 maps the file and at the largest value copies it; the scan is
                // expected to run out of memory either way, after the hook has run.
                importer.MapFrom = mapFrom;
                read = false;
                const ImportOutcome outcome = importer.GPX_ImportFile(many, text, list, hook);
                check(outcome.Result == ImportResult::NotRead, "scan: not read");
                check(read, "scan: the file was read before");
                check(outcome.ImportCause == QStringLiteral("not enough memory"), "scan: cause");
                unchanged(outcome, "scan: list, date and file as before");
            }
            const ImportOutcome outcome = ImportFile(big);
            check(outcome.Result == ImportResult::NotRead, "read: not read");
            check(outcome.ImportCause == QStringLiteral("not enough memory"), "read: cause");
            unchanged(outcome, "read: list, date and file as before");

            check(Result(longName) == ImportResult::Accepted, "long name: accepted");
            check(list.CountCaches == 43, "long name: its caches");
            {
                PageWriter writer(list, phrases, PageStyle());
                check(!writer.GeneratePage(), "page: out of memory");
                check(writer.StatisticBuffer.isEmpty(), "page: nothing kept");
            }

            // The process goes on: the next import and page work.
            list.StartNewList();
            const ImportOutcome then = ImportFile(first);
            check(then.Result == ImportResult::Accepted, "then: accepted");
            check(list.CountCaches == 2 && then.ImportCause.isEmpty(), "then: its caches");
            PageWriter writer(list, phrases, PageStyle());
            check(writer.GeneratePage() && writer.StatisticBuffer.contains("Matrix generated"), "then: page");
            check.Finish();
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

// One row per problem with its cause and what to do; the readers and the
// importer take their texts from it.
TEST(ImportProblems, EachProblemOnceWithItsCauseAndWhatToDo)
{
    // Runs every value from 0 to NotPocketQuery, the bound this loop takes for the table; each row
    // must name its own problem.
    for (int i = 0; i <= int(ImportProblem::NotPocketQuery); ++i) {
        const ImportProblem problem = ImportProblem(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(ImportProblems::Of(problem).Problem, problem);
        const bool none = problem == ImportProblem::None;
        EXPECT_EQ(ImportProblems::WhatToDo(problem).isEmpty(), none);
        // Only None lacks advice; None and System lack a cause, and System takes its cause from
        // the system's message when one is passed.
        EXPECT_EQ(ImportProblems::Cause(problem).isEmpty(), none || problem == ImportProblem::System);
    }
    EXPECT_EQ(ImportProblems::Cause(ImportProblem::Folder), QStringLiteral("it is a folder"));
    EXPECT_EQ(ImportProblems::Cause(ImportProblem::System, QStringLiteral("Permission denied")),
        QStringLiteral("Permission denied"));
    EXPECT_EQ(ImportProblems::Cause(ImportProblem::System), QString());
    EXPECT_EQ(ImportProblems::Cause(ImportProblem::NoMember, QStringLiteral("PQ.gpx")),
        QStringLiteral("no member \"PQ.gpx\" in the archive"));
    EXPECT_EQ(ImportProblems::WhatToDo(ImportProblem::TooLarge),
        QStringLiteral("The file is 2 GiB or larger, more than Lorvanik can read."));
}
