/*
 * Checks that values which are not finite numbers leave the processor making finite, audible
 * sound, whether they arrive in a restored state document or are set directly on a parameter by
 * the host. The first test restores a document whose every value is one hostile text, checks each
 * value was limited to its range, and then renders noise. The second sets one parameter to NaN
 * partway through a render and to a normal value later, and requires output identical, sample for
 * sample, to a render that used zero instead of NaN.
 */
#include "FrameHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace carvello::test;
using namespace frame_test;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 128;

// Returns false at the first NaN or infinity on any channel; a signal with no channels or no
// samples counts as all finite.
bool allFinite (const Signal& signal)
{
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            if (! std::isfinite (signal.getSample (ch, i)))
                return false;
    return true;
}

// Largest absolute sample from start to the end, over all channels; start must not exceed the
// sample count.
float peak (const Signal& signal, int start)
{
    return signal.getMagnitude (start, signal.getNumSamples() - start);
}
} // namespace

TEST (NonFiniteValues, HostRestoreLimitsEveryValueAndTheEngineKeepsSounding)
{
    for (const auto& c : hostileValueTexts)
    {
        SCOPED_TRACE (c.text);
        CarvelloAudioProcessor p;
        // Starting away from the defaults means the values checked after the restore come from the
        // document rather than from construction.
        setNonDefaultState (p);
        const auto block = hostBlock (documentWithEveryValue (c.text));
        p.setStateInformation (block.getData(), (int) block.getSize());
        expectLimitedValues (p, c);

        ASSERT_TRUE (prepare (p, rate, blockSize));
        const auto output = run (p, noise (2, (int) (0.5 * rate), 3, 0.3f), blockSize);
        EXPECT_TRUE (allFinite (output));
        // The last quarter second of the half-second render, from sample 12000 on, must still rise
        // above 0.01, so the engine has not gone silent after the hostile values.
        EXPECT_GT (peak (output, (int) (0.25 * rate)), 0.01f);
    }
}

// A host can hand a parameter NaN directly (no document involved); the framework's range checks
// let it through, so the engine itself must read it as 0 and recover when the knob moves back.
TEST (NonFiniteValues, EngineHearsANaNParameterAsZeroAndRecovers)
{
    struct Case
    {
        const char* id;
        float back;
    };
    const Case cases[] = {
        { ParamIDs::drive, 60.0f },
        { ParamIDs::warmth, 80.0f },
        { ParamIDs::wowFlutter, 70.0f },
        { ParamIDs::outputDb, -6.0f },
    };
    const auto input = noise (2, (int) rate, 9, 0.3f);
    // Rounded down to a block start, because the callback only sees block starts: 12000 / 128 =
    // 93, and 93 * 128 = 11904. In the same way backAt is 24000 / 128 = 187, giving 23936.
    const int nanAt = (int) (0.25 * rate) / blockSize * blockSize;
    const int backAt = (int) (0.5 * rate) / blockSize * blockSize;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto runWith = [&] (float middleNormalised) {
            CarvelloAudioProcessor p;
            EXPECT_TRUE (prepare (p, rate, blockSize));
            auto* param = p.apvts.getParameter (c.id);
            return run (p, input, blockSize, [&] (int start) {
                if (start == nanAt)
                    param->setValueNotifyingHost (middleNormalised);
                if (start == backAt)
                    param->setValueNotifyingHost (param->convertTo0to1 (c.back));
            });
        };

        CarvelloAudioProcessor scale;
        // A separate processor is used only to map 0 into each range; this gives 0 for drive and
        // 0.5 for outputDb, whose range runs from -12 to 12.
        const auto zero = scale.apvts.getParameter (c.id)->convertTo0to1 (0.0f);
        const auto poisoned = runWith (std::numeric_limits<float>::quiet_NaN());
        const auto expected = runWith (zero);

        ASSERT_TRUE (allFinite (poisoned));
        EXPECT_GT (peak (poisoned, backAt), 0.01f);
        // Exact float equality, so NaN must be read as exactly zero, with no trace left after the
        // knob returns.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (poisoned.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
    }
}
