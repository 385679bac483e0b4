#include "core/gpx/cachelist.h"
#include "core/report/challenges.h"
#include "core/report/gridreport.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

using GridReport::Position;
using TestSupport::PqCache;
using TestSupport::PqFile;
using TestSupport::PqLog;

namespace {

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
    PqCache c = Placed(code, "2010-01-01T00:00:00", "Traditional Cache", lat, lon);
    c.logs = { { date } };
    return c;
}

void Scan(CacheList& list, const QList<PqCache>& caches, const QByteArray& time = "2001-03-10T00:00:00Z")
{
    TestSupport::ScanText(list, TestSupport::PocketQuery(caches, PqFile { "Groundspeak", time }));
}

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
    const Challenges::Facts facts = Challenges::Summarize(list, QDate(2030, 1, 1));
    EXPECT_EQ(facts.jasmer.lastYear, 2001);
    EXPECT_EQ(facts.jasmer.lastMonth, 3);
    EXPECT_EQ(facts.jasmer.counts, Counts({ 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1 }));
    EXPECT_EQ(facts.jasmer.filled, 3);
    EXPECT_FALSE(facts.calendar.hasFinds);
    EXPECT_EQ(Challenges::MonthLabel(0), QStringLiteral("2000-05"));
    EXPECT_EQ(Challenges::MonthLabel(10), QStringLiteral("2001-03"));
}

TEST(Challenges, WithoutAHeaderDateTheGridEndsThisMonth)
{
    CacheList list;
    Scan(list, { Placed("GC1", "2000-07-01T00:00:00") }, "");
    const Challenges::Facts facts = Challenges::Summarize(list, QDate(2000, 8, 15));
    EXPECT_EQ(facts.jasmer.counts, Counts({ 0, 0, 1, 0 }));
    EXPECT_EQ(facts.jasmer.lastMonth, 8);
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
    EXPECT_EQ(facts.calendar.filled, 4);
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
    ASSERT_EQ(facts.types.size(), 4u);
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
    Scan(list, { Found("GC1", "2011-02-03T00:00:00Z"), Placed("GC2", "2000-06-01T00:00:00", "Multi-cache") });
    const Challenges::Facts facts = Challenges::Summarize(list);
    const QString text = QString::fromUtf8(Challenges::SummaryText(facts));
    EXPECT_TRUE(text.contains(QStringLiteral("Jasmer grid: caches per month placed, 2000-05 to 2001-03")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n2000") + QString(16, u' ') + QStringLiteral("   -   1   -   -   -")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 of 11 months.\nMonths missing (10): 2000-05, 2000-07,")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 of 366 days.")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nFeb  -  -  1  -")));
    EXPECT_TRUE(text.contains(QStringLiteral("  Multi-cache") + QString(13, u' ') + QStringLiteral("1\n")));

    const QStringList jasmer = SvgTexts(Challenges::JasmerSvg(facts));
    EXPECT_TRUE(jasmer.contains(QStringLiteral("Jasmer grid: 1 of 11 months")));
    EXPECT_TRUE(jasmer.contains(QStringLiteral("2001")));
    EXPECT_EQ(jasmer.count(QStringLiteral("1")), 1); // the one count
    const QStringList calendar = SvgTexts(Challenges::CalendarSvg(facts));
    EXPECT_TRUE(calendar.contains(QStringLiteral("Find calendar: 1 of 366 days")));
    EXPECT_TRUE(calendar.contains(QStringLiteral("Dec")));
    EXPECT_TRUE(Challenges::CalendarSvg(facts).contains("#CC0000")) << "days without a find";

    // Without found dates no day is missing: the picture says why, all grey.
    CacheList placedOnly;
    Scan(placedOnly, { Placed("GC2", "2000-06-01T00:00:00", "Multi-cache") });
    const QByteArray unknown = Challenges::CalendarSvg(Challenges::Summarize(placedOnly));
    EXPECT_TRUE(SvgTexts(unknown).contains(
        QStringLiteral("Find calendar: no found dates (they come from a \u201CMy Finds\u201D pocket query)")));
    EXPECT_FALSE(unknown.contains("#CC0000"));
    EXPECT_FALSE(unknown.contains("#00CC00"));
}

TEST(HomeForms, DecimalDegreesAndDegreesWithMinutes)
{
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
    };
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
}

TEST(DefaultHome, TheFoundCacheWithTheMostFindsWithin10Km)
{
    CacheList none;
    Position home;
    EXPECT_FALSE(GridReport::DefaultHome(none, &home));

    // Three finds near Berlin (within 10 km of the middle one only: 8 km
    // each way), four far apart in Sydney, each within 10 km of one other at
    // most; the mean would lie in between.
    CacheList list;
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
    Scan(fill,
        {
            unavailable, archived, marked, Placed("gcf1", "2000-06-01"), // a found code
            Placed("GCN", "2000-06-01", "Multi-cache", 52.6, 13.4),
            Placed("GCO", "2000-06-01", "Earthcache", 52.5, 13.4),
            Placed("GCP", "2000-06-01", "Earthcache", 53.5, 13.4), Placed("GCQ", "2000-07-20", "", 52.5, 13.5),
            Placed("GCR", "2000-05-20", "", 52.5, 13.4), // a month not missing
        });

    const Position home { 52.5, 13.4 };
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
    EXPECT_EQ(months[2].cache.type, QString());

    // The grid's candidates pass over the same caches (all are D2/T2, missing).
    GridReport::Facts facts = GridReport::Summarize(found);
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
    Scan(found, { Found("GCF1", "2011-02-03T00:00:00Z"), Placed("GCF2", "2000-06-01", "Multi-cache") },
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
    EXPECT_EQ(root.keys(),
        QStringList({ QStringLiteral("caches"), QStringLiteral("calendar"), QStringLiteral("candidates"),
            QStringLiteral("combinations"), QStringLiteral("grid"), QStringLiteral("home"), QStringLiteral("jasmer"),
            QStringLiteral("jasmer_candidates"), QStringLiteral("missing"), QStringLiteral("repeated"),
            QStringLiteral("rounds"), QStringLiteral("types") }));
    const QJsonObject jasmer = root[QStringLiteral("jasmer")].toObject();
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
            QStringLiteral("longitude"), QStringLiteral("month"), QStringLiteral("name"), QStringLiteral("type"),
            QStringLiteral("url") }));
    EXPECT_EQ(monthCandidates[0][QStringLiteral("month")].toString(), QStringLiteral("2000-07"));

    // Without found dates no calendar, without fill files no candidates.
    CacheList plain;
    Scan(plain, { Placed("GC1", "2000-06-01") });
    const QJsonObject bare
        = QJsonDocument::fromJson(GridReport::Json(GridReport::Summarize(plain), Challenges::Summarize(plain), nullptr))
              .object();
    EXPECT_FALSE(bare.contains(QStringLiteral("calendar")));
    EXPECT_FALSE(bare.contains(QStringLiteral("jasmer_candidates")));
    EXPECT_TRUE(bare.contains(QStringLiteral("types")));
}
