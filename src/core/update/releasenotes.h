#pragma once

#include <QByteArray>
#include <QString>

// Release notes come from a server that anyone on the way may answer for, so
// they are data: before they are shown, their HTML is reduced to a small set
// of text elements that any view lays out quickly.
namespace ReleaseNotes {

// Largest body of release notes read; a larger answer is a failure.
inline constexpr qint64 SizeLimit = 1 << 20;
// Deepest nesting of elements kept; tags opened deeper are dropped, their
// text is kept.
inline constexpr int MaxDepth = 8;
// Longest safe HTML made; notes beyond it end with an ellipsis.
inline constexpr qsizetype ShownLimit = 128 * 1024;

// The notes as safe HTML: headings, paragraphs, lists, emphasis, code,
// quotations, line breaks and links to http: and https: addresses. Tables
// become lines of text; scripts, styles and the document head are dropped
// with their content; every other element (images, frames, forms, embedded
// objects) and every attribute but a link's address is dropped. Text is kept
// and escaped, so what the result shows is the notes' own text; a word of
// more than 64 characters gets places to break, and notes longer than
// ShownLimit are cut. Whatever the notes, a view lays the result out quickly.
QString SafeHtml(const QString& html);

// True for an address the notes may link to or the service may fetch:
// an absolute http: or https: URL with a host.
bool IsWebAddress(const QString& address);

} // namespace ReleaseNotes
