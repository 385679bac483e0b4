/*
 * Builds an SVG picture into a byte array as it is drawn. The constructor opens the document,
 * writes the svg root with its size and viewBox, paints the whole background and centres the
 * heading. Each drawing call then appends one element, and Finish closes the root and the document
 * and moves the bytes out. CountCell picks one of three looks for a grid cell and draws it through
 * Rect, Lines and Text. Elements are written in call order, so a later one paints over an earlier
 * one.
 */
#include "core/report/svgwriter.h"

#include "core/report/cellmarks.h"

#include <utility>

// xml_ writes into out_, which the header declares before xml_, so out_ already exists when the
// writer is bound to it.
SvgWriter::SvgWriter(int width, int height, const QString& title, const QString& heading)
    : xml_(&out_)
{
    xml_.setAutoFormatting(true);
    xml_.writeStartDocument();
    xml_.writeStartElement(QStringLiteral("svg"));
    xml_.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml_.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml_.writeAttribute(QStringLiteral("width"), QString::number(width));
    xml_.writeAttribute(QStringLiteral("height"), QString::number(height));
    // The viewBox equals the pixel size, so one user unit is one pixel; a 300 by 200 picture gets
    // "0 0 300 200".
    xml_.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(width).arg(height));
    xml_.writeTextElement(QStringLiteral("title"), title);
    // It is drawn first so that every later element lies on top of it.
    Rect(0, 0, width, height, Palette::Name(Palette::Background));
    Text(width / 2.0, 24, heading, 16, true, QStringLiteral("middle"));
}

void SvgWriter::Rect(int x, int y, int w, int h, const QString& fill)
{
    xml_.writeEmptyElement(QStringLiteral("rect"));
    xml_.writeAttribute(QStringLiteral("x"), QString::number(x));
    xml_.writeAttribute(QStringLiteral("y"), QString::number(y));
    xml_.writeAttribute(QStringLiteral("width"), QString::number(w));
    xml_.writeAttribute(QStringLiteral("height"), QString::number(h));
    xml_.writeAttribute(QStringLiteral("fill"), fill);
}

void SvgWriter::Lines(const QList<QLineF>& lines, const QString& stroke, double width)
{
    if (lines.isEmpty())
        return;
    // All lines go into one path of move/line pairs, so a hatch is one element however many
    // strokes it has; two lines give "M0 0L5 5M5 0L0 5".
    QString path;
    for (const QLineF& line : lines) {
        path += QStringLiteral("M%1 %2L%3 %4")
                    .arg(QString::number(line.x1()), QString::number(line.y1()), QString::number(line.x2()),
                        QString::number(line.y2()));
    }
    xml_.writeEmptyElement(QStringLiteral("path"));
    xml_.writeAttribute(QStringLiteral("d"), path);
    xml_.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    xml_.writeAttribute(QStringLiteral("stroke"), stroke);
    xml_.writeAttribute(QStringLiteral("stroke-width"), QString::number(width));
}

void SvgWriter::CountCell(const QRect& cell, const Palette::Colours& colours, bool exists, quint64 count, int textSize)
{
    if (!exists) {
        Rect(cell.x(), cell.y(), cell.width(), cell.height(), Palette::Name(colours.absentInPicture));
        return;
    }
    if (count == 0) {
        Rect(cell.x(), cell.y(), cell.width(), cell.height(), Palette::Name(colours.missing));
        Lines(CellMarks::Hatch(QRectF(cell)), Palette::Name(colours.missingHatch), CellMarks::HatchWidth);
        return;
    }
    Rect(cell.x(), cell.y(), cell.width(), cell.height(), Palette::Name(colours.found));
    // The 4 added to the middle lowers the baseline so the digits sit near the cell's centre. Text
    // sets no fill, so the count takes the SVG default colour.
    Text(cell.x() + cell.width() / 2.0, cell.y() + cell.height() / 2.0 + 4, QString::number(count), textSize, false,
        QStringLiteral("middle"));
}

void SvgWriter::Text(
    double x, double y, const QString& content, int size, bool bold, const QString& anchor, const QString& transform)
{
    xml_.writeStartElement(QStringLiteral("text"));
    xml_.writeAttribute(QStringLiteral("x"), QString::number(x));
    xml_.writeAttribute(QStringLiteral("y"), QString::number(y));
    xml_.writeAttribute(QStringLiteral("font-family"), QStringLiteral("Tahoma, Arial, sans-serif"));
    xml_.writeAttribute(QStringLiteral("font-size"), QString::number(size));
    if (bold)
        xml_.writeAttribute(QStringLiteral("font-weight"), QStringLiteral("bold"));
    xml_.writeAttribute(QStringLiteral("text-anchor"), anchor);
    if (!transform.isEmpty())
        xml_.writeAttribute(QStringLiteral("transform"), transform);
    xml_.writeCharacters(content);
    xml_.writeEndElement();
}

// This closes the svg element and the document. out_ is moved out, so call it once and draw
// nothing after it.
QByteArray SvgWriter::Finish()
{
    xml_.writeEndElement();
    xml_.writeEndDocument();
    return std::move(out_);
}
