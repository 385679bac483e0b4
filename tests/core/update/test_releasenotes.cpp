/*
 * Tests ReleaseNotes::SafeHtml, which turns notes HTML into a restricted form, against a table of
 * inputs and exact outputs, then checks bounds on nesting depth and size and the test for web
 * addresses.
 */
#include "core/update/releasenotes.h"

#include <gtest/gtest.h>

namespace {

// An input and the exact string SafeHtml must return for it.
struct NotesCase {
    const char* name;
    const char* html;
    const char* safe;
};

// Per these cases: text is escaped and entities kept. Allowed elements are lowercased and lose
// their attributes, and a keeps href only for a web address, then in double quotes. Script, style
// and head vanish with their content, as do comments and declarations. Table cells become line
// breaks and spaces. Stray end tags are dropped and open ones closed innermost first. An unended
// tag or dropped element discards the rest.
const NotesCase NotesCases[] = {
    { "PlainTextEscaped", "Rounds < gaps & more > less \"q\"", "Rounds &lt; gaps &amp; more &gt; less &quot;q&quot;" },
    { "EntitiesKept", "caf&eacute; &#233; &#xE9; &amp;", "caf&eacute; &#233; &#xE9; &amp;" },
    { "TextElementsKeptWithoutAttributes",
        "<h1 style=\"color:red\">New</h1><p class=x onclick=\"evil()\">Some <b>bold</b> <EM>text</EM></p>",
        "<h1>New</h1><p>Some <b>bold</b> <em>text</em></p>" },
    { "ListsAndBreaks", "<ul><li>one<br/><li>two</ul><hr>", "<ul><li>one<br><li>two</li></li></ul><hr>" },
    { "WebLinkKept", "<a href='https://example.org/a?b=1&amp;c=2' target=_blank>site</a>",
        "<a href=\"https://example.org/a?b=1&amp;c=2\">site</a>" },
    { "OtherLinksLoseTheirAddress",
        "<a href=\"file:///etc/passwd\">f</a><a href=javascript:alert(1)>j</a><a href=\"/relative\">r</a>",
        "<a>f</a><a>j</a><a>r</a>" },
    { "ImagesAndFramesDropped", "<p>a<img src=\"file:///home/u/secret.png\">b<iframe src=x>in</iframe>c</p>",
        "<p>abc</p>" },
    { "ScriptStyleAndHeadDroppedWithContent",
        "<html><head><title>T</title><style>p{color:red}</style></head><body>x<script>alert('</p>')</script>y"
        "<SCRIPT>a</SCRIPT >z</body></html>",
        "xyz" },
    { "DroppedElementWithoutEndDropsTheRest", "a<script>never ends", "a" },
    { "CommentsAndDeclarationsDropped", "<!DOCTYPE html><!-- <b>hidden</b> -->a<?xml x?>b", "ab" },
    { "TablesBecomeLines", "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>", "<br> 1 2<br> 3" },
    { "StrayEndTagsIgnoredOpenOnesClosed", "</p></div><b><i>x</b>y", "<b><i>x</i></b>y" },
    { "LoneLessThanIsText", "a < b <3 <", "a &lt; b &lt;3 &lt;" },
    { "UnendedTagDropsTheRest", "a<p title=\"x>b", "a" },
};

// Named in test lists by its case name, not by its bytes.
void PrintTo(const NotesCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotesTable : public ::testing::TestWithParam<NotesCase> { };

TEST_P(NotesTable, KeepsTextAndSafeElementsOnly)
{
    EXPECT_EQ(ReleaseNotes::SafeHtml(QString::fromUtf8(GetParam().html)), QString::fromUtf8(GetParam().safe));
}

INSTANTIATE_TEST_SUITE_P(Cases, NotesTable, ::testing::ValuesIn(NotesCases),
    [](const ::testing::TestParamInfo<NotesCase>& c) { return std::string(c.param.name); });

TEST(ReleaseNotes, NestingIsBoundedHoweverDeepTheNotes)
{
    // Each element wraps a td 4000 times; tables are not kept, so the output must hold no table
    // markup whatever wraps it.
    for (const char* element : { "div", "ul", "table", "blockquote" }) {
        const QString open = QStringLiteral("<%1><td>").arg(QLatin1StringView(element));
        const QString close = QStringLiteral("</td></%1>").arg(QLatin1StringView(element));
        // Open and close counts match, so the input is balanced and any imbalance in the output
        // comes from SafeHtml.
        const QString html = open.repeated(4000) + QStringLiteral("deep") + close.repeated(4000);
        const QString safe = ReleaseNotes::SafeHtml(html);
        EXPECT_TRUE(safe.contains(QStringLiteral("deep"))) << element;
        EXPECT_FALSE(safe.contains(QStringLiteral("<table"))) << element;
        int depth = 0;
        int deepest = 0;
        // A less-than sign followed by a slash closes, <br> opens nothing, any other tag opens;
        // escaped text holds no raw less-than sign, so it is not counted.
        for (qsizetype i = 0; i < safe.size(); ++i) {
            if (safe[i] != u'<' || i + 1 >= safe.size())
                continue;
            if (safe[i + 1] == u'/')
                --depth;
            else if (!safe.mid(i).startsWith(QStringLiteral("<br>")))
                deepest = std::max(deepest, ++depth);
        }
        // Zero means every tag opened in the output was closed.
        EXPECT_EQ(depth, 0) << element;
        EXPECT_LE(deepest, ReleaseNotes::MaxDepth) << element;
        EXPECT_LT(safe.size(), html.size()) << element;
    }
}

// However the notes are made, what a view has to lay out stays small: long
// words get places to break, and the whole is cut at a bound.
TEST(ReleaseNotes, LongWordsBreakAndLongNotesAreCut)
{
    const QString word = QString(200, u'y');
    const QString safe = ReleaseNotes::SafeHtml(QStringLiteral("<p>") + word + QStringLiteral("</p>"));
    // The 200-character word gets three zero-width spaces, and removing them gives back the input,
    // so only break points were added.
    EXPECT_EQ(safe.count(QChar(0x200B)), 3);
    EXPECT_EQ(QString(safe).remove(QChar(0x200B)), QStringLiteral("<p>") + word + QStringLiteral("</p>"));

    for (const char* piece : { "x", "<p>x</p>", "<b><i>y", "<table><tr><td>z" }) {
        // Each piece is repeated to about one mebibyte of input.
        const QString huge = QString::fromLatin1(piece).repeated((1 << 20) / qstrlen(piece));
        const QString cut = ReleaseNotes::SafeHtml(huge);
        // The cut may run past ShownLimit by at most a thirty-second of it.
        EXPECT_LE(cut.size(), ReleaseNotes::ShownLimit + ReleaseNotes::ShownLimit / 32) << piece;
        // The ellipsis marks that the notes were cut.
        EXPECT_TRUE(cut.contains(QChar(0x2026))) << piece;
    }
}

TEST(ReleaseNotes, WebAddresses)
{
    EXPECT_TRUE(ReleaseNotes::IsWebAddress(QStringLiteral("http://example.org/x")));
    // The scheme matches in any case.
    EXPECT_TRUE(ReleaseNotes::IsWebAddress(QStringLiteral("HTTPS://example.org")));
    // Other schemes, relative paths, empty text and an http address without a host are all
    // refused.
    for (const char* address : { "file:///etc/passwd", "ftp://example.org/x", "http:///x", "data:text/html,x",
             "/relative", "", "javascript:alert(1)", "qrc:/x" })
        EXPECT_FALSE(ReleaseNotes::IsWebAddress(QString::fromLatin1(address))) << address;
}

} // namespace
