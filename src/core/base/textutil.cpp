/*
 * Text helpers for matching without regard to ASCII letter case, reading a leading decimal number,
 * rating and tenths labels, and cutting UTF-8 by characters. NumberAtStart measures the number
 * with NumberSpan and hands exactly that span to from_chars. It answers 0 when there is no number,
 * the value is out of range or the result is not finite. DropChars, LeftChars and CutChars count a
 * character as a lead byte plus its continuation bytes, and they take a fast path when the bytes
 * involved are ASCII.
 */
#include "core/base/textutil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Text {

namespace {

inline char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

inline char16_t FoldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

inline bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the number in `s` that starts at `i`, following the
// grammar described in the header.
qsizetype NumberSpan(QByteArrayView s, qsizetype i)
{
    const qsizetype n = s.size();
    const qsizetype begin = i;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == '.') {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < n && IsDigit(s[j])) {
            ++j;
            ++fraction;
        }
        // A dot is consumed only when a digit stands on either side of it: "5." spans 2 and ".5"
        // spans 2, but "." alone spans 0.
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        // The exponent counts only when a digit follows it: "2e" spans 1, while "2e+3" spans 4.
        if (j < n && IsDigit(s[j])) {
            while (j < n && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i - begin;
}

} // namespace

bool EqualsCI(QByteArrayView a, QByteArrayView b)
{
    // With the sizes equal, the prefix test covers the whole of both texts.
    return a.size() == b.size() && StartsWithCI(a, b);
}

bool EqualsCI(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Only A to Z are folded, so any other letter must match exactly.
        if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode()))
            return false;
    }
    return true;
}

bool StartsWithCI(QByteArrayView text, QByteArrayView prefix)
{
    if (text.size() < prefix.size())
        return false;
    if (prefix.isEmpty())
        return true;
    const char* t = text.data();
    const char* p = prefix.data();
    const qsizetype n = prefix.size();
    // Most pieces tested share the start of a tag name with the prefix and
    // differ further on: the last character rejects them at once.
    if (FoldAscii(t[n - 1]) != FoldAscii(p[n - 1]))
        return false;
    // Tags are nearly always written in the letter case they are looked for in.
    if (std::memcmp(t, p, size_t(n)) == 0)
        return true;
    for (qsizetype i = 0; i < n; ++i) {
        if (FoldAscii(t[i]) != FoldAscii(p[i]))
            return false;
    }
    return true;
}

double NumberAtStart(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const qsizetype span = NumberSpan(text, i);
    if (span == 0)
        return 0.0;
    // from_chars reads '.' as the separator whatever the C locale says.
    const char* begin = text.data() + i;
    // from_chars accepts a '-' but not a '+', so a plus sign is stepped over.
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, text.data() + i + span, value);
    // A number too large or too small for a double, as 1e400, gives 0.
    if (result.ec == std::errc::result_out_of_range)
        return 0.0;
    return std::isfinite(value) ? value : 0.0;
}

double NumberAtStart(QStringView text)
{
    // Only ASCII can be part of a number; anything else ends it.
    QByteArray ascii;
    ascii.reserve(qMin<qsizetype>(text.size(), 64));
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            break;
        ascii.append(char(c.unicode()));
    }
    return NumberAtStart(QByteArrayView(ascii));
}

quint8 DoubledRating(double rating)
{
    if (!std::isfinite(rating))
        return 0;
    // Compared before the conversion: a double far beyond 255 has no
    // defined 8-bit value.
    const double doubled = std::trunc(rating * 2);
    // The negated test also rejects NaN. Worked values: 3.7 gives 7, 5.3 gives 10, and 5.5 gives
    // 11, which is RatingOutOfRange.
    if (!(doubled >= 0 && doubled <= 10))
        return RatingOutOfRange;
    return static_cast<quint8>(doubled);
}

QByteArray Tenths(qint64 tenths)
{
    QByteArray text;
    if (tenths < 0) {
        text.append('-');
        tenths = -tenths;
    }
    text.append(QByteArray::number(tenths / 10));
    // Whole tenths drop the fraction: 30 gives "3", while -25 gives "-2.5".
    if (tenths % 10 != 0) {
        text.append('.');
        text.append(char('0' + tenths % 10));
    }
    return text;
}

QByteArray RatingLabel(int doubled)
{
    // A doubled rating times 5 is tenths: 7 gives 35, which reads "3.5".
    return Tenths(qint64(doubled) * 5);
}

// True when the first `count` bytes of `s` are all ASCII.
inline bool AsciiRun(const char* s, qsizetype count)
{
    quint64 high = 0;
    qsizetype i = 0;
    for (; i + 8 <= count; i += 8) {
        quint64 word;
        std::memcpy(&word, s + i, 8);
        high |= word;
    }
    for (; i < count; ++i)
        high |= static_cast<unsigned char>(s[i]);
    // ORing every byte leaves the high bit of a lane set only if some byte had it. The tail bytes
    // land in the lowest lane, which the mask also covers.
    return (high & 0x8080808080808080ull) == 0;
}

QByteArrayView DropChars(QByteArrayView utf8, qsizetype count)
{
    // Tags are ASCII: then characters are bytes.
    if (count <= utf8.size() && AsciiRun(utf8.data(), count) && (count == utf8.size() || !IsContinuation(utf8[count])))
        return utf8.sliced(count);
    // Each step passes one lead byte and its continuation bytes. Stopping at the end means a count
    // past the text gives an empty view.
    qsizetype i = 0;
    const qsizetype n = utf8.size();
    for (qsizetype c = 0; c < count && i < n; ++c) {
        ++i;
        while (i < n && IsContinuation(utf8[i]))
            ++i;
    }
    return utf8.sliced(i);
}

QByteArrayView LeftChars(QByteArrayView utf8, qsizetype count)
{
    if (count <= 0)
        return utf8.first(0);
    return utf8.first(utf8.size() - DropChars(utf8, count).size());
}

QByteArrayView CutChars(QByteArrayView utf8, qsizetype head, qsizetype tail)
{
    QByteArrayView rest = DropChars(utf8, head);
    // When the last `tail` bytes are ASCII, bytes and characters coincide.
    if (tail <= rest.size() && AsciiRun(rest.data() + rest.size() - tail, tail))
        return rest.first(rest.size() - tail);
    qsizetype end = rest.size();
    // Steps back over continuation bytes to each lead byte. For "rüße" with tail 2, 'e' is
    // dropped, then both bytes of 'ß' go, leaving "rü".
    for (qsizetype c = 0; c < tail && end > 0; ++c) {
        --end;
        while (end > 0 && IsContinuation(rest[end]))
            --end;
    }
    return rest.first(end);
}

QString TrimAscii(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    auto space = [](QChar c) { return c.unicode() < 0x80 && IsAsciiSpace(char(c.unicode())); };
    while (b < e && space(text[b]))
        ++b;
    while (e > b && space(text[e - 1]))
        --e;
    // With nothing to trim, the text comes back without a call to mid.
    return (b == 0 && e == text.size()) ? text : text.mid(b, e - b);
}

QString Shortened(QString text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // A limit of 0 still keeps one unit before the ellipsis. The result is the kept units plus the
    // ellipsis.
    qsizetype keep = std::max<qsizetype>(limit, 1);
    // Cutting after a high surrogate would split a pair, so that unit goes as well.
    if (text[keep - 1].isHighSurrogate())
        --keep;
    text.truncate(keep);
    text += QChar(0x2026);
    return text;
}

} // namespace Text
