/*
 * Writes the difficulty/terrain section of the statistics page into StatisticBuffer. Each
 * Statistic_AddLine call adds one line ended by CR LF. The section holds a header, the 9 by 9
 * matrix of counts that link to their lists, then a list of caches for each non-empty cell. Room
 * is reserved up front from an estimate over the caches that fall in a cell. Lists are then
 * written in grid order, and each list takes its caches in the order of the found arrays.
 */
#include "core/report/pagewriter.h"

#include "core/gpx/cachelist.h"
#include "core/report/htmltext.h"
#include "core/report/pagelines.h"

#include <string>

namespace {

using PageLines::FirstCell;
using PageLines::LastCell;

// Upper bounds of the rest of the section and the footer after it (about
// 10 KB), and of the two lines that head each list (about 230 bytes).
constexpr qsizetype FixedSection = 16 * 1024;
constexpr qsizetype ListHeadings = 256;

void Append(std::string& line, QByteArrayView part)
{
    line.append(part.data(), size_t(part.size()));
}

} // namespace

void PageWriter::Statistic_AddLine(QByteArrayView line)
{
    // Every line, the last included, ends in CR LF. The page reader accepts only lines ended that
    // way.
    StatisticBuffer.append(line);
    StatisticBuffer.append("\r\n");
}

void PageWriter::Statistic_SectionHeader(QByteArrayView title)
{
    Statistic_AddLine(PageLines::SectionStart);
    Statistic_AddLine(PageLines::SectionTitleLine(title));
    Statistic_AddLine(PageLines::DivEnd);
}

void PageWriter::DiffTerrMatrix()
{
    const CacheList& list = list_;
    const CacheList::Grid& grid = list.ArrayDiffTerrCount;
    // Room for the whole section at once, a few kilobytes more at most: the
    // lists hold only the caches with a cell, however many others there are.
    const qsizetype fixedLine = PageLines::CacheStart.size() + PageLines::CacheTarget.size()
        + PageLines::CacheName.size() + PageLines::CacheEnd.size() + 2;
    // The +2 in fixedLine is the CR LF. Each present combination adds room for its two heading
    // lines. Each listed cache adds its fixed pieces plus its escaped address, code and name,
    // sized by the same functions that later write them.
    qsizetype room = FixedSection + ListHeadings * list.CombinationsPresent();
    for (quint32 k = 0; k < list.CountCaches; ++k) {
        // A cache with either rating outside 2 to 10 has no cell and is never listed, so it adds
        // no room.
        if (PageLines::HasCell(list.ArrayFoundDifficulty[k]) && PageLines::HasCell(list.ArrayFoundTerrain[k])) {
            const QByteArrayView code = list.ArrayFoundCode[k];
            room += fixedLine + Html::CacheAddressSize(code) + Html::EscapedAnglesSize(code)
                + Html::EscapedAnglesSize(list.ArrayFoundName[k]);
        }
    }
    // Room is added on top of what the buffer already holds, such as the page header.
    StatisticBuffer.reserve(StatisticBuffer.size() + room);

    phrases_.LanguageQuery(QStringLiteral("Sec35Header"));
    Statistic_SectionHeader(phrases_.LanguageBuffer.toUtf8());
    Statistic_AddLine(PageLines::MatrixStart);

    phrases_.LanguageQuery(QStringLiteral("Sec35Terrain"));
    Statistic_AddLine(PageLines::TerrainLine(phrases_.LanguageBuffer.toUtf8()));

    phrases_.LanguageQuery(QStringLiteral("Sec35Difficulty"));
    Statistic_AddLine(PageLines::DifficultyLine(phrases_.LanguageBuffer.toUtf8()));
    Statistic_AddLine(PageLines::Corner);
    for (int t = FirstCell; t <= LastCell; ++t)
        Statistic_AddLine(PageLines::ColumnLabelLine(t));
    Statistic_AddLine(PageLines::RowEnd);

    for (int d = FirstCell; d <= LastCell; ++d) {
        Statistic_AddLine(PageLines::RowLabelLine(d));
        for (int t = FirstCell; t <= LastCell; ++t) {
            const quint32 n = grid[d][t];
            // An empty cell gets the fixed cell without a link. Any other cell links to its list's
            // anchor; for example, d=4 and t=7 link to "#4-7".
            if (n == 0)
                Statistic_AddLine(PageLines::EmptyCell);
            else
                Statistic_AddLine(PageLines::CountCellLine(d, t, n));
        }
        Statistic_AddLine(PageLines::RowEnd);
    }

    std::string line;
    for (int d = FirstCell; d <= LastCell; ++d) {
        for (int t = FirstCell; t <= LastCell; ++t) {
            // Only cells with a count get a list, so every matrix link has a target. The reader
            // expects exactly one list per non-empty cell.
            if (grid[d][t] == 0)
                continue;
            Statistic_AddLine(PageLines::Spacer);
            Statistic_AddLine(PageLines::HeadingLine(d, t));
            // The reader takes a cell's grid count as the number of cache lines that follow its
            // heading, so the grid and the found arrays must agree on every cell.
            for (quint32 k = 0; k < list.CountCaches; ++k) {
                if (list.ArrayFoundDifficulty[k] != d || list.ArrayFoundTerrain[k] != t)
                    continue;
                // Built in one reused line (PageLines::CacheLine without its
                // copies): pages list tens of thousands of caches.
                const QByteArrayView code = list.ArrayFoundCode[k];
                // The line is cleared, not rebuilt, so its capacity carries over from one cache to
                // the next.
                line.clear();
                Append(line, PageLines::CacheStart);
                // The code is written twice with different escaping: in the href, quotes become
                // %27; in the link text, only angles are escaped.
                Html::AppendCacheAddress(line, code);
                Append(line, PageLines::CacheTarget);
                Html::AppendEscapedAngles(line, code);
                Append(line, PageLines::CacheName);
                Html::AppendEscapedAngles(line, list.ArrayFoundName[k]);
                Append(line, PageLines::CacheEnd);
                Statistic_AddLine(QByteArrayView(line.data(), qsizetype(line.size())));
            }
        }
    }

    Statistic_AddLine(PageLines::ListsEnd);
}
