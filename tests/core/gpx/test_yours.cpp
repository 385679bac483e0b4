#include "core/gpx/cachelist.h"
#include "core/gpx/scanner.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QDate>

#include <gtest/gtest.h>

using TestSupport::PqCache;
using TestSupport::PqFile;
using TestSupport::PqLog;

namespace {

PqCache Cache(const char* code)
{
    PqCache c { code, "Name", "2", "3" };
    c.placed = "2004-08-15T07:00:00";
    c.type = "Traditional Cache";
    return c;
}

// A cache of a "My Finds" query: its owner's find log (finder `finder`).
PqCache Find(const char* code, const char* date, const char* finder = "4242")
{
    PqCache c = Cache(code);
    c.sym = "Geocache Found";
    c.logs = { { QByteArray(date) + "T08:00:00Z", "Found it", finder } };
    return c;
}

// A cache of an ordinary query: logs of several finders, marked found or not.
PqCache Listed(const char* code, bool marked = false)
{
    PqCache c = Cache(code);
    if (marked)
        c.sym = "Geocache Found";
    c.logs = { { "2012-01-01T08:00:00Z", "Found it", "1" }, { "2011-01-01T08:00:00Z", "Didn't find it", "2" } };
    return c;
}

GpxScan Scan(CacheList& list, const QList<PqCache>& caches, const char* day)
{
    return TestSupport::ScanText(
        list, TestSupport::PocketQuery(caches, PqFile { "Groundspeak", QByteArray(day) + "T09:00:00Z" }));
}

// The codes of the list's caches that are yours, in list order, joined by blanks.
QByteArray Yours(const CacheList& list)
{
    QByteArray codes;
    for (quint32 k = 0; k < list.CountCaches; ++k) {
        if (list.IsYours(k))
            codes += (codes.isEmpty() ? "" : " ") + list.ArrayFoundCode[k].toByteArray();
    }
    return codes;
}

QByteArray Open(const CacheList& list)
{
    QByteArray codes;
    for (quint32 k = 0; k < list.CountCaches; ++k) {
        if (list.IsOpen(k))
            codes += (codes.isEmpty() ? "" : " ") + list.ArrayFoundCode[k].toByteArray();
    }
    return codes;
}

QDate FoundOf(const CacheList& list, const char* code)
{
    for (quint32 k = 0; k < list.CountCaches; ++k) {
        if (list.ArrayFoundCode[k] == code)
            return list.ArrayFoundFacts[k].FoundDate();
    }
    return QDate();
}

} // namespace

TEST(Yours, MarksAndFindLogsAcrossFiles)
{
    CacheList list;
    const GpxScan finds = Scan(list, { Find("GC1", "2015-03-01"), Find("GC2", "2016-04-02") }, "2020-01-01");
    EXPECT_EQ(finds.Caches, 2u);
    EXPECT_EQ(finds.NotYours, 0u);

    // A regional query: one of the finds again (marked), one found since
    // (marked), two still to go.
    const GpxScan regional
        = Scan(list, { Listed("GC2", true), Listed("GC3"), Listed("GC4", true), Listed("GC5") }, "2021-01-01");
    EXPECT_EQ(regional.Caches, 4u);
    EXPECT_EQ(regional.NotYours, 2u);
    EXPECT_EQ(Yours(list), "GC1 GC2 GC4");
    EXPECT_EQ(Open(list), "GC3 GC5");
    EXPECT_EQ(list.Finds(), 3u);
    EXPECT_FALSE(list.NoFindsMarked);
    // Found dates come from the finds file alone, and the newer ordinary
    // record of GC2 keeps its date.
    EXPECT_EQ(FoundOf(list, "GC2"), QDate(2016, 4, 2));
    EXPECT_EQ(FoundOf(list, "GC4"), QDate());
    // The list's grid still counts every cache.
    EXPECT_EQ(list.CountCaches, 5u);
}

TEST(Yours, AFindsFileMakesItsCachesYoursWithoutMarks)
{
    // A finds file written without <sym>: its find logs say it.
    PqCache logged = Find("GC1", "2013-05-05");
    logged.sym.clear();
    PqCache noted = Cache("GC2");
    noted.logs = { { "2013-06-06T08:00:00Z", "Write note", "4242" } };
    CacheList list;
    Scan(list, { logged, noted }, "2020-01-01");
    Scan(list, { Listed("GC3") }, "2020-02-01");
    EXPECT_EQ(Yours(list), "GC1");
    EXPECT_EQ(Open(list), "GC3"); // a note in the finds file is no find, nor a cache to go for
    EXPECT_EQ(FoundOf(list, "GC1"), QDate(2013, 5, 5));
}

TEST(Yours, OnlyTheNewestFindsFileOfAFinderSpeaks)
{
    const QList<PqCache> older { Find("GC1", "2015-01-01"), Find("GC2", "2015-02-02") };
    // GC2's find was deleted since; GC1 was logged again later.
    const QList<PqCache> newer { Find("GC1", "2015-06-06"), Find("GC3", "2016-03-03") };
    const struct {
        const char* what;
        QList<PqCache> first;
        const char* firstDay;
        QList<PqCache> second;
        const char* secondDay;
        const char* yours;
        QDate gc1;
    } cases[] = {
        { "newer added last", older, "2016-01-01", newer, "2017-01-01", "GC1 GC3", QDate(2015, 6, 6) },
        { "newer added first", newer, "2017-01-01", older, "2016-01-01", "GC1 GC3", QDate(2015, 6, 6) },
        { "same date: the one added later", newer, "2017-01-01", older, "2017-01-01", "GC1 GC2", QDate(2015, 1, 1) },
    };
    for (const auto& c : cases) {
        CacheList list;
        Scan(list, c.first, c.firstDay);
        Scan(list, c.second, c.secondDay);
        EXPECT_EQ(Yours(list), c.yours) << c.what;
        EXPECT_EQ(FoundOf(list, "GC1"), c.gc1) << c.what;
        EXPECT_EQ(Open(list), "") << c.what;
    }

    // Another finder's finds file speaks beside them: the earliest find wins.
    CacheList family;
    Scan(family, older, "2016-01-01");
    Scan(family, { Find("GC1", "2014-12-24", "777"), Find("GC9", "2014-12-25", "777") }, "2016-06-01");
    EXPECT_EQ(Yours(family), "GC1 GC2 GC9");
    EXPECT_EQ(FoundOf(family, "GC1"), QDate(2014, 12, 24));
}

TEST(Yours, ADeletedFindListedByARegionalQueryIsOpenAgain)
{
    CacheList list;
    Scan(list, { Find("GC1", "2015-01-01"), Find("GC2", "2015-02-02") }, "2016-01-01");
    Scan(list, { Listed("GC2"), Listed("GC3") }, "2016-02-01");
    EXPECT_EQ(Open(list), "GC3");
    Scan(list, { Find("GC1", "2015-01-01") }, "2017-01-01");
    EXPECT_EQ(Yours(list), "GC1");
    EXPECT_EQ(Open(list), "GC2 GC3");
}

TEST(Yours, WithoutMarksEveryCacheIsYours)
{
    CacheList list;
    const GpxScan scan = Scan(list, { Listed("GC1"), Listed("GC2") }, "2020-01-01");
    EXPECT_TRUE(list.NoFindsMarked);
    EXPECT_EQ(list.Finds(), 2u);
    EXPECT_EQ(Yours(list), "GC1 GC2");
    EXPECT_EQ(Open(list), "");
    EXPECT_EQ(scan.NotYours, 0u);

    // The first mark ends it.
    Scan(list, { Listed("GC3", true) }, "2020-02-01");
    EXPECT_FALSE(list.NoFindsMarked);
    EXPECT_EQ(Yours(list), "GC3");
    EXPECT_EQ(Open(list), "GC1 GC2");
}

TEST(Yours, ARollbackTakesBackWhatTheFileSaid)
{
    CacheList list;
    Scan(list, { Find("GC1", "2015-01-01") }, "2016-01-01");
    Scan(list, { Listed("GC2") }, "2016-02-01");

    // An ordinary file that lists the find (so it would count as listed) and
    // marks GC2; a newer finds file without GC1. Both rolled back.
    const CacheList::Mark mark = list.MarkList();
    Scan(list, { Listed("GC1"), Listed("GC2", true), Listed("GC3") }, "2016-03-01");
    Scan(list, { Find("GC4", "2016-01-01") }, "2017-01-01");
    EXPECT_EQ(Yours(list), "GC2 GC4");
    list.RollbackList(mark);
    EXPECT_EQ(Yours(list), "GC1");
    EXPECT_EQ(Open(list), "GC2");
    EXPECT_EQ(FoundOf(list, "GC1"), QDate(2015, 1, 1));
    // GC1 is listed by no ordinary file again: a find deleted later would not be open.
    Scan(list, { Find("GC4", "2016-01-01") }, "2017-01-01");
    EXPECT_EQ(Open(list), "GC2");
}
