/*
 * Escaping helpers for the generated pages. Tools::Conv_StringToHTML swaps a fixed table of UTF-8
 * sequences for named entities. Html offers escapers of different strength. The angle-bracket
 * escaper and the cache address each come as an append function paired with a size function that
 * follow the same rules, so a caller can reserve exact room before appending into one reused
 * std::string. EscapeAttribute and EscapeText escape more characters: the first for values placed
 * in attributes, the second for XHTML text.
 */
#include "core/report/htmltext.h"

#include "core/base/appinfo.h"

namespace Tools {

QString Conv_StringToHTML(const QString& text)
{
    static const struct {
        const char* utf8;
        const char* entity;
    } replacements[] = {
        { "\xC3\xA4", "&auml;" },
        { "\xC3\x84", "&Auml;" },
        { "\xC3\xB6", "&ouml;" },
        { "\xC3\x96", "&Ouml;" },
        { "\xC3\xBC", "&uuml;" },
        { "\xC3\x9C", "&Uuml;" },
        { "\xC3\x9F", "&szlig;" },
    };
    // Replacement runs on the UTF-8 bytes, so each entry matches its whole multi-byte sequence.
    // The entities are plain ASCII, so a later entry cannot match inside an earlier entry's
    // output.
    QByteArray bytes = text.toUtf8();
    for (const auto& r : replacements)
        bytes.replace(r.utf8, r.entity);
    return QString::fromUtf8(bytes);
}

} // namespace Tools

namespace Html {

namespace {

void AppendEscaped(std::string& out, QByteArrayView text, bool inAttribute)
{
    // `plain` marks the start of the run not yet copied. Runs without special characters are
    // appended in one piece rather than byte by byte.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* replacement = nullptr;
        if (c == '<')
            replacement = "&lt;";
        else if (c == '>')
            replacement = "&gt;";
        else if (c == '\'' && inAttribute)
            replacement = "%27";
        if (replacement) {
            out.append(text.data() + plain, size_t(i - plain));
            out.append(replacement);
            plain = i + 1;
        }
    }
    // Copies the tail after the last replacement, or the whole text when nothing was replaced.
    out.append(text.data() + plain, size_t(text.size() - plain));
}

// Must grow exactly as AppendEscaped does: "&lt;" and "&gt;" add 3 bytes over the 1 they replace,
// and "%27" adds 2. For example, "a<b'" in an attribute gives 4 + 3 + 2 = 9, the length of
// "a&lt;b%27".
qsizetype EscapedSize(QByteArrayView text, bool inAttribute)
{
    qsizetype size = text.size();
    for (const char c : text) {
        if (c == '<' || c == '>')
            size += 3;
        else if (c == '\'' && inAttribute)
            size += 2;
    }
    return size;
}

} // namespace

void AppendEscapedAngles(std::string& out, QByteArrayView text)
{
    AppendEscaped(out, text, false);
}

qsizetype EscapedAnglesSize(QByteArrayView text)
{
    return EscapedSize(text, false);
}

QByteArray EscapeAngles(QByteArrayView text)
{
    std::string out;
    AppendEscapedAngles(out, text);
    return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray EscapeAttribute(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        // Unlike EscapeAngles, '&' is escaped here too, so entities already in the value are shown
        // literally rather than rendered.
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '\'':
            out.append("&#39;");
            break;
        case '"':
            out.append("&quot;");
            break;
        // CR and LF are dropped rather than encoded.
        case '\r':
        case '\n':
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

QByteArray EscapeText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            continue;
        case u'<':
            out += QLatin1String("&lt;");
            continue;
        case u'>':
            out += QLatin1String("&gt;");
            continue;
        case u'"':
            out += QLatin1String("&quot;");
            continue;
        case u'\'':
            out += QLatin1String("&#39;");
            continue;
        // Tab, LF and CR pass unchanged. The other controls are replaced below.
        case u'\t':
        case u'\n':
        case u'\r':
            out += c;
            continue;
        case 0xFFFE:
        case 0xFFFF:
            out += QChar::ReplacementCharacter;
            continue;
        default:
            break;
        }
        // C0 controls and the range 0x7F to 0x9F become U+FFFD. A high surrogate followed by a low
        // one is copied as a pair, and the index skips the low half. Any other surrogate is
        // unpaired and is replaced.
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) {
            out += QChar::ReplacementCharacter;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
            out += QChar::ReplacementCharacter;
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

QByteArray EncodedCacheAddress(QByteArrayView code)
{
    // Percent-encoding leaves only unreserved ASCII, so this form needs no further escaping in any
    // attribute. CacheAddress, by contrast, escapes only angles and quotes.
    return QByteArray(AppInfo::CacheDetailsAddress) + code.toByteArray().toPercentEncoding();
}

void AppendCacheAddress(std::string& out, QByteArrayView code)
{
    out.append(AppInfo::CacheDetailsAddress);
    AppendEscaped(out, code, true);
}

qsizetype CacheAddressSize(QByteArrayView code)
{
    // Must match AppendCacheAddress byte for byte. sizeof on the character array counts its
    // terminating null, hence the -1.
    return qsizetype(sizeof AppInfo::CacheDetailsAddress - 1) + EscapedSize(code, true);
}

QByteArray CacheAddress(QByteArrayView code)
{
    std::string out;
    AppendCacheAddress(out, code);
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace Html
