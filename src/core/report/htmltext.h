#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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

// Address of a cache's listing page. The code is also made safe for the
// single-quoted attribute it is written into.
QByteArray CacheAddress(QByteArrayView code);
void AppendCacheAddress(std::string& out, QByteArrayView code);
qsizetype CacheAddressSize(QByteArrayView code);

} // namespace Html
