#include "FrameHarness.h"

#include <gtest/gtest.h>

using namespace frame_test;

namespace
{
// Every stage busy: the real chunk and sub-block boundaries matter only if something carries state.
void setBusy (CarvelloAudioProcessor& processor)
{
    setPlain (processor, ParamIDs::drive, 80.0f);
    setPlain (processor, ParamIDs::warmth, 70.0f);
    setPlain (processor, ParamIDs::wowFlutter, 100.0f);
    setPlain (processor, ParamIDs::character, 1.0f);
}

void expectIdentical (const Signal& a, const Signal& b)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "ch " << ch << " i " << i;
}

// A host block longer than announced is cut into chunks that behave exactly like separate blocks,
// with parameters that change between blocks.
TEST (FrameChunking, BlockThreeTimesThePreparedSizeEqualsThreeBlocks)
{
    for (int prepared : { 1, 7, 256 })
        for (bool autoGain : { false, true })
        {
            SCOPED_TRACE ("prepared " + juce::String (prepared) + (autoGain ? ", auto gain" : ""));
            const auto input = noise (2, 6144, 17);
            CarvelloAudioProcessor separate, joined;
            for (auto* p : { &separate, &joined })
            {
                setBusy (*p);
                setPlain (*p, ParamIDs::autoGain, autoGain ? 1.0f : 0.0f);
                ASSERT_TRUE (prepare (*p, 48000.0, prepared));
            }

            const int switchAt = 1536 / (3 * prepared) * (3 * prepared); // a block start in both runs
            const auto changeAt = [switchAt] (CarvelloAudioProcessor& p, int start) {
                if (start == switchAt)
                {
                    setPlain (p, ParamIDs::drive, 10.0f);
                    setPlain (p, ParamIDs::outputDb, -6.0f);
                    setPlain (p, ParamIDs::bypass, 1.0f);
                }
            };
            const auto expected = run (separate, input, prepared, [&] (int s) { changeAt (separate, s); });
            const auto output = run (joined, input, 3 * prepared, [&] (int s) { changeAt (joined, s); });
            expectIdentical (output, expected);
        }
}

// Sub-blocks of 1 sample and of 16 give the same signal: control updates stay on a 16-sample grid.
TEST (FrameChunking, OneSampleBlocksSoundLikeLargeBlocks)
{
    const auto input = noise (2, 4096, 19);
    CarvelloAudioProcessor single, large;
    for (auto* p : { &single, &large })
        setBusy (*p);
    ASSERT_TRUE (prepare (single, 44100.0, 1));
    ASSERT_TRUE (prepare (large, 44100.0, 512));

    const auto changeAt = [] (CarvelloAudioProcessor& p, int start) {
        if (start == 1024)
            setPlain (p, ParamIDs::drive, 20.0f);
    };
    const auto expected = run (large, input, 512, [&] (int s) { changeAt (large, s); });
    const auto output = run (single, input, 1, [&] (int s) { changeAt (single, s); });
    expectIdentical (output, expected);
    EXPECT_EQ (single.getLatencySamples(), large.getLatencySamples());
}

// Re-preparing starts the engine afresh: same input, same output.
TEST (FrameChunking, PreparingAgainRestartsFromTheSameState)
{
    const auto input = noise (2, 4096, 23);
    CarvelloAudioProcessor processor;
    setBusy (processor);
    ASSERT_TRUE (prepare (processor, 48000.0, 128));
    const auto first = run (processor, input, 128);
    ASSERT_TRUE (prepare (processor, 96000.0, 64));
    run (processor, input, 64);
    ASSERT_TRUE (prepare (processor, 48000.0, 128));
    expectIdentical (run (processor, input, 128), first);
}

// After a preparation the smoothers start at the knobs, wherever they had glided before.
TEST (FrameSmoothing, FirstChunkAfterPreparationStartsAtTheTargets)
{
    const auto input = noise (2, 2048, 41);
    CarvelloAudioProcessor fresh, reused;
    setBusy (fresh);
    setPlain (reused, ParamIDs::drive, 0.0f);
    setPlain (reused, ParamIDs::warmth, 0.0f);
    setPlain (reused, ParamIDs::wowFlutter, 0.0f);
    ASSERT_TRUE (prepare (reused, 48000.0, 256));
    run (reused, input, 256);

    setBusy (reused);
    ASSERT_TRUE (prepare (reused, 48000.0, 256));
    ASSERT_TRUE (prepare (fresh, 48000.0, 256));
    expectIdentical (run (reused, input, 256), run (fresh, input, 256));
}

struct LevelCase
{
    float outputDb;
    int blockSize;
};

// OUTPUT glides multiplicatively (linearly in dB) over 20 ms; outputGainDb reports the applied level.
TEST (FrameLevel, OutputGainDbFollowsTheOutputKnobThroughTheRamp)
{
    constexpr int switchAt = 1024;
    constexpr int rampLength = 960; // 20 ms at 48 kHz

    for (const auto level : { LevelCase { -12.0f, 64 }, LevelCase { -3.5f, 32 }, LevelCase { 6.0f, 64 }, LevelCase { 12.0f, 256 } })
    {
        SCOPED_TRACE (juce::String (level.outputDb) + " dB, block " + juce::String (level.blockSize));
        const auto input = noise (2, 4096, 29);
        CarvelloAudioProcessor reference, processor;
        ASSERT_TRUE (prepare (reference, 48000.0, level.blockSize));
        ASSERT_TRUE (prepare (processor, 48000.0, level.blockSize));
        const auto unity = run (reference, input, level.blockSize);

        const auto output = run (processor, input, level.blockSize, [&] (int start) {
            if (start == switchAt)
                setPlain (processor, ParamIDs::outputDb, level.outputDb);
            if (start > switchAt) // outputGainDb holds the level at the end of the previous block
            {
                const float progress = juce::jmin (1.0f, (float) (start - switchAt) / rampLength);
                EXPECT_NEAR (processor.outputGainDb.load(), level.outputDb * progress, 0.01f) << "at " << start;
            }
        });
        EXPECT_NEAR (processor.outputGainDb.load(), level.outputDb, 1.0e-4f);

        const float gain = juce::Decibels::decibelsToGain (level.outputDb);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const float expectedGain = i < switchAt ? 1.0f : i >= switchAt + rampLength ? gain
                                                                                            : -1.0f;
                if (expectedGain > 0.0f)
                {
                    ASSERT_NEAR (output.getSample (ch, i), unity.getSample (ch, i) * expectedGain, 1.0e-5f) << "i " << i;
                }
            }
    }
}

// The first chunk after a preparation starts at the knob's level instead of gliding to it.
TEST (FrameLevel, FirstChunkStartsAtTheOutputLevel)
{
    CarvelloAudioProcessor processor;
    setPlain (processor, ParamIDs::outputDb, -9.0f);
    ASSERT_TRUE (prepare (processor, 48000.0, 64));
    EXPECT_EQ (processor.outputGainDb.load(), 0.0f);
    run (processor, noise (2, 64, 31), 64);
    EXPECT_NEAR (processor.outputGainDb.load(), -9.0f, 1.0e-4f);
}
} // namespace
