#include "FrameHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace frame_test;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int burstStart = 24000;
constexpr int burstLength = 96;

struct Setting
{
    const char* name;
    float drive, warmth, wowFlutter, character, autoGain, bypass;
};

const Setting settings[] = {
    { "defaults", 35.0f, 50.0f, 20.0f, 0.0f, 0.0f, 0.0f },
    { "cleanest", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { "heaviest", 100.0f, 100.0f, 100.0f, 1.0f, 1.0f, 0.0f },
    { "modern full, auto gain", 100.0f, 100.0f, 100.0f, 0.0f, 1.0f, 0.0f },
    { "light drive", 2.0f, 30.0f, 50.0f, 1.0f, 0.0f, 0.0f },
    { "bypassed", 100.0f, 100.0f, 100.0f, 1.0f, 1.0f, 1.0f },
};

void apply (CarvelloAudioProcessor& processor, const Setting& s)
{
    setPlain (processor, ParamIDs::drive, s.drive);
    setPlain (processor, ParamIDs::warmth, s.warmth);
    setPlain (processor, ParamIDs::wowFlutter, s.wowFlutter);
    setPlain (processor, ParamIDs::character, s.character);
    setPlain (processor, ParamIDs::autoGain, s.autoGain);
    setPlain (processor, ParamIDs::bypass, s.bypass);
}

/** Noise with a burst of NaN, +Inf and -Inf on both channels (or silence in their place). */
Signal burstInput (int length, bool poisoned = true)
{
    auto input = noise (2, length, 5, 0.3f);
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < burstLength; ++i)
            input.setSample (ch, burstStart + i, poisoned ? bad[(i / 8 + ch) % 3] : 0.0f);
    return input;
}

double rms (const Signal& signal, int start, int end)
{
    double sum = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = start; i < end; ++i)
            sum += (double) signal.getSample (ch, i) * signal.getSample (ch, i);
    return std::sqrt (sum / (2.0 * (end - start)));
}
} // namespace

TEST (NonFinite, EngineRecoversRightAfterABurstAtEverySetting)
{
    const int length = (int) (2 * rate);
    const auto input = burstInput (length);
    const int settle = (int) (0.005 * rate);

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.name);
        CarvelloAudioProcessor processor;
        apply (processor, setting);
        ASSERT_TRUE (prepare (processor, rate, blockSize));
        const int latency = processor.getLatencySamples();
        const auto output = run (processor, input, blockSize);

        const int recovered = burstStart + burstLength + latency + settle;
        int lastNonFinite = -1;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                if (! std::isfinite (output.getSample (ch, i)))
                    lastNonFinite = std::max (lastNonFinite, i);
        EXPECT_LT (lastNonFinite, recovered);
        EXPECT_TRUE (std::isfinite (processor.outputGainDb.load()));

        // Still making sound afterwards, at about the level it had before the burst.
        const double before = rms (output, burstStart - 12000, burstStart);
        const double after = rms (output, length - 12000, length);
        EXPECT_GT (before, 0.01);
        EXPECT_NEAR (20.0 * std::log10 (after / before), 0.0, 1.0);

        // The engine heard the burst as silence and nothing else: no state (filters, wow ring,
        // loudness meters) keeps a trace of it.
        if (setting.bypass < 0.5f)
        {
            CarvelloAudioProcessor reference;
            apply (reference, setting);
            ASSERT_TRUE (prepare (reference, rate, blockSize));
            const auto expected = run (reference, burstInput (length, false), blockSize);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
        }
    }
}

TEST (NonFinite, BypassPassesTheInputUntouched)
{
    const int length = (int) rate;
    const auto input = burstInput (length);
    CarvelloAudioProcessor processor;
    apply (processor, settings[5]);
    ASSERT_TRUE (prepare (processor, rate, blockSize));
    const int latency = processor.getLatencySamples();
    const auto output = run (processor, input, blockSize);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = latency; i < length; ++i)
        {
            const float in = input.getSample (ch, i - latency);
            const float out = output.getSample (ch, i);
            if (std::isnan (in))
                ASSERT_TRUE (std::isnan (out)) << "sample " << i;
            else
                ASSERT_EQ (out, in) << "sample " << i;
        }
}
