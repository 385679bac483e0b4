#pragma once

#include <QtGlobal>

#include <vector>

// Where the tag stream cuts the GPX text; GpxText::GPX_NextLine walks it.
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
