#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>

// Small text helpers shared by the GPX scanner, the page writer and the
// preference module. Letter case is folded for ASCII letters only, which is how
// every text comparison in the program behaves.
namespace Text {

// Equality with ASCII letter case ignored.
bool EqualsCI(QByteArrayView a, QByteArrayView b);
bool EqualsCI(QStringView a, QStringView b);

// True when `text` begins with `prefix`, ASCII letter case ignored.
bool StartsWithCI(QByteArrayView text, QByteArrayView prefix);

// The number at the start of a text: optional blanks, an optional sign, digits
// with an optional fraction after a full stop (whatever the locale) and an
// optional exponent. Reading stops at the first character that cannot continue
// the number; a text that does not begin with a number gives 0.
double NumberAtStart(QByteArrayView text);
double NumberAtStart(QStringView text);

// Marks a rating that has no place on the grid.
inline constexpr quint8 RatingOutOfRange = 0xFF;

// A rating doubled and truncated towards zero: 0..10, or RatingOutOfRange
// when that is below 0 or above 10, however far (a rating whose double
// overflows included). A rating that is not finite gives 0.
quint8 DoubledRating(double rating);

// Shortest decimal form of tenths: 0 -> "0", 4 -> "0.4", 20 -> "2", 125 -> "12.5".
QByteArray Tenths(qint64 tenths);
// Label of a doubled rating: 2 -> "1", 3 -> "1.5", 10 -> "5".
QByteArray RatingLabel(int doubled);

// Characters of UTF-8 text: drops the first `head` and the last `tail`
// characters, counting a multi-byte character once. Gives an empty view when
// the text holds no more than head + tail characters.
QByteArrayView CutChars(QByteArrayView utf8, qsizetype head, qsizetype tail);
// The first `count` characters of UTF-8 text (all of it when it is shorter).
QByteArrayView LeftChars(QByteArrayView utf8, qsizetype count);
// UTF-8 text without its first `count` characters.
QByteArrayView DropChars(QByteArrayView utf8, qsizetype count);

// Blank, tab, LF, vertical tab, form feed or CR.
inline bool IsAsciiSpace(char c)
{
    constexpr quint64 spaces = (quint64(1) << ' ') | (quint64(1) << '\t') | (quint64(1) << '\n') | (quint64(1) << '\v')
        | (quint64(1) << '\f') | (quint64(1) << '\r');
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && ((spaces >> u) & 1);
}

// Removes blanks, tabs, CR, LF, vertical tab and form feed at both ends.
inline QByteArrayView TrimAscii(QByteArrayView text)
{
    const char* b = text.data();
    const char* e = b + text.size();
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Indentation is blanks, eight at a time.
    while (e - b >= 8) {
        quint64 word;
        std::memcpy(&word, b, 8);
        word ^= 0x2020202020202020ull;
        if (word != 0) {
            b += __builtin_ctzll(word) >> 3;
            break;
        }
        b += 8;
    }
#endif
    while (b < e && IsAsciiSpace(*b))
        ++b;
    while (e > b && IsAsciiSpace(e[-1]))
        --e;
    return QByteArrayView(b, e - b);
}
QString TrimAscii(const QString& text);

// The most characters of a name or type shown in a window; what is saved
// keeps them whole.
inline constexpr qsizetype ShownLimit = 2000;
// The same in a table's cell or a label beside a bar.
inline constexpr qsizetype ShownShortLimit = 200;
// `text` cut to its first `limit` UTF-16 units (never inside a surrogate
// pair) with "…" after it; as it is when no longer than that.
QString Shortened(QString text, qsizetype limit = ShownLimit);

} // namespace Text
