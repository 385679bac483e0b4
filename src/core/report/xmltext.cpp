#include "core/report/xmltext.h"

namespace GridReport {

QString DecodeXmlText(QByteArrayView text)
{
    const QString in = QString::fromUtf8(text);
    if (!in.contains(QLatin1Char('&')))
        return in;
    QString out;
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        const QChar c = in[i];
        const qsizetype semicolon = c == u'&' ? in.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (semicolon < 0 || semicolon - i > 12) {
            out += c;
            ++i;
            continue;
        }
        const QStringView entity = QStringView(in).sliced(i + 1, semicolon - i - 1);
        QString decoded;
        if (entity == u"amp")
            decoded = QStringLiteral("&");
        else if (entity == u"lt")
            decoded = QStringLiteral("<");
        else if (entity == u"gt")
            decoded = QStringLiteral(">");
        else if (entity == u"quot")
            decoded = QStringLiteral("\"");
        else if (entity == u"apos")
            decoded = QStringLiteral("'");
        else if (entity.startsWith(u'#') && entity.size() > 1) {
            bool ok = false;
            const bool hex = entity[1] == u'x' || entity[1] == u'X';
            const uint code = hex ? entity.sliced(2).toUInt(&ok, 16) : entity.sliced(1).toUInt(&ok, 10);
            const bool scalar = ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
            if (scalar) {
                const char32_t ucs = code;
                decoded = QString::fromUcs4(&ucs, 1);
            }
        }
        if (decoded.isNull()) {
            out += c;
            ++i;
            continue;
        }
        out += decoded;
        i = semicolon + 1;
    }
    return out;
}

} // namespace GridReport
