/*
 * Tests that a page written by PageWriter from a four-cache list parses back through
 * PageReader::ParseBody into the lists, caches and surrounding parts it was made from, and that
 * any altered body fails to parse. SetUp resets the settings, builds the phrase table and fills
 * the list. Body then writes a fresh page for each test. The second test derives every bad body
 * from a good one, so each case differs from a parseable page in a single point.
 */
#include "core/gpx/cachelist.h"
#include "core/prefs/defaults.h"
#include "core/prefs/settings.h"
#include "core/report/pagereader.h"
#include "core/report/pagewriter.h"
#include "support/pocketquery.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// A page written by the page writer reads back as the list it was made of.
class PageRead : public ::testing::Test {
protected:
    // Settings are reset before anything reads them, so the style Body takes from the preferences
    // is the same in every test.
    void SetUp() override
    {
        Settings_Reset();
        Section_Init();
        phrases.Init_Languages();
        // Two caches share D/T 2-2, so one list carries a count of 2. The names keep an entity and
        // an apostrophe as raw text, so the parser sees them exactly as the writer wrote them.
        Add("GC0001", "Eins &amp; zwei", 2, 2);
        Add("GC0002", "It's here", 2, 2);
        Add("GC0003", "Drei", 3, 10);
        Add("GC0004", "\xC3\x84rger", 10, 4);
    }

    // d and t are given in half steps: the waypoint gets d / 2.0, so 3 becomes "1.5" and 10
    // becomes "5". The list anchors read back as these doubled numbers, such as "3-10".
    void Add(const char* code, const char* name, int d, int t)
    {
        TestSupport::ScanText(list,
            TestSupport::Waypoint({ code, name, QByteArray::number(d / 2.0), QByteArray::number(t / 2.0), 1, 2 }));
    }

    QByteArray Body()
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot return from a function that has a
        // value. A failed write is reported, but the buffer is still returned.
        PageWriter writer(list, phrases, PageStyle::FromPreferences(), [] { return 1.5e6; });
        EXPECT_TRUE(writer.GeneratePage());
        return writer.StatisticBuffer;
    }

    CacheList list;
    PhraseTable phrases;
};

TEST_F(PageRead, AWrittenPageReadsBackAsItsLists)
{
    const QByteArray body = Body();
    PageReader::Shape shape;
    // The lists come back ordered by their anchors: 2-2, 3-10, then 10-4.
    ASSERT_TRUE(PageReader::ParseBody(body, &shape));
    ASSERT_EQ(shape.lists.size(), 3u);
    EXPECT_EQ(shape.lists[0].anchor, QStringLiteral("2-2"));
    EXPECT_EQ(shape.lists[0].count, 2);
    EXPECT_EQ(shape.lists[1].anchor, QStringLiteral("3-10"));
    EXPECT_EQ(shape.lists[2].anchor, QStringLiteral("10-4"));
    ASSERT_EQ(shape.caches.size(), 4u);
    EXPECT_EQ(shape.caches[0].code, QByteArrayView("GC0001"));
    // Names are compared as raw bytes, so the entity stays undecoded after the round trip.
    EXPECT_EQ(shape.caches[0].name, QByteArrayView("Eins &amp; zwei"));
    EXPECT_EQ(shape.caches[2].code, QByteArrayView("GC0003"));
    EXPECT_EQ(shape.caches[3].name, QByteArrayView("\xC3\x84rger"));
    EXPECT_TRUE(shape.caches[1].href.endsWith("GC0002"));
    EXPECT_FALSE(shape.topBody.isEmpty());
    EXPECT_FALSE(shape.templateBody.isEmpty());
    EXPECT_EQ(shape.alignment, QByteArray("center"));
}

// Anything the writer would not have written is not recognised.
TEST_F(PageRead, APageChangedAnywhereIsNotRecognised)
{
    const QByteArray body = Body();
    const struct {
        const char* what;
        QByteArray changed;
    } cases[] = {
        { "empty", QByteArray() },
        { "a line ending in LF alone", QByteArray(body).replace(body.indexOf("\r\n"), 2, "\n") },
        { "a count that does not match its list", QByteArray(body).replace(">2</a>", ">3</a>") },
        { "a cache line cut", QByteArray(body).replace("Drei", "Drei<b>") },
        { "something after the end", body + "<p>more</p>\r\n" },
        { "the footer cut", body.left(body.size() - 40) },
        { "a count with a leading zero", QByteArray(body).replace(">2</a>", ">02</a>") },
    };
    // A fresh Shape for each case keeps one case's partial parse from leaking into the next;
    // c.what labels any failure.
    for (const auto& c : cases) {
        PageReader::Shape shape;
        EXPECT_FALSE(PageReader::ParseBody(c.changed, &shape)) << c.what;
    }
}

} // namespace
