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

// Writes ForFile(body) to `path`. A regular file (or a new one) is written
// atomically: a temporary file beside it, then renamed over it, so a failure
// leaves an existing file as it was; an existing file keeps its permission
// bits, a new one gets those the umask allows. Symbolic links are followed
// and stay links; what they lead to is replaced. A device or named pipe is
// opened and written directly, as a shell redirection would. On failure
// returns false with the system's reason in `error` (e.g. "No space left on
// device"), and no temporary file is left behind.
bool Save(const QString &path, QByteArrayView body, QString *error = nullptr);

// Writes all of `bytes` to the open descriptor `fd`, resuming after signals
// and partial writes. Returns 0, or the system's error number.
int WriteAll(int fd, QByteArrayView bytes);

} // namespace HTMLDocument
