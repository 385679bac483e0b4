#include "core/report/svgwriter.h"

#include "core/report/palette.h"

#include <utility>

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
    xml_.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(width).arg(height));
    xml_.writeTextElement(QStringLiteral("title"), title);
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

QByteArray SvgWriter::Finish()
{
    xml_.writeEndElement();
    xml_.writeEndDocument();
    return std::move(out_);
}
