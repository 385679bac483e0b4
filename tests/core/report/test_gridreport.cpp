/*
 * Tests the difficulty/terrain grid report. Summarize counts caches into a 9×9 grid with complete
 * rounds and the combinations missing for the next round. AddCandidates picks unfound caches from
 * fill lists for missing cells. The JSON, plain-text and SVG renderings are checked, as are the
 * helpers for the home position, great-circle distance and decoding character references in names.
 * Cache lists are built by writing GPX waypoint text and running it through the scanner. A
 * Combination holds doubled ratings 2..10, and the grid is indexed by doubled rating minus 2:
 * D3.5/T2 is grid[5][2].
 */
#include "core/gpx/cachelist.h"
#include "core/gpx/scanner.h"
#include "core/report/gapfillers.h"
#include "core/report/geography.h"
#include "core/report/gridfacts.h"
#include "core/report/gridjson.h"
#include "core/report/gridsvg.h"
#include "core/report/gridtext.h"
#include "core/report/xmltext.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using GridReport::Combination;
using GridReport::Position;

namespace {

struct Wpt {
    const char* code;
    const char* name;
    double difficulty;
    double terrain;
    // The default position equals the home used in the candidate tests, so a waypoint without a
    // position lies at distance 0.
    double lat = 52.5;
    double lon = 13.4;
};

// Appends waypoints to `caches` the way the scanner reads them from a file.
void Add(CacheList& caches, const QList<Wpt>& list)
{
    QByteArray text;
    for (const Wpt& w : list) {
        // QByteArray::number writes 3.5 as "3.5" and 2 as "2", the way ratings appear in a file.
        text += TestSupport::Waypoint(
            { w.code, w.name, QByteArray::number(w.difficulty), QByteArray::number(w.terrain), w.lat, w.lon });
    }
    TestSupport::ScanText(caches, text);
}

// One cache in every combination, `times` over, codes GCxx.
QList<Wpt> FullGrid(int times, int start = 0)
{
    // Wpt keeps only a pointer to its code. The codes therefore live in a static list that
    // outlives the returned waypoints.
    static QList<QByteArray> codes;
    QList<Wpt> list;
    for (int r = 0; r < times; ++r) {
        // Doubled ratings 2..10 give the 81 combinations of one round, D1/T1 to D5/T5. Codes are
        // numbered on from `start`.
        for (int d = 2; d <= 10; ++d) {
            for (int t = 2; t <= 10; ++t) {
                codes << "GC" + QByteArray::number(start++);
                list << Wpt { codes.last().constData(), "Cache", d / 2.0, t / 2.0 };
            }
        }
    }
    return list;
}

TEST(GridFacts, RoundsAndMissingCombinations)
{
    {
        CacheList none;
        const GridReport::Facts f = GridReport::Summarize(none);
        EXPECT_EQ(f.caches, 0u);
        EXPECT_EQ(f.combinations, 0);
        EXPECT_EQ(f.rounds, 0u);
        ASSERT_EQ(f.missing.size(), 81u);
        // Missing combinations are ordered by difficulty first. Terrain varies fastest, so D1/T1.5
        // directly follows D1/T1.
        EXPECT_EQ(GridReport::Label(f.missing.front()), QStringLiteral("D1/T1"));
        EXPECT_EQ(GridReport::Label(f.missing[1]), QStringLiteral("D1/T1.5"));
        EXPECT_EQ(GridReport::Label(f.missing.back()), QStringLiteral("D5/T5"));
    }
    {
        CacheList one;
        Add(one, FullGrid(1));
        const GridReport::Facts f = GridReport::Summarize(one);
        EXPECT_EQ(f.caches, 81u);
        EXPECT_EQ(f.combinations, 81);
        EXPECT_EQ(f.rounds, 1u);
        // Once a round is complete, every combination is needed once more for the next round.
        EXPECT_EQ(f.missing.size(), 81u); // all of them again for round 2
    }
    {
        CacheList two;
        Add(two, FullGrid(2));
        // The extra cache is D3.5/T2. Its cell holds 3 and is the only combination round 3 does
        // not miss.
        Add(two, { { "GCX1", "Extra", 3.5, 2 } });
        const GridReport::Facts f = GridReport::Summarize(two);
        EXPECT_EQ(f.rounds, 2u);
        EXPECT_EQ(f.grid[5][2], 3u);
        ASSERT_EQ(f.missing.size(), 80u);
        for (const Combination& c : f.missing)
            EXPECT_FALSE(c.difficulty2 == 7 && c.terrain2 == 4);
    }
}

TEST(GridFacts, RatingsThePageDoesNotShowCountNowhere)
{
    CacheList core;
    // Difficulties 0, 0.5 and 5.5 and terrain 129 fall outside the grid's ratings. Only GC5, at
    // D2/T2, lands in a cell.
    Add(core,
        { { "GC1", "Zero", 0, 2 }, { "GC2", "Half", 0.5, 2 }, { "GC3", "High", 5.5, 2 }, { "GC4", "Far", 2, 129 },
            { "GC5", "Fine", 2, 2 } });
    const GridReport::Facts f = GridReport::Summarize(core);
    EXPECT_EQ(f.caches, 5u); // every cache read
    EXPECT_EQ(f.combinations, 1);
    quint64 sum = 0;
    for (const auto& row : f.grid)
        for (quint64 n : row)
            sum += n;
    EXPECT_EQ(sum, 1u);
    EXPECT_EQ(f.grid[2][2], 1u);
}

TEST(GridFacts, JsonReadsBackInFull)
{
    CacheList found;
    // Two D1/T1 finds and one D5/T4.5 give grid[0][0] = 2, grid[8][7] = 1, two combinations and no
    // complete round.
    Add(found, { { "GCA", "Alpha", 1, 1 }, { "GCB", "Beta", 1, 1 }, { "GCC", "Gamma", 5, 4.5 } });
    GridReport::Facts f = GridReport::Summarize(found);
    CacheList fill;
    // Both fill caches are D1/T1.5, a missing cell. Their latitudes lie 0.1° and 0.01° from home.
    Add(fill, { { "GCF1", "Stra&#223;e &amp; Weg", 1, 1.5, 52.6, 13.4 }, { "GCF2", "Near", 1, 1.5, 52.51, 13.4 } });
    GridReport::AddCandidates(f, found, { &fill }, Position { 52.5, 13.4 }, 3);

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(GridReport::Json(f), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    QJsonObject expected;
    expected.insert(QStringLiteral("caches"), 3);
    expected.insert(QStringLiteral("finds"), 3);
    expected.insert(QStringLiteral("combinations"), 2);
    expected.insert(QStringLiteral("rounds"), 0);
    expected.insert(QStringLiteral("repeated"), 0);
    QJsonArray grid;
    for (int d = 0; d < 9; ++d) {
        QJsonArray row;
        for (int t = 0; t < 9; ++t)
            row.append(d == 0 && t == 0 ? 2 : (d == 8 && t == 7 ? 1 : 0));
        grid.append(row);
    }
    expected.insert(QStringLiteral("grid"), grid);
    QJsonArray missing;
    // The 79 combinations other than D1/T1 and D5/T4.5, in grid order.
    for (int d = 2; d <= 10; ++d)
        for (int t = 2; t <= 10; ++t)
            if (!(d == 2 && t == 2) && !(d == 10 && t == 9))
                missing.append(
                    QJsonObject { { QStringLiteral("difficulty"), d / 2.0 }, { QStringLiteral("terrain"), t / 2.0 } });
    expected.insert(QStringLiteral("missing"), missing);
    expected.insert(QStringLiteral("home"),
        QJsonObject { { QStringLiteral("latitude"), 52.5 }, { QStringLiteral("longitude"), 13.4 } });
    auto candidate = [](const char* code, const char* name, double lat, double km) {
        return QJsonObject { { QStringLiteral("difficulty"), 1 }, { QStringLiteral("terrain"), 1.5 },
            { QStringLiteral("code"), QString::fromLatin1(code) }, { QStringLiteral("name"), QString::fromUtf8(name) },
            { QStringLiteral("latitude"), lat }, { QStringLiteral("longitude"), 13.4 },
            { QStringLiteral("distance_km"), km }, { QStringLiteral("type"), QString() },
            { QStringLiteral("size"), QString() },
            { QStringLiteral("url"),
                QStringLiteral("http://www.geocaching.com/seek/cache_details.aspx?wp=") + QString::fromLatin1(code) } };
    };
    expected.insert(QStringLiteral("candidates"),
        QJsonArray { candidate("GCF2", "Near", 52.51, 1.112), candidate("GCF1", "Straße & Weg", 52.6, 11.12) });
    expected.insert(QStringLiteral("fill_bad_positions"), 0);
    EXPECT_EQ(doc.object(), expected) << GridReport::Json(f).toStdString();
}

TEST(GridFacts, CandidatesNearestFirstWithoutFoundOrRepeatedCodes)
{
    CacheList found;
    Add(found, { { "GCFOUND", "Mine", 2, 2 } });
    GridReport::Facts f = GridReport::Summarize(found);
    CacheList fillA;
    // D1/T1 is missing because the only find is D2/T2. The fill list adds a case-only variant of a
    // found code, a tie, a near cache, a far cache, a cache in the already present cell and one in
    // the distant D5/T5 cell.
    Add(fillA,
        {
            { "gcfound", "Already found, other letter case", 1, 1, 52.5, 13.4 },
            { "GCTIE2", "Tie B", 1, 1, 52.6, 13.4 },
            { "GCTIE1", "Tie A", 1, 1, 52.6, 13.4 },
            { "GCNEAR", "Near", 1, 1, 52.51, 13.4 },
            { "GCFAR", "Far", 1, 1, 53.5, 13.4 },
            { "GCPRESENT", "Cell already present", 2, 2, 52.5, 13.4 },
            { "GCOTHER", "Other cell", 5, 5, 40, 10 },
        });
    CacheList fillB;
    // "gcnear" repeats GCNEAR apart from letter case. GCB lies between GCNEAR and the two ties.
    Add(fillB, { { "gcnear", "Near again", 1, 1, 52.51, 13.4 }, { "GCB", "Second file", 1, 1, 52.55, 13.4 } });

    GridReport::AddCandidates(f, found, { &fillA, &fillB }, Position { 52.5, 13.4 }, 3);
    QStringList codes;
    for (const GridReport::Candidate& c : f.candidates)
        if (c.combination.difficulty2 == 2 && c.combination.terrain2 == 2)
            codes << QString::fromLatin1(c.code);
    // With a limit of 3, the near, second-file and one tied cache win. The tie is not left in file
    // order: GCTIE1, listed after GCTIE2, is chosen.
    EXPECT_EQ(codes, (QStringList { QStringLiteral("GCNEAR"), QStringLiteral("GCB"), QStringLiteral("GCTIE1") }));
    bool other = false;
    for (const GridReport::Candidate& c : f.candidates) {
        EXPECT_NE(c.code.toUpper(), "GCFOUND");
        EXPECT_NE(c.code, "GCPRESENT"); // D1/T1 is missing, D1/T1... present cells get none
        // Distance does not exclude a cache: GCOTHER is far away but is the only candidate for its
        // missing cell.
        other = other || c.code == "GCOTHER";
    }
    EXPECT_TRUE(other);

    GridReport::AddCandidates(f, found, { &fillA, &fillB }, Position { 52.5, 13.4 }, 1);
    EXPECT_EQ(f.candidates.front().code, "GCNEAR");
    // A second call replaces the earlier candidates instead of adding to them, keeping one per
    // missing cell that has any.
    EXPECT_EQ(f.candidates.size(), 2u); // one for D1/T1, one for D5/T5
}

TEST(GridFacts, HomeDefaultsToTheMeanAndDistancesAreGreatCircles)
{
    CacheList found;
    Position mean;
    // An empty list has no mean, and the call reports that by returning false.
    EXPECT_FALSE(GridReport::MeanPosition(found, &mean));
    Add(found, { { "GC1", "A", 1, 1, 50, 10 }, { "GC2", "B", 1, 1, 52, 14 } });
    ASSERT_TRUE(GridReport::MeanPosition(found, &mean));
    // The plain arithmetic mean: (50 + 52) / 2 = 51 and (10 + 14) / 2 = 12.
    EXPECT_DOUBLE_EQ(mean.latitude, 51);
    EXPECT_DOUBLE_EQ(mean.longitude, 12);

    // A quarter of a meridian, and half the equator.
    EXPECT_NEAR(GridReport::GreatCircleKm({ 0, 0 }, { 90, 0 }), GridReport::EarthRadiusKm * M_PI / 2, 1e-6);
    EXPECT_NEAR(GridReport::GreatCircleKm({ 0, 0 }, { 0, 180 }), GridReport::EarthRadiusKm * M_PI, 1e-6);
    EXPECT_NEAR(GridReport::GreatCircleKm({ 52.52, 13.405 }, { 48.1375, 11.575 }), 504.2, 0.5); // Berlin-Munich
    // Identical points must give exactly 0, not merely a value close to it.
    EXPECT_EQ(GridReport::GreatCircleKm({ 10, 20 }, { 10, 20 }), 0);
}

TEST(GridFacts, HomeMustBeTwoNumbersInRange)
{
    struct Case {
        const char* text;
        bool ok;
        double lat;
        double lon;
    };
    // Exactly two comma-separated numbers, blanks around them allowed. Latitude lies within ±90
    // and longitude within ±180, bounds included. NaN, infinity, words, empty text and a decimal
    // comma (which makes three parts) are rejected.
    const Case cases[] = { { "52.52,13.405", true, 52.52, 13.405 }, { " -33.9 , 151.2 ", true, -33.9, 151.2 },
        { "90,180", true, 90, 180 }, { "-90,-180", true, -90, -180 }, { "90.1,0", false, 0, 0 },
        { "0,180.5", false, 0, 0 }, { "52.5", false, 0, 0 }, { "52.5,13.4,1", false, 0, 0 },
        { "north,east", false, 0, 0 }, { "nan,0", false, 0, 0 }, { "inf,0", false, 0, 0 }, { "", false, 0, 0 },
        { "52,5,13", false, 0, 0 } };
    for (const Case& c : cases) {
        Position home;
        QString problem;
        EXPECT_EQ(GridReport::ParseHome(QString::fromLatin1(c.text), &home, &problem), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(home.latitude, c.lat);
            EXPECT_DOUBLE_EQ(home.longitude, c.lon);
        } else {
            // Every rejection must explain itself in `problem`.
            EXPECT_FALSE(problem.isEmpty());
        }
    }
}

TEST(GridFacts, NamesAreTextWithReferencesDecoded)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Plain", "Plain" },
        { "Hammer &amp; Sichel", "Hammer & Sichel" },
        { "&lt;b&gt;", "<b>" },
        { "&quot;Q&quot; &apos;A&apos;", "\"Q\" 'A'" },
        { "M&#252;hle &#xE9;glise", "Mühle église" },
        { "Hochzeitsm&amp;#252;nze", "Hochzeitsm&#252;nze" },
        { "Fish & Chips", "Fish & Chips" },
        { "&nbsp;", "&nbsp;" },
        { "&#0;&#xD800;", "&#0;&#xD800;" },
        { "&#x1F600;", "😀" },
        { "&", "&" },
        // Digits alone make a number: no blanks, no sign, not too many.
        { "&# 65;&#+65;&#x 41;", "&# 65;&#+65;&#x 41;" },
        { "&#0000065;&#00000065;", "A&#00000065;" },
        { "&#x110000;&#1114111;", "&#x110000;\U0010FFFF" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GridReport::DecodeXmlText(in), QString::fromUtf8(out)) << in;
}

TEST(GridFacts, SummaryAlignsTheGridAndListsWhatIsMissing)
{
    CacheList found;
    Add(found, FullGrid(1));
    // D1/T1 then holds 2 caches, so it alone is not missing for round 2.
    Add(found, { { "GCX", "Extra", 1, 1 } });
    GridReport::Facts f = GridReport::Summarize(found);
    const QString text = QString::fromUtf8(GridReport::SummaryText(f));
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 12);
    // Header and nine rows of the same width.
    const qsizetype width = lines[2].size();
    for (int i = 3; i < 12; ++i)
        EXPECT_EQ(lines[i].size(), width) << lines[i].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("1 ")));
    // The first row starts with its difficulty label and shows the count 2 for D1/T1.
    EXPECT_TRUE(lines[3].contains(QStringLiteral(" 2 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("81 of 81 combinations, 1 complete round.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Missing for round 2 (80): D1/T1.5, ")));
    // The 80 labels wrapped to short lines, each label whole.
    const QStringList missing = text.section(QStringLiteral("Missing for round 2 (80):"), 1).split(QLatin1Char('\n'));
    QStringList labels;
    for (const QString& l : missing) {
        // Labels are wrapped to lines of at most 78 characters. Splitting on commas and removing
        // blanks must give back all 80 labels, unbroken and in order.
        EXPECT_LE(l.size(), 78) << l.toStdString();
        labels += l.split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    labels.replaceInStrings(QStringLiteral(" "), QString());
    labels.removeAll(QString());
    ASSERT_EQ(labels.size(), 80);
    EXPECT_EQ(labels.first(), QStringLiteral("D1/T1.5"));
    EXPECT_EQ(labels.last(), QStringLiteral("D5/T5"));

    CacheList empty;
    const QString none = QString::fromUtf8(GridReport::SummaryText(GridReport::Summarize(empty)));
    // An empty cell is shown as a dash.
    EXPECT_TRUE(none.contains(QStringLiteral("  -")));
    EXPECT_TRUE(none.contains(QStringLiteral("0 of 81 combinations, 0 complete rounds.")));
}

// Width of the <svg> root of a well-formed document; 0 when it is not one.
double SvgWidth(const QByteArray& svg)
{
    // The loop keeps reading to the end, so errors anywhere in the document are caught, not only
    // before the root.
    QXmlStreamReader xml(svg);
    double width = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("svg"))
            width = xml.attributes().value(QLatin1String("width")).toDouble();
    }
    return xml.hasError() ? 0 : width;
}

TEST(GridFacts, SvgIsAWellFormedPicture)
{
    CacheList found;
    Add(found, FullGrid(1));
    // Markup characters in the code and name must be escaped, or the document would not parse and
    // SvgWidth would return 0.
    Add(found, { { "GC<&>", "Markup <b>", 1, 1 } });
    const QByteArray svg = GridReport::Svg(GridReport::Summarize(found));
    EXPECT_GT(SvgWidth(svg), 400) << svg.left(400).toStdString();
    EXPECT_TRUE(svg.contains("81 of 81 combinations"));
    EXPECT_TRUE(svg.contains("#00CC00"));
    EXPECT_FALSE(svg.contains("#CC0000"));
    CacheList empty;
    const QByteArray red = GridReport::Svg(GridReport::Summarize(empty));
    EXPECT_GT(SvgWidth(red), 400);
    // With no finds, each of the 81 cells is drawn in the missing colour, and that colour appears
    // nowhere else.
    EXPECT_EQ(red.count("#CC0000"), 81);
}

} // namespace
