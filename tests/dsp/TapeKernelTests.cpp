#include "TapeKernels.h"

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

const TapeKernels* portableSet() { return &TapeKernels::portable(); }

/** Values from low to high, with 0 and the ends included; count is deliberately odd. */
std::vector<double> sweep (double low, double high, int count)
{
    std::vector<double> v (TapeKernels::capacity, 0.0);
    for (int i = 0; i < count; ++i)
        v[static_cast<size_t> (i)] = low + (high - low) * i / (count - 1);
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
        void (*TapeKernels::*kernel) (double*, int);
        std::function<double (double)> expected;
        double low, high, tolerance;
    };
    const auto ceiling = [] (double v) {
        return std::abs (v) > 0.9 ? std::copysign (0.9 + 0.5 * std::tanh ((std::abs (v) - 0.9) / 0.5), v) : v;
    };
    const Map maps[] = {
        { "1 - exp, moderate", &TapeKernels::onePoleFromExponent, [] (double v) { return 1.0 - std::exp (v); }, -3.0, 0.0, 2e-16 },
        { "1 - exp, beyond the clamp", &TapeKernels::onePoleFromExponent, [] (double v) { return 1.0 - std::exp (v); }, -2000.0, 0.0, 2e-16 },
        { "tanh, small", &TapeKernels::tanhInPlace, [] (double v) { return std::tanh (v); }, -0.3, 0.3, 3e-16 },
        { "tanh, wide", &TapeKernels::tanhInPlace, [] (double v) { return std::tanh (v); }, -900.0, 900.0, 3e-16 },
        { "soft ceiling", &TapeKernels::softCeiling, ceiling, -30.0, 30.0, 3e-16 },
    };
    for (const auto& map : maps)
        for (int count : { 1, 7, 61, TapeKernels::maxCount })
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

TEST_P (TapeKernelSets, CurveFollowsItsAntiderivativeAndMidpointForms)
{
    struct Shape
    {
        double gain, bias, fade;
    };
    for (const auto& shape : { Shape { 5.4, 0.3, 1.0 }, Shape { 1.21, 0.177, 1.0 }, Shape { 0.05, 0.05, 0.4 } })
    {
        const double norm = 2.0 / (std::tanh (shape.bias + shape.gain) - std::tanh (shape.bias - shape.gain));
        const TapeKernels::Curve curve { shape.gain, 1.0 / shape.gain, shape.bias, norm, std::tanh (shape.bias), shape.fade };
        const auto f = [&] (double v) { return norm * (std::tanh (shape.gain * v + shape.bias) - std::tanh (shape.bias)); };
        const auto logCosh = [] (double z) { return std::abs (z) + std::log1p (std::exp (-2.0 * std::abs (z))) - std::log (2.0); };
        const auto F = [&] (double v) { return norm * (logCosh (shape.gain * v + shape.bias) / shape.gain - std::tanh (shape.bias) * v); };

        // Large steps, tiny steps (midpoint form) and repeated values, mixed within vectors.
        std::vector<double> input (TapeKernels::capacity, 0.0), output (TapeKernels::capacity, 0.0);
        const int count = 101;
        for (int i = 0; i <= count; ++i)
            input[static_cast<size_t> (i)] = i % 3 == 0 ? 3.0 * std::sin (0.37 * i) : (i % 3 == 1 ? input[static_cast<size_t> (i - 1)] + 1e-6 : 0.0);
        input[40] = input[41] = input[42] = -4.0;

        kernels->applyCurve (curve, input.data(), output.data(), count);
        for (int i = 0; i < count; ++i)
        {
            const double u = input[static_cast<size_t> (i + 1)], p = input[static_cast<size_t> (i)];
            const double y = std::abs (shape.gain * (u - p)) < tapeCurveThreshold ? f ((u + p) / 2.0) : (F (u) - F (p)) / (u - p);
            EXPECT_NEAR (output[static_cast<size_t> (i)], u + (y - u) * shape.fade, 1e-11) << "gain " << shape.gain << ", sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Sets, TapeKernelSets,
                          ::testing::Values (KernelSet { "Portable", portableSet }, KernelSet { "Avx2", TapeKernels::avx2 }),
                          [] (const auto& info) { return std::string (info.param.name); });
