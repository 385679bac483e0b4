/*
 * Tests the per-record facts a CacheList keeps while it scans generated files: placed month, type,
 * state bits and found date. Cache builds each record, the support code writes the file text and
 * Scan reads it with a chosen header time, which decides which of two files is newer. Also covered
 * are date parsing, when a file counts as a finds file, repeated codes, the newest header day, the
 * rollback of a failed import and state attributes in any order.
 */
#include "core/gpx/cachelist.h"
#include "core/gpx/gpxtext.h"
#include "core/gpx/import.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::PqCache;
using TestSupport::PqFile;
using TestSupport::PqLog;

namespace {

QDate Day(const char* text)
{
    // Text that is not an ISO date gives an invalid QDate, the value FoundDate is compared with
    // when no date is expected.
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

void Scan(CacheList& list, const QList<PqCache>& caches, const QByteArray& time = "2015-07-23T09:00:00Z")
{
    TestSupport::ScanText(list, TestSupport::PocketQuery(caches, PqFile { "Groundspeak", time }));
}

// The record's own state bits, without what the list works out from every file.
quint8 Own(const CacheFacts& facts)
{
    // Masking lets the checks expect exact combinations such as Unavailable | Archived, whatever
    // else the list has set.
    return facts.state & (CacheFacts::Unavailable | CacheFacts::Archived | CacheFacts::MarkedFound);
}

PqCache Cache(const char* code, QList<PqLog> logs = {})
{
    // Every test cache starts as a Traditional Cache placed in August 2004, so each test changes
    // only the fields it is about.
    PqCache c { code, "Name", "2", "3" };
    c.placed = "2004-08-15T07:00:00";
    c.type = "Traditional Cache";
    c.logs = std::move(logs);
    return c;
}

} // namespace

TEST(CacheFacts, ReadFromTheCachesOwnWaypoint)
{
    PqCache first = Cache("GC1");
    // The symbol alone sets MarkedFound for this record.
    first.sym = "Geocache Found";
    first.logs = { { "2010-01-01T00:00:00Z", "Write note", "1" } };
    PqCache second = Cache("GC2");
    second.placed = "2000-05-01T00:00:00Z";
    second.type = "Multi-cache";
    second.available = "False";
    second.archived = "True";
    PqCache bare { "GC3", "Bare", "1", "1" }; // no time, type or sym of its own
    CacheList list;
    Scan(list, { first, second, bare });
    ASSERT_EQ(list.CountCaches, 3u);

    const CacheFacts& a = list.ArrayFoundFacts[0];
    EXPECT_EQ(a.PlacedYear(), 2004);
    EXPECT_EQ(a.PlacedMonth(), 8);
    EXPECT_EQ(list.TypeOf(0), "Traditional Cache"); // the log's type is not the cache's
    EXPECT_EQ(Own(a), CacheFacts::MarkedFound);
    const CacheFacts& b = list.ArrayFoundFacts[1];
    EXPECT_EQ(b.PlacedYear(), 2000);
    EXPECT_EQ(b.PlacedMonth(), 5);
    EXPECT_EQ(list.TypeOf(1), "Multi-cache");
    EXPECT_EQ(Own(b), CacheFacts::Unavailable | CacheFacts::Archived);
    // Nothing is inherited from the waypoint before.
    CacheFacts bare3 = list.ArrayFoundFacts[2];
    // Once the list's own bits are dropped, a record with no fields of its own equals a default
    // CacheFacts, and Types holds only the two named types.
    bare3.state = Own(bare3);
    EXPECT_EQ(bare3, CacheFacts());
    EXPECT_EQ(list.TypeOf(2), "");
    EXPECT_EQ(list.Types.size(), 2u);
}

TEST(CacheFacts, PlacedMonthsTakeOnlyDates)
{
    // A time or bare date must start with a four-digit year, a dash and a month from 01 to 12;
    // 1899 is rejected while 1900 is kept, and any other form gives 0.
    const struct {
        const char* time;
        int year; // 0: no month
        int month;
    } cases[] = {
        { "2000-05-01T00:00:00", 2000, 5 },
        { "2000-04-30T23:59:59", 2000, 4 },
        { "2026-12-31", 2026, 12 },
        { "1900-01-01", 1900, 1 },
        { "1899-12-31", 0, 0 },
        { "2004-13-01", 0, 0 },
        { "2004-00-01", 0, 0 },
        { "2004/08/15", 0, 0 },
        { "20x4-08-15", 0, 0 },
        { "2004-8", 0, 0 },
    };
    for (const auto& c : cases) {
        const quint16 placed = CacheFacts::MonthOf(c.time);
        if (c.year == 0) {
            EXPECT_EQ(placed, 0) << c.time;
            continue;
        }
        // The packed value is checked through PlacedYear and PlacedMonth, so the test does not
        // depend on its layout.
        CacheFacts facts;
        facts.placed = placed;
        EXPECT_EQ(facts.PlacedYear(), c.year) << c.time;
        EXPECT_EQ(facts.PlacedMonth(), c.month) << c.time;
    }
}

TEST(CacheFacts, FoundDatesComeOnlyFromAFindsFile)
{
    // In a finds file the earliest find-type log counts: Found it, Attended and Webcam Photo Taken
    // in any letter case, but not notes, failed searches or Will Attend; an impossible date gives
    // none. A log by finder 77, or with an empty finder id, stops the file from counting, so even
    // the second cache gets no date.
    const struct {
        const char* what;
        QList<PqLog> logs; // of the first cache; the second has one find by finder 4242
        const char* found; // found date of the first cache, nullptr: none
        bool findsFile;
    } cases[] = {
        { "earliest find log", { { "2012-10-03T08:00:00Z", "Found it" }, { "2011-04-06T08:00:00Z", "Found it" } },
            "2011-04-06", true },
        { "notes and failures are no finds",
            { { "2009-01-01T00:00:00Z", "Write note" }, { "2009-02-01T00:00:00Z", "Didn't find it" },
                { "2012-03-04T00:00:00Z", "Found it" } },
            "2012-03-04", true },
        { "an event attended", { { "2008-02-29T18:00:00Z", "Attended" }, { "2008-01-01T00:00:00Z", "Will Attend" } },
            "2008-02-29", true },
        { "a webcam photo", { { "2003-07-18T07:00:00Z", "Webcam Photo Taken" } }, "2003-07-18", true },
        { "letter case of the type", { { "2005-05-05T00:00:00Z", "found it" } }, "2005-05-05", true },
        { "a date that is none", { { "2005-02-30T00:00:00Z", "Found it" } }, nullptr, true },
        { "a log of another finder", { { "2011-04-06T08:00:00Z", "Found it", "77" } }, nullptr, false },
        { "a log without a finder id", { { "2011-04-06T08:00:00Z", "Found it", "" } }, nullptr, false },
    };
    for (const auto& c : cases) {
        PqCache first = Cache("GC1", c.logs);
        PqCache second = Cache("GC2", { { "2014-06-01T10:00:00Z", "Found it" } });
        CacheList list;
        Scan(list, { first, second });
        ASSERT_EQ(list.CountCaches, 2u) << c.what;
        EXPECT_EQ(list.ArrayFoundFacts[0].FoundDate(), c.found ? Day(c.found) : QDate()) << c.what;
        EXPECT_EQ(list.ArrayFoundFacts[1].FoundDate(), c.findsFile ? Day("2014-06-01") : QDate()) << c.what;
    }
}

TEST(CacheFacts, AFileWithoutLogsIsNoFindsFile)
{
    // With no logs at all the file is not a finds file and found stays 0.
    CacheList list;
    Scan(list, { Cache("GC1") });
    EXPECT_EQ(list.ArrayFoundFacts[0].found, 0);
}

TEST(CacheFacts, ARepeatedCacheTakesItsFactsFromTheNewerFile)
{
    PqCache old = Cache("GC1", { { "2010-01-01T00:00:00Z", "Found it" } });
    // The lower-case code names the same record, as the count of one below shows.
    PqCache renewed = Cache("gc1");
    renewed.placed = "2001-02-03T00:00:00";
    renewed.type = "Multi-cache";
    renewed.archived = "True";
    renewed.logs = { { "2010-01-01T00:00:00Z", "Found it", "1" }, { "2011-01-01T00:00:00Z", "Found it", "2" } };

    // Newer file second: its facts; the found date of the finds file stays.
    CacheList list;
    Scan(list, { old }, "2015-01-01T00:00:00Z");
    EXPECT_EQ(list.ArrayFoundFacts[0].FoundDate(), Day("2010-01-01"));
    Scan(list, { renewed }, "2016-01-01T00:00:00Z");
    ASSERT_EQ(list.CountCaches, 1u);
    EXPECT_EQ(list.ArrayFoundFacts[0].PlacedYear(), 2001);
    EXPECT_EQ(list.TypeOf(0), "Multi-cache");
    EXPECT_EQ(Own(list.ArrayFoundFacts[0]), CacheFacts::Archived);
    // The renewed file's logs are by finders 1 and 2, and the 2010 found date from the first file
    // stays.
    EXPECT_EQ(list.ArrayFoundFacts[0].FoundDate(), Day("2010-01-01"));

    // An older file second changes nothing.
    CacheList kept;
    Scan(kept, { old }, "2015-01-01T00:00:00Z");
    // A 2014 header is older than the 2015 one, so placed year, type and found date all stay those
    // of the first file.
    Scan(kept, { renewed }, "2014-01-01T00:00:00Z");
    EXPECT_EQ(kept.ArrayFoundFacts[0].PlacedYear(), 2004);
    EXPECT_EQ(kept.TypeOf(0), "Traditional Cache");
    EXPECT_EQ(kept.ArrayFoundFacts[0].FoundDate(), Day("2010-01-01"));
}

TEST(CacheFacts, TheListKnowsItsNewestHeaderDate)
{
    CacheList list;
    Scan(list, { Cache("GC1") }, "2012-03-04T00:00:00Z");
    Scan(list, { Cache("GC2") }, "2014-05-06T00:00:00Z");
    Scan(list, { Cache("GC3") }, "2013-01-01T00:00:00Z");
    Scan(list, { Cache("GC4") }, "not a date");
    Scan(list, { Cache("GC5") }, "");
    // NewestDay is the latest valid header date, 2014-05-06; the unparsable and empty times are
    // passed over. GPXDate keeps 2012-03-04, the first file's date, though later files are newer.
    // StartNewList sets NewestDay back to NoDay and empties Types.
    EXPECT_EQ(QDate::fromJulianDay(list.NewestDay), Day("2014-05-06"));
    EXPECT_EQ(list.GPXDate, QStringLiteral("2012-03-04"));
    list.StartNewList();
    EXPECT_EQ(list.NewestDay, CacheList::NoDay);
    EXPECT_TRUE(list.Types.empty());
}

TEST(CacheFacts, AnImportThatFailsGivesTheFactsBack)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.gpx"));
    TestSupport::WriteAll(first,
        TestSupport::PocketQuery({ Cache("GC1", { { "2010-01-01T00:00:00Z", "Found it" } }) },
            PqFile { "Groundspeak", "2015-01-01T00:00:00Z" }));
    CacheList list;
    GpxText text;
    GpxImporter importer;
    // The first file goes through the full importer, so it is an accepted import before the mark
    // is taken.
    ASSERT_EQ(importer.GPX_ImportFile(first, text, list).Result, ImportResult::Accepted);

    // Renewed by a newer file, then rolled back as an import that did not get through.
    const CacheList::Mark mark = list.MarkList();
    PqCache renewed = Cache("GC1");
    renewed.type = "Multi-cache";
    Scan(list, { renewed, Cache("GC2") }, "2016-01-01T00:00:00Z");
    EXPECT_EQ(list.TypeOf(0), "Multi-cache");
    list.RollbackList(mark);
    ASSERT_EQ(list.CountCaches, 1u);
    EXPECT_EQ(list.TypeOf(0), "Traditional Cache");
    EXPECT_EQ(list.ArrayFoundFacts[0].FoundDate(), Day("2010-01-01"));
    EXPECT_EQ(QDate::fromJulianDay(list.NewestDay), Day("2015-01-01"));
    EXPECT_EQ(list.ArrayFoundFacts.size(), 1u);
}

TEST(CacheFacts, DayNumbersAreTheCalendarsJulianDays)
{
    // Weekly dates from December 1999 to March 2030 must match QDate's Julian days; the second
    // loop adds leap days in 2000 and 2400 and the years 1 and 9999.
    for (QDate day(1999, 12, 1); day <= QDate(2030, 3, 1); day = day.addDays(7)) {
        const QByteArray text = day.toString(Qt::ISODate).toLatin1();
        EXPECT_EQ(CacheList::DayOf(text), day.toJulianDay()) << text.constData();
    }
    for (const char* text : { "2000-02-29", "2400-02-29", "0001-01-01", "9999-12-31" })
        EXPECT_EQ(CacheList::DayOf(text), QDate::fromString(QString::fromLatin1(text), Qt::ISODate).toJulianDay());
    // Days that do not exist, such as 29 February in 1900 and 2011, 31 April, and a zero year,
    // month or day, give NoDay.
    for (const char* none : { "1900-02-29", "2011-02-29", "2011-04-31", "0000-01-01", "2011-00-10", "2011-01-00" })
        EXPECT_EQ(CacheList::DayOf(none), CacheList::NoDay) << none;
}

TEST(CacheFacts, StateAttributesInAnyOrder)
{
    // Each tag is wrapped in a small waypoint named GC1. Attribute order, extra attributes and the
    // letter case of True or False do not change the bits; a missing or empty attribute leaves its
    // bit clear.
    const struct {
        const char* tag;
        quint8 state;
    } cases[] = {
        { "<groundspeak:cache id=\"7\" available=\"False\" archived=\"True\" xmlns:groundspeak=\"x\">",
            CacheFacts::Unavailable | CacheFacts::Archived },
        { "<groundspeak:cache id=\"7\" available=\"True\" archived=\"False\">", 0 },
        { "<groundspeak:cache archived=\"true\" id=\"7\" available=\"false\">",
            CacheFacts::Unavailable | CacheFacts::Archived },
        { "<groundspeak:cache id=\"7\" archived=\"True\">", CacheFacts::Archived },
        { "<groundspeak:cache id=\"7\" available=\"False\">", CacheFacts::Unavailable },
        { "<groundspeak:cache id=\"7\">", 0 },
        { "<groundspeak:cache id=\"7\" available=\"\" archived=\"True\">", CacheFacts::Archived },
    };
    for (const auto& c : cases) {
        const QByteArray waypoint = QByteArray("  <wpt lat=\"1\" lon=\"2\">\r\n    <name>GC1</name>\r\n    ") + c.tag
            + "\r\n    </groundspeak:cache>\r\n  </wpt>\r\n";
        CacheList list;
        TestSupport::ScanText(list, TestSupport::PocketQueryAround(waypoint));
        ASSERT_EQ(list.CountCaches, 1u) << c.tag;
        EXPECT_EQ(Own(list.ArrayFoundFacts[0]), c.state) << c.tag;
    }
}
