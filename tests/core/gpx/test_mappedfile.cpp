/*
 * Checks that a GPX text read through a memory mapping equals the same text read by copying, and
 * what happens when a mapped file shrinks. GpxFile::ReadText takes a size threshold as its last
 * argument: at 0 any non-empty file is mapped and the shared MappedFile handle is set, while a
 * threshold above the file's size copies the text and resets the handle. GpxImporter offers the
 * same choice through MapFrom. A file cut short under a mapping must read its lost bytes as zeros
 * and report Damaged, and an import of such a file must undo everything it added.
 */
#include "core/gpx/cachelist.h"
#include "core/gpx/gpxfile.h"
#include "core/gpx/gpxtext.h"
#include "core/gpx/import.h"
#include "core/gpx/mappedfile.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a pocket query of n caches with distinct codes GC0, GC1 and so on, each rated 1/1, so
// none merges as a repeat and CountCaches comes out as n; ratings are stored doubled, which puts
// every cache in grid cell [2][2].
QByteArray ManyCaches(int n)
{
    QList<TestSupport::PqCache> caches;
    for (int i = 0; i < n; ++i)
        caches.append({ "GC" + QByteArray::number(i), "Cache", "1", "1", 1, 2 });
    return TestSupport::PocketQuery(caches);
}

} // namespace

TEST(MappedFile, LargeFilesAreMappedAndReadTheSame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pq.gpx"));
    const QByteArray text = ManyCaches(2000);
    TestSupport::WriteAll(path, text);

    QByteArray mapped;
    std::shared_ptr<MappedFile> mapping;
    ASSERT_TRUE(GpxFile::ReadText(path, mapped, mapping, 0));
    ASSERT_TRUE(mapping);
    EXPECT_EQ(mapped, text);

    // Below the threshold, and for archives, the text is a copy.
    QByteArray copied;
    // A threshold one byte above the file's size takes the copying path; the handle, still holding
    // the first mapping, must come back reset.
    ASSERT_TRUE(GpxFile::ReadText(path, copied, mapping, text.size() + 1));
    EXPECT_FALSE(mapping);
    EXPECT_EQ(copied, text);

    // An empty file cannot be mapped; it is read as empty text.
    const QString empty = dir.filePath(QStringLiteral("empty.gpx"));
    TestSupport::WriteAll(empty, QByteArray());
    ASSERT_TRUE(GpxFile::ReadText(empty, copied, mapping, 0));
    EXPECT_FALSE(mapping);
    EXPECT_TRUE(copied.isEmpty());

    // MapFrom = 0 maps the file while a default importer copies it, so the two imports compare
    // both paths on one input.
    GpxImporter mapper;
    mapper.MapFrom = 0;
    const GpxImporter copying;
    GpxText mappedText;
    GpxText copiedText;
    CacheList viaMap;
    CacheList viaCopy;
    ASSERT_EQ(mapper.GPX_ImportFile(path, mappedText, viaMap).Result, ImportResult::Accepted);
    ASSERT_EQ(copying.GPX_ImportFile(path, copiedText, viaCopy).Result, ImportResult::Accepted);
    EXPECT_TRUE(mappedText.GPX_MemoryMapping);
    EXPECT_FALSE(copiedText.GPX_MemoryMapping);
    EXPECT_EQ(viaMap.CountCaches, 2000u);
    EXPECT_EQ(viaMap.ArrayFoundCode, viaCopy.ArrayFoundCode);
}

TEST(MappedFile, FileShortenedWhileMappedReadsAsZerosInsteadOfCrashing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pq.gpx"));
    // 256 KiB of 'x', mapped whole and then cut to 4096 bytes while the mapping is still held.
    TestSupport::WriteAll(path, QByteArray(256 * 1024, 'x'));
    QByteArray text;
    std::shared_ptr<MappedFile> mapping;
    ASSERT_TRUE(GpxFile::ReadText(path, text, mapping, 0));
    ASSERT_TRUE(mapping);
    ASSERT_TRUE(QFile::resize(path, 4096));

    // Reading every byte touches the lost pages; exactly the first 4096 'x' must survive, and
    // reading the rest must not fault.
    qint64 xs = 0;
    for (char c : text)
        xs += c == 'x';
    EXPECT_TRUE(mapping->Damaged());
    EXPECT_EQ(xs, 4096);
}

// A part of a file, from any offset (a zip member's data), maps to exactly
// its bytes; a part the file does not hold maps to nothing.
TEST(MappedFile, PartIsMappedFromAnyOffset)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pq.zip"));
    // A byte pattern that depends on position, so a part mapped from the wrong offset cannot
    // compare equal to its slice.
    QByteArray bytes(3 * 4096 + 100, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 131 % 251);
    TestSupport::WriteAll(path, bytes);
    const qint64 size = bytes.size();
    // Offsets 1, 4095 and 5000 start inside a 4096-byte page. The refused rows reach one byte past
    // the end, start at the end, are empty, or have a negative offset or length.
    const struct {
        qint64 offset;
        qint64 length;
        bool mapped;
    } cases[] = {
        { 0, size, true },
        { 1, 10, true },
        { 4095, 2, true },
        { 4096, 4096, true },
        { 5000, size - 5000, true },
        { size - 1, 1, true },
        { 5000, size - 4999, false },
        { size, 1, false },
        { 0, 0, false },
        { 10, -1, false },
        { -1, 10, false },
        { size + 4096, 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes from " << c.offset);
        const std::shared_ptr<MappedFile> part = MappedFile::MapPart(path, c.offset, c.length);
        ASSERT_EQ(bool(part), c.mapped);
        if (part) {
            EXPECT_TRUE(part->bytes() == QByteArrayView(bytes).sliced(c.offset, c.length));
        }
    }
    EXPECT_FALSE(MappedFile::MapPart(dir.filePath(QStringLiteral("missing.zip")), 0, 1));
    EXPECT_FALSE(MappedFile::MapPart(dir.path(), 0, 1)) << "a folder";

    // Shortened under the mapping, the part's lost pages read as zeros.
    const std::shared_ptr<MappedFile> part = MappedFile::MapPart(path, 5000, size - 5000);
    ASSERT_TRUE(part);
    ASSERT_TRUE(QFile::resize(path, 4096));
    qint64 zeros = 0;
    for (const char c : part->bytes())
        zeros += c == 0;
    EXPECT_TRUE(part->Damaged());
    EXPECT_GE(zeros, size - 2 * 4096);
}

TEST(MappedFile, ImportOfAFileShortenedDuringTheScanIsRefusedAndUndone)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.gpx"));
    const QString path = dir.filePath(QStringLiteral("pq.gpx"));
    TestSupport::WriteAll(first, ManyCaches(3));
    TestSupport::WriteAll(path, ManyCaches(5000));

    GpxImporter importer;
    GpxText text;
    CacheList list;
    // The first file leaves 3 caches, and the refused import must fall back to exactly these.
    ASSERT_EQ(importer.GPX_ImportFile(first, text, list).Result, ImportResult::Accepted);
    importer.MapFrom = 0;
    // The clock is read right before the scan starts: shorten the file then.
    importer.Clock = [&] {
        QFile::resize(path, 8192);
        return 0.0;
    };
    bool read = false;
    const ImportOutcome outcome = importer.GPX_ImportFile(path, text, list, [&](const ImportOutcome&) { read = true; });
    EXPECT_TRUE(read);
    EXPECT_EQ(outcome.Result, ImportResult::NotRead);
    EXPECT_EQ(outcome.ImportCause, QStringLiteral("it changed while it was read"));
    EXPECT_TRUE(outcome.GPXFile.isEmpty()) << "the file counts as not read";
    EXPECT_EQ(list.CountCaches, 3u);
    EXPECT_EQ(list.ArrayFoundCode.size(), 3u) << "what the file added is gone";
    EXPECT_EQ(list.ArrayDiffTerrCount[2][2], 3u) << "the grid counts what is left";
    EXPECT_EQ(text.GPX_MemoryLen, 0) << "the text is freed";
}
