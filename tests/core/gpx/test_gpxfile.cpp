#include "core/gpx/gpxfile.h"

#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <vector>

using GpxFile::ReadText;

namespace {

using TestSupport::WriteZip;
using Member = TestSupport::ZipMember;

// Reads `path` into a buffer that holds something already, as the importer's does.
bool Read(const QString& path, QByteArray& text)
{
    text = "previous text";
    return ReadText(path, text);
}

// Text whose every 4-byte word holds its own offset, so that a misplaced or
// lost block shows.
QByteArray CountingBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; i += 4) {
        const quint32 word = quint32(i);
        std::memcpy(bytes.data() + i, &word, size_t(qMin<qsizetype>(4, size - i)));
    }
    return bytes;
}

// A field of /proc/self/status in KiB; -1 where there is none.
qint64 StatusKiB(const QByteArray& field)
{
    const QList<QByteArray> lines = TestSupport::ReadAll(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

const QByteArray Wanted = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<gpx>wanted</gpx>\r\n";
const QByteArray Other = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<gpx>other</gpx>\r\n";

class GpxFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
};

} // namespace

TEST(GpxFileNames, ZipNameEndsInZipInAnyAsciiCase)
{
    const struct {
        const char* name;
        bool zip;
    } cases[] = {
        { "B.zip", true }, { "B.ZIP", true }, { "B.zIp", true }, { ".zip", true }, { "Grüße PQ.zip", true },
        { "B.gpx", false }, { "zip", false }, { "", false }, { "Bzip", false }, { "B.zip.gpx", false },
        { "B.zip ", false }, { "B.ZİP", false }, // dotted capital I is no ASCII letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(GpxFile::IsZipName(QString::fromUtf8(c.name)), c.zip) << c.name;
}

TEST(GpxFileNames, MemberNameReplacesTheLastFourCharacters)
{
    const struct {
        const char* archive;
        const char* member;
    } cases[] = {
        { "B.zip", "B.gpx" },
        { "PQ.ZIP", "PQ.gpx" },
        { "a.b.Zip", "a.b.gpx" },
        { ".zip", ".gpx" },
        { "Grüße PQ.zip", "Grüße PQ.gpx" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GpxFile::ZipMemberName(QString::fromUtf8(c.archive)), QString::fromUtf8(c.member));
}

TEST_F(GpxFileTest, PlainFileIsReadByteExact)
{
    ASSERT_TRUE(WriteZip(path("archive.zip"), { { "archive.gpx", Wanted } }));
    const struct {
        const char* title;
        const char* fileName;
        QByteArray bytes;
    } cases[] = {
        { "CR LF", "B.gpx", "<gpx>\r\n<wpt/>\r\n</gpx>\r\n" },
        { "UTF-8 byte order mark", "B.gpx", "\xEF\xBB\xBF<gpx>\r\n<name>Grüße</name>\r\n</gpx>" },
        { "NUL and high bytes", "B.gpx", QByteArray("a\0b\xFF\r\r\n\x80", 8) },
        { "empty file", "B.gpx", QByteArray() },
        { "several megabytes", "B.gpx", CountingBytes((3 << 20) + 3) },
        { "any name but .zip", "B.zip.bak", Wanted },
        { "archive without the .zip name", "B.zip.gpx", TestSupport::ReadAll(path("archive.zip")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TestSupport::WriteAll(path(c.fileName), c.bytes);
        QByteArray text;
        EXPECT_TRUE(Read(path(c.fileName), text));
        EXPECT_EQ(text.size(), c.bytes.size());
        EXPECT_TRUE(text == c.bytes);
    }
}

TEST_F(GpxFileTest, PlainFileThatCannotBeReadWholeFails)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.gpx")));
    // Sparse, so it costs no disk space.
    QFile tooLarge(path("large.gpx"));
    ASSERT_TRUE(tooLarge.open(QIODevice::WriteOnly) && tooLarge.resize(GpxFile::MaxTextSize + 1));
    tooLarge.close();

    const struct {
        const char* title;
        QString path;
    } cases[] = {
        { "missing file", path("missing.gpx") },
        { "folder", path("folder.gpx") },
        { "larger than the largest text", path("large.gpx") },
        // Reports a size of 0 but holds text, like a file that grew while read.
        { "longer than its size", QStringLiteral("/proc/self/status") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QByteArray text;
        EXPECT_FALSE(Read(c.path, text));
        EXPECT_TRUE(text.isEmpty());
    }
}

TEST_F(GpxFileTest, ArchiveYieldsOnlyTheMemberNamedLikeIt)
{
    const struct {
        const char* title;
        const char* archive;
        QList<Member> members;
        bool found;
        QByteArray expected;
    } cases[] = {
        { "among other members", "B.zip", { { "B-wpts.gpx", Other }, { "B.gpx", Wanted }, { "B.txt", Other } }, true,
            Wanted },
        { "member in other letter case", "B.zip", { { "b.GPX", Wanted } }, true, Wanted },
        { "archive name in capitals", "B.ZIP", { { "B.gpx", Wanted } }, true, Wanted },
        { "stored member", "B.zip", { { "B.gpx", Wanted, true } }, true, Wanted },
        { "empty member", "B.zip", { { "B.gpx", QByteArray() } }, true, QByteArray() },
        { "blanks and non-ASCII letters", "Grüße PQ.zip", { { "Grüße PQ.gpx", Wanted } }, true, Wanted },
        { "ASCII case beside non-ASCII letters", "Grüße PQ.zip", { { "grüße pq.GPX", Wanted } }, true, Wanted },
        { "non-ASCII letters keep their case", "Grüße PQ.zip", { { "GRÜßE PQ.gpx", Wanted } }, false, {} },
        { "other base name", "C.zip", { { "B.gpx", Wanted } }, false, {} },
        { "member inside a folder", "B.zip", { { "dir/B.gpx", Wanted } }, false, {} },
        { "folder member before the right one", "B.zip", { { "dir/B.gpx", Other }, { "B.gpx", Wanted } }, true,
            Wanted },
        { "names that only begin or end alike", "B.zip",
            { { "B.gpx.bak", Wanted }, { "BB.gpx", Wanted }, { "B.gpxx", Wanted }, { "B.xml", Wanted } }, false, {} },
        { "empty archive", "B.zip", {}, false, {} },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString folder = QString::number(index++);
        ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        const QString archive = path(folder + QLatin1Char('/') + QString::fromUtf8(c.archive));
        ASSERT_TRUE(WriteZip(archive, c.members));
        QByteArray text;
        EXPECT_EQ(Read(archive, text), c.found);
        EXPECT_EQ(text, c.expected);
    }
}

// An archive saved under another name than its member gives its one pocket
// query: the only .gpx member beside its root, without "-wpts", that starts
// with the archive's pocket-query number.
TEST_F(GpxFileTest, ArchiveUnderAnotherNameYieldsItsOnePocketQuery)
{
    const struct {
        const char* title;
        const char* archive;
        QList<Member> members;
        bool found;
    } cases[] = {
        { "the member named like it wins over another query", "123_pq.zip",
            { { "123_other.gpx", Other }, { "123_pq.gpx", Wanted } }, true },
        { "blanks in the member's name", "16171009_iossimulator-freewaydrive.zip",
            { { "16171009_ios simulator - freeway drive.gpx", Wanted } }, true },
        { "member in capitals, number before .zip", "123.ZIP", { { "123_Finds.GPX", Wanted } }, true },
        { "number before a dash", "13746815-myfinds.zip", { { "13746815.gpx", Wanted } }, true },
        { "with its -wpts companion", "123_a.zip",
            { { "123_b c-wpts.gpx", Other }, { "123_b c.gpx", Wanted }, { "123_b c-WPTS.GPX", Other } }, true },
        { "beside other files and a folder", "123_a.zip",
            { { "dir/123_x.gpx", Other }, { "123_b.txt", Other }, { "123_b.gpx", Wanted } }, true },
        { "only the -wpts companion", "123_a.zip", { { "123_b-wpts.gpx", Other } }, false },
        { "two queries", "123_a.zip", { { "123_b.gpx", Wanted }, { "123_c.gpx", Other } }, false },
        { "another number", "123_a.zip", { { "124_a.gpx", Wanted } }, false },
        { "a longer number", "123_a.zip", { { "1234_a.gpx", Wanted } }, false },
        { "a member without number", "123.zip", { { "finds.gpx", Wanted } }, false },
        { "an archive name without number", "GS_PQ.zip", { { "6004539_HomeZone.gpx", Wanted } }, false },
        { "a number that is not the name's start", "pq_123.zip", { { "123.gpx", Wanted } }, false },
        { "saved twice by a browser", "123 (1).zip", { { "123.gpx", Wanted } }, false },
        { "the query inside a folder", "123_a.zip", { { "dir/123_b.gpx", Wanted } }, false },
        { "no .gpx member", "123_a.zip", { { "123_b.xml", Wanted } }, false },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString folder = QString::number(index++);
        ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        const QString name = QString::fromUtf8(c.archive);
        const QString archive = path(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(WriteZip(archive, c.members));
        QByteArray text = "previous text";
        GpxFile::ReadCause cause;
        EXPECT_EQ(ReadText(archive, text, &cause), c.found);
        EXPECT_EQ(text, c.found ? Wanted : QByteArray());
        if (c.found) {
            EXPECT_EQ(cause.problem, ImportProblem::None);
            continue;
        }
        // Refused as an archive without its member is, listing what it holds.
        EXPECT_EQ(cause.problem, ImportProblem::NoMember);
        EXPECT_EQ(cause.text, ImportProblems::Cause(ImportProblem::NoMember, GpxFile::ZipMemberName(name)));
        QStringList names;
        for (const Member& m : c.members)
            names << QString::fromUtf8(m.name);
        EXPECT_EQ(cause.members, names);
        EXPECT_EQ(GpxFile::ArchiveMembers(archive), names);
    }
}

TEST_F(GpxFileTest, MemberLargerThanTheFirstBlockIsReadWhole)
{
    // Past the 64 MiB the reader sets aside before it sees any data.
    const QByteArray big = CountingBytes((qsizetype(64) << 20) + 4099);
    ASSERT_TRUE(WriteZip(path("B.zip"), { { "B.gpx", big, true } }));
    QByteArray text;
    EXPECT_TRUE(Read(path("B.zip"), text));
    EXPECT_EQ(text.size(), big.size());
    EXPECT_TRUE(text == big);
}

TEST_F(GpxFileTest, ArchiveThatIsNoArchiveFails)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.zip")));
    TestSupport::WriteAll(path("text.zip"), Wanted);
    TestSupport::WriteAll(path("empty.zip"), QByteArray());
    const char* const names[] = { "missing.zip", "folder.zip", "text.zip", "empty.zip" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        QByteArray text;
        EXPECT_FALSE(Read(path(name), text));
        EXPECT_TRUE(text.isEmpty());
    }
}

TEST_F(GpxFileTest, EveryTruncationOfAnArchiveFails)
{
    ASSERT_TRUE(WriteZip(path("whole.zip"), { { "B-wpts.gpx", Other }, { "B.gpx", Wanted } }));
    const QByteArray whole = TestSupport::ReadAll(path("whole.zip"));
    QByteArray text;
    TestSupport::WriteAll(path("B.zip"), whole);
    ASSERT_TRUE(Read(path("B.zip"), text));
    for (qsizetype length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "cut after " << length << " of " << whole.size() << " bytes");
        TestSupport::WriteAll(path("B.zip"), whole.first(length));
        const bool read = Read(path("B.zip"), text);
        // minizip takes bytes past the end for zeros, so losing only zero bytes
        // of the end record (comment length, high bytes of the directory
        // offset) loses nothing; the member itself is still checked in full.
        if (whole.sliced(length).count('\0') == whole.size() - length && read) {
            EXPECT_EQ(text, Wanted);
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_TRUE(text.isEmpty());
    }
}

TEST_F(GpxFileTest, DamagedMemberDataFailsItsChecksum)
{
    ASSERT_TRUE(WriteZip(path("whole.zip"), { { "B.gpx", Wanted, true } }));
    const QByteArray whole = TestSupport::ReadAll(path("whole.zip"));
    const qsizetype start = whole.indexOf(Wanted);
    ASSERT_GE(start, 0);
    QByteArray text;
    TestSupport::WriteAll(path("B.zip"), whole);
    ASSERT_TRUE(Read(path("B.zip"), text));
    for (qsizetype i = start; i < start + Wanted.size(); ++i) {
        QByteArray damaged = whole;
        damaged[i] = char(damaged[i] ^ 0x20);
        TestSupport::WriteAll(path("B.zip"), damaged);
        EXPECT_FALSE(Read(path("B.zip"), text)) << "byte " << i - start << " changed";
        EXPECT_TRUE(text.isEmpty());
    }
}

// Archives with headers forged by tests/fixtures/make_zip_fixtures.py; each
// NAME.zip holds NAME.gpx.
TEST(GpxFileForged, ArchiveIsReadOnlyWhenItsHeadersTellTheTruth)
{
    const QByteArray payload = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<gpx>\r\n"
                               "  <wpt lat=\"52.5\" lon=\"13.4\"><name>GC1X6TA</name></wpt>\r\n"
                               "</gpx>\r\n";
    const struct {
        const char* name;
        bool read;
    } cases[] = {
        { "zip-intact.zip", true }, { "zip-huge-stated.zip", false }, // claims 0x7FFFFFF0 bytes
        { "zip-over-max.zip", false }, // claims 0x80000000 bytes
        { "zip-stated-larger.zip", false }, // claims one byte more than it holds
        { "zip-stated-smaller.zip", false }, // claims one byte less
        { "zip-stored-larger.zip", false }, // uncompressed, both sizes one byte more
        { "zip-bad-crc.zip", false }, { "zip-bad-deflate.zip", false },
        { "zip-nul-name.zip", false }, // stored name goes on after a NUL
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = TestSupport::TestData(QString::fromUtf8(c.name));
        ASSERT_TRUE(QFileInfo::exists(path));
        // VmPeak counts address space, so memory set aside for a claimed size
        // shows even when it is never touched. It only ever rises: the first
        // case that sets aside gigabytes is the one caught.
        const qint64 sizeBefore = StatusKiB("VmSize");
        const qint64 peakBefore = StatusKiB("VmPeak");
        QByteArray text;
        EXPECT_EQ(Read(path, text), c.read);
        EXPECT_EQ(text, c.read ? payload : QByteArray());
        const qint64 peakAfter = StatusKiB("VmPeak");
        if (sizeBefore >= 0 && peakBefore >= 0) {
            EXPECT_LE(peakAfter, qMax(peakBefore, sizeBefore + (qint64(1) << 20)))
                << "address space grew by " << (peakAfter - sizeBefore) / 1024 << " MiB";
        }
    }
}

TEST_F(GpxFileTest, RealPocketQueryArchives)
{
    const QString homeZone = TestSupport::RealFixture(QStringLiteral("6004539_HomeZone.zip"));
    const QString homeZoneWpts = TestSupport::RealFixture(QStringLiteral("6004539_HomeZone-wpts.gpx"));
    const QString myFinds = TestSupport::RealFixture(QStringLiteral("13746815-myfinds.zip"));
    const QString freeway = TestSupport::RealFixture(QStringLiteral("16171009_iossimulator-freewaydrive.zip"));
    if (homeZone.isEmpty() || homeZoneWpts.isEmpty() || myFinds.isEmpty() || freeway.isEmpty())
        LORVANIK_SHARED_MISSING("a real pocket query");

    QByteArray text;
    EXPECT_TRUE(Read(homeZone, text));
    EXPECT_EQ(text.size(), 4010068);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));
    EXPECT_TRUE(text.endsWith("</wpt>\r\n</gpx>"));

    // The companion member, read through a copy named after it, matches its
    // separately extracted bytes.
    ASSERT_TRUE(QFile::copy(homeZone, path("6004539_HomeZone-wpts.zip")));
    EXPECT_TRUE(Read(path("6004539_HomeZone-wpts.zip"), text));
    EXPECT_TRUE(text == TestSupport::ReadAll(homeZoneWpts));

    // Its one pocket query is "13746815.gpx".
    EXPECT_TRUE(Read(myFinds, text));
    EXPECT_EQ(text.size(), 1787806);
    EXPECT_TRUE(text.endsWith("</gpx>"));

    // Its member names have blanks that the archive name lacks; the query,
    // not its -wpts companion, is read, as under the member's own name.
    EXPECT_TRUE(Read(freeway, text));
    EXPECT_EQ(text.size(), 6546174);
    EXPECT_TRUE(text.endsWith("</gpx>"));
    const QString renamed = path("16171009_ios simulator - freeway drive.zip");
    ASSERT_TRUE(QFile::copy(freeway, renamed));
    QByteArray named;
    EXPECT_TRUE(Read(renamed, named));
    EXPECT_TRUE(named == text);
}

TEST(GpxFileReal, PlainPocketQueryIsReadByteExact)
{
    const QString file = TestSupport::RealFixture(QStringLiteral("3627915.crlf.gpx"));
    if (file.isEmpty())
        LORVANIK_SHARED_MISSING("a real pocket query");
    QByteArray text;
    EXPECT_TRUE(Read(file, text));
    EXPECT_EQ(text.size(), 262953);
    EXPECT_TRUE(text == TestSupport::ReadAll(file));
}
