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
    static_assert (width % 2 == 0, "lanes alternate between the two channels");
    static_assert (TapeKernels::capacity >= 2 * (TapeKernels::maxCount + 1) + width, "room for the last whole vector");

    template <V (*map) (V)>
    static void mapInPlace (double* values, int count)
    {
        for (int i = 0; i < count; i += width)
            L::store (values + i, map (L::load (values + i)));
    }

    /** A coefficient per channel, repeated across the lanes. */
    static V perChannel (const TapeKernels::Curve (&shapes)[2], double TapeKernels::Curve::*field)
    {
        return L::pairOf (shapes[0].*field, shapes[1].*field);
    }

    static void applyCurve (const TapeKernels::Curve (&shapes)[2], const double* input, double* curve, int count)
    {
        const V k = perChannel (shapes, &TapeKernels::Curve::gain);
        const V bias = perChannel (shapes, &TapeKernels::Curve::bias);
        const V norm = perChannel (shapes, &TapeKernels::Curve::norm);
        const V inverseK = perChannel (shapes, &TapeKernels::Curve::inverseGain);
        const V tanhBiasExact = perChannel (shapes, &TapeKernels::Curve::tanhBias);
        const V fade = perChannel (shapes, &TapeKernels::Curve::fade);

        // F(v) = n (log cosh(k v + b) / k - tanh(b) v) at every input, the pair before the stretch
        // included, once each.
        alignas (32) double antiderivatives[TapeKernels::capacity];
        for (int i = 0; i < 2 * (count + 1); i += width)
        {
            const V v = L::load (input + i);
            const V logCosh = tapemath::logCosh<L> (L::mulAdd (k, v, bias));
            L::store (antiderivatives + i, norm * (logCosh * inverseK - tanhBiasExact * v));
        }

        const V threshold = L::broadcast (tapeCurveThreshold);
        // tanh(b) from the same code as the midpoint's tanh, so that silence gives exactly 0.
        const V tanhBias = tapemath::tanh<L> (bias);
        for (int i = 0; i < 2 * count; i += width)
        {
            const V u = L::load (input + i + 2), p = L::load (input + i);
            const V step = u - p;
            // Lanes of the midpoint form may divide by zero here; select discards them.
            V y = (L::load (antiderivatives + i + 2) - L::load (antiderivatives + i)) / step;
            const auto small = L::less (L::abs (k * step), threshold);
            if (L::any (small))
            {
                // f((u + p) / 2) = n (tanh(k (u + p) / 2 + b) - tanh(b))
                const V mid = L::mulAdd (k, (u + p) * L::broadcast (0.5), bias);
                y = L::select (small, norm * (tapemath::tanh<L> (mid) - tanhBias), y);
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
