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

// Writes ForFile(body) to `path` atomically: a temporary file beside it, then
// renamed over it, so a failure leaves an existing file as it was. On failure
// returns false with the reason in `error`.
bool Save(const QString &path, QByteArrayView body, QString *error = nullptr);

} // namespace HTMLDocument
