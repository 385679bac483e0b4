#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace GridReport {

// The character the reference `name` (what stands between "&" and ";")
// stands for: amp, lt, gt, quot, apos, #N or #xH with at most 7 digits naming
// a Unicode scalar value other than 0; 0 for any other name.
char32_t XmlReference(QStringView name);

// XML text with its character references decoded (XmlReference); anything
// else stays as it stands.
QString DecodeXmlText(QByteArrayView text);

} // namespace GridReport
