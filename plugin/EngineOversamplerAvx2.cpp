#include "HalfBandPasses.h"

// Built with AVX2 enabled (see Plugin.cmake) where the compiler targets x86-64, without FMA and
// with contraction off: a fused multiply-add would round differently from the baseline. The CPU
// check lives in EngineOversampler.cpp, built for the baseline, so nothing here runs before it.
/** The table EngineOversampler.cpp asks for, or nullptr where the compiler has no AVX2. */
const HalfBandPasses* avx2HalfBandPasses();

#if defined(__AVX2__)

#include <immintrin.h>

namespace
{
/** Eight consecutive outputs. */
struct Avx2Lanes
{
    using V = __m256;
    static constexpr int width = 8;
    static constexpr size_t unroll = 2; // sums in flight, to cover the adder's latency
    static V zero() { return _mm256_setzero_ps(); }
    static V load (const float* p) { return _mm256_loadu_ps (p); }
    static V broadcast (float v) { return _mm256_set1_ps (v); }
    static V add (V a, V b) { return _mm256_add_ps (a, b); }
    static V mul (V a, V b) { return _mm256_mul_ps (a, b); }
    static void store (float* p, V v) { _mm256_storeu_ps (p, v); }
    static void storeInterleaved (float* p, V even, V odd)
    {
        // Unpacking works within each half: [e0 o0 e1 o1 | e4 o4 e5 o5] and [e2 o2 e3 o3 | e6 o6 e7 o7].
        const V low = _mm256_unpacklo_ps (even, odd), high = _mm256_unpackhi_ps (even, odd);
        _mm256_storeu_ps (p, _mm256_permute2f128_ps (low, high, 0x20));
        _mm256_storeu_ps (p + 8, _mm256_permute2f128_ps (low, high, 0x31));
    }
    static void loadDeinterleaved (const float* p, V& even, V& odd)
    {
        // Shuffling gives [z0 z2 z8 z10 | z4 z6 z12 z14]; the 64-bit permute puts the pairs in order.
        const V low = _mm256_loadu_ps (p), high = _mm256_loadu_ps (p + 8);
        const auto inOrder = [] (V v) { return _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (v), _MM_SHUFFLE (3, 1, 2, 0))); };
        even = inOrder (_mm256_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)));
        odd = inOrder (_mm256_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1)));
    }
};

constexpr HalfBandPasses avx2Passes = HalfBandPassesOver<Avx2Lanes>::table();
} // namespace

const HalfBandPasses* avx2HalfBandPasses() { return &avx2Passes; }

#else

const HalfBandPasses* avx2HalfBandPasses()
{
    return nullptr;
}

#endif
