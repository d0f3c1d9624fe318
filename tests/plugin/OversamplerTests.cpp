#include "plugin/EngineOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// The engine's oversampler against JUCE's, built from the same stage table: every up-sampled and
// every down-sampled sample must carry the same bits, on each lane width the code ships with.

namespace
{
enum class Material
{
    noise,
    impulses,
    denormals, // normal and subnormal numbers whose products are subnormal
    huge,      // near the largest floats, short of overflowing
    nonFinite, // NaN and infinities in noise until the reset, which must clear them
};

struct OversamplerCase
{
    const char* name;
    int numChannels;
    int maxSubBlock;
    Material material;
    bool flushDenormals;
};

const OversamplerCase oversamplerCases[] = {
    { "MonoNoise", 1, 16, Material::noise, false },
    { "StereoNoiseFlushed", 2, 16, Material::noise, true },
    { "SubBlockOne", 1, 1, Material::noise, false },
    { "SubBlockFive", 2, 5, Material::impulses, false },
    { "SubBlockThirteen", 1, 13, Material::noise, true },
    { "Impulses", 1, 16, Material::impulses, false },
    { "DenormalsKept", 1, 16, Material::denormals, false },
    { "DenormalsFlushed", 2, 16, Material::denormals, true },
    { "Huge", 1, 16, Material::huge, false },
    { "NonFinite", 2, 7, Material::nonFinite, false },
};

float sampleOf (Material material, juce::Random& random, bool beforeReset)
{
    const float sign = random.nextBool() ? 1.0f : -1.0f;
    switch (material)
    {
        case Material::noise:
            return 2.0f * random.nextFloat() - 1.0f;
        case Material::impulses:
        {
            const int pick = random.nextInt (60);
            return pick == 0 ? sign : (pick == 1 ? -0.0f : 0.0f);
        }
        case Material::denormals:
            return sign * random.nextFloat() * 8.0f * std::numeric_limits<float>::min();
        case Material::huge:
            return sign * random.nextFloat() * 1.0e37f;
        case Material::nonFinite:
        {
            const int pick = beforeReset ? random.nextInt (3000) : -1;
            if (pick == 0)
                return std::numeric_limits<float>::quiet_NaN();
            if (pick == 1)
                return sign * std::numeric_limits<float>::infinity();
            return 2.0f * random.nextFloat() - 1.0f;
        }
    }
    return 0.0f;
}

/** Same bits; any NaN matches any NaN, as which of two NaNs an addition passes on depends on the
    order the compiler gives its operands, not on the arithmetic. */
bool sameSample (float a, float b)
{
    return (std::isnan (a) && std::isnan (b)) || std::memcmp (&a, &b, sizeof a) == 0;
}

std::string describe (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    char text[48];
    std::snprintf (text, sizeof text, "%.9g (0x%08x)", (double) x, (unsigned) bits);
    return text;
}

/** Empty when equal, else where and how the first sample differs. */
std::string firstDifference (const float* expected, const float* actual, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (! sameSample (expected[i], actual[i]))
            return "sample " + std::to_string (i) + ": JUCE " + describe (expected[i]) + ", ours " + describe (actual[i]);
    return {};
}

struct Lanes
{
    const char* name;
    const HalfBandPasses* passes;
};

// What CPUs other than x86-64 run, built here too.
constexpr HalfBandPasses portablePasses = HalfBandPassesOver<ScalarLanes>::table();

std::vector<Lanes> shippedLanes()
{
    std::vector<Lanes> lanes { { "Portable", &portablePasses }, { "Baseline", &HalfBandPasses::baseline() } };
    if (HalfBandPasses::avx2() != nullptr)
        lanes.push_back ({ "Avx2", HalfBandPasses::avx2() });
    return lanes;
}

class EngineOversamplerMatchesJuce : public testing::TestWithParam<OversamplerCase>
{
};

TEST_P (EngineOversamplerMatchesJuce, BitForBitOverManyCallsAndAReset)
{
    const auto& c = GetParam();
    constexpr int length = 2400;
    constexpr int resetAt = 1500;
    std::optional<juce::ScopedNoDenormals> noDenormals;
    if (c.flushDenormals)
        noDenormals.emplace();

    for (const auto& lanes : shippedLanes())
    {
        SCOPED_TRACE (lanes.name);
        const auto reference = createReferenceOversampler (c.numChannels, c.maxSubBlock);
        EngineOversampler ours (c.numChannels, c.maxSubBlock, *lanes.passes);
        EXPECT_EQ (ours.getLatencyInSamples(), reference->getLatencyInSamples());
        EXPECT_EQ (ours.getOversamplingFactor(), reference->getOversamplingFactor());

        juce::Random input (1234), processed (5678);
        juce::AudioBuffer<float> referenceBlock (c.numChannels, c.maxSubBlock), ourBlock (c.numChannels, c.maxSubBlock);
        int call = 0, numbersCompared = 0;
        for (int start = 0; start < length; ++call)
        {
            // Every call length from 1 to the most, in a scrambled order (11 shares no factor with any
            // case's longest call), and a reset between two calls.
            const int n = juce::jmin ((call * 11) % c.maxSubBlock + 1, length - start);
            if (start <= resetAt && resetAt < start + n)
            {
                reference->reset();
                ours.reset();
            }
            for (int ch = 0; ch < c.numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    referenceBlock.setSample (ch, i, sampleOf (c.material, input, start < resetAt));
            ourBlock.makeCopyOf (referenceBlock, true);

            juce::dsp::AudioBlock<float> referenceIo (referenceBlock.getArrayOfWritePointers(), (size_t) c.numChannels, (size_t) n);
            juce::dsp::AudioBlock<float> ourIo (ourBlock.getArrayOfWritePointers(), (size_t) c.numChannels, (size_t) n);
            auto referenceUp = reference->processSamplesUp (referenceIo);
            auto ourUp = ours.processSamplesUp (ourIo);
            ASSERT_EQ (ourUp.getNumSamples(), referenceUp.getNumSamples());
            ASSERT_EQ (ourUp.getNumChannels(), referenceUp.getNumChannels());

            for (int ch = 0; ch < c.numChannels; ++ch)
            {
                auto* expected = referenceUp.getChannelPointer ((size_t) ch);
                auto* actual = ourUp.getChannelPointer ((size_t) ch);
                const auto difference = firstDifference (expected, actual, referenceUp.getNumSamples());
                ASSERT_EQ (difference, "") << "up, call " << call << " at " << start << ", channel " << ch;

                // A stand-in for the tape stage, the same for both: new material mixed with the old.
                for (size_t i = 0; i < referenceUp.getNumSamples(); ++i)
                {
                    expected[i] = 0.5f * expected[i] + sampleOf (c.material, processed, start < resetAt);
                    actual[i] = expected[i];
                }
            }

            reference->processSamplesDown (referenceIo);
            ours.processSamplesDown (ourIo);
            for (int ch = 0; ch < c.numChannels; ++ch)
            {
                const auto difference = firstDifference (referenceBlock.getReadPointer (ch), ourBlock.getReadPointer (ch), (size_t) n);
                ASSERT_EQ (difference, "") << "down, call " << call << " at " << start << ", channel " << ch;
                for (int i = 0; i < n; ++i)
                    numbersCompared += std::isfinite (ourBlock.getSample (ch, i)) && ourBlock.getSample (ch, i) != 0.0f;
            }
            start += n;
        }
        EXPECT_GT (numbersCompared, length * c.numChannels / 3) << "outputs must be numbers, or the match says little";
    }
}

INSTANTIATE_TEST_SUITE_P (Materials, EngineOversamplerMatchesJuce, testing::ValuesIn (oversamplerCases),
                          [] (const testing::TestParamInfo<OversamplerCase>& testInfo) { return std::string (testInfo.param.name); });
} // namespace
