#pragma once

// Double-precision exp, log1p and tanh written once over a "lanes" type, so that the same code
// runs two values at a time (PairLanes: the two channels of one sample, any CPU) or four at a
// time (the AVX2 lanes in TapeKernelsAvx2.cpp). Accurate to a few units in the last place over
// the ranges the tape stage uses; no library call, no fast-math. Internal to the tape stage.

#include <cstdint>
#include <cstring>

namespace tapemath
{
constexpr double ln2 = 0.693147180559945309417;
constexpr double log2e = 1.44269504088896340736;
// ln 2 split so that n * ln2High is exact for the exponents exp can meet (Cody and Waite).
constexpr double ln2High = 0.693147180369123816490;
constexpr double ln2Low = 1.90821492927058770002e-10;
// Adding and subtracting 1.5 * 2^52 rounds to the nearest integer and leaves it in the low bits.
constexpr double roundingMagic = 6755399441055744.0;
constexpr std::int64_t roundingMagicBits = 0x4338000000000000LL;
constexpr double sqrt2Minus1 = 0.41421356237309504880;
// Beyond this |x| exp is clamped: the result stays a normal number and never overflows.
constexpr double expLimit = 708.0;
constexpr std::int64_t signBit = INT64_MIN;

/** Two doubles side by side: one sample of both channels. GCC and Clang keep them in one SSE2
    register (or two scalar ones on other CPUs); other compilers get a plain pair. */
struct PairLanes
{
    static constexpr int width = 2;
#if defined(__GNUC__) || defined(__clang__)
    typedef double V __attribute__ ((vector_size (16)));
    typedef std::int64_t Mask __attribute__ ((vector_size (16)));

    static V pairOf (double even, double odd) { return V { even, odd }; }
    static V bitAnd (V v, std::int64_t bits) { return (V) ((Mask) v & bits); }
    static V bitOr (V a, V b) { return (V) ((Mask) a | (Mask) b); }
    static Mask less (V a, V b) { return a < b; }
    static V select (Mask m, V ifTrue, V ifFalse) { return m ? ifTrue : ifFalse; }
    static bool any (Mask m) { return (m[0] | m[1]) != 0; }
    static V powerOfTwoFromRounded (V rounded) { return (V) (((Mask) rounded - (roundingMagicBits - 1023)) << 52); }
#else
    struct V
    {
        double v[2];
        double operator[] (int i) const { return v[i]; }
        friend V operator+ (V a, V b) { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
        friend V operator- (V a, V b) { return { { a.v[0] - b.v[0], a.v[1] - b.v[1] } }; }
        friend V operator* (V a, V b) { return { { a.v[0] * b.v[0], a.v[1] * b.v[1] } }; }
        friend V operator/ (V a, V b) { return { { a.v[0] / b.v[0], a.v[1] / b.v[1] } }; }
        V& operator+= (V b) { return *this = *this + b; }
    };
    struct Mask
    {
        bool m[2];
    };

    static V pairOf (double even, double odd) { return { { even, odd } }; }
    template <typename Op>
    static V bitwise (V a, V b, Op op)
    {
        for (int i = 0; i < 2; ++i)
        {
            std::int64_t x, y;
            std::memcpy (&x, &a.v[i], sizeof x);
            std::memcpy (&y, &b.v[i], sizeof y);
            x = op (x, y);
            std::memcpy (&a.v[i], &x, sizeof x);
        }
        return a;
    }
    static V fromBits (std::int64_t bits)
    {
        double d;
        std::memcpy (&d, &bits, sizeof d);
        return { { d, d } };
    }
    static V bitAnd (V v, std::int64_t mask)
    {
        return bitwise (v, fromBits (mask), [] (auto x, auto y) { return x & y; });
    }
    static V bitOr (V a, V b)
    {
        return bitwise (a, b, [] (auto x, auto y) { return x | y; });
    }
    static Mask less (V a, V b) { return { { a.v[0] < b.v[0], a.v[1] < b.v[1] } }; }
    static V select (Mask m, V ifTrue, V ifFalse) { return { { m.m[0] ? ifTrue.v[0] : ifFalse.v[0], m.m[1] ? ifTrue.v[1] : ifFalse.v[1] } }; }
    static bool any (Mask m) { return m.m[0] || m.m[1]; }
    static V powerOfTwoFromRounded (V rounded)
    {
        return bitwise (rounded, rounded, [] (auto x, auto) { return (x - (roundingMagicBits - 1023)) << 52; });
    }
#endif

    static V load (const double* p)
    {
        V v;
        std::memcpy (&v, p, sizeof v);
        return v;
    }
    static void store (double* p, V v) { std::memcpy (p, &v, sizeof v); }
    static V broadcast (double v) { return pairOf (v, v); }
    static V mulAdd (V a, V b, V c) { return a * b + c; }
    static V abs (V v) { return bitAnd (v, ~signBit); }
    static V min (V a, V b) { return select (less (b, a), b, a); }
    static V max (V a, V b) { return select (less (a, b), b, a); }
    static V copySign (V magnitude, V sign) { return bitOr (bitAnd (magnitude, ~signBit), bitAnd (sign, signBit)); }
};

/** Horner's rule over a table of coefficients, highest first. */
template <class L, std::size_t N>
typename L::V polynomial (typename L::V x, const double (&c)[N])
{
    auto sum = L::broadcast (c[0]);
    for (std::size_t i = 1; i < N; ++i)
        sum = L::mulAdd (sum, x, L::broadcast (c[i]));
    return sum;
}

/** e^x, with x clamped to +-708. */
template <class L>
typename L::V exp (typename L::V x)
{
    using V = typename L::V;
    // Taylor coefficients 1/13! ... 1/0!: on |r| <= ln2 / 2 the first term left out is below 1e-17.
    static constexpr double taylor[] = {
        1.0 / 6227020800.0,
        1.0 / 479001600.0,
        1.0 / 39916800.0,
        1.0 / 3628800.0,
        1.0 / 362880.0,
        1.0 / 40320.0,
        1.0 / 5040.0,
        1.0 / 720.0,
        1.0 / 120.0,
        1.0 / 24.0,
        1.0 / 6.0,
        0.5,
        1.0,
        1.0,
    };
    x = L::min (L::max (x, L::broadcast (-expLimit)), L::broadcast (expLimit));
    const V rounded = L::mulAdd (x, L::broadcast (log2e), L::broadcast (roundingMagic));
    const V n = rounded - L::broadcast (roundingMagic);
    const V r = (x - n * L::broadcast (ln2High)) - n * L::broadcast (ln2Low);
    return polynomial<L> (r, taylor) * L::powerOfTwoFromRounded (rounded);
}

/** log(1 + t) for t from 0 to 1. */
template <class L>
typename L::V log1p (typename L::V t)
{
    using V = typename L::V;
    // log(1 + t) = 2 atanh(s), s = t / (2 + t); above sqrt 2 - 1 the argument is halved first
    // (s = (t - 1) / (t + 3), plus ln 2), so |s| stays below 0.172 and the odd series of atanh up
    // to s^21 is exact to double precision.
    static constexpr double series[] = {
        1.0 / 21.0,
        1.0 / 19.0,
        1.0 / 17.0,
        1.0 / 15.0,
        1.0 / 13.0,
        1.0 / 11.0,
        1.0 / 9.0,
        1.0 / 7.0,
        1.0 / 5.0,
        1.0 / 3.0,
        1.0,
    };
    const auto halved = L::less (L::broadcast (sqrt2Minus1), t);
    const V s = L::select (halved, t - L::broadcast (1.0), t) / (t + L::select (halved, L::broadcast (3.0), L::broadcast (2.0)));
    const V atanh = s * polynomial<L> (s * s, series);
    return L::mulAdd (atanh, L::broadcast (2.0), L::select (halved, L::broadcast (ln2), L::broadcast (0.0)));
}

/** log(cosh(z)) in a form that cannot overflow for large |z|. */
template <class L>
typename L::V logCosh (typename L::V z)
{
    const auto a = L::abs (z);
    return (a + log1p<L> (exp<L> (L::broadcast (-2.0) * a))) - L::broadcast (ln2);
}

/** tanh(z) from one exponential; absolute error about 1e-16, exactly 0 at 0. */
template <class L>
typename L::V tanh (typename L::V z)
{
    return L::broadcast (1.0) - L::broadcast (2.0) / (exp<L> (L::broadcast (2.0) * z) + L::broadcast (1.0));
}
} // namespace tapemath
