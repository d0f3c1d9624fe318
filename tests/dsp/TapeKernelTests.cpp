/*
 * Runs every kernel set of the tape stage through the same checks, one gtest parameter per set.
 * The portable set is always present, while a getter that returns null skips that set's tests. The
 * memoryless maps are compared value by value with standard-library formulas over sweeps. The
 * two-channel curve kernel is compared with an antiderivative formula that falls back to the
 * midpoint for tiny steps and blends by the fade.
 */
#include "dsp/TapeKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// The tape stage's kernels against the standard library, each set over the same inputs: wide
// ranges with their extremes (where exp must neither overflow nor lose its scale), and counts
// that are no whole number of vectors.

namespace
{
struct KernelSet
{
    const char* name;
    const TapeKernels* (*get)();
};

// Wraps the reference set in a getter of the same shape as TapeKernels::avx2, so both sets fit
// KernelSet.
const TapeKernels* portableSet() { return &TapeKernels::portable(); }

/** Values from low to high, with 0 and the ends included; count is deliberately odd. */
std::vector<double> sweep (double low, double high, int count)
{
    // Sized to the full capacity, with every slot past count left at zero.
    std::vector<double> v (TapeKernels::capacity, 0.0);
    for (int i = 0; i < count; ++i)
        v[static_cast<size_t> (i)] = low + (high - low) * i / (count - 1);
    // Overwrites the middle value with 0. For example, sweeping -3 to 0 over 7 values turns -1.5
    // into 0.
    v[static_cast<size_t> (count / 2)] = 0.0;
    return v;
}

class TapeKernelSets : public ::testing::TestWithParam<KernelSet>
{
protected:
    void SetUp() override
    {
        kernels = GetParam().get();
        if (kernels == nullptr)
            GTEST_SKIP() << "this CPU lacks the instructions of these kernels";
    }

    const TapeKernels* kernels = nullptr;
};
} // namespace

TEST_P (TapeKernelSets, MemorylessMapsFollowTheLibrary)
{
    struct Map
    {
        const char* name;
        // A pointer to a function-pointer member, called through (kernels->*kernel), so one table
        // serves every set.
        void (*TapeKernels::*kernel) (double*, int);
        std::function<double (double)> expected;
        double low, high, tolerance;
    };
    const auto ceiling = [] (double v) {
        // Identity up to 0.9, then a tanh bend bounded by 1.4: input 30 gives 0.9 + 0.5 *
        // tanh(58.2), which is 1.4 to double precision.
        return std::abs (v) > 0.9 ? std::copysign (0.9 + 0.5 * std::tanh ((std::abs (v) - 0.9) / 0.5), v) : v;
    };
    // Exponents down to -2000 make std::exp underflow to 0, so the kernel must return exactly 1
    // there.
    const Map maps[] = {
        { "1 - exp, moderate", &TapeKernels::onePoleFromExponent, [] (double v) { return 1.0 - std::exp (v); }, -3.0, 0.0, 2e-16 },
        { "1 - exp, beyond the clamp", &TapeKernels::onePoleFromExponent, [] (double v) { return 1.0 - std::exp (v); }, -2000.0, 0.0, 2e-16 },
        { "tanh, small", &TapeKernels::tanhInPlace, [] (double v) { return std::tanh (v); }, -0.3, 0.3, 3e-16 },
        { "tanh, wide", &TapeKernels::tanhInPlace, [] (double v) { return std::tanh (v); }, -900.0, 900.0, 3e-16 },
        { "soft ceiling", &TapeKernels::softCeiling, ceiling, -30.0, 30.0, 3e-16 },
    };
    // Counts of 1, 7 and 61 leave a partial vector at the end. sweep always gets at least 2
    // values, so its formula never divides by zero.
    for (const auto& map : maps)
        for (int count : { 1, 7, 61, 2 * TapeKernels::maxCount })
        {
            SCOPED_TRACE (std::string (map.name) + ", " + std::to_string (count) + " values");
            auto values = sweep (map.low, map.high, std::max (count, 2));
            const auto input = values;
            (kernels->*map.kernel) (values.data(), count);
            for (int i = 0; i < count; ++i)
                EXPECT_NEAR (values[static_cast<size_t> (i)], map.expected (input[static_cast<size_t> (i)]), map.tolerance)
                    << "at " << input[static_cast<size_t> (i)];
        }
}

TEST_P (TapeKernelSets, CurveFollowsItsAntiderivativeAndMidpointFormsPerChannel)
{
    struct Shape
    {
        double gain, bias, fade;
    };
    // Each pair: the first channel's shape and the second's, so that swapped lanes show.
    const std::pair<Shape, Shape> pairs[] = {
        { { 5.4, 0.3, 1.0 }, { 1.21, 0.177, 1.0 } },
        { { 0.05, 0.05, 0.4 }, { 4.5, 0.3, 1.0 } },
    };
    for (const auto& [firstShape, secondShape] : pairs)
    {
        const Shape shapes[] = { firstShape, secondShape };
        TapeKernels::Curve curves[2];
        std::function<double (double, double)> expected[2];
        for (int c = 0; c < 2; ++c)
        {
            const auto s = shapes[c];
            // Scales the curve so that f(1) - f(-1) = 2.
            const double norm = 2.0 / (std::tanh (s.bias + s.gain) - std::tanh (s.bias - s.gain));
            curves[c] = { s.gain, 1.0 / s.gain, s.bias, norm, std::tanh (s.bias), s.fade };
            expected[c] = [s, norm] (double u, double p) {
                const auto f = [&] (double v) { return norm * (std::tanh (s.gain * v + s.bias) - std::tanh (s.bias)); };
                // Computes log cosh without calling cosh, so large |z| such as 900 neither
                // overflows nor loses precision.
                const auto logCosh = [] (double z) { return std::abs (z) + std::log1p (std::exp (-2.0 * std::abs (z))) - std::log (2.0); };
                // F is the antiderivative of f, since the derivative of log cosh(kv + b) / k is
                // tanh(kv + b).
                const auto F = [&] (double v) { return norm * (logCosh (s.gain * v + s.bias) / s.gain - std::tanh (s.bias) * v); };
                // Takes the mean of f between p and u as the antiderivative difference over the
                // step. When the scaled step is below tapeCurveThreshold, it uses f at the
                // midpoint instead.
                const double y = std::abs (s.gain * (u - p)) < tapeCurveThreshold ? f ((u + p) / 2.0) : (F (u) - F (p)) / (u - p);
                return u + (y - u) * s.fade;
            };
        }

        // Large steps, tiny steps (midpoint form) and repeated values, mixed within vectors.
        std::vector<double> input (TapeKernels::capacity, 0.0), output (TapeKernels::capacity, 0.0);
        const int count = 101;
        for (int i = 0; i <= count; ++i)
            for (int c = 0; c < 2; ++c)
            {
                auto& v = input[static_cast<size_t> (2 * i + c)];
                // When (i + c) % 3 is 0 the sample takes a large sine value, when it is 1 a step
                // of 1e-6 from the same channel's previous sample, and when it is 2 a repeated
                // zero. Offsetting by c keeps the two channels out of step.
                v = (i + c) % 3 == 0 ? 3.0 * std::sin (0.37 * i + c) : ((i + c) % 3 == 1 && i > 0 ? input[static_cast<size_t> (2 * i + c - 2)] + 1e-6 : 0.0);
            }
        // Three equal values of -4 in channel 0 give a step of exactly zero.
        for (int i = 40; i < 43; ++i)
            input[static_cast<size_t> (2 * i)] = -4.0;

        // Input is interleaved, with sample i of channel c at 2i + c. It holds count + 1 frames
        // because each output pairs frame i, as the previous value, with frame i + 1.
        kernels->applyCurve (curves, input.data(), output.data(), count);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < 2; ++c)
            {
                const double u = input[static_cast<size_t> (2 * i + 2 + c)], p = input[static_cast<size_t> (2 * i + c)];
                EXPECT_NEAR (output[static_cast<size_t> (2 * i + c)], expected[c](u, p), 1e-11)
                    << "channel " << c << ", gain " << shapes[c].gain << ", sample " << i;
            }
    }
}

INSTANTIATE_TEST_SUITE_P (Sets, TapeKernelSets,
                          ::testing::Values (KernelSet { "Portable", portableSet }, KernelSet { "Avx2", TapeKernels::avx2 }),
                          [] (const auto& instance) { return std::string (instance.param.name); });
