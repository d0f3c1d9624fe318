#pragma once

#include "plugin/EngineOversampler.h"
#include "ProcessorFixture.h"

#include <functional>
#include <memory>

// Drives a processor the way a host does: layout, rate and block size, then block after block
// through a host buffer of its own.
namespace frame_test
{
using Signal = juce::AudioBuffer<float>;

/** White noise in -amplitude..amplitude, reproducible from the seed. */
inline Signal noise (int numChannels, int numSamples, juce::int64 seed, float amplitude = 0.5f)
{
    Signal signal (numChannels, numSamples);
    juce::Random random (seed);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            signal.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return signal;
}

using carvello::test::setPlain;

/** Drive, warmth and wow at 0 in MODERN: the least colouring the tape path offers. */
inline void setCleanest (CarvelloAudioProcessor& processor)
{
    setPlain (processor, ParamIDs::drive, 0.0f);
    setPlain (processor, ParamIDs::warmth, 0.0f);
    setPlain (processor, ParamIDs::wowFlutter, 0.0f);
    setPlain (processor, ParamIDs::character, 0.0f);
}

/** Announces the layout (1 or 2 channels), rate and block size and prepares, like a host. */
inline bool prepare (CarvelloAudioProcessor& processor, double sampleRate, int blockSize, int numChannels = 2)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! processor.setBusesLayout (layout))
        return false;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    return true;
}

/** Called before each block with the block's first sample index. */
using BlockHook = std::function<void (int firstSample)>;

/** Processes the whole input in host blocks of blockSize (the last may be shorter). */
inline Signal run (CarvelloAudioProcessor& processor, const Signal& input, int blockSize,
                   const BlockHook& beforeBlock = {}, const std::function<bool (int)>& hostBypassedAt = {})
{
    Signal output (input.getNumChannels(), input.getNumSamples());
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, input.getNumSamples() - start);
        if (beforeBlock)
            beforeBlock (start);

        juce::AudioBuffer<float> block (input.getNumChannels(), length);
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, input, ch, start, length);

        if (hostBypassedAt && hostBypassedAt (start))
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);

        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            output.copyFrom (ch, start, block, ch, 0, length);
    }
    return output;
}

/** The input of channel ch, sample i, delayed by delay samples (silence before it began). */
inline float delayed (const Signal& input, int ch, int i, int delay)
{
    return i >= delay ? input.getSample (ch, i - delay) : 0.0f;
}

/** The lag in [fromLag, toLag] at which channel ch of the output, over samples [start, end)
    (end -1: to the last), correlates best with the input; the earliest such lag on a tie. */
inline int bestLag (const Signal& input, const Signal& output, int ch, int fromLag, int toLag, int start = 0,
                    int end = -1)
{
    if (end < 0)
        end = output.getNumSamples();
    int best = fromLag;
    double bestSum = 0.0;
    for (int lag = fromLag; lag <= toLag; ++lag)
    {
        double sum = 0.0;
        for (int i = juce::jmax (start, lag); i < end; ++i)
            sum += (double) output.getSample (ch, i) * input.getSample (ch, i - lag);
        if (lag == fromLag || sum > bestSum)
        {
            best = lag;
            bestSum = sum;
        }
    }
    return best;
}

/** Latency of JUCE's 8x oversampler built with the engine's stages, which the engine's own reports too. */
inline int referenceOversamplerLatency()
{
    return juce::roundToInt (createReferenceOversampler (2, 16)->getLatencyInSamples());
}
} // namespace frame_test
