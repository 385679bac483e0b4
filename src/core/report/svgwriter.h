#pragma once

#include "core/report/palette.h"

#include <QByteArray>
#include <QLineF>
#include <QList>
#include <QRect>
#include <QString>
#include <QXmlStreamWriter>

// Writes the SVG pictures of the grids (the difficulty/terrain grid, the
// Jasmer grid, the find calendar): a white picture with a title line above
// rectangles and texts, all in the page's font.
class SvgWriter {
public:
    // Starts the picture: `title` as its <title>, the white background and
    // `heading` centred above the grid.
    SvgWriter(int width, int height, const QString& title, const QString& heading);

    SvgWriter(const SvgWriter&) = delete;
    SvgWriter& operator=(const SvgWriter&) = delete;

    void Rect(int x, int y, int w, int h, const QString& fill);
    // The lines as one path, `width` wide.
    void Lines(const QList<QLineF>& lines, const QString& stroke, double width);
    // `anchor` is "start", "middle" or "end"; `transform` is left out when empty.
    void Text(double x, double y, const QString& content, int size, bool bold, const QString& anchor,
        const QString& transform = QString());

    // A cell of a grid in `colours`: with its count when it has one, hatched
    // when it has none (core/report/cellmarks.h), grey when it does not exist
    // (a day February does not have).
    void CountCell(const QRect& cell, const Palette::Colours& colours, bool exists, quint64 count, int textSize);

    // Ends the picture and hands it over.
    QByteArray Finish();

private:
    QByteArray out_;
    QXmlStreamWriter xml_;
};
