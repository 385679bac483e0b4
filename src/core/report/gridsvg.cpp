#include "core/report/gridsvg.h"

#include "core/report/pagelines.h"

#include <QXmlStreamWriter>

namespace GridReport {

namespace {

constexpr int First = PageLines::FirstCell;

} // namespace

QByteArray Svg(const Facts& facts)
{
    constexpr int cellW = 46;
    constexpr int cellH = 30;
    constexpr int gap = 2;
    constexpr int left = 78; // "Difficulty" and the row labels
    constexpr int top = 74; // title, "Terrain" and the column labels
    constexpr int margin = 12;
    const int width = left + 9 * (cellW + gap) + margin;
    const int height = top + 9 * (cellH + gap) + margin;
    const QString font = QStringLiteral("Tahoma, Arial, sans-serif");

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(width));
    xml.writeAttribute(QStringLiteral("height"), QString::number(height));
    xml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(width).arg(height));

    auto rect = [&](int x, int y, int w, int h, const QString& fill) {
        xml.writeEmptyElement(QStringLiteral("rect"));
        xml.writeAttribute(QStringLiteral("x"), QString::number(x));
        xml.writeAttribute(QStringLiteral("y"), QString::number(y));
        xml.writeAttribute(QStringLiteral("width"), QString::number(w));
        xml.writeAttribute(QStringLiteral("height"), QString::number(h));
        xml.writeAttribute(QStringLiteral("fill"), fill);
    };
    auto text = [&](double x, double y, const QString& content, int size, bool bold, const QString& anchor,
                    const QString& transform = QString()) {
        xml.writeStartElement(QStringLiteral("text"));
        xml.writeAttribute(QStringLiteral("x"), QString::number(x));
        xml.writeAttribute(QStringLiteral("y"), QString::number(y));
        xml.writeAttribute(QStringLiteral("font-family"), font);
        xml.writeAttribute(QStringLiteral("font-size"), QString::number(size));
        if (bold)
            xml.writeAttribute(QStringLiteral("font-weight"), QStringLiteral("bold"));
        xml.writeAttribute(QStringLiteral("text-anchor"), anchor);
        if (!transform.isEmpty())
            xml.writeAttribute(QStringLiteral("transform"), transform);
        xml.writeCharacters(content);
        xml.writeEndElement();
    };

    xml.writeTextElement(QStringLiteral("title"),
        QStringLiteral("Difficulty/terrain grid: %1 of 81 combinations, %2 complete rounds")
            .arg(facts.combinations)
            .arg(facts.rounds));
    rect(0, 0, width, height, QStringLiteral("#FFFFFF"));
    text(width / 2.0, 24,
        QStringLiteral("%1 of 81 combinations \u00B7 %2 %3")
            .arg(facts.combinations)
            .arg(facts.rounds)
            .arg(facts.rounds == 1 ? QStringLiteral("round") : QStringLiteral("rounds")),
        16, true, QStringLiteral("middle"));
    const int gridWidth = 9 * (cellW + gap) - gap;
    const int gridHeight = 9 * (cellH + gap) - gap;
    text(left + gridWidth / 2.0, 46, QStringLiteral("Terrain"), 12, true, QStringLiteral("middle"));
    text(18, top + gridHeight / 2.0, QStringLiteral("Difficulty"), 12, true, QStringLiteral("middle"),
        QStringLiteral("rotate(-90 18 %1)").arg(top + gridHeight / 2.0));
    for (int i = 0; i < 9; ++i) {
        text(
            left + i * (cellW + gap) + cellW / 2.0, top - 8, RatingText(First + i), 12, true, QStringLiteral("middle"));
        text(left - 10, top + i * (cellH + gap) + cellH / 2.0 + 4, RatingText(First + i), 12, true,
            QStringLiteral("end"));
    }
    for (int d = 0; d < 9; ++d) {
        for (int t = 0; t < 9; ++t) {
            const quint64 n = facts.grid[d][t];
            const int x = left + t * (cellW + gap);
            const int y = top + d * (cellH + gap);
            rect(x, y, cellW, cellH, n > 0 ? QStringLiteral("#00CC00") : QStringLiteral("#CC0000"));
            if (n > 0)
                text(x + cellW / 2.0, y + cellH / 2.0 + 4, QString::number(n), 12, false, QStringLiteral("middle"));
        }
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace GridReport
