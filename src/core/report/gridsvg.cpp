/*
 * Draws the difficulty/terrain grid of Facts as an SVG picture in a chosen palette. An SvgWriter
 * sized from fixed cell, gap and margin measures gets a title and a caption line, then the axis
 * names, nine rating labels per axis, and one coloured count cell per combination.
 */
#include "core/report/gridsvg.h"

#include "core/report/pagelines.h"
#include "core/report/svgwriter.h"

namespace GridReport {

namespace {

constexpr int First = PageLines::FirstCell;

} // namespace

QByteArray Svg(const Facts& facts, Palette::Choice palette)
{
    constexpr int cellW = 46;
    constexpr int cellH = 30;
    constexpr int gap = 2;
    constexpr int left = 78; // "Difficulty" and the row labels
    constexpr int top = 74; // title, "Terrain" and the column labels
    constexpr int margin = 12;
    // With these measures: width = 78 + 9 * 48 + 12 = 522, height = 74 + 9 * 32 + 12 = 374.
    const int width = left + 9 * (cellW + gap) + margin;
    const int height = top + 9 * (cellH + gap) + margin;

    SvgWriter svg(width, height,
        QStringLiteral("Difficulty/terrain grid: %1 of 81 combinations, %2 complete rounds")
            .arg(facts.combinations)
            .arg(facts.rounds),
        QStringLiteral("%1 of 81 combinations \u00B7 %2 %3")
            .arg(facts.combinations)
            .arg(facts.rounds)
            .arg(facts.rounds == 1 ? QStringLiteral("round") : QStringLiteral("rounds")));
    // Nine cells have only eight gaps between them, so one gap comes off: 9 * 48 - 2 = 430.
    const int gridWidth = 9 * (cellW + gap) - gap;
    const int gridHeight = 9 * (cellH + gap) - gap;
    svg.Text(left + gridWidth / 2.0, 46, QStringLiteral("Terrain"), 12, true, QStringLiteral("middle"));
    // The rotation turns about the label's own anchor, so the text stays centred beside the rows
    // while reading upward.
    svg.Text(18, top + gridHeight / 2.0, QStringLiteral("Difficulty"), 12, true, QStringLiteral("middle"),
        QStringLiteral("rotate(-90 18 %1)").arg(top + gridHeight / 2.0));
    for (int i = 0; i < 9; ++i) {
        svg.Text(
            left + i * (cellW + gap) + cellW / 2.0, top - 8, RatingText(First + i), 12, true, QStringLiteral("middle"));
        svg.Text(left - 10, top + i * (cellH + gap) + cellH / 2.0 + 4, RatingText(First + i), 12, true,
            QStringLiteral("end"));
    }
    const Palette::Colours& colours = Palette::Of(palette);
    for (int d = 0; d < 9; ++d) {
        for (int t = 0; t < 9; ++t) {
            // Difficulty picks the row (y) and terrain the column (x), matching grid[d][t].
            const QRect cell(left + t * (cellW + gap), top + d * (cellH + gap), cellW, cellH);
            svg.CountCell(cell, colours, true, facts.grid[d][t], 12);
        }
    }
    return svg.Finish();
}

} // namespace GridReport
