#pragma once

#include <QByteArrayView>
#include <QString>

namespace GridReport {

// XML text with its character references decoded (&amp; &lt; &gt; &quot;
// &apos; &#N; &#xH;); anything else stays as it stands.
QString DecodeXmlText(QByteArrayView text);

} // namespace GridReport
