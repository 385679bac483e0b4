/*
 * Writes the difficulty and terrain section into StatisticBuffer as HTML. DiffTerrMatrix calls
 * CountGrid, then reads ArrayDiffTerrCount for ratings 2 to 10 on both axes: a titled 9×9 grid
 * whose non-zero cells link to anchors, followed by a list for each non-zero cell of the caches
 * whose difficulty and terrain match it. Every piece goes through Statistic_AddLine, so each ends
 * in CR LF.
 */
#include "gpx/matrixcore.h"

#include "base/textutil.h"
#include "report/htmltext.h"

#include <string>

namespace {

QByteArray Anchor(int d, int t)
{
    // For difficulty 3 and terrain 7 this gives "3-7", used as the grid link "#3-7" and as the
    // list's anchor name.
    return QByteArray::number(d) + '-' + QByteArray::number(t);
}

} // namespace

void MatrixCore::Statistic_AddLine(QByteArrayView line)
{
    // Each line ends in CR LF, the line end the saved document keeps in the body.
    StatisticBuffer.append(line);
    StatisticBuffer.append("\r\n");
}

void MatrixCore::Statistic_SectionHeader(QByteArrayView title)
{
    // The title goes into the page as given, without escaping.
    Statistic_AddLine("<div style='width:750px; background: #666666; font-weight: bold; line-height: 20px; "
                      "font-size: 13px; color: #FFFFFF; border: 1px solid #000000;   text-align: center;'>");
    Statistic_AddLine("<span style='font-family: Tahoma, Arial, sans-serif; font-size: 14px; font-weight: bold;'>"
                      + title.toByteArray() + "</span>");
    Statistic_AddLine("</div>");
}

void MatrixCore::DiffTerrMatrix()
{
    CountGrid();
    // About 250 bytes per listed cache besides the fixed part of the page.
    StatisticBuffer.reserve(StatisticBuffer.size() + 32 * 1024 + qsizetype(CountCaches) * 256);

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
    // Nine terrain columns, 2 to 10, matching the colspan='9' of the row above.
    for (int t = 2; t <= 10; ++t) {
        Statistic_AddLine("<td style='background: #CCCCCC; font-weight: bold;' width='60' align='center'>"
                          + Text::RatingLabel(t) + "</td>");
    }
    Statistic_AddLine("</tr>");

    for (int d = 2; d <= 10; ++d) {
        Statistic_AddLine("<tr><td style='background: #CCCCCC; font-weight: bold;' width='60' align='center'>"
                          + Text::RatingLabel(d) + "</td>");
        for (int t = 2; t <= 10; ++t) {
            // An empty combination is a red cell without a link; a filled one is green and links
            // to its list below.
            const quint32 n = ArrayDiffTerrCount[d][t];
            if (n == 0) {
                Statistic_AddLine("<td style='background: #CC0000;' width='60' align='center'>&nbsp;</td>");
            } else {
                Statistic_AddLine("<td style='background: #00CC00; color: #000000;' width='60' align='center'>"
                                  "<a href='#" + Anchor(d, t) + "'>" + QByteArray::number(n) + "</a></td>");
            }
        }
        Statistic_AddLine("</tr>");
    }

    std::string line;
    // Lists appear only for non-zero cells, in difficulty then terrain order; each list scans all
    // CountCaches entries.
    for (int d = 2; d <= 10; ++d) {
        for (int t = 2; t <= 10; ++t) {
            if (ArrayDiffTerrCount[d][t] == 0)
                continue;
            Statistic_AddLine("<tr><td colspan='12'>&nbsp;<br /></td></tr>");
            Statistic_AddLine("<tr><td style='background: #CCCCCC; font-weight: bold;' align='left' colspan='11'>"
                              "<a name='" + Anchor(d, t) + "'><h2 align='left'>Difficulty: " + Text::RatingLabel(d)
                              + " - Terrain: " + Text::RatingLabel(t) + "</h2></a></td></tr>");
            for (quint32 k = 0; k < CountCaches; ++k) {
                // A cache is listed under the cell whose difficulty and terrain both match its
                // own.
                if (ArrayFoundDifficulty[k] != d || ArrayFoundTerrain[k] != t)
                    continue;
                // Built in one reused line: pages list tens of thousands of caches.
                line.assign("<tr><td style='background: #CCCCCC; font-weight: bold;' align='center' ><a href='");
                // The code is written once into the link address and once, with angle brackets
                // escaped, as the link text; the name is escaped the same way.
                Html::AppendCacheAddress(line, ArrayFoundCode[k]);
                line.append("' target='_blank'>");
                Html::AppendEscapedAngles(line, ArrayFoundCode[k]);
                line.append("</a></td><td colspan='11' align='left'>");
                Html::AppendEscapedAngles(line, ArrayFoundName[k]);
                line.append("</td></tr>");
                // The view is appended into StatisticBuffer at once, so the std::string can be
                // reused for the next cache.
                Statistic_AddLine(QByteArrayView(line.data(), qsizetype(line.size())));
            }
        }
    }

    // Closes the table opened at the start of the section.
    Statistic_AddLine("</table><br /><br />");
}
