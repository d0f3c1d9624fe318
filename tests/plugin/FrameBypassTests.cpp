#include "FrameHarness.h"

#include <gtest/gtest.h>

using namespace frame_test;

namespace
{
// Bypass switched on before preparation: the very first output sample is already the dry one.
TEST (FrameBypass, FullBypassIsTheInputDelayedByTheLatency)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (int blockSize : { 1, 64, 512 })
        {
            SCOPED_TRACE (juce::String (sampleRate) + " Hz, block " + juce::String (blockSize));
            CarvelloAudioProcessor processor;
            setPlain (processor, ParamIDs::bypass, 1.0f);
            setPlain (processor, ParamIDs::drive, 100.0f);
            ASSERT_TRUE (prepare (processor, sampleRate, blockSize));

            const auto input = noise (2, 3000, 5);
            // Host blocks three times the prepared size, so the dry ring must stay continuous across chunks.
            const auto output = run (processor, input, 3 * blockSize);
            const int latency = processor.getLatencySamples();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    ASSERT_EQ (output.getSample (ch, i), delayed (input, ch, i, latency)) << "ch " << ch << " i " << i;
        }
}

struct FirstBlockCase
{
    const char* name;
    bool hostBypass;    // the host's own bypass call, else the parameter
    bool setBeforePrep; // the parameter switched on before preparation, else only with the first block
};

// A host that bypasses from its very first block, or sets the switch only then (LV2 hosts hand the
// control ports over with each block), hears the delayed dry input from the first sample: no fade
// out of processed sound.
TEST (FrameBypass, BypassFromTheFirstBlockIsTheInputDelayedByTheLatency)
{
    const FirstBlockCase cases[] = {
        { "host bypass", true, false },
        { "parameter set with the first block", false, false },
        { "parameter set before preparation", false, true },
    };
    for (const auto& c : cases)
        for (double sampleRate : { 44100.0, 48000.0 })
            for (int blockSize : { 1, 17, 512 })
            {
                SCOPED_TRACE (juce::String (c.name) + ", " + juce::String (sampleRate) + " Hz, block " + juce::String (blockSize));
                CarvelloAudioProcessor processor;
                setPlain (processor, ParamIDs::drive, 100.0f);
                if (c.setBeforePrep)
                    setPlain (processor, ParamIDs::bypass, 1.0f);
                ASSERT_TRUE (prepare (processor, sampleRate, blockSize));
                if (! c.hostBypass)
                    setPlain (processor, ParamIDs::bypass, 1.0f);

                const auto input = noise (2, 3000, 21);
                const auto output = run (processor, input, blockSize, {}, [&] (int) { return c.hostBypass; });
                const int latency = processor.getLatencySamples();
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < input.getNumSamples(); ++i)
                        ASSERT_EQ (output.getSample (ch, i), delayed (input, ch, i, latency)) << "ch " << ch << " i " << i;
            }
}

struct FadeCase
{
    bool startBypassed;
    int blockSize;
};

// Output = processed + (dry - processed) * mix; the processed path runs identically whether or not
// the instance is bypassed, so an instance that is never bypassed supplies it exactly.
TEST (FrameBypass, CrossfadesLinearlyOverTwentyMillisecondsBothWays)
{
    constexpr int fadeLength = 960; // 20 ms at 48 kHz
    constexpr int switchAt = 2048;

    for (const auto fade : { FadeCase { false, 64 }, FadeCase { true, 64 }, FadeCase { false, 512 }, FadeCase { true, 512 } })
    {
        SCOPED_TRACE ((fade.startBypassed ? "off at " : "on at ") + juce::String (switchAt) + ", block "
                      + juce::String (fade.blockSize));
        const auto input = noise (2, 4608, 9);

        CarvelloAudioProcessor reference, switched;
        for (auto* p : { &reference, &switched })
            setPlain (*p, ParamIDs::outputDb, -12.0f); // keeps processed and dry far apart
        setPlain (switched, ParamIDs::bypass, fade.startBypassed ? 1.0f : 0.0f);
        ASSERT_TRUE (prepare (reference, 48000.0, fade.blockSize));
        ASSERT_TRUE (prepare (switched, 48000.0, fade.blockSize));

        const auto processed = run (reference, input, fade.blockSize);
        const auto output = run (switched, input, fade.blockSize, [&] (int start) {
            if (start == switchAt)
                setPlain (switched, ParamIDs::bypass, fade.startBypassed ? 0.0f : 1.0f);
        });

        const int latency = switched.getLatencySamples();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const float progress = (float) juce::jlimit (0, fadeLength, i - switchAt + 1) / (float) fadeLength;
                const float mix = fade.startBypassed ? 1.0f - progress : progress;
                const float p = processed.getSample (ch, i);
                const float difference = delayed (input, ch, i, latency) - p;
                // The ramp accumulates its step in float: allow 1e-4 of the mix, a tenth of one step.
                ASSERT_NEAR (output.getSample (ch, i), p + difference * mix, 1.0e-6f + 1.0e-4f * std::abs (difference))
                    << "ch " << ch << " i " << i;
            }
    }
}

// The host's own bypass call must give exactly what the bypass parameter gives, at the same latency.
TEST (FrameBypass, HostBypassMatchesTheBypassParameter)
{
    const auto input = noise (2, 8192, 13);
    const auto bypassedSpan = [] (int start) { return start >= 1024 && start < 4096; };

    CarvelloAudioProcessor byParameter, byHost;
    ASSERT_TRUE (prepare (byParameter, 48000.0, 256));
    ASSERT_TRUE (prepare (byHost, 48000.0, 256));
    const int latency = byHost.getLatencySamples();

    const auto expected = run (byParameter, input, 256, [&] (int start) {
        setPlain (byParameter, ParamIDs::bypass, bypassedSpan (start) ? 1.0f : 0.0f);
    });
    const auto output = run (byHost, input, 256, {}, bypassedSpan);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, i)) << "ch " << ch << " i " << i;

    // Fully dry inside the span once the fade is over.
    for (int i = 1024 + 960; i < 4096; ++i)
        ASSERT_EQ (output.getSample (0, i), delayed (input, 0, i, latency)) << "i " << i;
    EXPECT_EQ (byHost.getLatencySamples(), latency);
}
} // namespace
