#include "core/gpx/tagstream.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using TagStream::IsBoundary;

// One byte at a time: the bytes a vector step cannot cover, and the
// reference the tests hold the vector variants against.
qsizetype FindBoundaryScalar(const char* s, qsizetype i, qsizetype len)
{
    for (; i + 1 < len; ++i) {
        if (IsBoundary(s, i))
            return i;
    }
    return -1;
}

#if defined(__x86_64__)
// 32 bytes a step where the processor has AVX2; the caller picks the widest
// variant once.
__attribute__((target("avx2"))) qsizetype FindBoundaryAvx2(const char* s, qsizetype i, qsizetype len)
{
    const __m256i gt = _mm256_set1_epi8('>');
    const __m256i lt = _mm256_set1_epi8('<');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    while (i + 33 <= len) {
        // The hardware prefetcher stops at page ends; ask ahead across them.
        _mm_prefetch(s + qMin(i + 2048, len - 1), _MM_HINT_T0);
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 1));
        const __m256i tags = _mm256_and_si256(_mm256_cmpeq_epi8(first, gt), _mm256_cmpeq_epi8(second, lt));
        const __m256i ends = _mm256_and_si256(_mm256_cmpeq_epi8(first, cr), _mm256_cmpeq_epi8(second, lf));
        const unsigned mask = unsigned(_mm256_movemask_epi8(_mm256_or_si256(tags, ends)));
        if (mask != 0)
            return i + __builtin_ctz(mask);
        i += 32;
    }
    return FindBoundaryScalar(s, i, len);
}
#endif

// Index of the first "><" or CR LF at or after `from` (the index of its first
// byte), or -1. One forward pass that stops where the piece ends, so draining
// the whole buffer reads every byte about once.
qsizetype FindBoundaryPortable(const char* s, qsizetype from, qsizetype len)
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
        _mm_prefetch(s + qMin(i + 2048, len - 1), _MM_HINT_T0);
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
        const __m128i tags = _mm_and_si128(_mm_cmpeq_epi8(first, gt), _mm_cmpeq_epi8(second, lt));
        const __m128i ends = _mm_and_si128(_mm_cmpeq_epi8(first, cr), _mm_cmpeq_epi8(second, lf));
        const int mask = _mm_movemask_epi8(_mm_or_si128(tags, ends));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask));
        i += 16;
    }
#endif
    return FindBoundaryScalar(s, i, len);
}

// The last CR LF, 16 positions a step from the end backwards.
qsizetype FindLastCrLfIn(const char* s, qsizetype len)
{
    // i: the highest position an LF may still have.
    qsizetype i = len - 1;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // LFs at i-15 .. i, the bytes before them at i-16 .. i-1.
    while (i >= 16) {
        const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 15));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 16));
        const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(at, lf), _mm_cmpeq_epi8(before, cr)));
        if (mask != 0)
            return i - 15 + (31 - __builtin_clz(unsigned(mask))) - 1;
        i -= 16;
    }
#endif
    for (; i >= 1; --i) {
        if (s[i] == '\n' && s[i - 1] == '\r')
            return i - 1;
    }
    return -1;
}

} // namespace

namespace TagStream {

qsizetype FindLastCrLf(const char* s, qsizetype len)
{
    return FindLastCrLfIn(s, len);
}

const FindBoundaryFn FindBoundary = [] {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
        return &FindBoundaryAvx2;
#endif
    return &FindBoundaryPortable;
}();

std::vector<FindBoundaryFn> FindBoundaryVariants()
{
    std::vector<FindBoundaryFn> variants { &FindBoundaryScalar, &FindBoundaryPortable };
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
        variants.push_back(&FindBoundaryAvx2);
#endif
    return variants;
}

} // namespace TagStream
