/*
 * Tests of MatrixCore::GPX_ImportFile on files written into a temporary folder. Each test starts
 * from reset settings and a core whose clock always reads 42. They cover the three results,
 * Accepted, Rejected and NotRead, and check what each leaves behind: the core's memory fields, its
 * cache list and the remembered folder and file preferences. They also follow how StartNewList and
 * later imports add caches, and compare the real zipped pocket queries with their expected
 * difficulty/terrain counts.
 */
#include "gpx/matrixcore.h"
#include "prefs/defaults.h"
#include "prefs/settings.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file these tests expect to be accepted: an author line, a header time that becomes the
// list's date, and one waypoint GC1 with a difficulty.
const QByteArray kAccepted = "<author>Groundspeak</author>\r\n<time>2009-09-09T00:00:00</time>\r\n"
                             "<wpt lat=\"1\" lon=\"2\">\r\n<name>GC1</name>\r\n"
                             "<groundspeak:difficulty>2</groundspeak:difficulty>\r\n</wpt>\r\n";

class Import : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings_Reset();
        Section_Init();
        // With a fixed clock, GenerationStart can be compared with 42.
        core.Clock = [] { return 42.0; };
    }
    // Creates missing subfolders first, so a name like sub/pq.gpx can be written.
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        TestSupport::WriteAll(path, bytes);
        return path;
    }
    // Reads a preference of section 0 as a string; the import records the folder and file name
    // there.
    static QString Pref(const char *key) { return Settings_Get_String(0, QString::fromLatin1(key)); }

    QTemporaryDir dir;
    MatrixCore core;
};

} // namespace

TEST_F(Import, AcceptedFileIsRememberedWithItsFolder)
{
    const QString path = Write(QStringLiteral("sub/pq.gpx"), kAccepted);
    EXPECT_EQ(core.GPX_ImportFile(path), MatrixCore::ImportResult::Accepted);
    EXPECT_TRUE(core.GPX_MemoryOK);
    // After an accepted import the whole file is in memory, and the offset has reached its length.
    EXPECT_EQ(core.GPX_MemoryLen, kAccepted.size());
    EXPECT_EQ(core.GPX_MemoryOffset, core.GPX_MemoryLen);
    EXPECT_EQ(core.CountCaches, 1u);
    EXPECT_EQ(core.GenerationStart, 42.0);
    EXPECT_EQ(core.GPXFile, QFileInfo(path).absoluteFilePath());
    // The folder and the file name are stored apart: the sub folder, then pq.gpx.
    EXPECT_EQ(Pref(PrefKey::InitialDirGPX), dir.filePath(QStringLiteral("sub")));
    EXPECT_EQ(Pref(PrefKey::InitialFileGPX), QStringLiteral("pq.gpx"));
}

TEST_F(Import, RejectedFileIsRememberedButNotAccepted)
{
    // A lone waypoint without the header lines of kAccepted is rejected, though its waypoint is
    // still counted.
    const QString path = Write(QStringLiteral("other.gpx"), "<wpt lat=\"1\" lon=\"2\">\r\n</wpt>\r\n");
    EXPECT_EQ(core.GPX_ImportFile(path), MatrixCore::ImportResult::Rejected);
    EXPECT_EQ(core.CountCaches, 1u) << "its waypoints stay in the list";
    EXPECT_EQ(Pref(PrefKey::InitialFileGPX), QStringLiteral("other.gpx"));

    // An empty file is read and rejected.
    EXPECT_EQ(core.GPX_ImportFile(Write(QStringLiteral("empty.gpx"), QByteArray())),
              MatrixCore::ImportResult::Rejected);
}

TEST_F(Import, UnreadableFileChangesNothing)
{
    const QString good = Write(QStringLiteral("good.gpx"), kAccepted);
    ASSERT_EQ(core.GPX_ImportFile(good), MatrixCore::ImportResult::Accepted);
    // A missing file gives NotRead and clears GPX_MemoryOK, but the earlier file name, preference
    // and cache count all stay.
    EXPECT_EQ(core.GPX_ImportFile(dir.filePath(QStringLiteral("missing.gpx"))), MatrixCore::ImportResult::NotRead);
    EXPECT_FALSE(core.GPX_MemoryOK);
    EXPECT_EQ(core.GPXFile, QFileInfo(good).absoluteFilePath());
    EXPECT_EQ(Pref(PrefKey::InitialFileGPX), QStringLiteral("good.gpx"));
    EXPECT_EQ(core.CountCaches, 1u);
}

TEST_F(Import, NewAndAddedFiles)
{
    const QString a = Write(QStringLiteral("a.gpx"), kAccepted);
    // b is kAccepted with another date and another code, so together the two files hold two
    // caches.
    const QString b = Write(QStringLiteral("b.gpx"),
                            QByteArray(kAccepted).replace("2009-09-09", "2019-01-01").replace("GC1", "GC2"));
    core.StartNewList();
    ASSERT_EQ(core.GPX_ImportFile(a), MatrixCore::ImportResult::Accepted);
    ASSERT_EQ(core.GPX_ImportFile(b), MatrixCore::ImportResult::Accepted);
    EXPECT_EQ(core.CountCaches, 2u);
    // The list keeps the first file's date, 2009-09-09, not b's 2019-01-01.
    EXPECT_EQ(core.GPXDate, QStringLiteral("2009-09-09"));

    // A new list drops the caches, but, as the check below shows, not the session's date.
    core.StartNewList();
    ASSERT_EQ(core.GPX_ImportFile(b), MatrixCore::ImportResult::Accepted);
    EXPECT_EQ(core.CountCaches, 1u);
    EXPECT_EQ(core.ArrayFoundCode[0], "GC2");
    EXPECT_EQ(core.GPXDate, QStringLiteral("2009-09-09")) << "the first date of the session stays";
}

// The real archives: the member named like the archive is the one read.
TEST_F(Import, RealArchives)
{
    const QString homeZone = TestSupport::RealFixture(QStringLiteral("6004539_HomeZone.zip"));
    const QString myFinds = TestSupport::RealFixture(QStringLiteral("13746815-myfinds.zip"));
    const QString freeway = TestSupport::RealFixture(QStringLiteral("16171009_iossimulator-freewaydrive.zip"));
    if (homeZone.isEmpty() || myFinds.isEmpty() || freeway.isEmpty())
        GTEST_SKIP() << "real fixtures not found";

    // This archive must give NotRead.
    EXPECT_EQ(core.GPX_ImportFile(myFinds), MatrixCore::ImportResult::NotRead);

    // The copy's name has spaces and an upper-case .ZIP extension; it must still be accepted with
    // 999 caches.
    const QString renamed = dir.filePath(QStringLiteral("16171009_ios simulator - freeway drive.ZIP"));
    ASSERT_TRUE(QFile::copy(freeway, renamed));
    const struct
    {
        QString path;
        const char *grid;
        quint32 caches;
    } cases[] = {
        {homeZone, "6004539_HomeZone.gpx", 500},
        {renamed, "16171009_ios simulator - freeway drive.gpx", 999},
    };
    for (const auto &c : cases) {
        // A fresh core for each archive, so counts do not add up across cases.
        MatrixCore fresh;
        ASSERT_EQ(fresh.GPX_ImportFile(c.path), MatrixCore::ImportResult::Accepted) << c.grid;
        EXPECT_EQ(fresh.CountCaches, c.caches);
        TestSupport::GridCounts expected;
        ASSERT_TRUE(TestSupport::ExpectedGrid(QString::fromUtf8(c.grid), expected));
        fresh.CountGrid();
        // Indices 2 to 10 on both axes, nine by nine cells, are compared with the expected counts.
        for (int d = 2; d <= 10; ++d)
            for (int t = 2; t <= 10; ++t)
                EXPECT_EQ(fresh.ArrayDiffTerrCount[d][t], expected[d][t]) << c.grid << " " << d << "/" << t;
        // No cache is listed under one of its travel bugs' names.
        for (quint32 k = 0; k < fresh.CountCaches; ++k) {
            EXPECT_NE(fresh.ArrayFoundName[k], "shamrock 2");
            EXPECT_NE(fresh.ArrayFoundName[k], "Scotland Flag Tag");
        }
    }
}
