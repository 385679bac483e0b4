/*
 * Tests GpxFile's reading of GPX text, first from plain files and then from zip archives. It
 * covers the name helpers IsZipName and ZipMemberName, byte-exact reads of plain files, and
 * choosing an archive's member by the archive's name or, failing that, its one pocket query. It
 * also checks that missing, truncated, damaged or forged files are refused, with the ImportProblem
 * and cause text reported through ReadCause. Helpers build repeatable data (counting words,
 * pseudo-random query text, incompressible noise), and OneMemberZip edits a written archive's
 * headers in place. Most tests write into a per-test temporary directory through TestSupport and
 * read back through Read, which pre-fills the buffer so that a failed read must also empty it.
 */
#include "core/gpx/gpxfile.h"

#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <functional>
#include <vector>

using GpxFile::ReadText;

namespace {

using TestSupport::WriteZip;
using Member = TestSupport::ZipMember;

// Reads `path` into a buffer that holds something already, as the importer's does.
bool Read(const QString& path, QByteArray& text)
{
    // The buffer is filled beforehand so the tests can tell that ReadText replaces it: on success
    // it must hold exactly the file's text, and on failure the tests expect it empty rather than
    // still holding these words.
    text = "previous text";
    return ReadText(path, text);
}

// Text whose every 4-byte word holds its own offset, so that a misplaced or
// lost block shows.
QByteArray CountingBytes(qsizetype size)
{
    // Uninitialized is enough because the loop below writes every byte, including a short final
    // word.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; i += 4) {
        const quint32 word = quint32(i);
        // Writes the offset as a native-order 32-bit word, clipped by qMin at the end: for size 6,
        // the word at 0 is four bytes of 0 and the word at 4 is only its first two bytes.
        std::memcpy(bytes.data() + i, &word, size_t(qMin<qsizetype>(4, size - i)));
    }
    return bytes;
}

// A field of /proc/self/status in KiB; -1 where there is none.
qint64 StatusKiB(const QByteArray& field)
{
    // Each line looks like "VmPeak:   123456 kB", so the field name, a colon and a number in KiB.
    const QList<QByteArray> lines = TestSupport::ReadAll(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray& line : lines) {
        // Matching the name with its colon keeps one field from matching another that merely
        // starts alike. For "VmSize:    10240 kB" the text after the colon trims to "10240 kB",
        // and its first word 10240 is returned.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    // -1 lets the caller skip its memory check where the status file has no such field or cannot
    // be read.
    return -1;
}

// A pocket query's text of `caches` waypoints, varied enough that deflate
// writes it in several blocks, each with codes of its own.
QByteArray QueryText(int caches)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<gpx creator=\"Groundspeak Pocket Query\">\r\n";
    // A fixed seed makes the text the same on every run, so failures repeat.
    quint32 state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // Each call advances the generator and returns 16 bits taken from bits 8 to 23 of its
        // state.
        return (state >> 8) & 0xFFFF;
    };
    for (int i = 0; i < caches; ++i) {
        // Each waypoint gets two coordinates, a base-36 upper-case name, and a difficulty and
        // terrain of 1 + (n % 9) / 2.0; n % 9 = 3 gives 2.5. It also gets a text of up to 39
        // copies of a letter chosen by the waypoint's index, followed by a number.
        text += "  <wpt lat=\"52." + QByteArray::number(next()) + "\" lon=\"13." + QByteArray::number(next())
            + "\">\r\n    <name>GC" + QByteArray::number(next() * 7 + i, 36).toUpper()
            + "</name>\r\n    <groundspeak:difficulty>" + QByteArray::number(1 + next() % 9 / 2.0)
            + "</groundspeak:difficulty>\r\n    <groundspeak:terrain>" + QByteArray::number(1 + next() % 9 / 2.0)
            + "</groundspeak:terrain>\r\n    <groundspeak:text>" + QByteArray(int(next() % 40), char('a' + i % 26))
            + QByteArray::number(next()) + "</groundspeak:text>\r\n  </wpt>\r\n";
    }
    // The closing tag has no line break after it, unlike the lines before it.
    return text + "</gpx>";
}

// Bytes that do not compress.
QByteArray NoiseBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed, so the noise is the same on every run.
    quint64 state = 0x9E3779B97F4A7C15u;
    for (qsizetype i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Each byte is bits 24 to 31 of the state after three shift-and-xor steps, which leaves
        // deflate nothing to shrink.
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// Reads a little-endian 32-bit value, starting from the highest byte: bytes 78 56 34 12 give
// 0x12345678. The caller must keep at + 3 inside the array.
quint32 Get32(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uchar(bytes[at + i]);
    return value;
}

// Little-endian 16-bit read: bytes 1E 00 give 30.
quint16 Get16(const QByteArray& bytes, qsizetype at)
{
    return quint16(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8);
}

// Writes the low byte first, matching Get32.
void Put32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// Little-endian 16-bit write, matching Get16.
void Put16(QByteArray& bytes, qsizetype at, quint16 value)
{
    bytes[at] = char(value);
    bytes[at + 1] = char(value >> 8);
}

// An archive of one member, taken apart where its forgeries change it: the
// member's local header, its compressed data, its entry in the directory and
// the record that ends the archive.
struct OneMemberZip {
    // The archive is copied, so forging changes only this object's bytes. The end record is found
    // by the last occurrence of its signature.
    explicit OneMemberZip(const QByteArray& archive)
        : bytes(archive)
        , end(archive.lastIndexOf("PK\x05\x06"))
    {
        // The end record holds the directory's start at offset 16. The member's data follows its
        // 30-byte local header, name and extra field; a name "B.gpx" with no extra field gives 35.
        central = Get32(bytes, end + EndDirectoryOffset);
        data = LocalHeaderSize + Get16(bytes, LocalNameLength) + Get16(bytes, LocalExtraLength);
    }
    bool Valid() const
    {
        // end > 0 rejects a missing end record (-1). The other two checks need a local header at
        // byte 0 and a directory entry where the end record says.
        return end > 0 && bytes.startsWith("PK\x03\x04") && bytes.sliced(central).startsWith("PK\x01\x02");
    }
    quint32 CompressedSize() const { return Get32(bytes, LocalCompressed); }

    // A field that the local header and the directory both hold, set alike in
    // both, so that the archive's own checks pass and the reader must notice.
    void Set32(qsizetype localField, quint32 value)
    {
        // Uses the field's offset as an absolute position, so this needs the member's local header
        // to start at byte 0, which holds for an archive of one member with nothing before it.
        Put32(bytes, localField, value);
        Put32(bytes, central + localField + 2, value);
    }
    void Set16(qsizetype localField, quint16 value)
    {
        Put16(bytes, localField, value);
        Put16(bytes, central + localField + 2, value);
    }
    // Inserts or removes bytes at `at`, before the directory, which moves along.
    void Insert(qsizetype at, const QByteArray& inserted)
    {
        // Only valid for at at or before the directory. The end record and directory move by the
        // inserted size, and the directory offset in the end record is rewritten so readers still
        // find it.
        bytes.insert(at, inserted);
        end += inserted.size();
        central += inserted.size();
        Put32(bytes, end + EndDirectoryOffset, quint32(central));
    }
    void Remove(qsizetype at, qsizetype count)
    {
        // The removed range must lie before the directory, which moves back by count; its offset
        // is rewritten as in Insert.
        bytes.remove(at, count);
        end -= count;
        central -= count;
        Put32(bytes, end + EndDirectoryOffset, quint32(central));
    }

    // Fields of the local header; the directory holds each 2 bytes further on.
    static constexpr qsizetype LocalFlags = 6, LocalMethod = 8, LocalCrc = 14, LocalCompressed = 18,
                               LocalUncompressed = 22, LocalNameLength = 26, LocalExtraLength = 28,
                               LocalHeaderSize = 30, EndDirectoryOffset = 16;

    // The archive as forged so far; tests write this out.
    QByteArray bytes;
    // Offset of the end record, or -1 when its signature is absent.
    qsizetype end = -1;
    // Offset of the directory entry, read from the end record.
    qsizetype central = 0;
    // Offset of the member's compressed data, just after its local header.
    qsizetype data = 0;
};

// Wanted and Other differ only in the element's text, so reading the wrong member shows as
// different bytes.
const QByteArray Wanted = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<gpx>wanted</gpx>\r\n";
const QByteArray Other = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<gpx>other</gpx>\r\n";

class GpxFileTest : public ::testing::Test {
protected:
    // Without a temporary directory no case can write its files, so the test stops here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Both overloads place names inside the per-test temporary directory, which is deleted with
    // the fixture.
    QString path(const QString& name) const { return dir.filePath(name); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
};

} // namespace

// The check is a ".zip" suffix in any ASCII case. A bare ".zip" counts, while "zip", "Bzip", a
// trailing blank or a later suffix do not.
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

// The last four characters give way to ".gpx" in lower case whatever their case, so "PQ.ZIP"
// becomes "PQ.gpx" and "a.b.Zip" keeps its inner dot.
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

// A file whose name does not end in .zip comes back byte for byte, even when it holds a zip
// archive, as "B.zip.gpx" does. Reading as an archive goes by the name, not the content.
TEST_F(GpxFileTest, PlainFileIsReadByteExact)
{
    // The archive is written first so that its raw bytes can serve as a case below.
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
        // Every case reuses "B.gpx", overwriting the previous case's file.
        TestSupport::WriteAll(path(c.fileName), c.bytes);
        QByteArray text;
        EXPECT_TRUE(Read(path(c.fileName), text));
        // Sizes are compared apart from the bytes so that a failure shows the lengths; == also
        // compares NUL and high bytes.
        EXPECT_EQ(text.size(), c.bytes.size());
        EXPECT_TRUE(text == c.bytes);
    }
}

TEST_F(GpxFileTest, PlainFileThatCannotBeReadWholeFails)
{
    // A directory carrying a .gpx name must fail like a missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.gpx")));
    // Sparse, so it costs no disk space.
    QFile tooLarge(path("large.gpx"));
    // One byte past MaxTextSize, so the reader has to refuse on size alone.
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
        // Every case must fail and leave the pre-filled buffer empty.
        EXPECT_FALSE(Read(c.path, text));
        EXPECT_TRUE(text.isEmpty());
    }
}

// The member must equal ZipMemberName of the archive, ignoring ASCII case but not the case of
// other letters, and must lie at the archive's root. Other names, folders and near matches are
// skipped.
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
        // Each case gets a numbered folder of its own because many cases use the same archive
        // name.
        const QString folder = QString::number(index++);
        ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        const QString archive = path(folder + QLatin1Char('/') + QString::fromUtf8(c.archive));
        ASSERT_TRUE(WriteZip(archive, c.members));
        QByteArray text;
        EXPECT_EQ(Read(archive, text), c.found);
        // When nothing is found the expected text is the empty {} and the buffer must have been
        // emptied.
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
        // ReadText is called directly, with the same pre-filled buffer as Read, so that the cause
        // can be looked at.
        QByteArray text = "previous text";
        GpxFile::ReadCause cause;
        EXPECT_EQ(ReadText(archive, text, &cause), c.found);
        EXPECT_EQ(text, c.found ? Wanted : QByteArray());
        // A read archive reports no problem, and the refusal checks below do not apply.
        if (c.found) {
            EXPECT_EQ(cause.problem, ImportProblem::None);
            continue;
        }
        // Refused as an archive without its member is, listing what it holds.
        EXPECT_EQ(cause.problem, ImportProblem::NoMember);
        // The cause text is the one for a missing member, named by the usual rule: "123_a.zip"
        // names "123_a.gpx".
        EXPECT_EQ(cause.text, ImportProblems::Cause(ImportProblem::NoMember, GpxFile::ZipMemberName(name)));
        // The expected list is every member in the order written, folders and non-.gpx files
        // included.
        QStringList names;
        for (const Member& m : c.members)
            names << QString::fromUtf8(m.name);
        EXPECT_EQ(cause.members, names);
        // ArchiveMembers alone must give the same list as the refusal's cause.
        EXPECT_EQ(GpxFile::ArchiveMembers(archive), names);
    }
}

TEST_F(GpxFileTest, MemberLargerThanTheFirstBlockIsReadWhole)
{
    // Past the 64 MiB the reader sets aside before it sees any data.
    const QByteArray big = CountingBytes((qsizetype(64) << 20) + 4099);
    // The third Member field stores the data uncompressed. 64 MiB plus 4099 is 67,112,963 bytes,
    // which must all come back.
    ASSERT_TRUE(WriteZip(path("B.zip"), { { "B.gpx", big, true } }));
    QByteArray text;
    EXPECT_TRUE(Read(path("B.zip"), text));
    EXPECT_EQ(text.size(), big.size());
    EXPECT_TRUE(text == big);
}

// Names that end in .zip but are no archive: a missing file, a directory, plain text and an empty
// file. Each must fail and empty the buffer.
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
    // Two members, so the reader has to look through the directory to choose B.gpx.
    ASSERT_TRUE(WriteZip(path("whole.zip"), { { "B-wpts.gpx", Other }, { "B.gpx", Wanted } }));
    const QByteArray whole = TestSupport::ReadAll(path("whole.zip"));
    QByteArray text;
    TestSupport::WriteAll(path("B.zip"), whole);
    // The whole archive must read first, or the failures below would prove nothing about
    // truncation.
    ASSERT_TRUE(Read(path("B.zip"), text));
    // Cuts the archive after every length from 0 up to one byte short of whole.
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
    // Stored, so Wanted appears verbatim in the archive and can be found by indexOf.
    ASSERT_TRUE(WriteZip(path("whole.zip"), { { "B.gpx", Wanted, true } }));
    const QByteArray whole = TestSupport::ReadAll(path("whole.zip"));
    const qsizetype start = whole.indexOf(Wanted);
    ASSERT_GE(start, 0);
    QByteArray text;
    TestSupport::WriteAll(path("B.zip"), whole);
    ASSERT_TRUE(Read(path("B.zip"), text));
    // Flips bit 0x20 of each byte of the member's data in turn, for example 'g' to 'G'. The
    // headers stay intact, so only the checksum can reveal the change.
    for (qsizetype i = start; i < start + Wanted.size(); ++i) {
        QByteArray damaged = whole;
        damaged[i] = char(damaged[i] ^ 0x20);
        TestSupport::WriteAll(path("B.zip"), damaged);
        EXPECT_FALSE(Read(path("B.zip"), text)) << "byte " << i - start << " changed";
        // Each damaged archive must also leave the buffer empty.
        EXPECT_TRUE(text.isEmpty());
    }
}

// Deflated members of every kind come out byte for byte as they went in.
TEST_F(GpxFileTest, DeflatedMemberInflatesToTheSameBytes)
{
    const struct {
        const char* title;
        QByteArray data;
        qint64 repeat;
    } cases[] = {
        { "empty", QByteArray(), 1 },
        { "one byte", "<", 1 },
        { "a short text", Wanted, 1 },
        { "a pocket query of many blocks", QueryText(4000), 1 },
        { "bytes that do not compress", NoiseBytes((1 << 20) + 17), 1 },
        { "one line a hundred thousand times", Wanted, 100000 },
        { "past the 64 MiB the reader first sets aside", CountingBytes((qsizetype(64) << 20) + 4099), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A -wpts companion comes first so the reader has to pass over it. The fourth Member field
        // repeats the data: 59 bytes of Wanted 100000 times give 5,900,000 bytes.
        ASSERT_TRUE(WriteZip(path("B.zip"), { { "B-wpts.gpx", Other }, { "B.gpx", c.data, false, c.repeat } }));
        QByteArray text;
        GpxFile::ReadCause cause;
        // The cause text is streamed on failure to show why the read was refused.
        EXPECT_TRUE(ReadText(path("B.zip"), text, &cause)) << cause.text.toStdString();
        EXPECT_EQ(cause.problem, ImportProblem::None);
        EXPECT_EQ(cause.member, QStringLiteral("B.gpx"));
        // ASSERT, not EXPECT, because slicing a shorter text below would read outside it.
        ASSERT_EQ(text.size(), c.data.size() * c.repeat);
        bool same = true;
        // Compares each repeat's slice with the data and stops at the first mismatch. An empty
        // case compares one empty slice and passes.
        for (qint64 i = 0; same && i < c.repeat; ++i)
            same = QByteArrayView(text).sliced(i * c.data.size(), c.data.size()) == c.data;
        EXPECT_TRUE(same);
    }
}

// An archive whose member is not what its headers say is refused as damaged,
// whether the member is deflated or stored and whatever the lie; headers that
// are merely unusual do not stand in the way.
TEST_F(GpxFileTest, MemberIsReadOnlyAsItsHeadersDescribeIt)
{
    using Zip = OneMemberZip;
    // 3000 waypoints give compressed data long enough to halve, to lose a hundred or a thousand
    // bytes, or to change in its middle.
    const QByteArray query = QueryText(3000);
    // Each forge edits the freshly written archive in place. A stated size of 0x7FFFFFF0 is
    // expected as DamagedArchive but 0x80000000 as TooLarge, so the size limit lies between the
    // two.
    const struct {
        const char* title;
        bool stored;
        std::function<void(Zip&)> forge;
        ImportProblem problem; // None: read, and the text is the query
    } cases[] = {
        { "intact, deflated", false, [](Zip&) {}, ImportProblem::None },
        { "intact, stored", true, [](Zip&) {}, ImportProblem::None },
        { "checksum with one bit changed", false,
            [](Zip& z) { z.Set32(Zip::LocalCrc, Get32(z.bytes, Zip::LocalCrc) ^ 0x100); },
            ImportProblem::DamagedArchive },
        { "checksum with one bit changed, stored", true,
            [](Zip& z) { z.Set32(Zip::LocalCrc, Get32(z.bytes, Zip::LocalCrc) ^ 0x100); },
            ImportProblem::DamagedArchive },
        { "checksum changed in the directory alone", false,
            [](Zip& z) { Put32(z.bytes, z.central + Zip::LocalCrc + 2, 0x12345678); }, ImportProblem::DamagedArchive },
        { "size one byte larger than the text", false,
            [](Zip& z) { z.Set32(Zip::LocalUncompressed, Get32(z.bytes, Zip::LocalUncompressed) + 1); },
            ImportProblem::DamagedArchive },
        { "size one byte smaller than the text", false,
            [](Zip& z) { z.Set32(Zip::LocalUncompressed, Get32(z.bytes, Zip::LocalUncompressed) - 1); },
            ImportProblem::DamagedArchive },
        { "size twice the text's", false,
            [](Zip& z) { z.Set32(Zip::LocalUncompressed, Get32(z.bytes, Zip::LocalUncompressed) * 2); },
            ImportProblem::DamagedArchive },
        { "size half the text's", false,
            [](Zip& z) { z.Set32(Zip::LocalUncompressed, Get32(z.bytes, Zip::LocalUncompressed) / 2); },
            ImportProblem::DamagedArchive },
        { "size zero", false, [](Zip& z) { z.Set32(Zip::LocalUncompressed, 0); }, ImportProblem::DamagedArchive },
        { "size more than its data can inflate to", false, [](Zip& z) { z.Set32(Zip::LocalUncompressed, 0x7FFFFFF0); },
            ImportProblem::DamagedArchive },
        { "size of 2 GiB", false, [](Zip& z) { z.Set32(Zip::LocalUncompressed, 0x80000000); },
            ImportProblem::TooLarge },
        { "sizes one byte larger, stored", true,
            [](Zip& z) {
                // Both sizes rise by one, so the stored sizes still agree with each other. The
                // checksum is left as it was.
                z.Set32(Zip::LocalUncompressed, Get32(z.bytes, Zip::LocalUncompressed) + 1);
                // CompressedSize reads the local header, which Set32 keeps equal to the directory.
                z.Set32(Zip::LocalCompressed, z.CompressedSize() + 1);
            },
            ImportProblem::DamagedArchive },
        { "compressed data cut to half", false, [](Zip& z) { z.Set32(Zip::LocalCompressed, z.CompressedSize() / 2); },
            ImportProblem::DamagedArchive },
        { "compressed data without its last hundred bytes", false,
            [](Zip& z) { z.Set32(Zip::LocalCompressed, z.CompressedSize() - 100); }, ImportProblem::DamagedArchive },
        { "compressed data past the end of the file", false,
            [](Zip& z) { z.Set32(Zip::LocalCompressed, quint32(z.bytes.size())); }, ImportProblem::DamagedArchive },
        { "compressed size that reaches into the directory", false,
            [](Zip& z) { z.Set32(Zip::LocalCompressed, z.CompressedSize() + 16); }, ImportProblem::None },
        { "a thousand bytes taken out of the data", false,
            [](Zip& z) { z.Remove(z.data + z.CompressedSize() / 2, 1000); }, ImportProblem::DamagedArchive },
        { "first byte of the data changed", false, [](Zip& z) { z.bytes[z.data] = char(z.bytes[z.data] ^ 0x06); },
            ImportProblem::DamagedArchive },
        { "a byte in the middle of the data changed", false,
            [](Zip& z) {
                // Flips one bit halfway through the compressed stream.
                const qsizetype at = z.data + z.CompressedSize() / 2;
                z.bytes[at] = char(z.bytes[at] ^ 0x10);
            },
            ImportProblem::DamagedArchive },
        { "a byte near the end of the data changed", false,
            [](Zip& z) {
                // Flips a bit eight bytes before the compressed data ends.
                const qsizetype at = z.data + z.CompressedSize() - 8;
                z.bytes[at] = char(z.bytes[at] ^ 0x10);
            },
            ImportProblem::DamagedArchive },
        { "second half of the data zeroed", false,
            [](Zip& z) {
                // For 1001 bytes of data, half is 500, so bytes 500 to 999 become zeros and the
                // last byte stays.
                const qsizetype half = z.CompressedSize() / 2;
                z.bytes.replace(z.data + half, half, QByteArray(half, '\0'));
            },
            ImportProblem::DamagedArchive },
        { "stored data said to be deflated", true, [](Zip& z) { z.Set16(Zip::LocalMethod, 8); },
            ImportProblem::DamagedArchive },
        { "deflated data said to be stored", false, [](Zip& z) { z.Set16(Zip::LocalMethod, 0); },
            ImportProblem::DamagedArchive },
        { "method Deflate64", false, [](Zip& z) { z.Set16(Zip::LocalMethod, 9); }, ImportProblem::DamagedArchive },
        { "method bzip2", false, [](Zip& z) { z.Set16(Zip::LocalMethod, 12); }, ImportProblem::DamagedArchive },
        { "method LZMA", false, [](Zip& z) { z.Set16(Zip::LocalMethod, 14); }, ImportProblem::DamagedArchive },
        { "method unknown", false, [](Zip& z) { z.Set16(Zip::LocalMethod, 99); }, ImportProblem::DamagedArchive },
        { "checksum and sizes in a data descriptor", false,
            [](Zip& z) {
                // Sets flag bit 0x08 in the local header, the bit that defers checksum and sizes
                // to a data descriptor.
                Put16(z.bytes, Zip::LocalFlags, Get16(z.bytes, Zip::LocalFlags) | 0x08);
                // Copies the updated local flags into the directory, so both headers agree on the
                // flag.
                Put16(z.bytes, z.central + Zip::LocalFlags + 2, Get16(z.bytes, Zip::LocalFlags));
                // Zeroes the local checksum and sizes but leaves the directory's. The case still
                // expects a read.
                for (const qsizetype field : { Zip::LocalCrc, Zip::LocalCompressed, Zip::LocalUncompressed })
                    Put32(z.bytes, field, 0);
            },
            ImportProblem::None },
        { "a program before the archive", false, [](Zip& z) { z.bytes.prepend(QByteArray(5000, 'x')); },
            ImportProblem::None },
        { "a local extra field the directory lacks", false,
            [](Zip& z) {
                // Eight bytes: a two-byte header id, a little-endian length of 4 (04 00), then
                // "abcd". The length is given because the literal is not NUL-terminated.
                const QByteArray extra("\xFE\xCA\x04\x00"
                                       "abcd",
                    8);
                // Inserted right after the name and any extra field, so it lengthens the local
                // extra field while the directory entry stays as it was.
                z.Insert(z.data, extra);
                // The new local extra length moves the start of the data past the inserted bytes,
                // so the local header and the directory now disagree about the extra field.
                Put16(z.bytes, Zip::LocalExtraLength, quint16(Get16(z.bytes, Zip::LocalExtraLength) + extra.size()));
            },
            ImportProblem::None },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Every case starts from a newly written, unforged archive.
        ASSERT_TRUE(WriteZip(path("whole.zip"), { { "B.gpx", query, c.stored } }));
        Zip zip(TestSupport::ReadAll(path("whole.zip")));
        // The three signatures must be where OneMemberZip expects them before any forge can be
        // applied.
        ASSERT_TRUE(zip.Valid());
        c.forge(zip);
        TestSupport::WriteAll(path("B.zip"), zip.bytes);

        QByteArray text = "previous text";
        GpxFile::ReadCause cause;
        // The read succeeds exactly when the case expects no problem.
        EXPECT_EQ(ReadText(path("B.zip"), text, &cause), c.problem == ImportProblem::None);
        EXPECT_EQ(cause.problem, c.problem) << cause.text.toStdString();
        // The cause text must be the standard one for the problem, None included.
        EXPECT_EQ(cause.text, ImportProblems::Cause(c.problem));
        // A refused read must leave the pre-filled buffer empty.
        EXPECT_TRUE(c.problem == ImportProblem::None ? text == query : text.isEmpty());
    }
}

// Archives with headers forged by tests/fixtures/make_zip_fixtures.py; each
// NAME.zip holds NAME.gpx.
TEST(GpxFileForged, ArchiveIsReadOnlyWhenItsHeadersTellTheTruth)
{
    // The text every fixture holds; only the intact one may give it back.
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
        // Fixtures come from the test data, not the temporary directory, and must exist.
        const QString path = TestSupport::TestData(QString::fromUtf8(c.name));
        ASSERT_TRUE(QFileInfo::exists(path));
        // VmPeak counts address space, so memory set aside for a claimed size
        // shows even when it is never touched. It only ever rises: the first
        // case that sets aside gigabytes is the one caught.
        const qint64 sizeBefore = StatusKiB("VmSize");
        // Read before the call, so the check covers only what this read sets aside.
        const qint64 peakBefore = StatusKiB("VmPeak");
        QByteArray text;
        EXPECT_EQ(Read(path, text), c.read);
        EXPECT_EQ(text, c.read ? payload : QByteArray());
        const qint64 peakAfter = StatusKiB("VmPeak");
        // The check is skipped where either value is missing (-1).
        if (sizeBefore >= 0 && peakBefore >= 0) {
            // 1 << 20 KiB is 1 GiB. With VmSize 300,000 KiB and an earlier peak of 500,000, the
            // new peak may reach 1,348,576 KiB. The message converts KiB to MiB.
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
    // If any real fixture is absent, the macro is reached before anything is read.
    if (homeZone.isEmpty() || homeZoneWpts.isEmpty() || myFinds.isEmpty() || freeway.isEmpty())
        LORVANIK_SHARED_MISSING("a real pocket query");

    QByteArray text;
    EXPECT_TRUE(Read(homeZone, text));
    // Exact sizes of the real members, with only the start and end of the text checked.
    EXPECT_EQ(text.size(), 4010068);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));
    EXPECT_TRUE(text.endsWith("</wpt>\r\n</gpx>"));

    // The companion member, read through a copy named after it, matches its
    // separately extracted bytes.
    ASSERT_TRUE(QFile::copy(homeZone, path("6004539_HomeZone-wpts.zip")));
    EXPECT_TRUE(Read(path("6004539_HomeZone-wpts.zip"), text));
    // The companion read from the archive must equal the copy extracted beforehand.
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
    // The copy bears the member's own name, so the name rule is taken this time.
    ASSERT_TRUE(QFile::copy(freeway, renamed));
    QByteArray named;
    EXPECT_TRUE(Read(renamed, named));
    // Both ways must give the same bytes.
    EXPECT_TRUE(named == text);
}

// A real pocket query with CRLF lines, read as a plain file.
TEST(GpxFileReal, PlainPocketQueryIsReadByteExact)
{
    const QString file = TestSupport::RealFixture(QStringLiteral("3627915.crlf.gpx"));
    if (file.isEmpty())
        LORVANIK_SHARED_MISSING("a real pocket query");
    QByteArray text;
    EXPECT_TRUE(Read(file, text));
    EXPECT_EQ(text.size(), 262953);
    // Compared with TestSupport's own read of the file, so no byte may change.
    EXPECT_TRUE(text == TestSupport::ReadAll(file));
}
