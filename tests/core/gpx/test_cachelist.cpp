#include "core/gpx/cachelist.h"
#include "core/gpx/scanner.h"
#include "support/testsupport.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QByteArray Gpx(const QByteArray& body)
{
    return "<author>Groundspeak</author>\r\n" + body;
}

} // namespace

TEST(CacheColumn, ValuesAcrossBlocksTruncateAndClear)
{
    constexpr size_t block = CacheColumn<int>::BlockSize;
    for (const size_t count : { size_t(0), size_t(1), block - 1, block, block + 1, 3 * block + 7 }) {
        SCOPED_TRACE(count);
        CacheColumn<quint32> column;
        for (size_t k = 0; k < count; ++k)
            column.push_back(quint32(k * 7 + 1));
        ASSERT_EQ(column.size(), count);
        bool same = true;
        for (size_t k = 0; k < count; ++k)
            same = same && column[k] == quint32(k * 7 + 1);
        EXPECT_TRUE(same);

        // Cut at and around block ends, then grow again over the cut.
        for (const size_t cut : { count, count / 2, block, block - 1, size_t(1), size_t(0) }) {
            if (cut > column.size())
                continue;
            column.truncate(cut);
            ASSERT_EQ(column.size(), cut);
            column.push_back(99);
            EXPECT_EQ(column[cut], 99u);
            for (size_t k = 0; k < cut; ++k)
                ASSERT_EQ(column[k], quint32(k * 7 + 1)) << "cut " << cut;
            column.truncate(cut);
        }
        column.clear();
        EXPECT_TRUE(column.empty());
        column.push_back(5);
        EXPECT_EQ(column[0], 5u);
    }

    CacheColumn<double> a;
    CacheColumn<double> b;
    EXPECT_TRUE(a == b);
    a.push_back(1.5);
    EXPECT_FALSE(a == b);
    b.push_back(1.5);
    EXPECT_TRUE(a == b);
    b[0] = 2.5;
    EXPECT_FALSE(a == b);
}

// Texts of every length class, from empty to several blocks long, read back
// exactly; and what a rollback forgets is gone while the rest stays.
TEST(TextColumn, TextsComeBackExactlyAndRollBack)
{
    QRandomGenerator rng(42);
    const size_t lengths[]
        = { 0, 1, 127, 128, 300, 16383, 16384, (64 << 10) - 3, (64 << 10) + 1, (1 << 20) - 2, (1 << 20) + 5, 3 << 20 };
    std::vector<QByteArray> expected;
    TextColumn column;
    TextColumn::Mark half;
    for (int round = 0; round < 3; ++round) {
        for (const size_t length : lengths) {
            QByteArray text(qsizetype(length), Qt::Uninitialized);
            const quint32 seed = rng.generate();
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = char(seed + quint32(i) * 131u);
            column.push_back(text);
            expected.push_back(text);
            // Many short ones between the long ones, so that blocks fill up.
            for (int i = 0; i < 50; ++i) {
                const QByteArray small = "GC" + QByteArray::number(rng.bounded(100000));
                column.push_back(small);
                expected.push_back(small);
            }
        }
        if (round == 0)
            half = column.Position();
    }
    ASSERT_EQ(column.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        ASSERT_EQ(column[k], expected[k]) << "entry " << k;

    const size_t bytesBefore = column.StoredBytes();
    column.Rollback(half);
    ASSERT_EQ(column.size(), half.size);
    EXPECT_LT(column.StoredBytes(), bytesBefore);
    for (size_t k = 0; k < half.size; ++k)
        ASSERT_EQ(column[k], expected[k]) << "entry " << k;
    // Appending after a rollback reuses the room of what was forgotten.
    column.push_back("after");
    EXPECT_EQ(column[half.size], "after");
    EXPECT_EQ(column[half.size - 1], expected[half.size - 1]);

    column.clear();
    EXPECT_EQ(column.size(), 0u);
    EXPECT_EQ(column.StoredBytes(), 0u);
}

TEST(TextColumn, EqualNeighboursAndRepeatsAreStoredOnce)
{
    const QByteArray longText(1 << 20, 'n');
    TextColumn column;
    column.push_back(longText);
    for (int i = 0; i < 200; ++i)
        column.RepeatLast();
    // The same text again, from another place: compared and shared.
    const QByteArray copy = longText;
    column.push_back(QByteArray(copy.constData(), copy.size()));
    EXPECT_EQ(column.size(), 202u);
    EXPECT_EQ(column[0], longText);
    EXPECT_EQ(column[201], longText);
    EXPECT_LT(column.StoredBytes(), size_t(2) << 20);

    // A different text in between is stored; the one after it again.
    column.push_back("x");
    column.push_back(longText);
    EXPECT_EQ(column[202], "x");
    EXPECT_EQ(column[203], longText);

    TextColumn other;
    for (size_t k = 0; k < column.size(); ++k)
        other.push_back(column[k]);
    EXPECT_TRUE(other == column);
    other.push_back("");
    EXPECT_FALSE(other == column);
}

// The scanner gives a waypoint that inherits its code or name the stored
// value of the one before: a long name kept by thousands of bare waypoints
// takes its own length once, not once per waypoint.
TEST(CacheList, InheritedValuesAreStoredOnce)
{
    const QByteArray name(1 << 20, 'N');
    QByteArray body = "<wpt lat=\"1\" lon=\"2\">\r\n<name>GC1</name>\r\n<groundspeak:name>" + name
        + "</groundspeak:name>\r\n</wpt>\r\n";
    for (int i = 0; i < 3000; ++i)
        body += "<wpt ></wpt>\r\n";
    // A value of its own ends the sharing.
    body += "<wpt >\r\n<name>GC2</name>\r\n<groundspeak:name>Other</groundspeak:name>\r\n</wpt>\r\n<wpt ></wpt>\r\n";

    CacheList list;
    TestSupport::ScanText(list, Gpx(body));
    ASSERT_EQ(list.CountCaches, 3003u);
    EXPECT_EQ(list.ArrayFoundName[0], name);
    EXPECT_EQ(list.ArrayFoundName[3000], name);
    EXPECT_EQ(list.ArrayFoundCode[3000], "GC1");
    EXPECT_EQ(list.ArrayFoundName[3001], "Other");
    EXPECT_EQ(list.ArrayFoundName[3002], "Other");
    EXPECT_EQ(list.ArrayFoundCode[3002], "GC2");
    EXPECT_LT(list.ArrayFoundName.StoredBytes(), size_t(3) << 20);

    // A second file scanned into the same list stores its values anew.
    TestSupport::ScanText(
        list, Gpx("<wpt ></wpt>\r\n<wpt >\r\n<groundspeak:name>Third</groundspeak:name>\r\n</wpt>\r\n"));
    ASSERT_EQ(list.CountCaches, 3005u);
    EXPECT_EQ(list.ArrayFoundName[3003], "");
    EXPECT_EQ(list.ArrayFoundName[3004], "Third");
    EXPECT_EQ(list.ArrayFoundName[3000], name);
}

TEST(CacheList, NewListFreesTheOldOne)
{
    QByteArray body;
    for (int i = 0; i < 70000; ++i)
        body += "<wpt >\r\n<name>GC" + QByteArray::number(i) + "</name>\r\n</wpt>\r\n";
    CacheList list;
    TestSupport::ScanText(list, Gpx(body));
    ASSERT_EQ(list.CountCaches, 70000u);
    EXPECT_EQ(list.ArrayFoundCode[69999], "GC69999");

    list.StartNewList();
    EXPECT_EQ(list.CountCaches, 0u);
    EXPECT_EQ(list.ArrayFoundCode.size(), 0u);
    EXPECT_EQ(list.ArrayFoundLatitude.size(), 0u);
    EXPECT_EQ(list.ArrayFoundCode.StoredBytes(), 0u);

    TestSupport::ScanText(list, Gpx("<wpt >\r\n<name>GCNEW</name>\r\n</wpt>\r\n"));
    ASSERT_EQ(list.CountCaches, 1u);
    EXPECT_EQ(list.ArrayFoundCode[0], "GCNEW");
}

// The grid follows the list through every change the list makes itself: a
// page written from it needs no recount.
TEST(CacheList, GridFollowsAppendsRollbacksAndNewLists)
{
    const auto expectCells = [](const CacheList& list, std::initializer_list<std::array<int, 3>> cells) {
        CacheList::Grid expected {};
        for (const auto& [d, t, n] : cells)
            expected[size_t(d)][size_t(t)] = quint32(n);
        EXPECT_EQ(list.ArrayDiffTerrCount, expected);
        CacheList recounted;
        recounted.ArrayDiffTerrCount = list.ArrayDiffTerrCount;
        EXPECT_EQ(recounted.CombinationsPresent(), list.CombinationsPresent());
    };
    CacheList list;
    list.AppendRecord("GC1", true, "A", true, 0, 0, 2, 2);
    list.AppendRecord("GC2", true, "B", true, 0, 0, 2, 2);
    list.AppendRecord("GC3", true, "C", true, 0, 0, 10, 3);
    list.AppendRecord("GC4", true, "D", true, 0, 0, 0, 1);
    list.AppendRecord("GC5", true, "E", true, 0, 0, 14, 2); // no cell
    expectCells(list, { { 2, 2, 2 }, { 10, 3, 1 }, { 0, 1, 1 } });
    EXPECT_EQ(list.CombinationsPresent(), 2);

    const CacheList::Mark mark = list.MarkList();
    list.AppendRecord("GC6", true, "F", true, 0, 0, 4, 4);
    list.AppendRecord("GC7", false, "", false, 0, 0, 2, 2);
    expectCells(list, { { 2, 2, 3 }, { 10, 3, 1 }, { 0, 1, 1 }, { 4, 4, 1 } });
    list.RollbackList(mark);
    EXPECT_EQ(list.CountCaches, 5u);
    expectCells(list, { { 2, 2, 2 }, { 10, 3, 1 }, { 0, 1, 1 } });

    // Columns written by hand are counted again on request.
    list.ArrayFoundTerrain[2] = 4;
    list.CountGrid();
    expectCells(list, { { 2, 2, 2 }, { 10, 4, 1 }, { 0, 1, 1 } });

    list.StartNewList();
    expectCells(list, {});
    EXPECT_EQ(list.CombinationsPresent(), 0);
}
