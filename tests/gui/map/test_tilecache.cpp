#include "maptest.h"

#include "core/base/clock.h"
#include "gui/map/tilecache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using MapTest::CacheFixture;

namespace {

const QString Osm = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
const QString Other = QStringLiteral("http://127.0.0.1:8080/{z}/{x}/{y}.png");
const QDateTime Start(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);

QByteArray Bytes(int size, char fill)
{
    return QByteArray(size, fill);
}

using TileCacheTest = CacheFixture;

TEST_F(TileCacheTest, KeepsTheBytesAndExpiryOfEachServerApart)
{
    FreezeNow(Start);
    EXPECT_EQ(TileCache::DefaultRoot(), CacheRoot());
    TileCache cache;
    EXPECT_EQ(cache.Root(), CacheRoot());
    EXPECT_EQ(cache.Limit(), TileCache::DefaultLimitBytes);

    const TileId tile { 10, 550, 335 };
    EXPECT_FALSE(cache.Find(Osm, tile));
    ASSERT_TRUE(cache.Store(Osm, tile, "osm bytes", Start.addDays(9)));
    ASSERT_TRUE(cache.Store(Other, tile, "other bytes", Start.addDays(30)));

    // One folder per server, named by the hash of its template.
    EXPECT_EQ(TileCache::FolderName(Osm).size(), 16);
    EXPECT_NE(TileCache::FolderName(Osm), TileCache::FolderName(Other));
    EXPECT_EQ(cache.PathOf(Osm, tile),
        CacheRoot() + QLatin1Char('/') + TileCache::FolderName(Osm) + QStringLiteral("/10/550/335.tile"));
    EXPECT_TRUE(QFileInfo::exists(cache.PathOf(Osm, tile)));
    EXPECT_TRUE(QFileInfo::exists(cache.PathOf(Other, tile)));

    // Found again by the same cache and by a new one over the same folder.
    for (TileCache* reader : { &cache, new TileCache }) {
        const auto osm = reader->Find(Osm, tile);
        ASSERT_TRUE(osm);
        EXPECT_EQ(osm->bytes, "osm bytes");
        EXPECT_EQ(osm->expires, Start.addDays(9));
        const auto other = reader->Find(Other, tile);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->bytes, "other bytes");
        EXPECT_EQ(other->expires, Start.addDays(30));
        EXPECT_FALSE(reader->Find(Osm, TileId { 10, 550, 336 }));
        if (reader != &cache)
            delete reader;
    }

    // A tile stored again replaces the old one.
    ASSERT_TRUE(cache.Store(Osm, tile, "newer", Start.addDays(8)));
    EXPECT_EQ(cache.Find(Osm, tile)->bytes, "newer");
    EXPECT_EQ(cache.Size(), 2 * 16 + qint64(sizeof("newer") - 1) + qint64(sizeof("other bytes") - 1));
}

TEST_F(TileCacheTest, DamagedOrMissingFilesAreNoTiles)
{
    TileCache cache;
    const TileId tile { 3, 1, 2 };
    ASSERT_TRUE(cache.Store(Osm, tile, "bytes", Now().addDays(7)));
    const QString path = cache.PathOf(Osm, tile);
    for (const QByteArray& damaged : { QByteArray("short"), QByteArray("NOTATILEHEADER..bytes") }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        EXPECT_FALSE(cache.Find(Osm, tile));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    EXPECT_EQ(cache.Size(), 0);

    // Nothing to keep, no room or no folder: nothing kept.
    EXPECT_FALSE(cache.Store(Osm, tile, QByteArray(), Now().addDays(7)));
    TileCache small(CacheRoot(), 100);
    EXPECT_FALSE(small.Store(Osm, tile, Bytes(85, 'x'), Now().addDays(7)));
    EXPECT_TRUE(small.Store(Osm, tile, Bytes(84, 'x'), Now().addDays(7)));
    TileCache none { QString() };
    EXPECT_FALSE(none.Store(Osm, tile, "bytes", Now().addDays(7)));
    EXPECT_FALSE(none.Find(Osm, tile));
}

TEST_F(TileCacheTest, ExpiryFollowsTheServerBetweenAWeekAndAYear)
{
    const qint64 day = 24 * 3600;
    struct Case {
        const char* cacheControl;
        const char* expires;
        qint64 seconds; // after now
    };
    const Case cases[] = {
        { "", "", 7 * day },
        { "max-age=86400", "", 7 * day },
        { "max-age=1209600", "", 14 * day },
        { "public, max-age=2592000, stale-while-revalidate=604800", "", 30 * day },
        { "Public, MAX-AGE=\"1000000\"", "", 1000000 },
        { "no-cache", "", 7 * day },
        { "max-age=soon", "", 7 * day },
        { "max-age=99999999999", "", 365 * day },
        { "", "Tue, 25 Jun 2024 12:00:00 GMT", 10 * day },
        { "", "Sat, 15 Jun 2024 13:00:00 GMT", 7 * day },
        { "", "Thu, 01 Jan 2099 00:00:00 GMT", 365 * day },
        { "", "yesterday", 7 * day },
        // max-age before Expires.
        { "max-age=1728000", "Tue, 18 Jun 2024 12:00:00 GMT", 20 * day },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cacheControl) + " | " + c.expires);
        EXPECT_EQ(TileCache::ExpiryOf(c.cacheControl, c.expires, Start), Start.addSecs(c.seconds));
    }
}

// The cache stays within its limit: storing beyond it deletes the tiles used
// longest ago, what was stored or found last staying; a new cache over the
// same folder knows the order of use from the files.
TEST_F(TileCacheTest, SizeLimitEvictsTheTilesUsedLongestAgo)
{
    const qint64 tileFile = 16 + 1000;
    TileCache cache(CacheRoot(), 5 * tileFile);
    QDateTime clock = Start;
    auto tick = [&clock] {
        clock = clock.addSecs(60);
        FreezeNow(clock);
    };
    auto stored = [&cache](int column) { return QFileInfo::exists(cache.PathOf(Osm, TileId { 5, column, 7 })); };

    for (int column = 0; column < 5; ++column) {
        tick();
        ASSERT_TRUE(cache.Store(Osm, TileId { 5, column, 7 }, Bytes(1000, char('a' + column)), clock.addDays(7)));
    }
    EXPECT_EQ(cache.Size(), 5 * tileFile);

    tick();
    ASSERT_TRUE(cache.Find(Osm, TileId { 5, 0, 7 })); // used again: now the newest but one
    tick();
    ASSERT_TRUE(cache.Store(Other, TileId { 5, 0, 7 }, Bytes(1000, 'z'), clock.addDays(7)));
    EXPECT_LE(cache.Size(), cache.Limit());
    EXPECT_TRUE(stored(0));
    EXPECT_FALSE(stored(1));
    EXPECT_TRUE(stored(2));

    tick();
    ASSERT_TRUE(cache.Store(Osm, TileId { 5, 5, 7 }, Bytes(1500, 'y'), clock.addDays(7)));
    EXPECT_LE(cache.Size(), cache.Limit());
    EXPECT_FALSE(stored(2));
    EXPECT_FALSE(stored(3));
    EXPECT_TRUE(stored(4));
    EXPECT_TRUE(stored(0));
    EXPECT_TRUE(stored(5));

    // Another run, by the files' times of use: a smaller limit keeps those
    // used last (column 0 found after column 4 was stored, then the other
    // server's tile, then column 5).
    TileCache later(CacheRoot(), 5 * tileFile);
    EXPECT_EQ(later.Size(), 4 * tileFile + 500);
    later.SetLimit(2 * tileFile + 1516);
    EXPECT_EQ(later.Size(), 2 * tileFile + 1516);
    EXPECT_FALSE(stored(4));
    EXPECT_TRUE(stored(0));
    later.SetLimit(tileFile + 1516);
    EXPECT_EQ(later.Size(), tileFile + 1516);
    EXPECT_FALSE(stored(0));
    EXPECT_TRUE(stored(5));
    EXPECT_TRUE(QFileInfo::exists(later.PathOf(Other, TileId { 5, 0, 7 })));
}

} // namespace
