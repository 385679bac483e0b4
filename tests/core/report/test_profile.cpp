/*
 * Tests Profile::Summarize, which turns a CacheList and an optional home position into Facts about
 * the finds, along with Profile::JsonObject, SummaryText and MilestoneNumbers. Load scans a small
 * "My Finds" query built by Find and MyFinds into a list, then scans a second regional query into
 * the same list; every figure of the first test is counted by hand from those nine finds. The
 * later tests check which JSON keys appear when dates or home are missing, and the edges of
 * milestones, streaks and slumps.
 */
#include "core/gpx/cachelist.h"
#include "core/report/profile.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using TestSupport::PqCache;
using TestSupport::PqFile;

namespace {

// A find of the "My Finds" query (finder 42): found on `date` by the log
// `logId`, placed in 2004 unless said otherwise.
PqCache Find(const char* code, const char* date, const char* logId, const char* country, const char* state,
    const char* container, const char* owner)
{
    // Code, name, difficulty "2", terrain "2".
    PqCache c { code, QByteArray("Cache ") + code, "2", "2" };
    c.placed = "2004-08-15T07:00:00";
    c.sym = "Geocache Found";
    c.country = country;
    c.state = state;
    c.container = container;
    c.owner = owner;
    // An empty date gives the cache no log, which makes an undated find like GCG.
    if (date[0])
        c.logs = { { QByteArray(date) + "T10:00:00Z", "Found it", "42", logId } };
    return c;
}

// Eight dated finds around a year's end and a leap day, and one without a
// date; counted by hand below.
QList<PqCache> MyFinds()
{
    // GCF shares its day with GCH and is placed years before the others, so it is the oldest find.
    PqCache f = Find("GCF", "2016-03-10", "1", "Germany", "Bayern", "Regular", "Carl");
    f.placed = "2001-05-05T00:00:00";
    PqCache g = Find("GCG", "", "", "Germany", "Hessen", "Micro", "Carl");
    g.placed = "2001-05-05T00:00:00"; // as old as GCF, but after it in the list
    // Only GCH moves. At the home's longitude a degree of latitude north of 52.5 gives the 111.2
    // km the first test expects.
    PqCache h = Find("GCH", "2016-03-10", "2", "Germany", "Bayern", "Small", "Carl");
    h.lat = 53.5;
    return {
        Find("GCA", "2015-12-30", "600", "Germany", "Bayern", "Regular", "Anna"),
        Find("GCA2", "2015-12-30", "500", "Germany", "Bayern", "Regular", "Anna"),
        Find("GCB", "2015-12-31", "400", "Germany", "Bayern", "Small", "Bert"),
        Find("GCC", "2016-01-01", "300", "Germany", "Hessen", "Small", "Anna"),
        Find("GCD", "2016-02-29", "20", "Austria", "Tirol", "Micro", "Anna"),
        Find("GCE", "2016-02-29", "10", "Austria", "Tirol", "Micro", "Bert"),
        f,
        g,
        h,
    };
}

void Load(CacheList& list)
{
    // The loop-free list: nine finds, eight of them dated.
    TestSupport::ScanText(list, TestSupport::PocketQuery(MyFinds(), PqFile { "Groundspeak", "2016-04-01T00:00:00Z" }));
    // A regional query beside it: its cache is no find and counts nowhere.
    PqCache other { "GCR", "Regional", "1", "1" };
    other.country = "France";
    other.owner = "Anna";
    other.logs = { { "2016-01-05T10:00:00Z", "Found it", "1" }, { "2016-01-06T10:00:00Z", "Found it", "2" } };
    // Scanned separately into the same list, so CountCaches is 10 (nine finds plus GCR), yet GCR's
    // logs are not finder 42's and it adds to no figure.
    TestSupport::ScanText(list, TestSupport::PocketQuery({ other }, PqFile { "Groundspeak", "2016-04-02T00:00:00Z" }));
}

// Joins name and count into one string, so order and counts compare in a single list.
QStringList Names(const std::vector<Profile::Count>& counts)
{
    QStringList names;
    for (const Profile::Count& c : counts)
        names << QStringLiteral("%1 %2").arg(c.name).arg(c.finds);
    return names;
}

} // namespace

TEST(Profile, EveryFigureOfASmallMyFinds)
{
    CacheList list;
    Load(list);
    ASSERT_EQ(list.CountCaches, 10u);
    const GridReport::Position home { 52.5, 13.4 };
    const Profile::Facts p = Profile::Summarize(list, &home);

    // Nine finds, including the undated GCG; only eight have a date.
    EXPECT_EQ(p.finds, 9u);
    EXPECT_EQ(p.dated, 8u);
    EXPECT_EQ(p.first, QDate(2015, 12, 30));
    EXPECT_EQ(p.last, QDate(2016, 3, 10));
    // 12-30, 12-31, 01-01, 02-29 and 03-10: five days.
    EXPECT_EQ(p.daysWithFinds, 5u);
    // Of one day's finds the first logged comes first.
    ASSERT_EQ(p.milestones.size(), 1u);
    // GCA2's log id 500 is lower than GCA's 600, so GCA2 is find number 1.
    EXPECT_EQ(p.milestones[0].code, "GCA2");
    EXPECT_EQ(p.milestones[0].date, QDate(2015, 12, 30));

    // 2015: GCA, GCA2, GCB; 2016: GCC, GCD, GCE, GCF, GCH.
    EXPECT_EQ(p.years, (std::vector<std::pair<int, quint64>> { { 2015, 3 }, { 2016, 5 } }));
    EXPECT_EQ(p.months, (std::array<quint64, 12> { 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 3 }));
    // Wed 12-30, Thu 12-31, Fri 01-01, Mon 02-29, Thu 03-10.
    EXPECT_EQ(p.weekdays, (std::array<quint64, 7> { 2, 0, 2, 3, 1, 0, 0 }));
    // Three days with two finds: the earliest.
    EXPECT_EQ(p.bestDay, QDate(2015, 12, 30));
    EXPECT_EQ(p.bestDayFinds, 2u);
    // December 2015 has three finds, beating February and March 2016 with two each.
    EXPECT_EQ(p.bestMonthYear, 2015);
    EXPECT_EQ(p.bestMonth, 12);
    EXPECT_EQ(p.bestMonthFinds, 3u);
    EXPECT_EQ(p.bestYear, 2016);
    EXPECT_EQ(p.bestYearFinds, 5u);
    // Across the year's end; the leap day ends the longest gap.
    EXPECT_EQ(p.streak.days, 3);
    EXPECT_EQ(p.streak.first, QDate(2015, 12, 30));
    EXPECT_EQ(p.streak.last, QDate(2016, 1, 1));
    // 2016-01-02 through 2016-02-28 is 30 + 28 = 58 days without a find. The other gap, 03-01 to
    // 03-09, is only nine days.
    EXPECT_EQ(p.slump.days, 58);
    EXPECT_EQ(p.slump.first, QDate(2016, 1, 2));
    EXPECT_EQ(p.slump.last, QDate(2016, 2, 28));

    // Germany counts GCA, GCA2, GCB, GCC, GCF, GCG and GCH; GCR's France is absent.
    EXPECT_EQ(Names(p.countries), (QStringList { QStringLiteral("Germany 7"), QStringLiteral("Austria 2") }));
    ASSERT_EQ(p.states.size(), 3u);
    EXPECT_EQ(p.states[0].state, QStringLiteral("Bayern"));
    EXPECT_EQ(p.states[0].finds, 5u);
    // Tirol and Hessen both have two finds; Austria sorts before Germany.
    EXPECT_EQ(p.states[1].country, QStringLiteral("Austria")); // equal counts by country, then state
    EXPECT_EQ(p.states[2].state, QStringLiteral("Hessen"));
    // All three sizes have three finds, so the names decide the order.
    EXPECT_EQ(Names(p.sizes),
        (QStringList { QStringLiteral("Micro 3"), QStringLiteral("Regular 3"), QStringLiteral("Small 3") }));
    // Anna has four (GCA, GCA2, GCC, GCD); the regional GCR she owns is not counted.
    EXPECT_EQ(Names(p.owners),
        (QStringList { QStringLiteral("Anna 4"), QStringLiteral("Carl 3"), QStringLiteral("Bert 2") }));
    ASSERT_TRUE(p.hasOldest);
    // GCF and GCG were placed on the same day; the earlier one in the list wins.
    EXPECT_EQ(p.oldestCode, "GCF");
    EXPECT_EQ(p.oldestPlaced, QDate(2001, 5, 5));
    ASSERT_TRUE(p.hasFarthest);
    EXPECT_EQ(p.farthestCode, "GCH");
    EXPECT_NEAR(p.farthestKm, 111.2, 0.1);
}

TEST(Profile, JsonKeysAndWhatIsLeftOut)
{
    CacheList list;
    Load(list);
    const GridReport::Position home { 52.5, 13.4 };
    const QJsonObject full = Profile::JsonObject(Profile::Summarize(list, &home));
    // QJsonObject returns its keys sorted, so this list is alphabetical, not the order they were
    // inserted.
    EXPECT_EQ(full.keys(),
        QStringList({ QStringLiteral("best_day"), QStringLiteral("best_month"), QStringLiteral("best_year"),
            QStringLiteral("countries"), QStringLiteral("dated"), QStringLiteral("days_with_finds"),
            QStringLiteral("farthest"), QStringLiteral("finds"), QStringLiteral("first"), QStringLiteral("last"),
            QStringLiteral("milestones"), QStringLiteral("months"), QStringLiteral("oldest"), QStringLiteral("owners"),
            QStringLiteral("sizes"), QStringLiteral("slump"), QStringLiteral("states"), QStringLiteral("streak"),
            QStringLiteral("weekdays"), QStringLiteral("years") }));
    EXPECT_EQ(full[QStringLiteral("months")].toObject().size(), 12);
    // Months are keyed by two-digit number; February has GCD and GCE.
    EXPECT_EQ(full[QStringLiteral("months")][QStringLiteral("02")].toInt(), 2);
    EXPECT_EQ(full[QStringLiteral("weekdays")][QStringLiteral("Thu")].toInt(), 3);
    EXPECT_EQ(full[QStringLiteral("best_month")][QStringLiteral("month")].toString(), QStringLiteral("2015-12"));
    EXPECT_EQ(full[QStringLiteral("slump")][QStringLiteral("first")].toString(), QStringLiteral("2016-01-02"));
    EXPECT_EQ(full[QStringLiteral("sizes")][QStringLiteral("Micro")].toInt(), 3);
    EXPECT_EQ(full[QStringLiteral("milestones")].toArray()[0][QStringLiteral("number")].toInt(), 1);

    // No found date, no home: the keys of dates and the farthest find go.
    PqCache marked { "GCX", "X", "1", "1" };
    marked.sym = "Geocache Found";
    CacheList undated;
    TestSupport::ScanText(undated, TestSupport::PocketQuery({ marked }));
    // With no dated find and no home, only six keys are left.
    const QJsonObject bare = Profile::JsonObject(Profile::Summarize(undated, nullptr));
    EXPECT_EQ(bare.keys(),
        QStringList({ QStringLiteral("countries"), QStringLiteral("dated"), QStringLiteral("finds"),
            QStringLiteral("owners"), QStringLiteral("sizes"), QStringLiteral("states") }));
    EXPECT_EQ(bare[QStringLiteral("finds")].toInt(), 1);
}

TEST(Profile, MilestonesAndRunsAtTheirEdges)
{
    const struct {
        quint64 finds;
        std::vector<quint64> numbers;
    } cases[] = {
        { 0, {} },
        { 9, { 1 } },
        { 100, { 1, 10, 50, 100 } },
        { 1499, { 1, 10, 50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000 } },
        { 2000, { 1, 10, 50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1500, 2000 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Profile::MilestoneNumbers(c.finds), c.numbers) << c.finds;

    // One day of finds: a streak of one, no slump.
    CacheList list;
    TestSupport::ScanText(list,
        TestSupport::PocketQuery(
            { Find("GC1", "2020-05-05", "1", "", "", "", ""), Find("GC2", "2020-05-05", "2", "", "", "", "") }));
    // Two finds on one day with empty countries.
    const Profile::Facts p = Profile::Summarize(list, nullptr);
    EXPECT_EQ(p.streak.days, 1);
    EXPECT_EQ(p.slump.days, 0);
    EXPECT_FALSE(p.slump.first.isValid());
    // An empty country name is not counted as a country.
    EXPECT_TRUE(p.countries.empty());
    EXPECT_FALSE(p.hasFarthest);
    // The summary uses the singular "day" and says "none" for a slump of zero days.
    EXPECT_TRUE(
        Profile::SummaryText(p).contains("Longest streak: 1 day, 2020-05-05 to 2020-05-05. Longest slump: none."));
}
