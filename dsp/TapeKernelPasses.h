#pragma once

// The kernels of TapeKernels written once over a lanes type (see TapeVectorMath.h). Included by
// each translation unit that instantiates them; everything here has internal linkage, so a
// translation unit compiled for AVX2 never lends its code to another.

#include "TapeKernels.h"
#include "TapeVectorMath.h"

namespace
{
template <class L>
struct TapeKernelPasses
{
    using V = typename L::V;
    static constexpr int width = L::width;
    static_assert (TapeKernels::capacity >= TapeKernels::maxCount + 1 + width, "room for the last whole vector");

    template <V (*map) (V)>
    static void mapInPlace (double* values, int count)
    {
        for (int i = 0; i < count; i += width)
            L::store (values + i, map (L::load (values + i)));
    }

    static V antiderivative (const TapeKernels::Curve& c, V v)
    {
        // F(v) = n (log cosh(k v + b) / k - tanh(b) v)
        const V z = L::mulAdd (L::broadcast (c.gain), v, L::broadcast (c.bias));
        return L::broadcast (c.norm) * (tapemath::logCosh<L> (z) * L::broadcast (c.inverseGain) - L::broadcast (c.tanhBias) * v);
    }

    static void applyCurve (const TapeKernels::Curve& c, const double* input, double* curve, int count)
    {
        // The antiderivative at every input, the one before the stretch included, once each.
        alignas (32) double antiderivatives[TapeKernels::capacity];
        for (int i = 0; i <= count; i += width)
            L::store (antiderivatives + i, antiderivative (c, L::load (input + i)));

        const V threshold = L::broadcast (tapeCurveThreshold);
        const V k = L::broadcast (c.gain);
        const V fade = L::broadcast (c.fade);
        const V tanhBias = tapemath::tanh<L> (L::broadcast (c.bias));
        for (int i = 0; i < count; i += width)
        {
            const V u = L::load (input + i + 1), p = L::load (input + i);
            const V step = u - p;
            // Lanes of the midpoint form may divide by zero here; select discards them.
            V y = (L::load (antiderivatives + i + 1) - L::load (antiderivatives + i)) / step;
            const auto small = L::less (L::abs (k * step), threshold);
            if (L::any (small))
            {
                // f((u + p) / 2) = n (tanh(k (u + p) / 2 + b) - tanh(b)), tanh(b) from the same
                // code so that silence gives exactly 0.
                const V mid = L::mulAdd (k, (u + p) * L::broadcast (0.5), L::broadcast (c.bias));
                y = L::select (small, L::broadcast (c.norm) * (tapemath::tanh<L> (mid) - tanhBias), y);
            }
            L::store (curve + i, L::mulAdd (y - u, fade, u));
        }
    }

    static V oneMinusExp (V v) { return L::broadcast (1.0) - tapemath::exp<L> (v); }
    static V tanhOf (V v) { return tapemath::tanh<L> (v); }

    static V ceilingOf (V v)
    {
        constexpr double knee = 0.9, range = 1.4 - 0.9;
        const V magnitude = L::abs (v);
        const V bent = L::mulAdd (L::broadcast (range), tapemath::tanh<L> ((magnitude - L::broadcast (knee)) * L::broadcast (1.0 / range)),
                                  L::broadcast (knee));
        return L::select (L::less (L::broadcast (knee), magnitude), L::copySign (bent, v), v);
    }

    static constexpr TapeKernels table()
    {
        return { applyCurve, mapInPlace<oneMinusExp>, mapInPlace<tanhOf>, mapInPlace<ceilingOf> };
    }
};
} // namespace
