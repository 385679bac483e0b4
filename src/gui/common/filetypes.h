#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

// The kinds of file the program opens and saves.
struct FileType {
    QString Name; // MIME-like name, e.g. "gpx/xml"
    QString Extension; // with the dot, e.g. ".gpx"

    // Name filter for a file dialog, e.g. "gpx/xml (*.gpx *.GPX)". File names
    // on Linux are case-sensitive, so the usual spellings are listed.
    QString DialogFilter() const;
    // The patterns of DialogFilter alone, e.g. "*.gpx *.GPX *.Gpx".
    QString Patterns() const;
};

// "my" as in the program's own file types, the name they have always had.
namespace myFileType {

const FileType& GPX();
const FileType& HTML();
const FileType& ZIP();

// One dialog filter offering all `types` together ("Name;Name (*.a *.b)").
QString CombinedFilter(const QList<const FileType*>& types);

} // namespace myFileType

// The local files among dropped data; empty when anything else is dropped,
// so that a drop is taken whole or not at all.
QStringList DroppedFiles(const QMimeData* data);
