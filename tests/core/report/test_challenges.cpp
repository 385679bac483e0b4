/*
 * Tests the challenge and gap-filler reports built from cache lists. TestSupport generates
 * pocket-query text, and Scan reads it into a CacheList. Challenges::Summarize then builds the
 * Jasmer grid of placed months, the find calendar and the type counts, which SummaryText,
 * JasmerSvg and CalendarSvg render. GridReport finds a default home, picks gap-filler candidates
 * per grid cell or per missing month, and writes text and JSON that merge both sets of facts.
 * DefaultHome is checked against a brute-force pairwise count, and the test that freezes the clock
 * restores it on leaving.
 */
#include "core/base/clock.h"
#include "core/gpx/cachelist.h"
#include "core/report/cellcaches.h"
#include "core/report/challenges.h"
#include "core/report/gapfillers.h"
#include "core/report/geography.h"
#include "core/report/gridfacts.h"
#include "core/report/gridjson.h"
#include "core/report/gridtext.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using GridReport::Position;
using TestSupport::PqCache;
using TestSupport::PqFile;
using TestSupport::PqLog;

namespace {

// The code doubles as the cache name. The two "2" fields are what the gap-filler test below calls
// D2/T2, and the position defaults to the point the home tests use.
PqCache Placed(
    const char* code, const char* placed, const char* type = "Traditional Cache", double lat = 52.5, double lon = 13.4)
{
    PqCache c { code, code, "2", "2", lat, lon };
    c.placed = placed;
    c.type = type;
    return c;
}

PqCache Found(const char* code, const char* date, double lat = 52.5, double lon = 13.4)
{
    // The placed date is fixed, so only the log's found date varies between finds.
    PqCache c = Placed(code, "2010-01-01T00:00:00", "Traditional Cache", lat, lon);
    c.logs = { { date } };
    return c;
}

// A cache a "My Finds" query lists without a log, marked as found.
PqCache Marked(PqCache c)
{
    // The found symbol without a log gives a find with no found date. It counts for placed-month
    // grids but never for the calendar.
    c.sym = "Geocache Found";
    return c;
}

// The default header time ends the Jasmer grid in the header's month, 11 months long. An empty
// time means the file has no header date.
void Scan(CacheList& list, const QList<PqCache>& caches, const QByteArray& time = "2001-03-10T00:00:00Z")
{
    TestSupport::ScanText(list, TestSupport::PocketQuery(caches, PqFile { "Groundspeak", time }));
}

// Turns a brace list into the vector type that the Jasmer counts compare against.
std::vector<quint64> Counts(std::initializer_list<quint64> counts)
{
    return counts;
}

// The texts of an SVG picture's <text> elements; fails the test when the
// picture is no well-formed XML.
QStringList SvgTexts(const QByteArray& svg)
{
    QXmlStreamReader xml(svg);
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
            texts += xml.readElementText();
    }
    // An XML error is recorded as a test failure, but the texts read so far are still returned, so
    // the caller's checks run on them.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

} // namespace

TEST(Challenges, JasmerGridFromMay2000ToTheNewestHeaderMonth)
{
    CacheList list;
    // Header 2001-03: 11 months, 2000-05 .. 2001-03.
    Scan(list,
        {
            Placed("GC1", "2000-05-01T00:00:00"), // first month
            Placed("GC2", "2000-05-31T00:00:00"),
            Placed("GC3", "2000-04-30T00:00:00"), // before the grid
            Placed("GC4", "2000-12-24T00:00:00"),
            Placed("GC5", "2001-03-31T00:00:00"), // last month
            Placed("GC6", "2001-04-01T00:00:00"), // after the grid
            PqCache { "GC7", "No time", "1", "1" },
        },
        "2001-03-10T00:00:00Z");
    // The given today lies well after the header, so the header's month ends the grid.
    const Challenges::Facts facts = Challenges::Summarize(list, QDate(2030, 1, 1));
    EXPECT_EQ(facts.jasmer.lastYear, 2001);
    EXPECT_EQ(facts.jasmer.lastMonth, 3);
    // Index 0 is the grid's first month, where GC1 and GC2 give 2; GC4 lands at 7 and GC5 at 10.
    // GC3 and GC6 fall outside the grid, and GC7 has no time, so 3 months are filled.
    EXPECT_EQ(facts.jasmer.counts, Counts({ 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1 }));
    EXPECT_EQ(facts.jasmer.filled, 3);
    // No cache here has a found log, so the calendar reports no finds.
    EXPECT_FALSE(facts.calendar.hasFinds);
    // MonthLabel turns an index into the month text: 0 is the grid's first month and 10 the last
    // one here.
    EXPECT_EQ(Challenges::MonthLabel(0), QStringLiteral("2000-05"));
    EXPECT_EQ(Challenges::MonthLabel(10), QStringLiteral("2001-03"));
}

TEST(Challenges, WithoutAHeaderDateTheGridEndsThisMonth)
{
    CacheList list;
    Scan(list, { Placed("GC1", "2000-07-01T00:00:00") }, "");
    const Challenges::Facts facts = Challenges::Summarize(list, QDate(2000, 8, 15));
    // With no header date, today's month ends the grid: 4 months, with GC1's month at index 2.
    EXPECT_EQ(facts.jasmer.counts, Counts({ 0, 0, 1, 0 }));
    EXPECT_EQ(facts.jasmer.lastMonth, 8);
}

// The Jasmer grid ends with the newest header date between May 2000 and
// today; dates outside that range are a broken clock or a made-up file.
TEST(Challenges, TheGridEndsWithTheNewestValidHeaderDate)
{
    struct Case {
        const char* what;
        std::vector<QByteArray> headers; // one file each, in order
        int lastYear;
        int lastMonth;
    };
    // Today is frozen at 2024-06-30: 290 months from 2000-05.
    const Case cases[] = {
        { "far future", { "9999-12-31T00:00:00Z" }, 2024, 6 },
        { "year one", { "0001-01-01T00:00:00Z" }, 2024, 6 },
        { "before the first cache", { "2000-04-30T00:00:00Z" }, 2024, 6 },
        { "the first day", { "2000-05-01T00:00:00Z" }, 2000, 5 },
        { "today", { "2024-06-30T23:59:59Z" }, 2024, 6 },
        { "tomorrow", { "2024-07-01T00:00:00Z" }, 2024, 6 },
        { "valid, then far future", { "2023-01-10T00:00:00Z", "9999-12-31T00:00:00Z" }, 2023, 1 },
        { "far future, then valid", { "9999-12-31T00:00:00Z", "2023-01-10T00:00:00Z" }, 2023, 1 },
        { "year one, then valid", { "0001-01-01T00:00:00Z", "2010-02-03T00:00:00Z" }, 2010, 2 },
    };
    // Thaw's destructor calls FreezeToday with an empty date on every exit from the test, so later
    // tests do not see the frozen day.
    FreezeToday(QDate(2024, 6, 30));
    struct Thaw {
        ~Thaw() { FreezeToday(QDate()); }
    } thaw;
    for (const Case& c : cases) {
        CacheList list;
        // The headers go into the same list in order. Whether the valid date comes first or last,
        // it decides, and dates outside the range are ignored.
        for (const QByteArray& header : c.headers)
            Scan(list, { Placed("GC1", "2000-05-02T00:00:00") }, header);
        // With the clock frozen, Summarize without a day and with Today() must agree.
        for (const Challenges::Facts& facts : { Challenges::Summarize(list), Challenges::Summarize(list, Today()) }) {
            EXPECT_EQ(facts.jasmer.lastYear, c.lastYear) << c.what;
            EXPECT_EQ(facts.jasmer.lastMonth, c.lastMonth) << c.what;
            // Months() counts inclusively. For "the first day" case it gives
            // (2000*12+5)-(2000*12+5)+1 = 1 month, and for "today" 290 months.
            EXPECT_EQ(facts.jasmer.Months(), (c.lastYear * 12 + c.lastMonth) - (2000 * 12 + 5) + 1) << c.what;
            EXPECT_EQ(facts.jasmer.filled, 1) << c.what;
        }
    }

    // A list dated in its own time, asked about an earlier day, ends on that day.
    CacheList later;
    Scan(later, { Placed("GC1", "2000-05-02T00:00:00") }, "2024-06-01T00:00:00Z");
    // The grid ends at the earlier of the header date and the day asked about.
    const Challenges::Facts earlier = Challenges::Summarize(later, QDate(2020, 3, 3));
    EXPECT_EQ(earlier.jasmer.lastYear, 2020);
    EXPECT_EQ(earlier.jasmer.lastMonth, 3);
}

TEST(Challenges, CalendarCountsFindsPerDayOfTheYear)
{
    CacheList list;
    Scan(list,
        {
            Found("GC1", "2008-02-29T10:00:00Z"), Found("GC2", "2012-02-29T10:00:00Z"),
            Found("GC3", "2011-01-01T00:00:00Z"), Found("GC4", "2011-12-31T23:00:00Z"),
            Found("GC5", "2011-03-01T00:00:00Z"), Placed("GC6", "2010-01-01T00:00:00"), // not found
        });
    const Challenges::Facts facts = Challenges::Summarize(list);
    ASSERT_TRUE(facts.calendar.hasFinds);
    // Finds on 29 February in two different years share one slot, so 5 finds fill 4 days. GC6 has
    // no find and counts nowhere.
    EXPECT_EQ(facts.calendar.filled, 4);
    // 366 slots, one per day of a leap year: index 59 is 29 February, 60 is 1 March and 365 is 31
    // December, so a common year's days keep the same slots.
    std::array<quint64, Challenges::CalendarDays> expected {};
    expected[0] = 1; // 01-01
    expected[59] = 2; // 02-29
    expected[60] = 1; // 03-01
    expected[365] = 1; // 12-31
    EXPECT_EQ(facts.calendar.counts, expected);
    EXPECT_EQ(Challenges::DayLabel(59), QStringLiteral("02-29"));
    EXPECT_EQ(Challenges::DayLabel(365), QStringLiteral("12-31"));
}

TEST(Challenges, TypesLargestFirstThenByName)
{
    CacheList list;
    Scan(list,
        {
            Placed("GC1", "2001-01-01", "Multi-cache"),
            Placed("GC2", "2001-01-01", "Traditional Cache"),
            Placed("GC3", "2001-01-01", "Event Cache"),
            Placed("GC4", "2001-01-01", "Traditional Cache"),
            Placed("GC5", "2001-01-01", "Letterbox Hybrid"),
            Placed("GC6", "2001-01-01", ""),
        });
    const Challenges::Facts facts = Challenges::Summarize(list);
    // Six caches but four types: the cache with an empty type is left out.
    ASSERT_EQ(facts.types.size(), 4u);
    // Largest count comes first, and equal counts are in name order.
    const std::pair<const char*, quint64> expected[] = {
        { "Traditional Cache", 2 },
        { "Event Cache", 1 },
        { "Letterbox Hybrid", 1 },
        { "Multi-cache", 1 },
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(facts.types[i].type, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(facts.types[i].caches, expected[i].second);
    }
}

TEST(Challenges, SummaryTextAndPictures)
{
    CacheList list;
    // Found places GC1 after the header's month, so only the marked GC2 fills the grid, giving 1
    // of 11. Only GC1 has a found date, so the calendar shows 1 of 366 days.
    Scan(list, { Found("GC1", "2011-02-03T00:00:00Z"), Marked(Placed("GC2", "2000-06-01T00:00:00", "Multi-cache")) });
    const Challenges::Facts facts = Challenges::Summarize(list);
    const QString text = QString::fromUtf8(Challenges::SummaryText(facts));
    EXPECT_TRUE(text.contains(QStringLiteral("Jasmer grid: caches per month placed, 2000-05 to 2001-03")));
    // The year row prints one column per month, with "-" for empty months and GC2's count in its
    // month's column.
    EXPECT_TRUE(text.contains(QStringLiteral("\n2000") + QString(16, u' ') + QStringLiteral("   -   1   -   -   -")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 of 11 months.\nMonths missing (10): 2000-05, 2000-07,")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 of 366 days.")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nFeb  -  -  1  -")));
    EXPECT_TRUE(text.contains(QStringLiteral("  Multi-cache") + QString(13, u' ') + QStringLiteral("1\n")));

    const QStringList jasmer = SvgTexts(Challenges::JasmerSvg(facts));
    EXPECT_TRUE(jasmer.contains(QStringLiteral("Jasmer grid: 1 of 11 months")));
    EXPECT_TRUE(jasmer.contains(QStringLiteral("2001")));
    // Only one cell carries a count, so no other text in the picture may read "1".
    EXPECT_EQ(jasmer.count(QStringLiteral("1")), 1); // the one count
    const QStringList calendar = SvgTexts(Challenges::CalendarSvg(facts));
    EXPECT_TRUE(calendar.contains(QStringLiteral("Find calendar: 1 of 366 days")));
    EXPECT_TRUE(calendar.contains(QStringLiteral("Dec")));
    // The colour appears in the calendar picture when some days have no find.
    EXPECT_TRUE(Challenges::CalendarSvg(facts).contains("#CC0000")) << "days without a find";

    // Without found dates no day is missing: the picture says why, all grey.
    CacheList placedOnly;
    Scan(placedOnly, { Placed("GC2", "2000-06-01T00:00:00", "Multi-cache") });
    // With no found date at all, the calendar cannot tell which days are missing, so neither
    // colour appears.
    const QByteArray unknown = Challenges::CalendarSvg(Challenges::Summarize(placedOnly));
    EXPECT_TRUE(SvgTexts(unknown).contains(
        QStringLiteral("Find calendar: no found dates (they come from a \u201CMy Finds\u201D pocket query)")));
    EXPECT_FALSE(unknown.contains("#CC0000"));
    EXPECT_FALSE(unknown.contains("#00CC00"));
}

TEST(HomeForms, DecimalDegreesAndDegreesWithMinutes)
{
    // Accepted forms: a comma-separated decimal pair; hemisphere letters with degrees and decimal
    // minutes, where the signs are optional, the letters can be either case, and S and W turn
    // negative; and decimal degrees after the letters. For example, "N 59 51.637" gives 59 +
    // 51.637/60, about 59.8606. Mixed forms, swapped axes, 60 minutes, values out of range, other
    // scripts' digits, nan, decimal commas and trailing letters are all refused.
    const struct {
        const char* text;
        bool ok;
        double lat;
        double lon;
    } cases[] = {
        { "52.52,13.405", true, 52.52, 13.405 },
        { "-33.5, 151.25", true, -33.5, 151.25 },
        { "N 59\u00B0 51.637 E 017\u00B0 41.279", true, 59 + 51.637 / 60, 17 + 41.279 / 60 },
        { "N 59 51.637 E 017 41.279", true, 59 + 51.637 / 60, 17 + 41.279 / 60 },
        { "N59\u00B051.637' E017\u00B041.279'", true, 59 + 51.637 / 60, 17 + 41.279 / 60 },
        { "N 59\u00B0 51.637\u2032, E 017\u00B0 41.279\u2032", true, 59 + 51.637 / 60, 17 + 41.279 / 60 },
        { "S 33\u00B0 51.000 W 070\u00B0 30.000", true, -33.85, -70.5 },
        { "s 33 51 w 70 30", true, -33.85, -70.5 },
        { " N 0 0.5 E 180 0 ", true, 0.5 / 60, 180 },
        { "", false, 0, 0 },
        { "52.52", false, 0, 0 },
        { "52.52;13.4", false, 0, 0 },
        { "91,0", false, 0, 0 },
        { "0,181", false, 0, 0 },
        { "N 59\u00B0 60.000 E 017\u00B0 41.279", false, 0, 0 }, // minutes of 60
        { "N 91\u00B0 00.000 E 017\u00B0 41.279", false, 0, 0 },
        { "N 59\u00B0 51.637 E 181\u00B0 00.000", false, 0, 0 },
        { "E 017\u00B0 41.279 N 59\u00B0 51.637", false, 0, 0 }, // axes swapped
        { "N 59\u00B0 51.637", false, 0, 0 },
        { "X 59\u00B0 51.637 E 017\u00B0 41.279", false, 0, 0 },
        { "N 59\u00B0\u00B0 51.637 E 017\u00B0 41.279", false, 0, 0 },
        { "N -59\u00B0 51.637 E 017\u00B0 41.279", false, 0, 0 },
        // Digits of another script (Arabic-Indic 59) are no degrees, not 0 of them.
        { "N \u0665\u0669\u00B0 51.637 E 017\u00B0 41.279", false, 0, 0 },
        { "N 59\u00B0 \u0665\u0661.637 E 017\u00B0 41.279", false, 0, 0 },
        { "nan,0", false, 0, 0 },
        // Decimal degrees after the hemisphere, never degrees run into minutes.
        { "N 52.52 E 13.405", true, 52.52, 13.405 },
        { "S 33.9 W 18.4", true, -33.9, -18.4 },
        { "n52.52, e13.405", true, 52.52, 13.405 },
        { "N 52.52\u00B0 E 13.405\u00B0", true, 52.52, 13.405 },
        { "N 52 E 13", true, 52, 13 },
        { "N 90 W 180", true, 90, -180 },
        { "N 52.52 E 13\u00B0 24.300", false, 0, 0 }, // forms mixed
        { "N 52 E 13 24.3", false, 0, 0 },
        { "N 52.52", false, 0, 0 },
        { "N 52 31.2", false, 0, 0 },
        { "N 52 31.2 E 13", false, 0, 0 },
        { "N 52 31.2 E", false, 0, 0 },
        { "N E 13.405", false, 0, 0 },
        { "N 90.5 E 13.405", false, 0, 0 },
        { "N 52.52 E 180.01", false, 0, 0 },
        { "N 1000 E 13", false, 0, 0 },
        { "N 5231.2 E 01324.3", false, 0, 0 },
        { "N 52.5 31.2 E 13 24.3", false, 0, 0 },
        { "N 52 60 E 13 0", false, 0, 0 },
        { "N 52 31.2 E 13 24.3 5", false, 0, 0 },
        { "N 52.52. E 13.405", false, 0, 0 },
        { "N 1e308 E 0", false, 0, 0 },
        { "52.52 N, 13.405 E", false, 0, 0 },
        { "N 52,52 E 13,405", false, 0, 0 },
    };
    // A failed parse must leave a problem text. A successful one is compared to within 1e-9
    // degrees.
    for (const auto& c : cases) {
        Position home;
        QString problem;
        const bool ok = GridReport::ParseHome(QString::fromUtf8(c.text), &home, &problem);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok) {
            EXPECT_NEAR(home.latitude, c.lat, 1e-9) << c.text;
            EXPECT_NEAR(home.longitude, c.lon, 1e-9) << c.text;
        } else {
            EXPECT_FALSE(problem.isEmpty()) << c.text;
        }
    }
    // A form not understood is answered with the forms that are.
    Position home;
    QString problem;
    ASSERT_FALSE(GridReport::ParseHome(QStringLiteral("N 52 31.2"), &home, &problem));
    // The problem text quotes the accepted forms as examples.
    EXPECT_TRUE(problem.contains(QStringLiteral("52.52,13.405"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("N 52\u00B0 31.200 E 013\u00B0 24.300"))) << problem.toStdString();
}

// Caches at positions no place has are no gap fillers, whatever distance
// they would make up, and are counted once each; nor is such a find home.
TEST(GapFillers, CachesWithoutAValidPositionAreLeftOutAndCounted)
{
    CacheList found;
    PqCache first { "GCF1", "Found", "1", "1" };
    first.placed = "2000-05-01";
    // The one find is placed in the grid's first month, and the header leaves the two months after
    // it missing. Every fill record below is placed in the first of those.
    Scan(found, { first }, "2000-07-15T00:00:00Z");
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    CacheList fill;
    const struct {
        const char* code;
        double lat;
        double lon;
    } caches[] = {
        { "GCV1", 52.5, 13.4 }, // valid
        { "GCV2", -90, 180 }, // valid, at the edge
        { "GCB1", 91, 13.4 }, { "GCB2", 52.5, 181 }, { "GCB3", 1e308, 13.4 }, { "GCB4", nan, 13.4 },
        { "GCB5", 52.5, -inf }, { "gcb1", 91, 0 }, // the same cache again
        { "GCF1", 95, 0 }, // found already
        { "", 95, 0 }, // no code
    };
    for (const auto& c : caches) {
        CacheFacts facts;
        facts.placed = CacheFacts::MonthOf("2000-06");
        fill.AppendRecord(c.code, true, "name", true, c.lat, c.lon, 4, 4, CacheList::NoDay, facts);
    }
    const Position home { 52.5, 13.4 };
    GridReport::Facts facts = GridReport::Summarize(found);
    GridReport::AddCandidates(facts, found, { &fill }, home, 10);
    QStringList codes;
    for (const GridReport::Candidate& c : facts.candidates)
        codes += QString::fromUtf8(c.code);
    // Only the two valid caches become candidates. Latitude -90 and longitude 180 lie on the
    // allowed edge.
    EXPECT_EQ(codes, QStringList({ QStringLiteral("GCV1"), QStringLiteral("GCV2") }));
    // GCB1 to GCB5 count once each: gcb1 repeats GCB1 in another letter case and adds nothing. The
    // already found GCF1 and the record without a code are not counted.
    EXPECT_EQ(facts.fillBadPositions, 5u);
    EXPECT_EQ(GridReport::FillsWithoutPosition(found, { &fill }), 5u);
    // Passing the same fill list twice still counts each cache once.
    EXPECT_EQ(GridReport::FillsWithoutPosition(found, { &fill, &fill }), 5u);
    EXPECT_TRUE(GridReport::SummaryText(facts).contains(
        "\n5 gap-filler caches left out: no valid position (latitude -90 to 90, longitude -180 to 180).\n"));
    EXPECT_EQ(
        QJsonDocument::fromJson(GridReport::Json(facts)).object()[QStringLiteral("fill_bad_positions")].toInt(), 5);

    // The per-month candidates skip the same bad positions.
    const std::vector<GridReport::MonthCandidate> months = GridReport::JasmerCandidates(found, { &fill }, home, 10);
    QStringList monthCodes;
    for (const GridReport::MonthCandidate& m : months)
        monthCodes += QString::fromUtf8(m.cache.code);
    EXPECT_EQ(monthCodes, QStringList({ QStringLiteral("GCV1"), QStringLiteral("GCV2") }));

    // None left out: no line, and the count is still there in JSON.
    CacheList valid;
    // With a fill list of valid positions only, the JSON still carries the count as 0. toInt(-1)
    // would show a missing key as -1.
    valid.AppendRecord("GCV1", true, "name", true, 52.5, 13.4, 4, 4);
    GridReport::Facts plain = GridReport::Summarize(found);
    GridReport::AddCandidates(plain, found, { &valid }, home, 10);
    EXPECT_FALSE(GridReport::SummaryText(plain).contains("left out"));
    EXPECT_EQ(
        QJsonDocument::fromJson(GridReport::Json(plain)).object()[QStringLiteral("fill_bad_positions")].toInt(-1), 0);

    // Many finds at an impossible place do not make it home.
    CacheList finds;
    // Five finds at latitude 91 and one at NaN give no home, however many share the spot. One
    // valid find is then enough.
    for (int i = 0; i < 5; ++i)
        finds.AppendRecord(QByteArray("GCX") + QByteArray::number(i), true, "x", true, 91, 13.4, 2, 2);
    finds.AppendRecord("GCN", true, "nan", true, nan, nan, 2, 2);
    Position at;
    EXPECT_FALSE(GridReport::DefaultHome(finds, &at));
    finds.AppendRecord("GCH", true, "home", true, 52.5, 13.4, 2, 2);
    ASSERT_TRUE(GridReport::DefaultHome(finds, &at));
    EXPECT_DOUBLE_EQ(at.latitude, 52.5);
    EXPECT_DOUBLE_EQ(at.longitude, 13.4);
}

namespace {

// The default home by its definition, pair by pair: the find with the most
// finds within 10 km (itself included), the first in list order of equals.
Position BruteForceHome(const std::vector<Position>& finds)
{
    // Two unit vectors lie within 10 km along the surface when the angle between them is at most
    // 10/EarthRadiusKm. That holds when their dot product is at least the cosine of that angle.
    constexpr double radians = M_PI / 180.0;
    const double minDot = std::cos(10.0 / GridReport::EarthRadiusKm);
    struct Unit {
        double x, y, z;
    };
    std::vector<Unit> units;
    for (const Position& p : finds) {
        const double lat = p.latitude;
        const double lon = p.longitude;
        units.push_back({ std::cos(lat * radians) * std::cos(lon * radians),
            std::cos(lat * radians) * std::sin(lon * radians), std::sin(lat * radians) });
    }
    // The strict comparison keeps the first of equal counts. The function needs at least one find.
    size_t best = 0;
    size_t bestCount = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        size_t count = 0;
        for (const Unit& q : units)
            count += units[i].x * q.x + units[i].y * q.y + units[i].z * q.z >= minDot ? 1 : 0;
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return finds[best];
}

} // namespace

// The cells that spare the default home its pairwise count keep its answer:
// across the date line, at the poles, with ties, with finds at one spot and
// with many finds close together, each at a place of its own.
TEST(DefaultHome, CellsGiveWhatCountingEveryPairGives)
{
    // The fixed seed makes every run build the same finds, so a failure can be repeated.
    std::mt19937 random(7);
    const auto around = [&](double lat, double lon, double spreadDegrees, int n) {
        std::vector<Position> out;
        std::uniform_real_distribution<double> d(-spreadDegrees, spreadDegrees);
        for (int i = 0; i < n; ++i) {
            // Latitude is clamped at the poles and longitude wrapped into -180..180, so spreads
            // near the poles and the date line stay valid positions.
            const double la = std::clamp(lat + d(random), -90.0, 90.0);
            double lo = lon + d(random);
            lo = lo > 180 ? lo - 360 : (lo < -180 ? lo + 360 : lo);
            out.push_back({ la, lo });
        }
        return out;
    };
    const auto join = [](std::initializer_list<std::vector<Position>> parts) {
        std::vector<Position> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // 300 finds at exactly the same point, so every one of them ties.
    const std::vector<Position> one(300, Position { 52.52, 13.405 });
    const struct {
        const char* what;
        std::vector<Position> finds;
    } cases[] = {
        { "all at one spot", one },
        { "one spot and scattered finds around it", join({ around(52.52, 13.405, 0.2, 200), one }) },
        { "across the date line", join({ around(10, 179.97, 0.05, 60), around(10, -179.97, 0.05, 60) }) },
        { "on both sides of the line, exactly", { { 0, 180 }, { 0, -180 }, { 0, 179.95 }, { 0, -179.95 } } },
        { "at the north pole", join({ around(89.97, 0, 0.05, 80), around(89.99, 120, 0.02, 40), { { 90, 0 } } }) },
        { "at the south pole", join({ around(-89.96, -60, 0.05, 80), { { -90, 180 }, { -90, -180 } } }) },
        { "near the pole in every longitude", around(88, 0, 180, 300) },
        { "two equal clusters: the first wins", join({ around(10, 10, 0.01, 1), around(-10, -10, 0.01, 1) }) },
        { "equal piles at two spots",
            join({ std::vector<Position>(5, { 1, 1 }), std::vector<Position>(5, { 2, 2 }) }) },
        { "just within and just beyond 10 km", { { 0, 0 }, { 0, 0.0899 }, { 0, 0.0901 }, { 0, -0.0899 }, { 45, 0 } } },
        { "spread over the world", around(0, 0, 180, 2000) },
        { "a dense town", around(48.2, 16.37, 0.15, 1500) },
        { "3,000 finds within 2 km of one spot, each at a place of its own", around(52.52, 13.405, 0.018, 3000) },
        { "3,000 finds spread about as far as the reach", around(52.52, 13.405, 0.11, 3000) },
        { "3,000 finds across the date line, spread about as far as the reach", around(-20, 180, 0.1, 3000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CacheList list;
        for (size_t i = 0; i < c.finds.size(); ++i) {
            list.AppendRecord(QByteArray("GC") + QByteArray::number(qulonglong(i)), true, "x", true,
                c.finds[i].latitude, c.finds[i].longitude, 2, 2);
        }
        Position home;
        ASSERT_TRUE(GridReport::DefaultHome(list, &home));
        // DefaultHome answers with one of the input positions, so the doubles are compared
        // exactly.
        const Position expected = BruteForceHome(c.finds);
        EXPECT_EQ(home.latitude, expected.latitude);
        EXPECT_EQ(home.longitude, expected.longitude);
    }
}

TEST(DefaultHome, TheFoundCacheWithTheMostFindsWithin10Km)
{
    CacheList none;
    Position home;
    // An empty list has no home.
    EXPECT_FALSE(GridReport::DefaultHome(none, &home));

    // Three finds near Berlin (within 10 km of the middle one only: 8 km
    // each way), four far apart in Sydney, each within 10 km of one other at
    // most; the mean would lie in between.
    CacheList list;
    // At latitude 52.5, one degree of longitude is about 111.2 × cos 52.5°, roughly 67.7 km. The
    // outer caches therefore lie 8 km from GCB2 and 16 km from each other, so GCB2 counts 3 and
    // they count 2. GCS1 and GCS2, 0.06° of latitude (about 6.7 km) apart, count 2 each.
    Scan(list,
        {
            Placed("GCS1", "2001-01-01", "", -33.86, 151.20),
            Placed("GCB1", "2001-01-01", "", 52.50, 13.40 - 8 / 67.7),
            Placed("GCB2", "2001-01-01", "", 52.50, 13.40),
            Placed("GCB3", "2001-01-01", "", 52.50, 13.40 + 8 / 67.7),
            Placed("GCS2", "2001-01-01", "", -33.80, 151.20),
        });
    ASSERT_TRUE(GridReport::DefaultHome(list, &home));
    EXPECT_DOUBLE_EQ(home.latitude, 52.50);
    EXPECT_DOUBLE_EQ(home.longitude, 13.40);

    // Equal counts: the first in list order.
    CacheList pairs;
    // GC1 and GC4 are about 1.1 km apart, as are GC2 and GC3. All four count 2, so GC1, the first,
    // wins.
    Scan(pairs,
        {
            Placed("GC1", "2001-01-01", "", 10.0, 10.0),
            Placed("GC2", "2001-01-01", "", -10.0, -10.0),
            Placed("GC3", "2001-01-01", "", -10.01, -10.0),
            Placed("GC4", "2001-01-01", "", 10.01, 10.0),
        });
    ASSERT_TRUE(GridReport::DefaultHome(pairs, &home));
    EXPECT_DOUBLE_EQ(home.latitude, 10.0);
    EXPECT_DOUBLE_EQ(home.longitude, 10.0);
}

TEST(GapFillers, CandidatesLeaveOutWhatCannotBeFound)
{
    CacheList found;
    PqCache first { "GCF1", "Found", "1", "1" };
    first.placed = "2000-05-01";
    Scan(found, { first }, "2000-07-15T00:00:00Z"); // 2000-06 and 2000-07 missing
    PqCache unavailable = Placed("GCU", "2000-06-01");
    unavailable.available = "False";
    PqCache archived = Placed("GCA", "2000-06-01");
    archived.archived = "True";
    PqCache marked = Placed("GCM", "2000-06-01");
    marked.sym = "Geocache Found";
    CacheList fill;
    // GCU, GCA, GCM and the lower-case found code are all left out. GCR lies in a month that
    // already has a find.
    Scan(fill,
        {
            unavailable, archived, marked, Placed("gcf1", "2000-06-01"), // a found code
            Placed("GCN", "2000-06-01", "Multi-cache", 52.6, 13.4),
            Placed("GCO", "2000-06-01", "Earthcache", 52.5, 13.4),
            Placed("GCP", "2000-06-01", "Earthcache", 53.5, 13.4), Placed("GCQ", "2000-07-20", "", 52.5, 13.5),
            Placed("GCR", "2000-05-20", "", 52.5, 13.4), // a month not missing
        });

    const Position home { 52.5, 13.4 };
    // At most 2 per month. Month index 1 gets GCO at home and GCN, 0.1° of latitude north (about
    // 11.1 km); GCP, about 111 km away, is cut. GCQ fills month index 2.
    const std::vector<GridReport::MonthCandidate> months = GridReport::JasmerCandidates(found, { &fill }, home, 2);
    ASSERT_EQ(months.size(), 3u);
    EXPECT_EQ(months[0].month, 1);
    EXPECT_EQ(months[0].cache.code, "GCO");
    EXPECT_EQ(months[0].cache.type, QStringLiteral("Earthcache"));
    EXPECT_EQ(months[1].month, 1);
    EXPECT_EQ(months[1].cache.code, "GCN");
    EXPECT_NEAR(months[1].cache.distanceKm, 11.1, 0.1);
    EXPECT_EQ(months[2].month, 2);
    EXPECT_EQ(months[2].cache.code, "GCQ");
    // A cache without a type keeps an empty type rather than a default name.
    EXPECT_EQ(months[2].cache.type, QString());

    // The grid's candidates pass over the same caches (all are D2/T2, missing).
    GridReport::Facts facts = GridReport::Summarize(found);
    // The grid candidates do not look at months, so GCR joins them. They run by distance: GCO and
    // GCR at home, GCQ 0.1° of longitude east (about 6.8 km), GCN at 11.1 km, and GCP at about 111
    // km.
    GridReport::AddCandidates(facts, found, { &fill }, home, 10);
    QStringList codes;
    for (const GridReport::Candidate& c : facts.candidates)
        codes += QString::fromUtf8(c.code);
    EXPECT_EQ(codes,
        QStringList({ QStringLiteral("GCO"), QStringLiteral("GCR"), QStringLiteral("GCQ"), QStringLiteral("GCN"),
            QStringLiteral("GCP") }));
    EXPECT_EQ(facts.candidates[0].type, QStringLiteral("Earthcache"));
}

TEST(ChallengeJson, AddsExactlyTheChallengeKeys)
{
    CacheList found;
    Scan(found, { Found("GCF1", "2011-02-03T00:00:00Z"), Marked(Placed("GCF2", "2000-06-01", "Multi-cache")) },
        "2000-08-01T00:00:00Z");
    CacheList fill;
    PqCache near = Placed("GCN", "2000-07-01", "Wherigo Cache");
    near.difficulty = "1";
    Scan(fill, { near });
    GridReport::Facts facts = GridReport::Summarize(found);
    const Position home { 52.5, 13.4 };
    GridReport::AddCandidates(facts, found, { &fill }, home, 1);
    const std::vector<GridReport::MonthCandidate> months = GridReport::JasmerCandidates(found, { &fill }, home, 1);
    const Challenges::Facts challenges = Challenges::Summarize(found);

    const QJsonObject root = QJsonDocument::fromJson(GridReport::Json(facts, challenges, &months)).object();
    // QJsonObject returns its keys sorted, so this list is in alphabetical order.
    EXPECT_EQ(root.keys(),
        QStringList({ QStringLiteral("caches"), QStringLiteral("calendar"), QStringLiteral("candidates"),
            QStringLiteral("combinations"), QStringLiteral("fill_bad_positions"), QStringLiteral("finds"),
            QStringLiteral("grid"), QStringLiteral("home"), QStringLiteral("jasmer"),
            QStringLiteral("jasmer_candidates"), QStringLiteral("missing"), QStringLiteral("repeated"),
            QStringLiteral("rounds"), QStringLiteral("types") }));
    const QJsonObject jasmer = root[QStringLiteral("jasmer")].toObject();
    // counts lists only filled months, and missing lists all the others.
    EXPECT_EQ(jasmer,
        QJsonDocument::fromJson(R"({"first": "2000-05", "last": "2000-08", "months": 4, "filled": 1,
        "missing": ["2000-05", "2000-07", "2000-08"], "counts": {"2000-06": 1}})")
            .object());
    const QJsonObject calendar = root[QStringLiteral("calendar")].toObject();
    EXPECT_EQ(calendar.keys(),
        QStringList(
            { QStringLiteral("counts"), QStringLiteral("days"), QStringLiteral("filled"), QStringLiteral("missing") }));
    EXPECT_EQ(calendar[QStringLiteral("days")].toInt(), 366);
    EXPECT_EQ(calendar[QStringLiteral("filled")].toInt(), 1);
    // One found date fills one of 366 days, leaving 365 missing.
    EXPECT_EQ(calendar[QStringLiteral("missing")].toArray().size(), 365);
    EXPECT_EQ(calendar[QStringLiteral("counts")].toObject(), QJsonObject({ { QStringLiteral("02-03"), 1 } }));
    EXPECT_EQ(root[QStringLiteral("types")].toObject(),
        QJsonObject({ { QStringLiteral("Multi-cache"), 1 }, { QStringLiteral("Traditional Cache"), 1 } }));
    const QJsonObject candidate = root[QStringLiteral("candidates")].toArray().at(0).toObject();
    EXPECT_EQ(candidate[QStringLiteral("type")].toString(), QStringLiteral("Wherigo Cache"));
    const QJsonArray monthCandidates = root[QStringLiteral("jasmer_candidates")].toArray();
    ASSERT_EQ(monthCandidates.size(), 1);
    EXPECT_EQ(monthCandidates[0].toObject().keys(),
        QStringList({ QStringLiteral("code"), QStringLiteral("distance_km"), QStringLiteral("latitude"),
            QStringLiteral("longitude"), QStringLiteral("month"), QStringLiteral("name"), QStringLiteral("size"),
            QStringLiteral("type"), QStringLiteral("url") }));
    // The month is GCN's placed month in the grid's text form.
    EXPECT_EQ(monthCandidates[0][QStringLiteral("month")].toString(), QStringLiteral("2000-07"));

    // Without found dates no calendar, without fill files no candidates.
    CacheList plain;
    Scan(plain, { Placed("GC1", "2000-06-01") });
    // Without found dates the calendar key is left out, and a null month-candidate list leaves out
    // jasmer_candidates; types is always written.
    const QJsonObject bare
        = QJsonDocument::fromJson(GridReport::Json(GridReport::Summarize(plain), Challenges::Summarize(plain), nullptr))
              .object();
    EXPECT_FALSE(bare.contains(QStringLiteral("calendar")));
    EXPECT_FALSE(bare.contains(QStringLiteral("jasmer_candidates")));
    EXPECT_TRUE(bare.contains(QStringLiteral("types")));
}

// A cell lists the finds in it, not the other caches of the list.
TEST(CellCaches, ListOnlyTheFindsOfTheCell)
{
    CacheList list;
    Scan(list,
        { Found("GC1", "2011-02-03T00:00:00Z"), Marked(Placed("GC2", "2003-04-01T00:00:00")),
            Placed("GC3", "2003-04-01T00:00:00") });
    // GC1 and GC2 are the finds in this cell. GC3 has the same difficulty and terrain but is not
    // found. The marked GC2 has no log, so its found date is invalid.
    const std::vector<GridReport::ListedFind> finds = GridReport::FindsOf(list, { 4, 4 });
    ASSERT_EQ(finds.size(), 2u);
    EXPECT_EQ(finds[0].code, "GC1");
    EXPECT_EQ(finds[0].found, QDate(2011, 2, 3));
    EXPECT_EQ(finds[1].code, "GC2");
    EXPECT_FALSE(finds[1].found.isValid());
    // Only GC2 is a find placed in that month. Found places GC1 at a later date, and GC3 is no
    // find.
    const std::vector<GridReport::ListedFind> april
        = GridReport::FindsPlacedIn(list, Challenges::MonthIndex(CacheFacts::MonthOf("2003-04")));
    ASSERT_EQ(april.size(), 1u);
    EXPECT_EQ(april[0].code, "GC2");
}
