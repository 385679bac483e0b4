#pragma once

#include "core/base/appinfo.h"
#include "core/base/textutil.h"
#include "core/report/palette.h"

#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>

// The markup of the statistics page, written here once: the page writer puts
// its lines together from these pieces, the preview reads them back and the
// grid reports follow the shown range. Every line of the page is one of the
// lines below; the writer ends each with CR LF.
namespace PageLines {

// ---- Shown ratings ----------------------------------------------------------
// The doubled ratings with a row or column on the page: 1 to 5.
inline constexpr int FirstCell = 2;
inline constexpr int LastCell = 10;

inline constexpr bool HasCell(int doubled)
{
    return doubled >= FirstCell && doubled <= LastCell;
}

// Name of the list of a combination, as "4-7"; the matrix cells link to it.
inline QByteArray ListAnchor(int difficulty2, int terrain2)
{
    return QByteArray::number(difficulty2) + '-' + QByteArray::number(terrain2);
}

inline QByteArray Join(std::initializer_list<QByteArrayView> parts)
{
    qsizetype size = 0;
    for (const QByteArrayView part : parts)
        size += part.size();
    QByteArray line;
    line.reserve(size);
    for (const QByteArrayView part : parts)
        line.append(part);
    return line;
}

// ---- Header -----------------------------------------------------------------
// OuterTableStart, the alignment, TagEnd.
inline constexpr QByteArrayView OuterTableStart = "<table width='100%' border='0'><tr><td align='";
inline constexpr QByteArrayView TagEnd = "'>";
// WrapperStart, the background colour, WrapperMiddle, the text colour, WrapperEnd.
inline constexpr QByteArrayView WrapperStart = "<div align='center' style='width:750px;  background: #";
inline constexpr QByteArrayView WrapperMiddle = "; font-family: Tahoma, Arial, sans-serif; font-size: 13px; color: #";
inline constexpr QByteArrayView WrapperEnd = "; margin: 1px;'>";
// DateStart, the date phrase, SpanEnd.
inline constexpr QByteArrayView DateStart = "<span style='font-size: 11px; font-weight: bold;'>";
inline constexpr QByteArrayView SpanEnd = "</span>";
inline constexpr QByteArrayView Breaks = "<br /><br />";

// The values come escaped for an attribute.
inline QByteArray OuterTableLine(QByteArrayView align)
{
    return Join({ OuterTableStart, align, TagEnd });
}

inline QByteArray WrapperLine(QByteArrayView background, QByteArrayView text)
{
    return Join({ WrapperStart, background, WrapperMiddle, text, WrapperEnd });
}

inline QByteArray DateLine(QByteArrayView phrase)
{
    return Join({ DateStart, phrase, SpanEnd });
}

// ---- Section header ---------------------------------------------------------
// SectionStart, SectionTitleStart + title + SpanEnd, DivEnd.
inline constexpr QByteArrayView SectionStart
    = "<div style='width:750px; background: #666666; font-weight: bold; line-height: 20px; font-size: 13px; "
      "color: #FFFFFF; border: 1px solid #000000;   text-align: center;'>";
inline constexpr QByteArrayView SectionTitleStart
    = "<span style='font-family: Tahoma, Arial, sans-serif; font-size: 14px; font-weight: bold;'>";
inline constexpr QByteArrayView DivEnd = "</div>";

inline QByteArray SectionTitleLine(QByteArrayView title)
{
    return Join({ SectionTitleStart, title, SpanEnd });
}

// ---- Matrix -----------------------------------------------------------------
inline constexpr QByteArrayView MatrixStart = "<table width='750' style='text-align: left;'>";
// TerrainStart, the terrain phrase, TerrainEnd.
inline constexpr QByteArrayView TerrainStart
    = "<tr><td style='background: #CCCCCC;'>&nbsp;</td><td style='background: #CCCCCC; font-weight: bold;' "
      "colspan='9' align='center'>";
inline constexpr QByteArrayView TerrainEnd = "</td><td style='background: #CCCCCC;'>&nbsp;</td></tr>";
// DifficultyStart, the difficulty phrase, CellEnd.
inline constexpr QByteArrayView DifficultyStart
    = "<tr><td style='background: #CCCCCC; font-weight: bold;' rowspan='10' width='90' align='center'>";
inline constexpr QByteArrayView CellEnd = "</td>";
inline constexpr QByteArrayView Corner = "<td style='background: #CCCCCC;' width='60'>&nbsp;</td>";
inline constexpr QByteArrayView ColumnLabelStart
    = "<td style='background: #CCCCCC; font-weight: bold;' width='60' align='center'>";
inline constexpr QByteArrayView RowLabelStart
    = "<tr><td style='background: #CCCCCC; font-weight: bold;' width='60' align='center'>";
inline constexpr QByteArrayView RowEnd = "</tr>";
// The cells in the palette's colours; their text is fixed all the same.
inline constexpr auto EmptyCellText
    = Concat("<td style='background: ", Palette::Hash(Palette::Missing), ";' width='60' align='center'>&nbsp;</td>");
// Views made when the program starts: an assertion build cannot check a
// pointer into a compile-time array while compiling.
inline const QByteArrayView EmptyCell = EmptyCellText.View();
// CountCellStart, the list's anchor, TagEnd, the count, CountCellEnd.
inline constexpr auto CountCellStartText = Concat("<td style='background: ", Palette::Hash(Palette::Found),
    "; color: #000000;' width='60' align='center'><a href='#");
inline const QByteArrayView CountCellStart = CountCellStartText.View();
inline constexpr QByteArrayView CountCellEnd = "</a></td>";

inline QByteArray TerrainLine(QByteArrayView phrase)
{
    return Join({ TerrainStart, phrase, TerrainEnd });
}

inline QByteArray DifficultyLine(QByteArrayView phrase)
{
    return Join({ DifficultyStart, phrase, CellEnd });
}

inline QByteArray ColumnLabelLine(int terrain2)
{
    return Join({ ColumnLabelStart, Text::RatingLabel(terrain2), CellEnd });
}

inline QByteArray RowLabelLine(int difficulty2)
{
    return Join({ RowLabelStart, Text::RatingLabel(difficulty2), CellEnd });
}

// The first part of a cell that holds caches, up to its count.
inline QByteArray CountCellFront(int difficulty2, int terrain2)
{
    return Join({ CountCellStart, ListAnchor(difficulty2, terrain2), TagEnd });
}

inline QByteArray CountCellLine(int difficulty2, int terrain2, quint64 count)
{
    return Join({ CountCellFront(difficulty2, terrain2), QByteArray::number(count), CountCellEnd });
}

// ---- Lists ------------------------------------------------------------------
inline constexpr QByteArrayView Spacer = "<tr><td colspan='12'>&nbsp;<br /></td></tr>";
// HeadingStart, the list's anchor, HeadingMiddle, HeadingText, HeadingEnd.
inline constexpr QByteArrayView HeadingStart
    = "<tr><td style='background: #CCCCCC; font-weight: bold;' align='left' colspan='11'><a name='";
inline constexpr QByteArrayView HeadingMiddle = "'><h2 align='left'>";
inline constexpr QByteArrayView HeadingEnd = "</h2></a></td></tr>";

// Fixed text, not taken from the phrase table.
inline QByteArray HeadingText(int difficulty2, int terrain2)
{
    return "Difficulty: " + Text::RatingLabel(difficulty2) + " - Terrain: " + Text::RatingLabel(terrain2);
}

inline QByteArray HeadingLine(int difficulty2, int terrain2)
{
    return Join({ HeadingStart, ListAnchor(difficulty2, terrain2), HeadingMiddle, HeadingText(difficulty2, terrain2),
        HeadingEnd });
}

// A cache's line in a list: CacheStart, the cache's address, CacheTarget,
// the code, CacheName, the name, CacheEnd.
inline constexpr QByteArrayView CacheStart
    = "<tr><td style='background: #CCCCCC; font-weight: bold;' align='center' ><a href='";
inline constexpr QByteArrayView CacheTarget = "' target='_blank'>";
inline constexpr QByteArrayView CacheName = "</a></td><td colspan='11' align='left'>";
inline constexpr QByteArrayView CacheEnd = "</td></tr>";

// The values come as the page shows them: address and code escaped.
inline QByteArray CacheLine(QByteArrayView address, QByteArrayView code, QByteArrayView name)
{
    return Join({ CacheStart, address, CacheTarget, code, CacheName, name, CacheEnd });
}

inline constexpr QByteArrayView ListsEnd = "</table><br /><br />";

// ---- Footer -----------------------------------------------------------------
// FooterStart, the seconds, FooterTail(), SpanEnd; then PageEnd.
inline constexpr QByteArrayView FooterStart = "<span style='font-size: 11px;'>Matrix generated in ";

inline QByteArray FooterTail()
{
    return Join({ " seconds with <b>Lorvanik V", AppInfo::ShortVersion, "</b> by <a href='", AppInfo::MakerHomePage,
        "'>Brellwick</a>" });
}

inline QByteArray FooterLine(QByteArrayView seconds)
{
    return Join({ FooterStart, seconds, FooterTail(), SpanEnd });
}

inline constexpr QByteArrayView PageEnd = "</div></td></tr></table>";

} // namespace PageLines
