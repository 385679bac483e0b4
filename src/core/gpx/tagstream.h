#pragma once

#include "core/base/textutil.h"
#include "core/gpx/matrixcore.h"

#include <vector>

// The tag stream's cut, inline so that the scanner's loop runs without calls.
namespace TagStream {

inline bool IsBoundary(const char* s, qsizetype i)
{
    return (s[i] == '>' && s[i + 1] == '<') || (s[i] == '\r' && s[i + 1] == '\n');
}

// Index of the first "><" or CR LF at or after `from` (the index of its first
// byte), or -1; the widest variant the processor has.
using FindBoundaryFn = qsizetype (*)(const char* s, qsizetype from, qsizetype len);
extern const FindBoundaryFn FindBoundary;

// Every variant this processor can run, the one-byte-at-a-time one first;
// the tests hold them against each other.
std::vector<FindBoundaryFn> FindBoundaryVariants();

// Index of the CR of the last CR LF in the first `len` bytes of `s`, or -1:
// one backward pass that reads every byte at most once, however many bare
// LFs come before it.
qsizetype FindLastCrLf(const char* s, qsizetype len);

} // namespace TagStream

inline QByteArrayView MatrixCore::GPX_NextLine()
{
    const qsizetype len = GPX_MemoryLen;
    const qsizetype from = GPX_MemoryOffset;
    if (from >= len)
        return QByteArrayView();

    const char* s = GPX_Memory.constData();
    const qsizetype at = TagStream::FindBoundary(s, from, len);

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
