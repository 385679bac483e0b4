/*
 * Decodes the character references in XML text. DecodeXmlText looks for each '&' that has a ';'
 * close behind it and asks XmlReference for the character the name between them stands for. A
 * reference it cannot decode is copied unchanged.
 */
#include "core/report/xmltext.h"

namespace GridReport {

char32_t XmlReference(QStringView name)
{
    static const struct {
        const char* name;
        char16_t code;
    } named[] = { { "amp", u'&' }, { "lt", u'<' }, { "gt", u'>' }, { "quot", u'"' }, { "apos", u'\'' } };
    for (const auto& n : named) {
        if (name == QLatin1StringView(n.name))
            return n.code;
    }
    // A numeric reference needs '#' and at least one more character; "#" alone or any other
    // unlisted name gives 0.
    if (name.size() < 2 || name[0] != u'#')
        return 0;
    int base = 10;
    QStringView digits = name.sliced(1);
    if (digits[0] == u'x' || digits[0] == u'X') {
        base = 16;
        digits = digits.sliced(1);
    }
    // Seven digits bound the value before it can overflow: seven hex digits reach at most
    // 0xFFFFFFF.
    if (digits.isEmpty() || digits.size() > 7)
        return 0;
    char32_t value = 0;
    for (QChar c : digits) {
        const int digit = c >= u'0' && c <= u'9'   ? c.unicode() - u'0'
            : base == 16 && c >= u'a' && c <= u'f' ? c.unicode() - u'a' + 10
            : base == 16 && c >= u'A' && c <= u'F' ? c.unicode() - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return 0;
        value = value * char32_t(base) + char32_t(digit);
    }
    // 0, values past U+10FFFF and surrogate halves are not characters, so they give 0 like an
    // unknown name.
    const bool scalar = value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    return scalar ? value : 0;
}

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
        // A ';' more than 12 characters on ends no reference, so the '&' is kept as text; in
        // "&#x1F600;" the ';' is 8 on.
        if (semicolon < 0 || semicolon - i > 12) {
            out += c;
            ++i;
            continue;
        }
        const char32_t ucs = XmlReference(QStringView(in).sliced(i + 1, semicolon - i - 1));
        const QString decoded = ucs ? QString::fromUcs4(&ucs, 1) : QString();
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
