#include "TapeKernels.h"

// Built with AVX2 and FMA enabled (see Dsp.cmake) where the compiler targets x86-64. The CPU
// check lives in TapeKernels.cpp, built for the baseline, so nothing here runs before it.
#if defined(__AVX2__) && defined(__FMA__)

#include "TapeKernelPasses.h"

#include <immintrin.h>

namespace
{
/** Four doubles at a time. */
struct Avx2Lanes
{
    using V = __m256d;
    using Mask = __m256d;
    static constexpr int width = 4;

    static V load (const double* p) { return _mm256_loadu_pd (p); }
    static void store (double* p, V v) { _mm256_storeu_pd (p, v); }
    static V broadcast (double v) { return _mm256_set1_pd (v); }
    static V pairOf (double even, double odd) { return _mm256_setr_pd (even, odd, even, odd); }
    static V mulAdd (V a, V b, V c) { return _mm256_fmadd_pd (a, b, c); }
    static V abs (V v) { return _mm256_andnot_pd (_mm256_set1_pd (-0.0), v); }
    static V min (V a, V b) { return _mm256_min_pd (a, b); }
    static V max (V a, V b) { return _mm256_max_pd (a, b); }
    static V copySign (V magnitude, V sign)
    {
        const V signBit = _mm256_set1_pd (-0.0);
        return _mm256_or_pd (_mm256_andnot_pd (signBit, magnitude), _mm256_and_pd (signBit, sign));
    }
    static Mask less (V a, V b) { return _mm256_cmp_pd (a, b, _CMP_LT_OQ); }
    static bool any (Mask m) { return _mm256_movemask_pd (m) != 0; }
    static V select (Mask m, V ifTrue, V ifFalse) { return _mm256_blendv_pd (ifFalse, ifTrue, m); }

    static V powerOfTwoFromRounded (V rounded)
    {
        __m256i bits = _mm256_castpd_si256 (rounded);
        bits = _mm256_add_epi64 (bits, _mm256_set1_epi64x (1023 - tapemath::roundingMagicBits));
        return _mm256_castsi256_pd (_mm256_slli_epi64 (bits, 52));
    }
};

// Constant-initialised: no code of this file runs before the CPU check.
constexpr TapeKernels avx2Kernels = TapeKernelPasses<Avx2Lanes>::table();
} // namespace

const TapeKernels* avx2TapeKernels() { return &avx2Kernels; }

#else

const TapeKernels* avx2TapeKernels() { return nullptr; }

#endif
