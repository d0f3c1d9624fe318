#pragma once

#include "ThreadClock.h"
#include "plugin/EngineOversampler.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

// Every benchmark here times its work and JUCE's eight-times oversampler alone (the reference that
// the engine's own oversampler matches bit for bit) in alternation, on the same thread and over
// the same amount of audio, so that both see the same machine (other builds share its cores) and
// their ratio is meaningful within one run. Counters:
//   realtime             seconds of stereo 48 kHz audio per second of CPU (20: one core runs 20 instances)
//   oversamplerRealtime  the same for the oversampler alone
//   vsOversampler        CPU time of the work / CPU time of the oversampler alone

namespace bench
{
constexpr double hostRate = 48000.0;
constexpr int numChannels = 2;
constexpr int subBlock = 16;      // the engine's longest sub-block, in host samples
constexpr int roundLength = 4096; // host samples per benchmark iteration

/** Music-like material: a few partials and some noise, at about -12 dBFS. */
inline std::vector<float> material (int length, double rate, unsigned seed)
{
    std::vector<float> out (static_cast<size_t> (length));
    juce::Random random (static_cast<juce::int64> (seed));
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        out[static_cast<size_t> (i)] = static_cast<float> (0.12 * std::sin (twoPi * 110.0 * t) + 0.08 * std::sin (twoPi * 1870.0 * t)
                                                           + 0.05 * (2.0 * random.nextDouble() - 1.0));
    }
    return out;
}

/** A stereo buffer of roundLength samples of material. */
inline juce::AudioBuffer<float> stereoMaterial()
{
    juce::AudioBuffer<float> buffer (numChannels, roundLength);
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.copyFrom (ch, 0, material (roundLength, hostRate, static_cast<unsigned> (ch + 1)).data(), roundLength);
    return buffer;
}

/** One round of the source through a prepared processor, in host blocks of blockSize. */
inline void processRound (CarvelloAudioProcessor& processor, juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& source,
                          int blockSize)
{
    juce::MidiBuffer midi;
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.copyFrom (ch, 0, source, ch, 0, roundLength);
    for (int start = 0; start < roundLength; start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, start, blockSize);
        processor.processBlock (block, midi);
    }
    benchmark::DoNotOptimize (buffer.getReadPointer (0));
    benchmark::ClobberMemory();
}

/** One round of the buffer through an oversampler, up and down, one sub-block at a time. */
template <typename Oversampler>
void oversampleRound (Oversampler& oversampler, juce::AudioBuffer<float>& buffer)
{
    for (int s = 0; s < roundLength; s += subBlock)
    {
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), numChannels, static_cast<size_t> (s), subBlock);
        oversampler.processSamplesUp (block);
        oversampler.processSamplesDown (block);
    }
    benchmark::DoNotOptimize (buffer.getReadPointer (0));
    benchmark::ClobberMemory();
}

/** Runs work (one round of roundLength host samples) and the oversampler alone over a round,
    alternately, and reports the counters above. */
template <typename Work>
void sideBySide (benchmark::State& state, Work&& work)
{
    const auto oversampler = createReferenceOversampler (numChannels, subBlock);
    const auto source = stereoMaterial();
    juce::AudioBuffer<float> buffer (numChannels, roundLength);

    double workSeconds = 0.0, oversamplerSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = threadSeconds();
        work();
        const double middle = threadSeconds();

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, source, ch, 0, roundLength);
        const double copied = threadSeconds();
        oversampleRound (*oversampler, buffer);
        const double end = threadSeconds();

        workSeconds += middle - start;
        oversamplerSeconds += end - copied;
        state.SetIterationTime (middle - start);
    }

    const double audioSeconds = static_cast<double> (state.iterations()) * roundLength / hostRate;
    state.counters["realtime"] = audioSeconds / workSeconds;
    state.counters["oversamplerRealtime"] = audioSeconds / oversamplerSeconds;
    state.counters["vsOversampler"] = workSeconds / oversamplerSeconds;
}
} // namespace bench
