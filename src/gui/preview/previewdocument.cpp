#include "gui/preview/previewdocument.h"

#include "core/base/appinfo.h"
#include "core/report/document.h"
#include "core/report/pagelines.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// ---- Layout -----------------------------------------------------------------
// The page is a box 750 px wide on white, placed as its alignment says; the
// lists are rows of the matrix table in it. The view draws the box as tables
// of that width one below the other, with nothing between them: the top (date,
// title, matrix), the lists, the footer. QTextDocument lays out a table as a
// whole, so the lists go into tables of at most kRowsPerTable rows, and each
// slice adds tables of its own.

constexpr qreal kBoxWidth = 750;
constexpr int kRowsPerTable = 64;
constexpr qreal kPageMargin = 8;
// The matrix's columns as the page asks for them: 90 px for the first, 60 px
// for the ten others. A browser grows them in proportion to fill the box.
constexpr int kMatrixColumns = 11;
constexpr qreal kFirstColumn = 90;
constexpr qreal kOtherColumn = 60;

// Lines added per slice at first; adapted so that a slice takes about
// kSliceMilliseconds, layout included. Whatever the count, a slice ends once
// its text reaches PreviewLoader::StepCharacters.
constexpr int kFirstSliceLines = 200;
constexpr qint64 kSliceMilliseconds = 30;

struct CacheEntry {
    QByteArrayView href;
    QByteArrayView code;
    QByteArrayView name;
};

struct ListEntry {
    QString anchor;
    QString heading;
    qsizetype first = 0;
    qsizetype count = 0;
};

struct Shape {
    QByteArray topBody;
    QByteArray alignment;
    QByteArray templateBody;
    std::vector<ListEntry> lists;
    std::vector<CacheEntry> caches;
};

// Lines of a body in which every line ends in CR LF.
class LineReader {
public:
    explicit LineReader(QByteArrayView text)
        : text_(text)
    {
    }

    bool Next(QByteArrayView* line)
    {
        const char* const begin = text_.data();
        const char* from = begin + pos_;
        const char* const end = begin + text_.size();
        while (from < end) {
            const auto* lf = static_cast<const char*>(std::memchr(from, '\n', size_t(end - from)));
            if (!lf)
                return false;
            if (lf > begin + pos_ && lf[-1] == '\r') {
                *line = text_.sliced(pos_, lf - 1 - (begin + pos_));
                pos_ = lf + 1 - begin;
                return true;
            }
            from = lf + 1;
        }
        return false;
    }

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
    if (line.size() < start.size() + end.size() || !line.startsWith(start) || !line.endsWith(end))
        return false;
    const QByteArrayView middle = line.sliced(start.size(), line.size() - start.size() - end.size());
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
    const qsizetype quote = rest.indexOf('\'');
    if (quote < 0)
        return false;
    entry->href = rest.first(quote);
    rest = rest.sliced(quote);
    if (!rest.startsWith(PageLines::CacheTarget))
        return false;
    rest = rest.sliced(PageLines::CacheTarget.size());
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
    if (rest.sliced(lt) != PageLines::CacheEnd)
        return false;
    // Qt reads a quote after a backslash as part of a single-quoted value.
    if (entry->href.endsWith('\\'))
        return false;
    return !entry->code.contains('>') && !entry->name.contains('>') && IsCacheAddress(entry->href, entry->code);
}

// Whether the text of a code or name could come out as more than one
// paragraph: a character reference, or a paragraph separator or one of Qt's
// frame marks (U+2029, U+FDD0, U+FDD1) written as it is.
bool MayBreakParagraph(QByteArrayView html)
{
    const auto* p = reinterpret_cast<const unsigned char*>(html.data());
    const qsizetype n = html.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (p[i] == '&' && p[i + 1] == '#')
            return true;
        if (i + 2 < n && p[i] == 0xE2 && p[i + 1] == 0x80 && p[i + 2] == 0xA9)
            return true;
        if (i + 2 < n && p[i] == 0xEF && p[i + 1] == 0xB7 && (p[i + 2] == 0x90 || p[i + 2] == 0x91))
            return true;
    }
    return false;
}

// Recognises the body line by line in the shape of PageLines; false for
// anything else.
bool ParseBody(const QByteArray& body, Shape* shape)
{
    LineReader reader(body);
    QByteArrayView line;
    QByteArrayView inner;

    if (!reader.Next(&line) || !Between(line, PageLines::OuterTableStart, PageLines::TagEnd, {}, &inner)
        || !IsWord(inner, IsLetter))
        return false;
    const QByteArrayView outerLine = line;
    const qsizetype topStart = reader.Position();

    if (!reader.Next(&line) || !line.startsWith(PageLines::WrapperStart) || !line.endsWith(PageLines::WrapperEnd))
        return false;
    {
        const QByteArrayView colours = line.sliced(PageLines::WrapperStart.size(),
            line.size() - PageLines::WrapperStart.size() - PageLines::WrapperEnd.size());
        const qsizetype middle = colours.indexOf(PageLines::WrapperMiddle);
        if (middle < 0 || !IsWord(colours.first(middle), IsAlnum)
            || !IsWord(colours.sliced(middle + PageLines::WrapperMiddle.size()), IsAlnum))
            return false;
    }
    const QByteArrayView wrapperLine = line;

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
    for (int t = 2; t <= 10; ++t) {
        if (!reader.Next(&line) || line != PageLines::ColumnLabelLine(t))
            return false;
    }
    if (!reader.Next(&line) || line != PageLines::RowEnd)
        return false;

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
            if (!Between(line, start, PageLines::CountCellEnd, {}, &number) || number.isEmpty() || number.size() > 9
                || number.startsWith('0') || !IsWord(number, IsDigit))
                return false;
            counts[d][t] = number.toLongLong();
        }
        if (!reader.Next(&line) || line != PageLines::RowEnd)
            return false;
    }
    const qsizetype topEnd = reader.Position();

    shape->lists.clear();
    shape->caches.clear();
    qsizetype total = 0;
    for (const auto& row : counts) {
        for (qsizetype n : row)
            total += n;
    }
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
            list.first = qsizetype(shape->caches.size());
            list.count = counts[d][t];
            for (qsizetype k = 0; k < list.count; ++k) {
                CacheEntry entry;
                if (!reader.Next(&line) || !ParseCacheLine(line, &entry))
                    return false;
                for (QByteArrayView text : { entry.code, entry.name }) {
                    bool oneLine = true;
                    if (MayBreakParagraph(text))
                        PreviewLoader::ShownText(text, &oneLine);
                    if (!oneLine)
                        return false;
                }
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
        const QByteArrayView tenths = footer.first(footer.size() - tail.size());
        const qsizetype dot = tenths.indexOf('.');
        const QByteArrayView whole = dot < 0 ? tenths : tenths.first(dot);
        if (whole.isEmpty() || !IsWord(whole, IsDigit)
            || (dot >= 0 && (tenths.size() != dot + 2 || !IsDigit(tenths[dot + 1]))))
            return false;
    }
    const QByteArrayView footerLine = line;
    if (!reader.Next(&line) || line != PageLines::PageEnd || !reader.AtEnd())
        return false;

    // The top and the footer, each in a box of its own, with the wrapper;
    // the lists go between them.
    const QByteArrayView boxStart = "<table width='750' border='0' cellspacing='0' cellpadding='0'><tr><td>\r\n";
    const QByteArrayView boxEnd = "</td></tr></table>\r\n";
    shape->topBody = PageLines::Join(
        { boxStart, body.sliced(topStart, topEnd - topStart), "</table>\r\n", PageLines::DivEnd, "\r\n", boxEnd,
            boxStart, wrapperLine, "\r\n<br />\r\n", footerLine, "\r\n", PageLines::DivEnd, "\r\n", boxEnd });
    shape->alignment = outerLine
                           .sliced(PageLines::OuterTableStart.size(),
                               outerLine.size() - PageLines::OuterTableStart.size() - PageLines::TagEnd.size())
                           .toByteArray();

    // A page with one list of one cache, whose formats the lists copy.
    shape->templateBody = PageLines::Join({ outerLine, "\r\n", wrapperLine, "\r\n", PageLines::MatrixStart, "\r\n",
        PageLines::Spacer, "\r\n", HeadingLine(2, 2), "\r\n",
        PageLines::CacheLine(QByteArray(AppInfo::CacheDetailsAddress) + "GC0", "GC0", "N"), "\r\n", PageLines::ListsEnd,
        "\r\n", PageLines::PageEnd, "\r\n" });
    return true;
}

QString ViewHtml(QByteArrayView body)
{
    return QString::fromUtf8(HTMLDocument::ForView(body));
}

// ---- Text -------------------------------------------------------------------

// The character of one of the few references that make up nearly all
// references in cache names; 0 for any other.
char32_t CommonReference(QStringView name)
{
    static const struct {
        const char* name;
        char16_t code;
    } named[]
        = { { "amp", u'&' }, { "lt", u'<' }, { "gt", u'>' }, { "quot", u'"' }, { "apos", u'\'' }, { "nbsp", 0xA0 } };
    for (const auto& n : named) {
        if (name == QLatin1StringView(n.name))
            return n.code;
    }
    if (name.size() < 2 || name[0] != u'#')
        return 0;
    int base = 10;
    QStringView digits = name.sliced(1);
    if (digits[0] == u'x' || digits[0] == u'X') {
        base = 16;
        digits = digits.sliced(1);
    }
    if (digits.isEmpty() || digits.size() > 7)
        return 0;
    char32_t value = 0;
    for (QChar c : digits) {
        const int digit = c >= u'0' && c <= u'9'   ? c.unicode() - u'0'
            : base == 16 && c >= u'a' && c <= u'f' ? c.unicode() - u'a' + 10
            : base == 16 && c >= u'A' && c <= u'F' ? c.unicode() - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return 0;
        value = value * base + digit;
    }
    // Controls, the Windows-1252 range Qt maps, surrogates, Qt's frame marks
    // and anything beyond Unicode are left to Qt.
    const bool plain = (value >= 0x20 && value < 0x7F) || (value >= 0xA0 && value < 0xD800)
        || (value >= 0xE000 && value < 0xFDD0) || (value >= 0xFDF0 && value < 0xFFFE)
        || (value >= 0x10000 && value <= 0x10FFFF);
    return plain ? value : 0;
}

// The text as QTextDocument's HTML import makes it, from a parse of its own.
QString ShownTextByQt(QByteArrayView html, bool* oneLine)
{
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<html><body>") + QString::fromUtf8(html) + QStringLiteral("</body></html>"));
    *oneLine = doc.blockCount() == 1;
    return doc.firstBlock().text();
}

// ---- Formats ----------------------------------------------------------------

struct Formats {
    QBrush page;
    Qt::Alignment alignment = Qt::AlignHCenter;
    QTextTableFormat table;
    QList<QTextLength> matrixColumns;
    QTextBlockFormat separator;
    QTextCharFormat separatorText;

    QTextTableCellFormat spacerCell;
    QTextBlockFormat spacer;
    QTextCharFormat spacerText;
    QTextTableCellFormat headingCell;
    QTextBlockFormat heading;
    QTextCharFormat headingAnchor;
    QTextCharFormat headingText;
    QTextTableCellFormat codeCell;
    QTextBlockFormat codeBlock;
    QTextCharFormat code;
    QTextTableCellFormat nameCell;
    QTextBlockFormat nameBlock;
    QTextCharFormat name;
};

QTextBlock FindBlock(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text() == text)
            return b;
    }
    return QTextBlock();
}

QTextTableCellFormat CellFormat(const QTextBlock& block)
{
    QTextCursor cursor(block);
    const QTextTable* table = cursor.currentTable();
    return table ? table->cellAt(cursor).format().toTableCellFormat() : QTextTableCellFormat();
}

QTextCharFormat FirstFragmentFormat(const QTextBlock& block)
{
    const QTextBlock::iterator it = block.begin();
    return it.atEnd() ? QTextCharFormat() : it.fragment().charFormat();
}

// Where a browser puts the box for the alignment of the page's outer cell;
// "justify" aligns text, and leaves the box on the left.
Qt::Alignment BoxAlignment(QByteArrayView alignment)
{
    if (alignment.compare("center", Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter;
    if (alignment.compare("right", Qt::CaseInsensitive) == 0)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Copies the formats of a tiny page that Qt parses itself, so that fonts,
// colours, cells and links look as they do in the original page.
bool TakeFormats(const Shape& shape, Formats* f)
{
    QTextDocument doc;
    doc.setHtml(ViewHtml(shape.templateBody));

    const QTextBlock spacer = FindBlock(doc, QStringLiteral("\u00a0\u2028"));
    const QTextBlock heading = FindBlock(doc, QString::fromLatin1(HeadingText(2, 2)));
    const QTextBlock code = FindBlock(doc, QStringLiteral("GC0"));
    const QTextBlock name = FindBlock(doc, QStringLiteral("N"));
    if (!spacer.isValid() || !heading.isValid() || !code.isValid() || !name.isValid())
        return false;
    const QTextTable* matrix = QTextCursor(code).currentTable();
    if (!matrix)
        return false;

    const auto* outer = qobject_cast<const QTextTable*>(doc.rootFrame()->childFrames().value(0));
    f->page = outer ? outer->cellAt(0, 0).format().background() : QBrush();
    f->alignment = BoxAlignment(shape.alignment);

    // The columns of a 750 px table as a browser widens them; the lists'
    // tables keep the first and join the others.
    const QTextTableFormat matrixFormat = matrix->format();
    const qreal spacing = matrixFormat.cellSpacing();
    const qreal widths = kBoxWidth - 2 * matrixFormat.border() - (kMatrixColumns + 1) * spacing;
    const qreal grow = widths / (kFirstColumn + (kMatrixColumns - 1) * kOtherColumn);
    const qreal padding = 2 * matrixFormat.cellPadding();
    f->matrixColumns = { QTextLength(QTextLength::FixedLength, kFirstColumn * grow - padding) };
    for (int c = 1; c < kMatrixColumns; ++c)
        f->matrixColumns += QTextLength(QTextLength::FixedLength, kOtherColumn * grow - padding);
    f->table.setWidth(QTextLength(QTextLength::FixedLength, kBoxWidth));
    f->table.setAlignment(f->alignment);
    f->table.setBorder(matrixFormat.border());
    f->table.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    f->table.setCellSpacing(spacing);
    f->table.setCellPadding(matrixFormat.cellPadding());
    f->table.setMargin(0);
    f->table.setLeftMargin(kPageMargin);
    f->table.setRightMargin(kPageMargin);
    f->table.setColumnWidthConstraints({ f->matrixColumns.first(),
        QTextLength(QTextLength::FixedLength,
            (kMatrixColumns - 1) * kOtherColumn * grow + (kMatrixColumns - 2) * spacing - padding) });
    if (f->page.style() != Qt::NoBrush)
        f->table.setBackground(f->page);

    // The blocks between two tables take no room.
    f->separator.setLineHeight(0, QTextBlockFormat::FixedHeight);
    f->separatorText.setFontPointSize(1);

    f->spacerCell = CellFormat(spacer);
    f->spacer = spacer.blockFormat();
    f->spacerText = FirstFragmentFormat(spacer);

    f->headingCell = CellFormat(heading);
    f->heading = heading.blockFormat();
    QTextBlock::iterator it = heading.begin();
    if (it.atEnd())
        return false;
    f->headingAnchor = it.fragment().charFormat();
    f->headingAnchor.clearProperty(QTextFormat::AnchorName);
    f->headingText = f->headingAnchor;
    if (!(++it).atEnd())
        f->headingText = it.fragment().charFormat();

    f->codeCell = CellFormat(code);
    f->codeBlock = code.blockFormat();
    f->code = FirstFragmentFormat(code);
    f->nameCell = CellFormat(name);
    f->nameBlock = name.blockFormat();
    f->name = FirstFragmentFormat(name);
    return true;
}

} // namespace

// ---- Loader -----------------------------------------------------------------

// A row of the lists to add: the spacer or heading of a list, or a cache.
struct Row {
    enum Kind { Spacer, Heading, Cache } kind = Spacer;
    const ListEntry* list = nullptr;
    const CacheEntry* cache = nullptr;
    QString code;
    QString name;
};

struct PreviewLoader::Private {
    PreviewLoader* q = nullptr;
    QPointer<QTextDocument> document;
    QByteArray body;
    bool started = false;
    bool incremental = false;
    bool completedSent = false;

    Shape shape;
    Formats formats;
    // In the empty block where the next table of lists goes.
    QTextCursor cursor;
    // Position in the lists: next list, and next cache in it (-1: its heading).
    size_t nextList = 0;
    qsizetype nextCache = -1;

    QTimer* timer = nullptr;
    qsizetype sliceLines = kFirstSliceLines;
    int steps = 0;
    StepSize largestStep;

    bool Complete() const { return !incremental || nextList >= shape.lists.size(); }
    void LoadWhole();
    bool BuildTop();
    StepSize AddLines(qsizetype lines, qsizetype characters, size_t untilList);
    void AddTable(const std::vector<Row>& rows, size_t from, size_t to);
    void Slice();
    void Done();
};

void PreviewLoader::Private::LoadWhole()
{
    incremental = false;
    document->setHtml(ViewHtml(body));
}

bool PreviewLoader::Private::BuildTop()
{
    if (!ParseBody(body, &shape) || !TakeFormats(shape, &formats))
        return false;

    document->setHtml(ViewHtml(shape.topBody));
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    root.setBackground(Qt::white);
    // The margin at the sides goes to the boxes: QTextDocument places a
    // centred or right-aligned table as if the root frame had none.
    root.setMargin(0);
    root.setTopMargin(kPageMargin);
    root.setBottomMargin(kPageMargin);
    document->rootFrame()->setFrameFormat(root);

    // The top and the footer, each a box of the page's width and colour.
    const QList<QTextFrame*> frames = document->rootFrame()->childFrames();
    if (frames.size() != 2)
        return false;
    for (QTextFrame* frame : frames) {
        auto* box = qobject_cast<QTextTable*>(frame);
        if (!box)
            return false;
        QTextTableFormat format = box->format();
        format.setAlignment(formats.alignment);
        format.setLeftMargin(kPageMargin);
        format.setRightMargin(kPageMargin);
        if (formats.page.style() != Qt::NoBrush)
            format.setBackground(formats.page);
        box->setFormat(format);
    }
    const QList<QTextFrame*> inTop = frames.first()->childFrames();
    auto* matrix = qobject_cast<QTextTable*>(inTop.value(0));
    if (inTop.size() != 1 || !matrix || matrix->columns() != kMatrixColumns)
        return false;
    QTextTableFormat matrixFormat = matrix->format();
    matrixFormat.setColumnWidthConstraints(formats.matrixColumns);
    matrix->setFormat(matrixFormat);

    // The lists go into the block between the two boxes.
    const QTextBlock between = document->findBlock(frames.first()->lastPosition() + 1);
    if (!between.isValid() || between.position() + between.length() != frames.last()->firstPosition())
        return false;
    cursor = QTextCursor(between);
    cursor.setBlockFormat(formats.separator);
    cursor.setBlockCharFormat(formats.separatorText);
    return true;
}

// Adds rows [from, to) as a table of their own.
void PreviewLoader::Private::AddTable(const std::vector<Row>& rows, size_t from, size_t to)
{
    QTextTable* table = cursor.insertTable(int(to - from), 2, formats.table);
    for (size_t i = from; i < to; ++i) {
        const Row& row = rows[i];
        const int r = int(i - from);
        if (row.kind == Row::Cache) {
            QTextTableCell cell = table->cellAt(r, 0);
            cell.setFormat(formats.codeCell);
            QTextCursor at = cell.firstCursorPosition();
            at.setBlockFormat(formats.codeBlock);
            QTextCharFormat code = formats.code;
            code.setAnchorHref(QString::fromUtf8(row.cache->href));
            at.insertText(row.code, code);
            cell = table->cellAt(r, 1);
            cell.setFormat(formats.nameCell);
            at = cell.firstCursorPosition();
            at.setBlockFormat(formats.nameBlock);
            at.insertText(row.name, formats.name);
            continue;
        }
        table->mergeCells(r, 0, 1, 2);
        QTextTableCell cell = table->cellAt(r, 0);
        QTextCursor at = cell.firstCursorPosition();
        if (row.kind == Row::Spacer) {
            // Two lines of blank space between two lists.
            cell.setFormat(formats.spacerCell);
            at.setBlockFormat(formats.spacer);
            at.insertText(QStringLiteral("\u00a0\u2028"), formats.spacerText);
        } else {
            cell.setFormat(formats.headingCell);
            at.setBlockFormat(formats.heading);
            QTextCharFormat anchor = formats.headingAnchor;
            anchor.setAnchorNames({ row.list->anchor });
            at.insertText(row.list->heading.first(1), anchor);
            at.insertText(row.list->heading.sliced(1), formats.headingText);
        }
    }
    cursor = QTextCursor(document->findBlock(table->lastPosition() + 1));
    cursor.setBlockFormat(formats.separator);
    cursor.setBlockCharFormat(formats.separatorText);
}

// Adds up to `lines` headings and cache lines, stopping after list `untilList`
// or once the lines added show `characters` or more.
PreviewLoader::StepSize PreviewLoader::Private::AddLines(qsizetype lines, qsizetype characters, size_t untilList)
{
    StepSize added;
    std::vector<Row> rows;
    const auto more = [&] { return added.lines < lines && added.characters < characters; };
    while (more() && nextList < shape.lists.size() && nextList <= untilList) {
        const ListEntry& list = shape.lists[nextList];
        if (nextCache < 0) {
            rows.push_back({ Row::Spacer, &list, nullptr, {}, {} });
            rows.push_back({ Row::Heading, &list, nullptr, {}, {} });
            added.characters += list.heading.size() + 2;
            ++added.lines;
            nextCache = 0;
        }
        while (more() && nextCache < list.count) {
            const CacheEntry& cache = shape.caches[size_t(list.first + nextCache)];
            Row row { Row::Cache, &list, &cache, ShownTextShortened(cache.code), ShownTextShortened(cache.name) };
            added.characters += row.code.size() + row.name.size();
            ++added.lines;
            rows.push_back(std::move(row));
            ++nextCache;
        }
        if (nextCache == list.count) {
            ++nextList;
            nextCache = -1;
        }
    }
    cursor.beginEditBlock();
    for (size_t from = 0; from < rows.size(); from += kRowsPerTable)
        AddTable(rows, from, std::min(rows.size(), from + kRowsPerTable));
    cursor.endEditBlock();
    return added;
}

void PreviewLoader::Private::Slice()
{
    if (!document) {
        timer->stop();
        return;
    }
    if (!Complete()) {
        QElapsedTimer clock;
        clock.start();
        const StepSize step = AddLines(sliceLines, StepCharacters, shape.lists.size());
        ++steps;
        largestStep.lines = std::max(largestStep.lines, step.lines);
        largestStep.characters = std::max(largestStep.characters, step.characters);
        // Layout starts to cost once the view has the document: grow slowly.
        const qint64 took = std::max<qint64>(1, clock.nsecsElapsed() / 1000);
        sliceLines = std::clamp<qsizetype>(sliceLines * kSliceMilliseconds * 1000 / took, 16, sliceLines * 2);
    }
    if (Complete())
        Done();
}

void PreviewLoader::Private::Done()
{
    timer->stop();
    if (completedSent)
        return;
    completedSent = true;
    emit q->Completed();
}

PreviewLoader::PreviewLoader(QTextDocument* document, QByteArray body, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
    d->document = document;
    d->body = std::move(body);
    d->timer = new QTimer(this);
    d->timer->setInterval(0);
    connect(d->timer, &QTimer::timeout, this, [this] { d->Slice(); });
}

PreviewLoader::~PreviewLoader() = default;

void PreviewLoader::Start()
{
    if (d->started || !d->document)
        return;
    d->started = true;
    d->document->setUndoRedoEnabled(false);
    d->incremental = true;
    if (!d->BuildTop()) {
        d->shape = Shape();
        d->LoadWhole();
    }
    d->timer->start();
}

bool PreviewLoader::IsComplete() const
{
    return d->started && d->Complete();
}

bool PreviewLoader::IsIncremental() const
{
    return d->started && d->incremental;
}

void PreviewLoader::Finish()
{
    Start();
    if (!d->document)
        return;
    if (!d->Complete())
        d->AddLines(
            std::numeric_limits<qsizetype>::max(), std::numeric_limits<qsizetype>::max(), d->shape.lists.size());
    d->Done();
}

bool PreviewLoader::EnsureAnchor(const QString& name)
{
    Start();
    if (!d->document)
        return false;
    if (!d->incremental) {
        for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isAnchor() && format.anchorNames().contains(name))
                    return true;
            }
        }
        return false;
    }
    const auto& lists = d->shape.lists;
    const auto found = std::find_if(lists.begin(), lists.end(), [&](const ListEntry& l) { return l.anchor == name; });
    if (found == lists.end())
        return false;
    const size_t index = size_t(found - lists.begin());
    if (d->nextList <= index) {
        d->AddLines(std::numeric_limits<qsizetype>::max(), std::numeric_limits<qsizetype>::max(), index);
        if (d->Complete())
            d->Done();
    }
    return true;
}

int PreviewLoader::Steps() const
{
    return d->steps;
}

PreviewLoader::StepSize PreviewLoader::LargestStep() const
{
    return d->largestStep;
}

QString PreviewLoader::ShownTextShortened(QByteArrayView html)
{
    const auto shortened = [](QString shown) {
        if (shown.size() <= ShownTextLimit)
            return shown;
        qsizetype keep = ShownTextLimit;
        if (shown[keep - 1].isHighSurrogate())
            --keep;
        shown.truncate(keep);
        shown += QChar(0x2026);
        return shown;
    };
    // A front part of the text shows the front part of what the whole shows,
    // as long as it ends neither inside a character nor inside a reference.
    // Take more of it until it shows more than the limit.
    qsizetype take = ShownTextLimit * 4;
    while (take < html.size()) {
        qsizetype cut = take;
        while (cut > 0 && (static_cast<unsigned char>(html[cut]) & 0xC0) == 0x80)
            --cut;
        const qsizetype amp = html.first(cut).lastIndexOf('&');
        if (amp >= 0 && cut - amp <= 12 && !html.sliced(amp, cut - amp).contains(';'))
            cut = amp;
        const QString shown = ShownText(html.first(cut));
        if (shown.size() > ShownTextLimit)
            return shortened(shown);
        take *= 4;
    }
    return shortened(ShownText(html));
}

QString PreviewLoader::ShownText(QByteArrayView html, bool* oneLine)
{
    bool dummy;
    bool& single = oneLine ? *oneLine : dummy;
    single = true;
    const QString text = QString::fromUtf8(html);
    QString shown;
    shown.reserve(text.size());
    bool dropSpace = true;
    const auto append = [&](QChar c) {
        if (c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1) {
            single = false;
        } else if (c.isSpace() && c != QChar::Nbsp) {
            // Runs of white space become one blank, none at the start.
            if (!dropSpace)
                shown += QLatin1Char(' ');
            dropSpace = true;
        } else {
            shown += c;
            dropSpace = false;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'&') {
            append(c);
            continue;
        }
        const qsizetype semicolon = text.indexOf(u';', i + 1);
        const char32_t decoded = semicolon > i + 1 && semicolon - i <= 9
            ? CommonReference(QStringView(text).sliced(i + 1, semicolon - i - 1))
            : 0;
        if (decoded == 0)
            return ShownTextByQt(html, &single);
        for (QChar part : QChar::fromUcs4(decoded))
            append(part);
        i = semicolon;
    }
    if (!single)
        return QString();
    return shown;
}
