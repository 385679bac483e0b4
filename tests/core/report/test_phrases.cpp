/*
 * Tests PhraseTable, the page's use of it, and the escaping helpers. Init_Languages fills
 * LanguageDict[0] with the English texts. LanguageQuery copies one text into LanguageBuffer or
 * throws std::out_of_range, and LanguageReplace then fills #KEY# placeholders in that buffer, so a
 * query must come before each replace. PageWriter is checked to take every translatable text from
 * the table and to fail by throwing when a key it needs is gone. The last two tests cover
 * Tools::Conv_StringToHTML and the Html helpers.
 */
#include "core/gpx/cachelist.h"
#include "core/report/htmltext.h"
#include "core/report/pagelines.h"
#include "core/report/pagewriter.h"
#include "core/report/phrases.h"

#include <gtest/gtest.h>

#include <stdexcept>

// The page's texts as the page shows them in English, stated once.
TEST(PhraseTable, HoldsTheFiveEnglishTexts)
{
    PhraseTable phrases;
    phrases.Init_Languages();
    const struct {
        const char* key;
        const char* text;
    } english[] = {
        { "HeaderDate", "Date of gpx file used: #DATE1#" },
        { "Sec35Header", "Difficulty / terrain matrix" },
        { "Sec35Terrain", "Terrain" },
        { "Sec35Difficulty", "Difficulty" },
        { "D/T", "D/T" },
    };
    // One dictionary holding exactly these five keys; std::size gives a size_t, hence the cast to
    // qsizetype.
    ASSERT_EQ(phrases.LanguageDict.size(), 1u);
    EXPECT_EQ(phrases.LanguageDict[0].size(), qsizetype(std::size(english)));
    for (const auto& e : english) {
        phrases.LanguageQuery(QString::fromLatin1(e.key));
        EXPECT_EQ(phrases.LanguageBuffer, QString::fromLatin1(e.text)) << e.key;
    }
}

TEST(PhraseTable, ReplaceFillsThePlaceholderWhateverItsLetterCase)
{
    PhraseTable phrases;
    // The text holds the placeholder twice in different letter case, plus a #DATE2 with no closing
    // hash.
    phrases.LanguageDict[0].insert(QStringLiteral("K"), QStringLiteral("a #DATE1# b #date1# c #DATE2"));
    const struct {
        const char* replaceKey;
        const char* expected;
    } cases[] = {
        { "DATE1", "a 12.05.2010 b 12.05.2010 c #DATE2" },
        { "date1", "a 12.05.2010 b 12.05.2010 c #DATE2" },
        { "DATE2", "a #DATE1# b #date1# c #DATE2" },
        { "DATE", "a #DATE1# b #date1# c #DATE2" },
    };
    // Each case queries again first, so the buffer is back to the raw text and no earlier
    // replacement carries over. "DATE2" and "DATE" change nothing: only the whole key between two
    // hashes is filled.
    for (const auto& c : cases) {
        phrases.LanguageQuery(QStringLiteral("K"));
        phrases.LanguageReplace(QString::fromLatin1(c.replaceKey), QStringLiteral("12.05.2010"));
        EXPECT_EQ(phrases.LanguageBuffer, QString::fromLatin1(c.expected)) << c.replaceKey;
    }
}

TEST(PhraseTable, UnknownKeyFailsAndKeepsTheBuffer)
{
    PhraseTable phrases;
    phrases.Init_Languages();
    phrases.LanguageQuery(QStringLiteral("Sec35Terrain"));
    // A failed query throws and leaves the buffer with the last good text.
    EXPECT_THROW(phrases.LanguageQuery(QStringLiteral("Nope")), std::out_of_range);
    EXPECT_EQ(phrases.LanguageBuffer, QStringLiteral("Terrain"));
    // A table that was never built has no keys, so even a known key throws.
    EXPECT_THROW(PhraseTable().LanguageQuery(QStringLiteral("Sec35Terrain")), std::out_of_range)
        << "empty until Init_Languages";

    // Building the table again replaces it rather than adding to it.
    phrases.LanguageDict[0].insert(QStringLiteral("Extra"), QStringLiteral("x"));
    // Both an added key and a changed one are undone by the next Init_Languages.
    phrases.LanguageDict[0].insert(QStringLiteral("Sec35Terrain"), QStringLiteral("changed"));
    phrases.Init_Languages();
    EXPECT_FALSE(phrases.LanguageDict[0].contains(QStringLiteral("Extra")));
    phrases.LanguageQuery(QStringLiteral("Sec35Terrain"));
    EXPECT_EQ(phrases.LanguageBuffer, QStringLiteral("Terrain"));
}

// Every text of the page that is not fixed markup comes from the table: a
// table in another language gives a page in it.
TEST(PhraseTable, PageTakesItsTextsFromTheTable)
{
    PhraseTable phrases;
    phrases.Init_Languages();
    // A reference, so these edits change the very phrases the writer reads.
    QHash<QString, QString>& table = phrases.LanguageDict[0];
    table[QStringLiteral("HeaderDate")] = QStringLiteral("Stand der Datei: #date1#");
    table[QStringLiteral("Sec35Header")] = QStringLiteral("Schwierigkeit / Gel\u00e4nde");
    table[QStringLiteral("Sec35Terrain")] = QStringLiteral("Gel\u00e4nde");
    table[QStringLiteral("Sec35Difficulty")] = QStringLiteral("Schwierigkeit");
    // The writer still succeeds at 369 without "D/T", so the page does not ask for that key.
    table.remove(QStringLiteral("D/T"));

    CacheList list;
    // GPXDate fills the lower-case #date1#, and the expected line shows the writer appending "
    // (?)" after it.
    list.GPXDate = QStringLiteral("x");
    PageWriter writer(list, phrases, PageStyle(), [] { return 0.0; });
    ASSERT_TRUE(writer.GeneratePage());
    const QByteArray& page = writer.StatisticBuffer;
    // The table holds QStrings, while the page holds their UTF-8 bytes, which is what the expected
    // lines are written in.
    EXPECT_TRUE(page.contains(PageLines::DateLine("Stand der Datei: x (?)") + "\r\n"));
    EXPECT_TRUE(page.contains(PageLines::SectionTitleLine("Schwierigkeit / Gel\xC3\xA4nde") + "\r\n"));
    EXPECT_TRUE(page.contains(PageLines::TerrainLine("Gel\xC3\xA4nde") + "\r\n"));
    EXPECT_TRUE(page.contains(PageLines::DifficultyLine("Schwierigkeit") + "\r\n"));
    // The English texts must be gone. The last two are bracketed so that only whole cell texts
    // match.
    for (const char* english : { "Date of gpx file used", "Difficulty / terrain matrix", ">Terrain<", ">Difficulty<" })
        EXPECT_FALSE(page.contains(english)) << english;

    // A page needs its keys: a table without one is a bug, not a page.
    table.remove(QStringLiteral("Sec35Terrain"));
    PageWriter incomplete(list, phrases, PageStyle(), [] { return 0.0; });
    // A missing key surfaces as the exception from LanguageQuery, not as a false return.
    EXPECT_THROW(incomplete.GeneratePage(), std::out_of_range);
}

TEST(Escaping, UmlautsAndSharpSBecomeEntities)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "M\xC3\xA4rz", "M&auml;rz" },
        { "\xC3\x84\xC3\xB6\xC3\x96\xC3\xBC\xC3\x9C\xC3\x9F", "&Auml;&ouml;&Ouml;&uuml;&Uuml;&szlig;" },
        { "Gr\xC3\xBC\xC3\x9F"
          "e aus K\xC3\xB6ln",
            "Gr&uuml;&szlig;e aus K&ouml;ln" },
        { "a & <b>'x'\"", "a & <b>'x'\"" },
        { "\xC3\xA9\xC3\xA5\xC3\xA7", "\xC3\xA9\xC3\xA5\xC3\xA7" },
        { "u\xCC\x88", "u\xCC\x88" }, // decomposed ü stays
        { "", "" },
    };
    // Only the letters in the first three cases become entities. HTML specials, the other letters,
    // the decomposed form and the empty string pass unchanged, so this conversion alone does not
    // make text safe for markup.
    for (const auto& c : cases)
        EXPECT_EQ(Tools::Conv_StringToHTML(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Escaping, GpxTextCannotAddMarkup)
{
    // Only the angle brackets are escaped; an entity already present is not escaped twice, and
    // quotes stay.
    EXPECT_EQ(Html::EscapeAngles("Hammer &amp; <b>Sichel</b>"), "Hammer &amp; &lt;b&gt;Sichel&lt;/b&gt;");
    EXPECT_EQ(Html::EscapeAngles("it's \"fine\""), "it's \"fine\"");
    // The apostrophe is percent-encoded and the brackets become entities, so a cache code cannot
    // close the address's attribute or open a tag.
    EXPECT_EQ(Html::CacheAddress("GC1'><script>"),
        "http://www.geocaching.com/seek/cache_details.aspx?wp=GC1%27&gt;&lt;script&gt;");
    EXPECT_EQ(Html::CacheAddress("GC12AB"), "http://www.geocaching.com/seek/cache_details.aspx?wp=GC12AB");
}
