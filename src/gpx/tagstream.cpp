#include "gpx/matrixcore.h"

#include "base/textutil.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool IsBoundary(const char *s, qsizetype i)
{
    return (s[i] == '>' && s[i + 1] == '<') || (s[i] == '\r' && s[i + 1] == '\n');
}

// Index of the first "><" or CR LF at or after `from` (the index of its first
// byte), or -1. One forward pass that stops where the piece ends, so draining
// the whole buffer reads every byte about once.
qsizetype FindBoundary(const char *s, qsizetype from, qsizetype len)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Each step looks at the pairs starting at i .. i+15, which needs the
    // bytes up to i+16.
    while (i + 17 <= len) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 1));
        const __m128i tags = _mm_and_si128(_mm_cmpeq_epi8(first, gt), _mm_cmpeq_epi8(second, lt));
        const __m128i ends = _mm_and_si128(_mm_cmpeq_epi8(first, cr), _mm_cmpeq_epi8(second, lf));
        const int mask = _mm_movemask_epi8(_mm_or_si128(tags, ends));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask));
        i += 16;
    }
#endif
    for (; i + 1 < len; ++i) {
        if (IsBoundary(s, i))
            return i;
    }
    return -1;
}

} // namespace

void MatrixCore::GPX_SetMemory(QByteArray text, std::shared_ptr<MappedFile> mapping)
{
    Q_ASSERT(text.size() <= 0x7FFFFFFF);
    GPX_Memory = std::move(text);
    GPX_MemoryMapping = std::move(mapping);
    GPX_MemoryLen = qint32(GPX_Memory.size());
    GPX_MemoryOffset = 0;
    lastCrLfData_ = nullptr;
}

qsizetype MatrixCore::LastCrLf()
{
    const char *s = GPX_Memory.constData();
    if (lastCrLfData_ != s || lastCrLfLen_ != GPX_MemoryLen) {
        lastCrLfData_ = s;
        lastCrLfLen_ = GPX_MemoryLen;
        lastCrLf_ = -1;
        for (qsizetype i = qsizetype(GPX_MemoryLen) - 1; i > 0; --i) {
            const void *lf = memrchr(s, '\n', size_t(i + 1));
            if (!lf)
                break;
            i = static_cast<const char *>(lf) - s;
            if (i > 0 && s[i - 1] == '\r') {
                lastCrLf_ = i - 1;
                break;
            }
        }
    }
    return lastCrLf_;
}

QByteArrayView MatrixCore::GPX_NextLine()
{
    const qsizetype len = GPX_MemoryLen;
    const qsizetype from = GPX_MemoryOffset;
    if (from >= len)
        return QByteArrayView();

    const char *s = GPX_Memory.constData();
    const qsizetype at = FindBoundary(s, from, len);

    qsizetype pieceEnd = len; // no boundary: the whole rest is one piece
    qsizetype next = len;
    if (at >= 0 && s[at] == '\r') {
        pieceEnd = at;
        next = at + 2;
    } else if (at >= 0 && LastCrLf() > at) {
        // A "><" splits only when a CR LF still follows; without one the
        // rest of the buffer stays a single piece.
        pieceEnd = at + 1;
        next = at + 1;
    }
    GPX_MemoryOffset = qint32(next);
    return Text::TrimAscii(QByteArrayView(s + from, pieceEnd - from));
}
