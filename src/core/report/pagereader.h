#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// Reads a statistics page body back in the shape the page writer gives it
// (PageLines): its top (date, title, matrix), its lists of caches and its
// footer. Anything in another shape is not recognised. The views point into
// the body read, which must outlive them.
namespace PageReader {

// One cache line of a list: the link's address, the code and the name as
// they stand in the page (references not decoded).
struct CacheEntry {
    QByteArrayView href;
    QByteArrayView code;
    QByteArrayView name;
};

// One list: its anchor ("3-10"), its heading text, and its caches as a range
// of Shape::caches.
struct ListEntry {
    QString anchor;
    QString heading;
    qsizetype first = 0;
    qsizetype count = 0;
};

struct Shape {
    // The top and the footer, each in a box of its own, with the wrapper.
    QByteArray topBody;
    // The page's alignment, as the outer table names it.
    QByteArray alignment;
    // A page with one list of one cache, whose formats the lists copy.
    QByteArray templateBody;
    std::vector<ListEntry> lists;
    std::vector<CacheEntry> caches;
};

// True, with `shape` filled in, when `body` is line by line in the shape
// the page writer produces; false for anything else.
bool ParseBody(const QByteArray& body, Shape* shape);

} // namespace PageReader
