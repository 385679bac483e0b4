#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The statistics page body wrapped into a complete XHTML 1.0 Transitional
// document: once for the preview (CR LF between the head lines, head and body
// tags run together) and once for the saved file (one line per tag).
namespace HTMLDocument {

// Document shown in the preview.
QByteArray ForView(QByteArrayView body);

// Document written by "Save as HTML": the 10 header lines and the 2 footer
// lines end in "\n"; the body keeps its own CR LF line ends.
QByteArray ForFile(QByteArrayView body);

// The parts of ForFile around the body, for writers that send the body
// without copying it: ForFile(body) == FileHeader() + body + FileFooter().
QByteArray FileHeader();
QByteArrayView FileFooter();

// The message of a page that could not be saved.
QString LocErrorCreateHTML();

// Writes ForFile(body) to `path` as OutputFile::Save does: atomically for a
// regular file, directly onto a device or pipe, through symbolic links; on
// failure returns false with the system's reason in `error`.
bool Save(const QString& path, QByteArrayView body, QString* error = nullptr);

} // namespace HTMLDocument
