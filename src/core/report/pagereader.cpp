/*
 * Checks that a page body has exactly the form the page writer produces and, when it does, takes
 * it apart for the preview. ParseBody reads the body line by line with LineReader, in writer
 * order. It requires each fixed PageLines line, the 81 matrix cells with their counts, and then,
 * for each non-empty cell, a spacer, a heading and exactly as many cache lines as the cell's
 * count. The footer and PageEnd must follow, with nothing after them. Any deviation returns false.
 * On success, Shape holds the lists and caches, a top box and a footer box, the alignment and a
 * one-cache template page.
 */
#include "core/report/pagereader.h"

#include "core/base/appinfo.h"
#include "core/report/pagelines.h"

#include <algorithm>
#include <cstring>

namespace PageReader {

namespace {

// Lines of a body in which every line ends in CR LF.
class LineReader {
public:
    explicit LineReader(QByteArrayView text)
        : text_(text)
    {
    }

    // Only a LF preceded by CR ends a line. A bare LF stays inside the line, and the search
    // continues past it. Text after the last CR LF is never returned: Next then returns false and
    // pos_ does not move.
    bool Next(QByteArrayView* line)
    {
        const char* const begin = text_.data();
        const char* from = begin + pos_;
        const char* const end = begin + text_.size();
        while (from < end) {
            const auto* lf = static_cast<const char*>(std::memchr(from, '\n', size_t(end - from)));
            if (!lf)
                return false;
            // Requiring lf > begin + pos_ keeps lf[-1] inside the current line, so a LF at the
            // very start cannot pair with a byte before the line.
            if (lf > begin + pos_ && lf[-1] == '\r') {
                *line = text_.sliced(pos_, lf - 1 - (begin + pos_));
                pos_ = lf + 1 - begin;
                return true;
            }
            from = lf + 1;
        }
        return false;
    }

    // True only when the last line's CR LF was the final two bytes of the body.
    bool AtEnd() const { return pos_ == text_.size(); }
    qsizetype Position() const { return pos_; }

private:
    QByteArrayView text_;
    qsizetype pos_ = 0;
};

// The part of `line` between `start` and `end`, which must hold none of `banned`.
bool Between(
    QByteArrayView line, QByteArrayView start, QByteArrayView end, QByteArrayView banned, QByteArrayView* inner)
{
    // The size check keeps start and end from overlapping. For example, "<x>" with start "<x" and
    // end "x>" passes startsWith and endsWith, but its sizes sum to 4, more than 3.
    if (line.size() < start.size() + end.size() || !line.startsWith(start) || !line.endsWith(end))
        return false;
    const QByteArrayView middle = line.sliced(start.size(), line.size() - start.size() - end.size());
    // `banned` is a set of single characters; an empty set bans nothing.
    for (char c : banned) {
        if (middle.contains(c))
            return false;
    }
    if (inner)
        *inner = middle;
    return true;
}

bool IsWord(QByteArrayView text, bool (*allowed)(char))
{
    // all_of on an empty text is true, so callers that need a non-empty word must check that
    // themselves.
    return std::all_of(text.begin(), text.end(), allowed);
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAlnum(char c)
{
    return IsLetter(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

using PageLines::HeadingLine;
using PageLines::HeadingText;
using PageLines::ListAnchor;

// The cache's address as the writer puts it into the link: the code as it
// stands in the page, quotes as %27.
bool IsCacheAddress(QByteArrayView href, QByteArrayView code)
{
    // Walks href and code together. Each quote in the code must appear as the three bytes %27 in
    // href, and every other byte as itself. href must also end exactly where the code does; for
    // example, code "A'B" matches the prefix followed by "A%27B".
    const QByteArrayView prefix(AppInfo::CacheDetailsAddress);
    if (!href.startsWith(prefix))
        return false;
    const char* h = href.data() + prefix.size();
    const char* const end = href.data() + href.size();
    for (char c : code) {
        if (c == '\'') {
            if (end - h < 3 || h[0] != '%' || h[1] != '2' || h[2] != '7')
                return false;
            h += 3;
        } else {
            if (h == end || *h != c)
                return false;
            ++h;
        }
    }
    return h == end;
}

bool ParseCacheLine(QByteArrayView line, CacheEntry* entry)
{
    if (!line.startsWith(PageLines::CacheStart))
        return false;
    QByteArrayView rest = line.sliced(PageLines::CacheStart.size());
    // The href ends at the first quote. The writer turns quotes in the code into %27, so a written
    // href holds none.
    const qsizetype quote = rest.indexOf('\'');
    if (quote < 0)
        return false;
    entry->href = rest.first(quote);
    rest = rest.sliced(quote);
    if (!rest.startsWith(PageLines::CacheTarget))
        return false;
    rest = rest.sliced(PageLines::CacheTarget.size());
    // The code and the name each end at the first '<'. The writer escaped '<' in both, so neither
    // holds a raw one.
    qsizetype lt = rest.indexOf('<');
    if (lt < 0)
        return false;
    entry->code = rest.first(lt);
    rest = rest.sliced(lt);
    if (!rest.startsWith(PageLines::CacheName))
        return false;
    rest = rest.sliced(PageLines::CacheName.size());
    lt = rest.indexOf('<');
    if (lt < 0)
        return false;
    entry->name = rest.first(lt);
    // The line must end exactly with CacheEnd.
    if (rest.sliced(lt) != PageLines::CacheEnd)
        return false;
    // Qt reads a quote after a backslash as part of a single-quoted value.
    if (entry->href.endsWith('\\'))
        return false;
    // The writer escapes '>' as well, so a raw one marks a line it did not write. Last, the href
    // is matched against the code, which ties the link to the cache the line names.
    return !entry->code.contains('>') && !entry->name.contains('>') && IsCacheAddress(entry->href, entry->code);
}

} // namespace

bool ParseBody(const QByteArray& body, Shape* shape)
{
    LineReader reader(body);
    QByteArrayView line;
    QByteArrayView inner;

    // Only letters are accepted as the alignment. outerLine is copied unchanged into the template
    // page.
    if (!reader.Next(&line) || !Between(line, PageLines::OuterTableStart, PageLines::TagEnd, {}, &inner)
        || !IsWord(inner, IsLetter))
        return false;
    const QByteArrayView outerLine = line;
    // topStart lies just after the outer table line, so the copied top begins with the wrapper
    // line.
    const qsizetype topStart = reader.Position();

    if (!reader.Next(&line) || !line.startsWith(PageLines::WrapperStart) || !line.endsWith(PageLines::WrapperEnd))
        return false;
    {
        const QByteArrayView colours = line.sliced(PageLines::WrapperStart.size(),
            line.size() - PageLines::WrapperStart.size() - PageLines::WrapperEnd.size());
        const qsizetype middle = colours.indexOf(PageLines::WrapperMiddle);
        // Both colours must be letters and digits only. The wrapper line is copied into topBody
        // and the template.
        if (middle < 0 || !IsWord(colours.first(middle), IsAlnum)
            || !IsWord(colours.sliced(middle + PageLines::WrapperMiddle.size()), IsAlnum))
            return false;
    }
    const QByteArrayView wrapperLine = line;

    // Phrase lines may hold any text except '<' and '>', so they open no tag.
    if (!reader.Next(&line) || !Between(line, PageLines::DateStart, PageLines::SpanEnd, "<>", nullptr))
        return false;
    if (!reader.Next(&line) || line != PageLines::Breaks)
        return false;
    if (!reader.Next(&line) || line != PageLines::SectionStart)
        return false;
    if (!reader.Next(&line) || !Between(line, PageLines::SectionTitleStart, PageLines::SpanEnd, "<>", nullptr))
        return false;
    if (!reader.Next(&line) || line != PageLines::DivEnd)
        return false;
    if (!reader.Next(&line) || line != PageLines::MatrixStart)
        return false;
    if (!reader.Next(&line) || !Between(line, PageLines::TerrainStart, PageLines::TerrainEnd, "<>", nullptr))
        return false;
    if (!reader.Next(&line) || !Between(line, PageLines::DifficultyStart, PageLines::CellEnd, "<>", nullptr))
        return false;
    if (!reader.Next(&line) || line != PageLines::Corner)
        return false;
    // The labels must equal what PageLines builds for ratings 2 to 10, the same range as FirstCell
    // to LastCell.
    for (int t = 2; t <= 10; ++t) {
        if (!reader.Next(&line) || line != PageLines::ColumnLabelLine(t))
            return false;
    }
    if (!reader.Next(&line) || line != PageLines::RowEnd)
        return false;

    // Indexed by the doubled ratings directly, so rows and columns 0 and 1 stay zero and add
    // nothing to the total.
    qsizetype counts[11][11] = {};
    for (int d = 2; d <= 10; ++d) {
        if (!reader.Next(&line) || line != PageLines::RowLabelLine(d))
            return false;
        for (int t = 2; t <= 10; ++t) {
            if (!reader.Next(&line))
                return false;
            if (line == PageLines::EmptyCell)
                continue;
            const QByteArray start = PageLines::CountCellFront(d, t);
            QByteArrayView number;
            // A count must be 1 to 9 digits without a leading zero. This refuses "0", "007" and an
            // empty count, and keeps every value below 10^9. The cell's link must be the anchor of
            // this very cell.
            if (!Between(line, start, PageLines::CountCellEnd, {}, &number) || number.isEmpty() || number.size() > 9
                || number.startsWith('0') || !IsWord(number, IsDigit))
                return false;
            counts[d][t] = number.toLongLong();
        }
        if (!reader.Next(&line) || line != PageLines::RowEnd)
            return false;
    }
    // topEnd lies just after the last matrix row. The top box copies the body from the wrapper
    // line up to here.
    const qsizetype topEnd = reader.Position();

    shape->lists.clear();
    shape->caches.clear();
    qsizetype total = 0;
    for (const auto& row : counts) {
        for (qsizetype n : row)
            total += n;
    }
    // The reserve is capped at the body's size divided by 100. Counts larger than the body could
    // hold therefore cannot inflate it, since every cache line is well over 100 bytes long.
    shape->caches.reserve(size_t(std::min<qsizetype>(total, body.size() / 100)));
    for (int d = 2; d <= 10; ++d) {
        for (int t = 2; t <= 10; ++t) {
            if (counts[d][t] == 0)
                continue;
            if (!reader.Next(&line) || line != PageLines::Spacer)
                return false;
            if (!reader.Next(&line) || line != HeadingLine(d, t))
                return false;
            ListEntry list;
            list.anchor = QString::fromLatin1(ListAnchor(d, t));
            list.heading = QString::fromLatin1(HeadingText(d, t));
            // `first` and `count` locate the list's caches in shape->caches, which holds all lists
            // back to back in matrix order.
            list.first = qsizetype(shape->caches.size());
            list.count = counts[d][t];
            // Exactly `count` cache lines must follow. A shorter list meets the next Spacer or
            // ListsEnd, which fails to parse as a cache line.
            for (qsizetype k = 0; k < list.count; ++k) {
                CacheEntry entry;
                if (!reader.Next(&line) || !ParseCacheLine(line, &entry))
                    return false;
                shape->caches.push_back(entry);
            }
            shape->lists.push_back(std::move(list));
        }
    }

    if (!reader.Next(&line) || line != PageLines::ListsEnd)
        return false;
    QByteArrayView footer;
    if (!reader.Next(&line) || !Between(line, PageLines::FooterStart, PageLines::SpanEnd, {}, &footer))
        return false;
    {
        // "12.5 seconds with <b>Lorvanik V1.0.0</b> by <a href='...'>Brellwick</a>"
        const QByteArray tail = PageLines::FooterTail();
        if (!footer.endsWith(tail))
            return false;
        // The text before the tail must be digits, optionally followed by a dot and exactly one
        // digit. "12.5" and "12" pass; "12." and "12.50" do not.
        const QByteArrayView tenths = footer.first(footer.size() - tail.size());
        const qsizetype dot = tenths.indexOf('.');
        const QByteArrayView whole = dot < 0 ? tenths : tenths.first(dot);
        if (whole.isEmpty() || !IsWord(whole, IsDigit)
            || (dot >= 0 && (tenths.size() != dot + 2 || !IsDigit(tenths[dot + 1]))))
            return false;
    }
    const QByteArrayView footerLine = line;
    // The body must end right after PageEnd's CR LF.
    if (!reader.Next(&line) || line != PageLines::PageEnd || !reader.AtEnd())
        return false;

    // The top and the footer, each in a box of its own, with the wrapper;
    // the lists go between them.
    const QByteArrayView boxStart = "<table width='750' border='0' cellspacing='0' cellpadding='0'><tr><td>\r\n";
    const QByteArrayView boxEnd = "</td></tr></table>\r\n";
    // topBody closes the matrix table and the wrapper div the copied lines opened. It then builds
    // a second box, with its own copy of the wrapper line, around the footer, so each box is a
    // complete fragment.
    shape->topBody = PageLines::Join(
        { boxStart, body.sliced(topStart, topEnd - topStart), "</table>\r\n", PageLines::DivEnd, "\r\n", boxEnd,
            boxStart, wrapperLine, "\r\n<br />\r\n", footerLine, "\r\n", PageLines::DivEnd, "\r\n", boxEnd });
    // The alignment is the text between OuterTableStart and TagEnd, already checked to be letters
    // only.
    shape->alignment = outerLine
                           .sliced(PageLines::OuterTableStart.size(),
                               outerLine.size() - PageLines::OuterTableStart.size() - PageLines::TagEnd.size())
                           .toByteArray();

    // A page with one list of one cache, whose formats the lists copy.
    shape->templateBody = PageLines::Join({ outerLine, "\r\n", wrapperLine, "\r\n", PageLines::MatrixStart, "\r\n",
        PageLines::Spacer, "\r\n", HeadingLine(2, 2), "\r\n",
        PageLines::CacheLine(QByteArray(AppInfo::CacheDetailsAddress) + "GC0", "GC0", "N"), "\r\n", PageLines::ListsEnd,
        "\r\n", PageLines::PageEnd, "\r\n" });
    // The template page holds one list with one placeholder cache, built from the same PageLines
    // pieces as a written page.
    return true;
}

} // namespace PageReader
