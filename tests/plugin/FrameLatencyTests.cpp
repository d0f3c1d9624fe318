#include "FrameHarness.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace frame_test;

namespace
{
struct RateCase
{
    double sampleRate;
    int wowCentre; // ceil(5 ms) + 16 samples
};

const RateCase rateCases[] = { { 44100.0, 237 }, { 48000.0, 256 }, { 96000.0, 496 } };

} // namespace

TEST (FrameLatency, IsWowCentrePlusRoundedOversamplerLatency)
{
    const int oversamplerLatency = referenceOversamplerLatency();
    CarvelloAudioProcessor reprepared; // one instance moved through every rate and block size

    for (const auto& rate : rateCases)
        for (int blockSize : { 1, 64, 512 })
        {
            SCOPED_TRACE (juce::String (rate.sampleRate) + " Hz, block " + juce::String (blockSize));
            CarvelloAudioProcessor fresh;
            ASSERT_TRUE (prepare (fresh, rate.sampleRate, blockSize));
            ASSERT_TRUE (prepare (reprepared, rate.sampleRate, blockSize));
            EXPECT_EQ (fresh.getLatencySamples(), rate.wowCentre + oversamplerLatency);
            EXPECT_EQ (reprepared.getLatencySamples(), rate.wowCentre + oversamplerLatency);
            EXPECT_DOUBLE_EQ (fresh.getTailLengthSeconds(), 0.5);
        }

    for (const auto& rate : rateCases)
        std::cout << "[ latency  ] " << rate.sampleRate << " Hz: " << rate.wowCentre << " + "
                  << oversamplerLatency << " = " << rate.wowCentre + oversamplerLatency << " samples\n";
}

// The processed signal must line up with the reported latency, or bypass and the host's
// delay compensation would shift it in time.
TEST (FrameLatency, ProcessedPathLinesUpWithReportedLatency)
{
    for (const auto& rate : rateCases)
        for (int numChannels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (rate.sampleRate) + " Hz, channels " + juce::String (numChannels));
            CarvelloAudioProcessor processor;
            setCleanest (processor);
            ASSERT_TRUE (prepare (processor, rate.sampleRate, 256, numChannels));

            const auto input = noise (numChannels, 8192, 7);
            const auto output = run (processor, input, 256);
            const int latency = processor.getLatencySamples();
            for (int ch = 0; ch < numChannels; ++ch)
                EXPECT_EQ (bestLag (input, output, ch, 0, latency + 64), latency);
        }
}

TEST (FrameLifecycle, ProcessingBeforePreparationGivesSilence)
{
    for (bool hostBypassed : { false, true })
    {
        CarvelloAudioProcessor processor;
        auto buffer = noise (2, 512, 3);
        juce::MidiBuffer midi;
        if (hostBypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f) << "host bypassed: " << hostBypassed;
    }
}

TEST (FrameLayouts, PreparedChannelsRunAndExtraHostChannelsAreCleared)
{
    struct LayoutCase
    {
        int prepared, hostChannels;
    };
    // Mono and stereo, each with one surplus host channel; and a stereo instance fed a mono buffer.
    const LayoutCase cases[] = { { 1, 2 }, { 2, 3 }, { 2, 1 } };

    for (const auto& layout : cases)
        for (bool bypassed : { false, true })
        {
            SCOPED_TRACE ("prepared " + juce::String (layout.prepared) + ", host " + juce::String (layout.hostChannels)
                          + (bypassed ? ", bypassed" : ""));
            CarvelloAudioProcessor processor;
            setCleanest (processor);
            setPlain (processor, ParamIDs::bypass, bypassed ? 1.0f : 0.0f);
            ASSERT_TRUE (prepare (processor, 48000.0, 128, layout.prepared));

            const auto input = noise (layout.hostChannels, 4096, 11);
            const auto output = run (processor, input, 128);
            const int latency = processor.getLatencySamples();
            const int active = juce::jmin (layout.prepared, layout.hostChannels);

            for (int ch = 0; ch < active; ++ch)
            {
                if (! bypassed)
                {
                    EXPECT_EQ (bestLag (input, output, ch, 0, latency + 64), latency) << "ch " << ch;
                    continue;
                }
                for (int i = 0; i < input.getNumSamples(); ++i)
                    ASSERT_EQ (output.getSample (ch, i), delayed (input, ch, i, latency)) << "ch " << ch << " i " << i;
            }
            for (int ch = active; ch < layout.hostChannels; ++ch)
                EXPECT_EQ (output.getMagnitude (ch, 0, output.getNumSamples()), 0.0f) << "ch " << ch;
        }
}
