#include "core/gpx/matrixcore.h"

#include "core/base/textutil.h"
#include "core/report/htmltext.h"
#include "core/report/pagelines.h"

#include <string>

namespace {

using PageLines::ListAnchor;

// Upper bounds of the rest of the section and the footer after it (about
// 10 KB), and of the two lines that head each list (about 230 bytes).
constexpr qsizetype FixedSection = 16 * 1024;
constexpr qsizetype ListHeadings = 256;

} // namespace

void MatrixCore::Statistic_AddLine(QByteArrayView line)
{
    StatisticBuffer.append(line);
    StatisticBuffer.append("\r\n");
}

void MatrixCore::Statistic_SectionHeader(QByteArrayView title)
{
    Statistic_AddLine("<div style='width:750px; background: #666666; font-weight: bold; line-height: 20px; "
                      "font-size: 13px; color: #FFFFFF; border: 1px solid #000000;   text-align: center;'>");
    Statistic_AddLine("<span style='font-family: Tahoma, Arial, sans-serif; font-size: 14px; font-weight: bold;'>"
        + title.toByteArray() + "</span>");
    Statistic_AddLine("</div>");
}

void MatrixCore::DiffTerrMatrix()
{
    CountGrid();
    // Room for the whole section at once, a few kilobytes more at most: the
    // lists hold only the caches with a cell, however many others there are.
    const qsizetype fixedLine = PageLines::CacheStart.size() + PageLines::CacheTarget.size()
        + PageLines::CacheName.size() + PageLines::CacheEnd.size() + 2;
    qsizetype room = FixedSection + ListHeadings * CombinationsPresent();
    for (quint32 k = 0; k < CountCaches; ++k) {
        if (PageLines::HasCell(ArrayFoundDifficulty[k]) && PageLines::HasCell(ArrayFoundTerrain[k])) {
            const QByteArrayView code = ArrayFoundCode[k];
            room += fixedLine + Html::CacheAddressSize(code) + Html::EscapedAnglesSize(code)
                + Html::EscapedAnglesSize(ArrayFoundName[k]);
        }
    }
    StatisticBuffer.reserve(StatisticBuffer.size() + room);

    LanguageQuery(QStringLiteral("Sec35Header"));
    Statistic_SectionHeader(LanguageBuffer.toUtf8());
    Statistic_AddLine("<table width='750' style='text-align: left;'>");

    LanguageQuery(QStringLiteral("Sec35Terrain"));
    Statistic_AddLine("<tr><td style='background: #CCCCCC;'>&nbsp;</td><td style='background: #CCCCCC; "
                      "font-weight: bold;' colspan='9' align='center'>"
        + LanguageBuffer.toUtf8() + "</td><td style='background: #CCCCCC;'>&nbsp;</td></tr>");

    LanguageQuery(QStringLiteral("Sec35Difficulty"));
    Statistic_AddLine("<tr><td style='background: #CCCCCC; font-weight: bold;' rowspan='10' width='90' align='center'>"
        + LanguageBuffer.toUtf8() + "</td>");
    Statistic_AddLine("<td style='background: #CCCCCC;' width='60'>&nbsp;</td>");
    for (int t = 2; t <= 10; ++t) {
        Statistic_AddLine("<td style='background: #CCCCCC; font-weight: bold;' width='60' align='center'>"
            + Text::RatingLabel(t) + "</td>");
    }
    Statistic_AddLine("</tr>");

    for (int d = 2; d <= 10; ++d) {
        Statistic_AddLine("<tr><td style='background: #CCCCCC; font-weight: bold;' width='60' align='center'>"
            + Text::RatingLabel(d) + "</td>");
        for (int t = 2; t <= 10; ++t) {
            const quint32 n = ArrayDiffTerrCount[d][t];
            if (n == 0) {
                Statistic_AddLine("<td style='background: #CC0000;' width='60' align='center'>&nbsp;</td>");
            } else {
                Statistic_AddLine("<td style='background: #00CC00; color: #000000;' width='60' align='center'>"
                                  "<a href='#"
                    + ListAnchor(d, t) + "'>" + QByteArray::number(n) + "</a></td>");
            }
        }
        Statistic_AddLine("</tr>");
    }

    std::string line;
    for (int d = 2; d <= 10; ++d) {
        for (int t = 2; t <= 10; ++t) {
            if (ArrayDiffTerrCount[d][t] == 0)
                continue;
            Statistic_AddLine("<tr><td colspan='12'>&nbsp;<br /></td></tr>");
            Statistic_AddLine("<tr><td style='background: #CCCCCC; font-weight: bold;' align='left' colspan='11'>"
                              "<a name='"
                + ListAnchor(d, t) + "'><h2 align='left'>Difficulty: " + Text::RatingLabel(d)
                + " - Terrain: " + Text::RatingLabel(t) + "</h2></a></td></tr>");
            for (quint32 k = 0; k < CountCaches; ++k) {
                if (ArrayFoundDifficulty[k] != d || ArrayFoundTerrain[k] != t)
                    continue;
                // Built in one reused line: pages list tens of thousands of caches.
                const QByteArrayView code = ArrayFoundCode[k];
                line.assign(PageLines::CacheStart.data(), size_t(PageLines::CacheStart.size()));
                Html::AppendCacheAddress(line, code);
                line.append(PageLines::CacheTarget.data(), size_t(PageLines::CacheTarget.size()));
                Html::AppendEscapedAngles(line, code);
                line.append(PageLines::CacheName.data(), size_t(PageLines::CacheName.size()));
                Html::AppendEscapedAngles(line, ArrayFoundName[k]);
                line.append(PageLines::CacheEnd.data(), size_t(PageLines::CacheEnd.size()));
                Statistic_AddLine(QByteArrayView(line.data(), qsizetype(line.size())));
            }
        }
    }

    Statistic_AddLine("</table><br /><br />");
}
