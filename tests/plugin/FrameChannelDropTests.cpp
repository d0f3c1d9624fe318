#include "FrameHarness.h"

#include <gtest/gtest.h>

using namespace frame_test;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** Block lengths and the channels each block carries; the processor is prepared for stereo. */
struct Schedule
{
    const char* what;
    std::vector<std::pair<int, int>> blocks; // { length, channels }
};

/** Processes the input block by block, each block carrying only the channels the schedule says;
    the output of a channel left out of a block is left at 0. */
Signal runSchedule (CarvelloAudioProcessor& processor, const Signal& input, const Schedule& schedule)
{
    Signal output (2, input.getNumSamples());
    output.clear();
    juce::MidiBuffer midi;
    int start = 0;
    for (const auto& [length, channels] : schedule.blocks)
    {
        juce::AudioBuffer<float> block (channels, length);
        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom (ch, 0, input, ch, start, length);
        processor.processBlock (block, midi);
        for (int ch = 0; ch < channels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, length);
        start += length;
    }
    return output;
}

int totalLength (const Schedule& schedule)
{
    int total = 0;
    for (const auto& block : schedule.blocks)
        total += block.first;
    return total;
}

/** Stereo blocks, then the given mono blocks, then stereo blocks again. */
Schedule dropFor (const char* what, std::vector<int> monoLengths)
{
    Schedule s { what, {} };
    for (int i = 0; i < 40; ++i)
        s.blocks.push_back ({ blockSize, 2 });
    for (const int length : monoLengths)
        s.blocks.push_back ({ length, 1 });
    for (int i = 0; i < 40; ++i)
        s.blocks.push_back ({ blockSize, 2 });
    return s;
}
} // namespace

// A host that sends fewer channels than it prepared (a track switched to mono for a while) must
// get back a channel that starts from silence: nothing it played before the gap may come out
// after it, and the left-out channel is never run on whatever its buffers last held.
TEST (FrameChannelDrop, ChannelThatComesBackCarriesNothingFromBeforeTheGap)
{
    const Schedule schedules[] = {
        dropFor ("one block", { blockSize }),
        dropFor ("three blocks", { blockSize, blockSize, blockSize }),
        dropFor ("a few samples", { 7 }),
        dropFor ("a single sample", { 1 }),
    };

    for (const auto& schedule : schedules)
    {
        SCOPED_TRACE (schedule.what);
        const int length = totalLength (schedule);
        int returnsAt = 0;
        for (size_t i = 0; i < schedule.blocks.size() && (i < 40 || schedule.blocks[i].second == 1); ++i)
            returnsAt += schedule.blocks[i].first;

        // Loud noise on the right channel before the gap, its own noise again after it.
        auto input = noise (2, length, 11, 0.5f);
        auto silentBefore = input;
        silentBefore.clear (1, 0, returnsAt);

        CarvelloAudioProcessor processor;
        ASSERT_TRUE (prepare (processor, rate, blockSize));
        const auto output = runSchedule (processor, input, schedule);

        // Reference: the right channel was silent (so carried nothing) until it came back.
        CarvelloAudioProcessor reference;
        ASSERT_TRUE (prepare (reference, rate, blockSize));
        const auto expected = runSchedule (reference, silentBefore, schedule);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = returnsAt; i < length; ++i)
                ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;

        // And the right channel was really playing before the gap.
        EXPECT_GT (output.getMagnitude (1, 0, returnsAt), 0.1f);
    }
}
