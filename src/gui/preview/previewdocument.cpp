#include "gui/preview/previewdocument.h"

#include "core/base/textutil.h"
#include "core/report/document.h"
#include "core/report/pagelines.h"
#include "core/report/pagereader.h"
#include "core/report/xmltext.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using PageReader::CacheEntry;
using PageReader::ListEntry;
using PageReader::ParseBody;
using PageReader::Shape;

// ---- Layout -----------------------------------------------------------------
// The page is a box 750 px wide on white; the lists are rows of the matrix
// table in it. The document is the box, as wide as PreviewLoader::PageWidth
// whatever the view's width, with the page's margin above and below; the view
// places it as the page's alignment says, with the margin in white beside it.
// The top (date, title, matrix) and the footer are tables of the box's width;
// the lists between them are paragraphs whose margins, tab stops and
// backgrounds draw the rows: QTextDocument lays out a table as a whole, and
// with every table added it looks through all of the document once more,
// while it lays out paragraphs a few at a time.

constexpr qreal kBoxWidth = 750;
constexpr qreal kPageMargin = PreviewLoader::PageMargin;
static_assert(PreviewLoader::PageWidth == kBoxWidth);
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

QString ViewHtml(QByteArrayView body)
{
    return QString::fromUtf8(HTMLDocument::ForView(body));
}

// ---- Text -------------------------------------------------------------------

// The character of one of the few references that make up nearly all
// references in cache names; 0 for any other.
char32_t CommonReference(QStringView name)
{
    if (name == u"nbsp")
        return 0xA0;
    const char32_t value = GridReport::XmlReference(name);
    // Controls, the Windows-1252 range Qt maps, surrogates, Qt's frame marks
    // and anything beyond Unicode are left to Qt.
    const bool plain = (value >= 0x20 && value < 0x7F) || (value >= 0xA0 && value < 0xD800)
        || (value >= 0xE000 && value < 0xFDD0) || (value >= 0xFDF0 && value < 0xFFFE)
        || (value >= 0x10000 && value <= 0x10FFFF);
    return plain ? value : 0;
}

// The text as QTextDocument's HTML import makes it, from a parse of its own;
// where it would break the paragraph, a line break.
QString ShownTextByQt(QByteArrayView html)
{
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<html><body>") + QString::fromUtf8(html) + QStringLiteral("</body></html>"));
    QString shown;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin())
            shown += QChar(QChar::LineSeparator);
        shown += b.text();
    }
    return shown;
}

// ---- Formats ----------------------------------------------------------------

struct Formats {
    QBrush page;
    Qt::Alignment alignment = Qt::AlignHCenter;
    QTextTableFormat table;
    QList<QTextLength> matrixColumns;
    QTextBlockFormat separator;
    QTextCharFormat separatorText;

    QTextBlockFormat spacer;
    QTextCharFormat spacerText;
    QTextBlockFormat heading;
    QTextCharFormat headingAnchor;
    QTextCharFormat headingText;
    QTextBlockFormat line;
    QTextCharFormat box;
    QTextCharFormat code;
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

QBrush CellBackground(const QTextBlock& block)
{
    QTextCursor cursor(block);
    const QTextTable* table = cursor.currentTable();
    return table ? table->cellAt(cursor).format().background() : QBrush();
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
    const QTextBlock heading = FindBlock(doc, QString::fromLatin1(PageLines::HeadingText(2, 2)));
    const QTextBlock code = FindBlock(doc, QStringLiteral("GC0"));
    const QTextBlock name = FindBlock(doc, QStringLiteral("N"));
    if (!spacer.isValid() || !heading.isValid() || !code.isValid() || !name.isValid())
        return false;
    const QTextTable* matrix = QTextCursor(code).currentTable();
    if (!matrix)
        return false;

    const auto* outer = qobject_cast<const QTextTable*>(doc.rootFrame()->childFrames().value(0));
    f->page = outer ? outer->cellAt(0, 0).format().background() : QBrush();
    if (f->page.style() == Qt::NoBrush)
        f->page = QBrush(Qt::white);
    f->alignment = BoxAlignment(shape.alignment);

    // The columns of a 750 px table as a browser widens them.
    const QTextTableFormat matrixFormat = matrix->format();
    const qreal border = matrixFormat.border();
    const qreal spacing = matrixFormat.cellSpacing();
    const qreal padding = matrixFormat.cellPadding();
    const qreal widths = kBoxWidth - 2 * border - (kMatrixColumns + 1) * spacing;
    const qreal grow = widths / (kFirstColumn + (kMatrixColumns - 1) * kOtherColumn);
    f->matrixColumns = { QTextLength(QTextLength::FixedLength, kFirstColumn * grow - 2 * padding) };
    for (int c = 1; c < kMatrixColumns; ++c)
        f->matrixColumns += QTextLength(QTextLength::FixedLength, kOtherColumn * grow - 2 * padding);

    // The boxes of the top and the footer fill the document's box.
    f->table.setWidth(QTextLength(QTextLength::FixedLength, kBoxWidth));
    f->table.setAlignment(Qt::AlignLeft);
    f->table.setMargin(0);
    f->table.setBorder(0);
    f->table.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    f->table.setCellSpacing(0);
    f->table.setCellPadding(0);
    f->table.setBackground(f->page);

    // The block between two tables takes no room.
    f->separator.setLineHeight(0, QTextBlockFormat::FixedHeight);
    f->separatorText.setFontPointSize(1);

    // A row's cells start `cellLeft` into the box and end as far from its
    // right; rows are `spacing` apart, where the box's colour shows.
    const qreal cellLeft = border + spacing;
    const qreal codeCell = kFirstColumn * grow;

    f->spacer = spacer.blockFormat();
    f->spacer.setTopMargin(0);
    f->spacer.setBottomMargin(spacing);
    f->spacer.setLeftMargin(cellLeft + padding);
    f->spacer.setRightMargin(cellLeft + padding);
    f->spacerText = FirstFragmentFormat(spacer);

    // The heading's grey cell across the row: the block's background, which
    // spans the block between its margins.
    f->heading = heading.blockFormat();
    f->heading.setTopMargin(0);
    f->heading.setBottomMargin(spacing);
    f->heading.setLeftMargin(cellLeft);
    f->heading.setRightMargin(cellLeft);
    f->heading.setTextIndent(0);
    f->heading.setBackground(CellBackground(heading));
    QTextBlock::iterator it = heading.begin();
    if (it.atEnd())
        return false;
    f->headingAnchor = it.fragment().charFormat();
    f->headingAnchor.clearProperty(QTextFormat::AnchorName);
    f->headingText = f->headingAnchor;
    if (!(++it).atEnd())
        f->headingText = it.fragment().charFormat();

    // The code centred in a grey box as wide as the matrix's first column, the
    // name where the second cell's text starts, and wrapped there. Tab stops
    // count from the start of the first line, which the negative indent puts
    // at the cells' left.
    const qreal nameStart = codeCell + spacing + padding;
    f->code = FirstFragmentFormat(code);
    f->code.setBackground(CellBackground(code));
    f->box = f->code;
    f->box.setAnchor(false);
    f->box.clearProperty(QTextFormat::AnchorHref);
    f->box.clearProperty(QTextFormat::ForegroundBrush);
    f->box.setFontUnderline(false);
    f->name = FirstFragmentFormat(name);
    f->line = QTextBlockFormat();
    f->line.setAlignment(Qt::AlignLeft);
    f->line.setLeftMargin(cellLeft + nameStart);
    f->line.setRightMargin(cellLeft + padding);
    f->line.setTextIndent(-nameStart);
    f->line.setBottomMargin(spacing);
    f->line.setTabPositions({ QTextOption::Tab(codeCell / 2, QTextOption::CenterTab),
        QTextOption::Tab(codeCell, QTextOption::LeftTab), QTextOption::Tab(nameStart, QTextOption::LeftTab) });
    return true;
}

} // namespace

// ---- Loader -----------------------------------------------------------------

struct PreviewLoader::Private {
    PreviewLoader* q = nullptr;
    QPointer<QTextDocument> document;
    QByteArray body;
    bool started = false;
    bool incremental = false;
    bool completedSent = false;

    Shape shape;
    Formats formats;
    // At the end of the last block added, or in the empty block between the
    // top and the footer while no list is in.
    QTextCursor cursor;
    bool reuseBlock = false;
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
    void NextBlock(const QTextBlockFormat& block, const QTextCharFormat& text);
    void AddHeading(const ListEntry& list);
    void AddCache(const CacheEntry& entry, const QString& code, const QString& name);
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
    // The box in the page's colour, the page's margin above and below it.
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    root.setWidth(QTextLength(QTextLength::FixedLength, PageWidth));
    root.setMargin(0);
    root.setTopMargin(kPageMargin);
    root.setBottomMargin(kPageMargin);
    root.setBackground(formats.page);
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
        format.merge(formats.table);
        box->setFormat(format);
    }
    const QList<QTextFrame*> inTop = frames.first()->childFrames();
    auto* matrix = qobject_cast<QTextTable*>(inTop.value(0));
    if (inTop.size() != 1 || !matrix || matrix->columns() != kMatrixColumns)
        return false;
    QTextTableFormat matrixFormat = matrix->format();
    matrixFormat.setColumnWidthConstraints(formats.matrixColumns);
    matrixFormat.setMargin(0);
    matrix->setFormat(matrixFormat);

    // The lists go into the block between the two boxes, and after it.
    const QTextBlock between = document->findBlock(frames.first()->lastPosition() + 1);
    if (!between.isValid() || between.position() + between.length() != frames.last()->firstPosition())
        return false;
    cursor = QTextCursor(between);
    cursor.setBlockFormat(formats.separator);
    cursor.setBlockCharFormat(formats.separatorText);
    reuseBlock = true;
    return true;
}

// Starts the next row: the empty block between the boxes for the first, a
// new block after the last for every other.
void PreviewLoader::Private::NextBlock(const QTextBlockFormat& block, const QTextCharFormat& text)
{
    if (reuseBlock) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(text);
        reuseBlock = false;
    } else {
        cursor.insertBlock(block, text);
    }
}

void PreviewLoader::Private::AddHeading(const ListEntry& list)
{
    // Two lines of blank space, as the page's spacer row, then the heading.
    NextBlock(formats.spacer, formats.spacerText);
    cursor.insertText(QStringLiteral("\u00a0\u2028"), formats.spacerText);
    NextBlock(formats.heading, formats.headingText);
    QTextCharFormat anchor = formats.headingAnchor;
    anchor.setAnchorNames({ list.anchor });
    cursor.insertText(list.heading.first(1), anchor);
    cursor.insertText(list.heading.sliced(1), formats.headingText);
}

void PreviewLoader::Private::AddCache(const CacheEntry& entry, const QString& code, const QString& name)
{
    static const QString tab(QLatin1Char('\t'));
    NextBlock(formats.line, formats.name);
    cursor.insertText(tab, formats.box);
    QTextCharFormat link = formats.code;
    link.setAnchorHref(QString::fromUtf8(entry.href));
    cursor.insertText(code, link);
    cursor.insertText(tab, formats.box);
    cursor.insertText(tab + name, formats.name);
}

// Adds up to `lines` headings and cache lines, stopping after list `untilList`
// or once the lines added show `characters` or more.
PreviewLoader::StepSize PreviewLoader::Private::AddLines(qsizetype lines, qsizetype characters, size_t untilList)
{
    StepSize added;
    const auto more = [&] { return added.lines < lines && added.characters < characters; };
    cursor.beginEditBlock();
    while (more() && nextList < shape.lists.size() && nextList <= untilList) {
        const ListEntry& list = shape.lists[nextList];
        if (nextCache < 0) {
            AddHeading(list);
            added.characters += list.heading.size() + 2;
            ++added.lines;
            nextCache = 0;
        }
        while (more() && nextCache < list.count) {
            const CacheEntry& cache = shape.caches[size_t(list.first + nextCache)];
            const QString code = ShownTextShortened(cache.code);
            const QString name = ShownTextShortened(cache.name);
            AddCache(cache, code, name);
            added.characters += code.size() + name.size();
            ++added.lines;
            ++nextCache;
        }
        if (nextCache == list.count) {
            ++nextList;
            nextCache = -1;
        }
    }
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

Qt::Alignment PreviewLoader::PageAlignment() const
{
    return d->formats.alignment;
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
    const auto shortened = [](QString shown) { return Text::Shortened(std::move(shown), ShownTextLimit); };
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

QString PreviewLoader::ShownText(QByteArrayView html)
{
    const QString text = QString::fromUtf8(html);
    QString shown;
    shown.reserve(text.size());
    bool dropSpace = true;
    const auto append = [&](QChar c) {
        if (c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1) {
            // Qt would end the paragraph here, or take the character for the
            // start or end of a frame: the line breaks instead.
            shown += QChar(QChar::LineSeparator);
            dropSpace = true;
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
            return ShownTextByQt(html);
        for (QChar part : QChar::fromUcs4(decoded))
            append(part);
        i = semicolon;
    }
    return shown;
}
