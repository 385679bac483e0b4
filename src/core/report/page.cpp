/*
 * Drives the writing of a whole statistics page. CreateStatisticPage builds a PageWriter, whose
 * GeneratePage fills StatisticBuffer with the header, the difficulty/terrain section and the
 * footer, in that order. Running out of memory while loading phrases, constructing the writer or
 * writing yields an empty buffer and the out-of-memory failure, never a partial page. The footer
 * shows the time from the caller's GenerationStart to the injected clock's reading at the footer.
 */
#include "core/report/pagewriter.h"

#include "core/base/textutil.h"
#include "core/gpx/cachelist.h"
#include "core/report/htmltext.h"
#include "core/report/pagelines.h"

#include <QDate>

#include <cmath>
#include <new>
#include <utility>

namespace {

// A preference value for an attribute of the page. The preference file is
// plain text anybody may have edited: no value may leave its attribute.
QByteArray Attribute(const QString& value)
{
    return Html::EscapeAttribute(value.toUtf8());
}

// The file's date as the long date of `locale`, umlauts as entities. A date
// that is not a calendar date is shown as it stands, marked "(?)".
QString HeaderDateText(const QString& gpxDate, const QLocale& locale)
{
    // An empty date gets a fixed text. A date that does not parse as yyyy-MM-dd keeps the file's
    // text, with angles escaped, followed by "(?)".
    if (gpxDate.isEmpty())
        return QStringLiteral("unknown date");
    const QDate date = QDate::fromString(gpxDate, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return QString::fromUtf8(Html::EscapeAngles(gpxDate.toUtf8())) + QStringLiteral(" (?)");
    // Only a valid date reaches the locale's long format, and entity conversion applies to the
    // text that format produces.
    return Tools::Conv_StringToHTML(locale.toString(date, QLocale::LongFormat));
}

} // namespace

PageWriter::PageWriter(const CacheList& list, PhraseTable phrases, PageStyle style, MicrosecondClock clock)
    : list_(list)
    , phrases_(std::move(phrases))
    , style_(std::move(style))
    , clock_(std::move(clock))
{
}

void PageWriter::Statistic_AddHeader()
{
    // Style values come from an editable preference file, so each passes through Attribute before
    // landing inside a quoted attribute.
    Statistic_AddLine(PageLines::OuterTableLine(Attribute(style_.Align)));
    Statistic_AddLine(PageLines::WrapperLine(Attribute(style_.ColorBackground), Attribute(style_.ColorText)));
    phrases_.LanguageQuery(QStringLiteral("HeaderDate"));
    // DATE1 in the phrase is replaced by the date text, and the result is then taken from
    // LanguageBuffer.
    phrases_.LanguageReplace(QStringLiteral("DATE1"), HeaderDateText(list_.GPXDate, style_.Locale));
    Statistic_AddLine(PageLines::DateLine(phrases_.LanguageBuffer.toUtf8()));
    Statistic_AddLine(PageLines::Breaks);
}

void PageWriter::Statistic_AddFooter()
{
    GenerationFinish = clock_();
    // With clock values in microseconds, dividing by 100000 gives tenths of a second, rounded. For
    // example, 1234567 gives 12.34567, which rounds to 12.
    const qint64 tenths = std::llround((GenerationFinish - GenerationStart) / 100000.0);
    Statistic_AddLine(PageLines::FooterLine(Text::Tenths(tenths)));
    Statistic_AddLine(PageLines::PageEnd);
}

bool PageWriter::GeneratePage()
{
    // Cleared first, so writing a page never appends to an earlier page's text.
    StatisticBuffer.clear();
    try {
        Statistic_AddHeader();
        DiffTerrMatrix();
        Statistic_AddFooter();
    } catch (const std::bad_alloc&) {
        // A failed page leaves no partial text behind.
        StatisticBuffer = QByteArray();
        return false;
    }
    return true;
}

StatisticPage CreateStatisticPage(
    const CacheList& list, double generationStart, PageStyle style, MicrosecondClock clock)
{
    PhraseTable phrases;
    try {
        // Phrases are loaded before the writer exists. If loading fails, the out-of-memory page is
        // returned without any attempt to write.
        phrases.Init_Languages();
    } catch (const std::bad_alloc&) {
        StatisticPage page;
        page.Failure = GpxImporter::OutOfMemory();
        return page;
    }
    return CreateStatisticPage(list, std::move(phrases), generationStart, std::move(style), std::move(clock));
}

StatisticPage CreateStatisticPage(
    const CacheList& list, PhraseTable phrases, double generationStart, PageStyle style, MicrosecondClock clock)
{
    StatisticPage page;
    try {
        PageWriter writer(list, std::move(phrases), std::move(style), std::move(clock));
        writer.GenerationStart = generationStart;
        page.Generated = writer.GeneratePage();
        // std::exchange moves the text out and leaves the writer's buffer empty.
        page.StatisticBuffer = std::exchange(writer.StatisticBuffer, QByteArray());
    } catch (const std::bad_alloc&) {
        // This catch covers allocation failures outside GeneratePage, such as constructing the
        // writer. GeneratePage catches its own.
        page.Generated = false;
    }
    if (!page.Generated) {
        page.StatisticBuffer = QByteArray();
        page.Failure = GpxImporter::OutOfMemory();
    }
    return page;
}
