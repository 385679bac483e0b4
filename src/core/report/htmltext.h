#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <string>

namespace Tools {

// German umlauts and the sharp s as HTML entities ("ä" -> "&auml;"); every
// other character, '&' and '<' included, passes unchanged. Only precomposed
// characters are converted.
QString Conv_StringToHTML(const QString& text);

} // namespace Tools

namespace Html {

// Text taken from a GPX file, made safe to stand between tags: '<' and '>'
// become entities. '&' stays, so the entities stored in the file still render.
QByteArray EscapeAngles(QByteArrayView text);
void AppendEscapedAngles(std::string& out, QByteArrayView text);
// Length of the text once escaped as above.
qsizetype EscapedAnglesSize(QByteArrayView text);

// A value for a quoted attribute: '&', '<', '>', '\'' and '"' become
// character references and CR and LF are left out, so that the value cannot
// end its attribute or its line. Letters, digits and blanks pass unchanged.
QByteArray EscapeAttribute(QByteArrayView text);

// Text for an XHTML page, between tags or in a quoted attribute, as UTF-8:
// '&', '<', '>', '"' and '\'' become character references, so that a name
// taken from a file reads as the text it is and opens no tag; characters XML
// has no place for (controls other than tab, LF and CR, U+FFFE, U+FFFF and
// lone surrogates) become U+FFFD, so that the page stays well-formed.
QByteArray EscapeText(QStringView text);

// Address of a cache's listing page with the code percent-encoded: safe in
// any quoted attribute of an XHTML page, whatever bytes the code holds.
QByteArray EncodedCacheAddress(QByteArrayView code);

// Address of a cache's listing page. The code is also made safe for the
// single-quoted attribute it is written into.
QByteArray CacheAddress(QByteArrayView code);
void AppendCacheAddress(std::string& out, QByteArrayView code);
qsizetype CacheAddressSize(QByteArrayView code);

} // namespace Html
