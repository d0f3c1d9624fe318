#pragma once

/** The memoryless parts of the tape stage's sample loop (the curve, the compressor's coefficient,
    the head bump's and the ceiling's tanh), run over whole arrays so that they can go several
    doubles at a time. The recursive parts stay in TapeChannelDSP; these only map arrays.

    Two implementations: a portable one, and one for AVX2 with FMA where the CPU has them. */
struct TapeKernels
{
    /** The tape curve's shape for one stretch of samples. */
    struct Curve
    {
        double gain;        // k
        double inverseGain; // 1 / k
        double bias;        // b
        double norm;        // n
        double tanhBias;    // tanh(b)
        double fade;        // s: y = u + (curve - u) * s
    };

    /** Longest stretch a kernel takes. */
    static constexpr int maxCount = 128;
    /** Every array handed to a kernel holds at least this many doubles: the kernels run whole
        vectors and may read and write past the values they are given (never past this). */
    static constexpr int capacity = 2 * maxCount + 8;

    /** The tape curve of two channels, their samples interleaved (first channel at even
        indices), shapes[c] for channel c: curve[2i + c] for the inputs input[2i + 2 + c] of count
        samples, where the first pair of input holds the inputs before them. The antiderivative
        form, or the midpoint form where the step is too small to divide by, faded with the
        input. curve must not overlap input. */
    void (*applyCurve) (const Curve (&shapes)[2], const double* input, double* curve, int count);
    /** v = 1 - exp(v) for count values, in place: one-pole coefficients from their exponents. */
    void (*onePoleFromExponent) (double* values, int count);
    /** v = tanh(v), in place. */
    void (*tanhInPlace) (double* values, int count);
    /** The soft ceiling in place: above the knee 0.9, |v| bends towards 1.4. */
    void (*softCeiling) (double* values, int count);

    /** The fastest set this CPU runs. */
    static const TapeKernels& best();
    /** Plain C++, two doubles at a time. */
    static const TapeKernels& portable();
    /** AVX2 with FMA, or nullptr where the CPU or the compiler lacks them. */
    static const TapeKernels* avx2();
};

/** Below this curve gain k the tape curve is bypassed; below this |k * step| the midpoint form is used. */
constexpr double tapeCurveThreshold = 0.001;
