#include "core/gpx/gpxtext.h"
#include "core/gpx/tagstream.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    std::string piece;
    qint32 cursor; // cursor after the call
};

std::vector<Step> Drain(GpxText& stream)
{
    std::vector<Step> steps;
    while (stream.GPX_MemoryOffset < stream.GPX_MemoryLen) {
        const QByteArrayView piece = stream.GPX_NextLine();
        steps.push_back({ std::string(piece.data(), size_t(piece.size())), stream.GPX_MemoryOffset });
    }
    return steps;
}

std::vector<Step> DrainText(const std::string& text)
{
    GpxText stream;
    stream.GPX_SetMemory(QByteArray(text.data(), qsizetype(text.size())));
    return Drain(stream);
}

// The growing-window procedure exactly as the importer's rules describe it,
// window by window, used as the reference for the one-pass stream.
std::vector<Step> ReferenceDrain(const std::string& buf)
{
    std::vector<Step> steps;
    size_t offset = 0;
    const size_t len = buf.size();
    auto trim = [](const std::string& s) {
        const char* ws = " \t\r\n\v\f";
        const size_t b = s.find_first_not_of(ws);
        if (b == std::string::npos)
            return std::string();
        return s.substr(b, s.find_last_not_of(ws) - b + 1);
    };
    while (offset < len) {
        for (size_t g = 1;; ++g) {
            const size_t n = std::min(256 * g, len - offset);
            const std::string w = buf.substr(offset, n);
            const size_t a0 = w.find("><");
            const size_t b0 = w.find("\r\n");
            const size_t a = a0 == std::string::npos ? 0 : a0 + 1;
            const size_t b = b0 == std::string::npos ? 0 : b0 + 1;
            std::string piece;
            size_t extra = 0;
            if (a > 0 && a < b) {
                piece = w.substr(0, a);
            } else if (b > 0) {
                piece = w.substr(0, b - 1);
                extra = 2;
            } else if (len - offset < 256 * g) {
                piece = w;
            } else {
                continue;
            }
            offset += piece.size() + extra;
            steps.push_back({ trim(piece), qint32(offset) });
            break;
        }
    }
    return steps;
}

void ExpectSame(const std::vector<Step>& actual, const std::vector<Step>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].piece, expected[i].piece) << what << " piece " << i;
        EXPECT_EQ(actual[i].cursor, expected[i].cursor) << what << " piece " << i;
    }
}

} // namespace

TEST(TagStream, PiecesAndCursorMoves)
{
    const std::string longLine = std::string(299, 'x') + "\r\n";
    const std::string tagAt10 = "<a>xxxxx><" + std::string(988, 'y') + "\r\n";
    const struct {
        const char* what;
        std::string text;
        std::vector<Step> expected;
    } cases[] = {
        { "three tags on one line, then one", "<a><b><c>\r\n<d>\r\n",
            { { "<a>", 3 }, { "<b>", 6 }, { "<c>", 11 }, { "<d>", 16 } } },
        { "indentation is trimmed but consumed", "  <wpt>\r\n<x>\r\n", { { "<wpt>", 9 }, { "<x>", 14 } } },
        { "empty line", "\r\n\r\n<a>", { { "", 2 }, { "", 4 }, { "<a>", 7 } } },
        { "line of 299 bytes before its CR LF", longLine + "<z>", { { std::string(299, 'x'), 301 }, { "<z>", 304 } } },
        { "tag pair at 10 of a 1000-byte line", tagAt10,
            { { "<a>xxxxx>", 9 }, { "<" + std::string(988, 'y'), 1000 } } },
        { "last line without CR LF", "<a>\r\n</gpx>", { { "<a>", 5 }, { "</gpx>", 11 } } },
        { "LF-only text is one piece", "<gpx>\n<wpt>\n</wpt>\n</gpx>\n", { { "<gpx>\n<wpt>\n</wpt>\n</gpx>", 26 } } },
        { "CR-only text is one piece", "<a>\r<b>\r", { { "<a>\r<b>", 8 } } },
        { "tag pair without any CR LF after it stays whole", "<a>\r\n<b><c>\n<d>",
            { { "<a>", 5 }, { "<b><c>\n<d>", 15 } } },
        { "multi-byte name advances by bytes",
            "<n>Gr\xC3\xBC\xC3\x9F"
            "e</n>\r\n<m>\r\n",
            { { "<n>Gr\xC3\xBC\xC3\x9F"
                "e</n>",
                  16 },
                { "<m>", 21 } } },
        { "CR LF split across the 256-byte window", std::string(255, 'q') + "\r\n<a>",
            { { std::string(255, 'q'), 257 }, { "<a>", 260 } } },
    };
    for (const auto& c : cases) {
        ExpectSame(DrainText(c.text), c.expected, c.what);
        ExpectSame(ReferenceDrain(c.text), c.expected, std::string("reference: ") + c.what);
    }
}

TEST(TagStream, CallAtEndReturnsEmptyAndKeepsCursor)
{
    GpxText stream;
    stream.GPX_SetMemory("<a>\r\n");
    EXPECT_EQ(stream.GPX_NextLine(), QByteArrayView("<a>"));
    EXPECT_EQ(stream.GPX_MemoryOffset, 5);
    EXPECT_TRUE(stream.GPX_NextLine().isEmpty());
    EXPECT_EQ(stream.GPX_MemoryOffset, 5);

    GpxText empty;
    EXPECT_TRUE(empty.GPX_NextLine().isEmpty());
    EXPECT_EQ(empty.GPX_MemoryOffset, 0);
}

TEST(TagStream, NewBufferForgetsTheOldOne)
{
    // The stream remembers where the last CR LF of a buffer is; a new buffer
    // of the same length without CR LF must not split at "><".
    GpxText stream;
    stream.GPX_SetMemory("<a><b>\r\n");
    EXPECT_EQ(stream.GPX_NextLine(), QByteArrayView("<a>"));
    stream.GPX_SetMemory("<a><b>\n\n");
    EXPECT_EQ(stream.GPX_NextLine(), QByteArrayView("<a><b>"));
    EXPECT_EQ(stream.GPX_MemoryOffset, 8);
}

// Random texts made of the bytes that matter, with lines around the window
// size: the one-pass stream must give exactly the pieces and cursor moves of
// the growing window.
TEST(TagStream, MatchesTheGrowingWindowOnRandomText)
{
    QRandomGenerator rng(20261212);
    const char alphabet[] = { '<', '>', '\r', '\n', ' ', '\t', 'a', 'b', '\xC3', '\xBC' };
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int size = int(rng.bounded(1, 2000));
        const int flavour = round % 4;
        while (int(text.size()) < size) {
            const quint32 r = rng.bounded(100);
            if (flavour == 0 && r < 3)
                text += "\r\n";
            else if (flavour == 1 && r < 2)
                text += "><";
            else if (flavour == 2 && r < 1)
                text += std::string(rng.bounded(200, 700), 'x');
            else
                text += alphabet[rng.bounded(int(sizeof alphabet))];
        }
        ExpectSame(DrainText(text), ReferenceDrain(text), "round " + std::to_string(round));
        if (HasFailure())
            return;
    }
}

TEST(TagStream, VeryLongLineIsOnePiece)
{
    // 8 MB without CR LF: must come back as one piece (and not take ages).
    std::string text(8 * 1024 * 1024, 'x');
    text[100] = '>';
    text[101] = '<';
    GpxText stream;
    stream.GPX_SetMemory(QByteArray(text.data(), qsizetype(text.size())));
    EXPECT_EQ(stream.GPX_NextLine().size(), qsizetype(text.size()));
    EXPECT_EQ(stream.GPX_MemoryOffset, stream.GPX_MemoryLen);
}

// Every search variant the processor offers finds the same boundary from
// every start, near the ends of the buffer and across vector widths.
TEST(TagStream, SearchVariantsAgree)
{
    const std::vector<TagStream::FindBoundaryFn> variants = TagStream::FindBoundaryVariants();
    ASSERT_GE(variants.size(), 2u);
    QRandomGenerator rng(7);
    const char alphabet[] = { '<', '>', '\r', '\n', 'x', 'y', 'z', ' ' };
    for (int round = 0; round < 200; ++round) {
        const int size = int(rng.bounded(0, 300));
        // Sparse boundaries, so that long runs reach the vector loops.
        std::string text;
        for (int i = 0; i < size; ++i)
            text += rng.bounded(10) == 0 ? alphabet[rng.bounded(4)] : alphabet[4 + rng.bounded(4)];
        for (int from = 0; from <= size; ++from) {
            const qsizetype expected = variants[0](text.data(), from, size);
            for (size_t v = 1; v < variants.size(); ++v)
                ASSERT_EQ(variants[v](text.data(), from, size), expected) << "variant " << v << " from " << from;
        }
    }
}

namespace {

// Where the last CR LF starts, the plainest way.
qsizetype ReferenceLastCrLf(const std::string& text)
{
    const size_t at = text.rfind("\r\n");
    return at == std::string::npos ? -1 : qsizetype(at);
}

} // namespace

// The search for the last CR LF against the plain one, on texts full of bare
// LFs: random ones, and ones built so that every 16-byte step and its edges
// hold an LF whose CR is missing, or a CR LF split across two steps.
TEST(TagStream, LastCrLfAmongManyBareLineFeeds)
{
    std::vector<std::pair<std::string, std::string>> texts = {
        { "empty", "" },
        { "one LF", "\n" },
        { "one CR", "\r" },
        { "only CR LF", "\r\n" },
        { "LF CR", "\n\r" },
        { "LF alone everywhere", std::string(100000, '\n') },
        { "CR LF at the very start", "\r\n" + std::string(5000, '\n') },
        { "CR LF at the very end", std::string(5000, '\n') + "\r\n" },
        { "CRs and LFs the wrong way round", std::string(3000, '\n') + std::string(3000, '\r') },
        { "LF CR pairs",
            [] {
                std::string s;
                for (int i = 0; i < 4000; ++i)
                    s += "\n\r";
                return s;
            }() },
    };
    // A single CR LF at every position of a text of LFs, near both ends and
    // across the steps of the search.
    for (const size_t size :
        { size_t(2), size_t(15), size_t(16), size_t(17), size_t(18), size_t(33), size_t(64), size_t(100) }) {
        for (size_t at = 0; at + 1 < size; ++at) {
            std::string s(size, '\n');
            s[at] = '\r';
            texts.push_back({ "CR LF at " + std::to_string(at) + " of " + std::to_string(size), s });
            std::string x(size, 'x');
            x[at] = '\r';
            x[at + 1] = '\n';
            texts.push_back({ "CR LF at " + std::to_string(at) + " of text " + std::to_string(size), x });
        }
    }
    QRandomGenerator rng(4711);
    const char alphabet[] = { '\n', '\n', '\n', '\n', '\r', 'a', '<', '>' };
    for (int round = 0; round < 300; ++round) {
        std::string s(rng.bounded(0, 500), '\n');
        for (char& c : s)
            c = alphabet[rng.bounded(int(sizeof alphabet))];
        // Half of them without any CR LF at all.
        if (round % 2 == 0) {
            for (size_t i = 0; i + 1 < s.size(); ++i) {
                if (s[i] == '\r' && s[i + 1] == '\n')
                    s[i] = 'b';
            }
        }
        texts.push_back({ "random " + std::to_string(round), s });
    }

    for (const auto& [what, text] : texts) {
        const qsizetype expected = ReferenceLastCrLf(text);
        ASSERT_EQ(TagStream::FindLastCrLf(text.data(), qsizetype(text.size())), expected) << what;
        // The stream splits at a "><" only before that position.
        GpxText stream;
        stream.GPX_SetMemory(QByteArray("<a><b>") + QByteArray(text.data(), qsizetype(text.size())));
        const QByteArrayView first = stream.GPX_NextLine();
        EXPECT_EQ(first == QByteArrayView("<a>"), expected >= 0) << what;
    }
}
