#include "core/gpx/matrixcore.h"
#include "core/report/htmltext.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(PhraseTable, QueryAndReplace)
{
    MatrixCore core;
    core.Init_Languages();
    const struct {
        const char* key;
        const char* replaceKey;
        const char* expected;
    } cases[] = {
        { "HeaderDate", "DATE1", "Date of gpx file used: 12.05.2010" },
        { "HeaderDate", "date1", "Date of gpx file used: 12.05.2010" },
        { "HeaderDate", "DATE2", "Date of gpx file used: #DATE1#" },
        { "Sec35Header", nullptr, "Difficulty / terrain matrix" },
        { "Sec35Terrain", nullptr, "Terrain" },
        { "Sec35Difficulty", nullptr, "Difficulty" },
        { "D/T", nullptr, "D/T" },
    };
    for (const auto& c : cases) {
        core.LanguageQuery(QString::fromLatin1(c.key));
        if (c.replaceKey)
            core.LanguageReplace(QString::fromLatin1(c.replaceKey), QStringLiteral("12.05.2010"));
        EXPECT_EQ(core.LanguageBuffer, QString::fromLatin1(c.expected)) << c.key;
    }
}

TEST(PhraseTable, UnknownKeyFailsAndKeepsTheBuffer)
{
    MatrixCore core;
    core.Init_Languages();
    core.LanguageQuery(QStringLiteral("Sec35Terrain"));
    EXPECT_THROW(core.LanguageQuery(QStringLiteral("Nope")), std::out_of_range);
    EXPECT_EQ(core.LanguageBuffer, QStringLiteral("Terrain"));

    // Building the table again replaces it rather than adding to it.
    core.Init_Languages();
    EXPECT_EQ(core.LanguageDict[0].size(), 5);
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
    for (const auto& c : cases)
        EXPECT_EQ(Tools::Conv_StringToHTML(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Escaping, GpxTextCannotAddMarkup)
{
    EXPECT_EQ(Html::EscapeAngles("Hammer &amp; <b>Sichel</b>"), "Hammer &amp; &lt;b&gt;Sichel&lt;/b&gt;");
    EXPECT_EQ(Html::EscapeAngles("it's \"fine\""), "it's \"fine\"");
    EXPECT_EQ(Html::CacheAddress("GC1'><script>"),
        "http://www.geocaching.com/seek/cache_details.aspx?wp=GC1%27&gt;&lt;script&gt;");
    EXPECT_EQ(Html::CacheAddress("GC12AB"), "http://www.geocaching.com/seek/cache_details.aspx?wp=GC12AB");
}
