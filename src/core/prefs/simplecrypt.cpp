#include "core/prefs/simplecrypt.h"

#include <QByteArray>
#include <QList>

#include <vector>

namespace Tools {

namespace {

// Markers: control codes that are no ASCII white space (trimming keeps them) and no typed key.
constexpr char32_t LeadMarker = 0x01;
constexpr char32_t WrapMarker = 0x02;
constexpr char32_t OddMarker = 0x03;
// Lead of the wide form: the UTF-8 bytes, each mixed with its position, in
// Base64 (letters, digits, '-' and '_' only, so the file keeps them as they are).
constexpr char32_t WideMarker = 0x04;
// The smallest step leaves the most room above the low bound for long passwords.
constexpr qint64 PositionStep = 1;
// '0': data characters sit above every marker and every ASCII blank.
constexpr qint64 LowBound = 48;
// Lifts a blank at position 62 (32 - 62) to the low bound; ASCII data stays at or below 126.
constexpr qint64 WrapAmount = 78;

constexpr char32_t Replacement = 0xFFFD;

bool IsScalarValue(qint64 code)
{
    return code >= 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

QString FromCodes(const std::vector<char32_t>& codes)
{
    return QString::fromUcs4(codes.data(), qsizetype(codes.size()));
}

// Empty when a character falls outside the scheme's range: a data character
// below the low bound could read back as a marker or be trimmed away, and the
// caller would silently store a password that comes back different.
QString Scramble(const QList<uint>& clear)
{
    std::vector<char32_t> result;
    result.reserve(size_t(clear.size()) * 3 + 1);
    result.push_back(LeadMarker);
    qint64 position = 0;
    for (const uint code : clear) {
        ++position;
        qint64 m = qint64(code) - position * PositionStep;
        if (m < LowBound) {
            result.push_back(WrapMarker);
            m += WrapAmount;
        }
        if (m % 2 != 0) {
            result.push_back(OddMarker);
            m += 1;
        }
        if (m < LowBound || !IsScalarValue(m))
            return QString();
        result.push_back(char32_t(m));
    }
    return FromCodes(result);
}

QByteArray Mixed(QByteArray bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(static_cast<unsigned char>(bytes[i]) ^ static_cast<unsigned char>(0xA5 + i * 7));
    return bytes;
}

QString ScrambleWide(const QString& clear)
{
    const QByteArray encoded
        = Mixed(clear.toUtf8()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString(QChar(char16_t(WideMarker))) + QString::fromLatin1(encoded);
}

QString UnscrambleWide(const QString& scrambled)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        scrambled.mid(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    return QString::fromUtf8(Mixed(*decoded));
}

QString Unscramble(const QList<uint>& scrambled)
{
    std::vector<char32_t> result;
    result.reserve(size_t(scrambled.size()));
    bool wrap = false;
    bool odd = false;
    qint64 k = 1;
    for (qsizetype i = 1; i < scrambled.size(); ++i) {
        const char32_t c = scrambled[i];
        if (c == WrapMarker) {
            wrap = true;
        } else if (c == OddMarker) {
            odd = true;
        } else {
            qint64 code = qint64(c);
            if (odd)
                code -= 1;
            code += k * PositionStep;
            if (wrap)
                code -= WrapAmount;
            result.push_back(IsScalarValue(code) ? char32_t(code) : Replacement);
            wrap = false;
            odd = false;
            ++k;
        }
    }
    return FromCodes(result);
}

} // namespace

QString SimpleCrypt(const QString& text)
{
    if (text.isEmpty())
        return QString();
    if (text.front() == QChar(char16_t(WideMarker)))
        return UnscrambleWide(text);
    const QList<uint> codes = text.toUcs4();
    if (!codes.isEmpty() && codes.front() == LeadMarker)
        return Unscramble(codes);
    return ScramblePassword(text);
}

bool IsScrambled(const QString& text)
{
    return !text.isEmpty()
        && (text.front() == QChar(char16_t(LeadMarker)) || text.front() == QChar(char16_t(WideMarker)));
}

QString ScramblePassword(const QString& clear)
{
    if (clear.isEmpty())
        return QString();
    const QString classic = Scramble(clear.toUcs4());
    return classic.isEmpty() ? ScrambleWide(clear) : classic;
}

QString UnscramblePassword(const QString& stored)
{
    return IsScrambled(stored) ? SimpleCrypt(stored) : stored;
}

} // namespace Tools
