#include "TapeKernelPasses.h"

/** The AVX2 table (TapeKernelsAvx2.cpp), or nullptr where the compiler could not build it. */
const TapeKernels* avx2TapeKernels();

namespace
{
constexpr TapeKernels portableKernels = TapeKernelPasses<tapemath::PairLanes>::table();

bool cpuHasAvx2AndFma()
{
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}
} // namespace

const TapeKernels& TapeKernels::portable() { return portableKernels; }

const TapeKernels* TapeKernels::avx2()
{
    static const TapeKernels* const kernels = cpuHasAvx2AndFma() ? avx2TapeKernels() : nullptr;
    return kernels;
}

const TapeKernels& TapeKernels::best()
{
    static const TapeKernels& chosen = avx2() != nullptr ? *avx2() : portableKernels;
    return chosen;
}
