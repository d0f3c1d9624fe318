// Cost of each engine stage alone, stereo at 48 kHz in sub-blocks of 16 host samples, as a
// real-time factor: seconds of audio processed per second of CPU.
#include "TapeChannelDSP.h"
#include "WowFlutterLine.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int factor = 8;
constexpr int subBlock = 16;
constexpr int numChannels = 2;
constexpr int blockLength = 4800;  // host samples per benchmark iteration (100 ms)

// Music-like test material: a few partials and some noise, at about -12 dBFS.
std::vector<float> material (int length, double rate, unsigned seed)
{
    std::vector<float> out (static_cast<size_t> (length));
    juce::Random random (static_cast<juce::int64> (seed));
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        out[static_cast<size_t> (i)] = static_cast<float> (0.12 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t)
                                                           + 0.08 * std::sin (2.0 * juce::MathConstants<double>::pi * 1870.0 * t)
                                                           + 0.05 * (2.0 * random.nextDouble() - 1.0));
    }
    return out;
}

void reportRealTime (benchmark::State& state)
{
    state.counters["realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockLength / hostRate,
                                                       benchmark::Counter::kIsRate);
}

// The tape stage at the up-sampled rate; the arguments are the character (0 MODERN, 1 VINTAGE)
// and drive, warmth in per cent. Control updates as the engine does them, every 16 host samples.
void tapeStage (benchmark::State& state)
{
    const double character = static_cast<double> (state.range (0));
    const float amount = static_cast<float> (state.range (1)) / 100.0f;
    std::vector<TapeChannelDSP> channels (numChannels);
    for (auto& ch : channels)
    {
        ch.prepare (hostRate * factor);
        ch.setCharacter (character);
        ch.setWarmth (amount);
    }
    std::vector<std::vector<float>> signal, output;
    for (int ch = 0; ch < numChannels; ++ch)
        signal.push_back (material (blockLength * factor, hostRate * factor, static_cast<unsigned> (ch + 1)));
    output = signal;

    for (auto _ : state)
    {
        for (int start = 0; start < blockLength * factor; start += subBlock * factor)
            for (auto c = 0u; c < channels.size(); ++c)
            {
                channels[c].setDrive (amount);
                const float* in = signal[c].data() + start;
                float* out = output[c].data() + start;
                for (int i = 0; i < subBlock * factor; ++i)
                    out[i] = static_cast<float> (channels[c].processSample (in[i]));
            }
        benchmark::ClobberMemory();
    }
    reportRealTime (state);
}

// The eight-times up- and down-sampler alone, with the engine's three half-band stages.
void oversampler (benchmark::State& state)
{
    using Filter = juce::dsp::Oversampling<float>::FilterType;
    juce::dsp::Oversampling<float> os (numChannels);
    os.addOversamplingStage (Filter::filterHalfBandFIREquiripple, 0.05f, -90.0f, 0.06f, -75.0f);
    os.addOversamplingStage (Filter::filterHalfBandFIREquiripple, 0.10f, -80.0f, 0.12f, -65.0f);
    os.addOversamplingStage (Filter::filterHalfBandFIREquiripple, 0.10f, -70.0f, 0.12f, -55.0f);
    os.setUsingIntegerLatency (true);
    os.initProcessing (subBlock);

    juce::AudioBuffer<float> buffer (numChannels, blockLength);
    for (int ch = 0; ch < numChannels; ++ch)
        buffer.copyFrom (ch, 0, material (blockLength, hostRate, static_cast<unsigned> (ch + 1)).data(), blockLength);

    for (auto _ : state)
    {
        for (int start = 0; start < blockLength; start += subBlock)
        {
            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), numChannels, static_cast<size_t> (start), subBlock);
            os.processSamplesUp (block);
            os.processSamplesDown (block);
        }
        benchmark::ClobberMemory();
    }
    reportRealTime (state);
}

// The wow-and-flutter line at the host rate; arguments as for the tape stage.
void wowLine (benchmark::State& state)
{
    const float character = static_cast<float> (state.range (0));
    const float amount = static_cast<float> (state.range (1)) / 100.0f;
    WowFlutterLine line;
    line.prepare (hostRate, numChannels);
    std::vector<std::vector<float>> signal;
    for (int ch = 0; ch < numChannels; ++ch)
        signal.push_back (material (blockLength, hostRate, static_cast<unsigned> (ch + 1)));

    for (auto _ : state)
    {
        for (int start = 0; start < blockLength; start += subBlock)
        {
            line.updateTargets (amount, character);
            float* channels[] = { signal[0].data() + start, signal[1].data() + start };
            line.process (channels, numChannels, subBlock);
        }
        benchmark::ClobberMemory();
    }
    reportRealTime (state);
}
} // namespace

BENCHMARK (tapeStage)->ArgNames ({ "vintage", "amount" })->Args ({ 0, 35 })->Args ({ 1, 100 })->Unit (benchmark::kMillisecond);
BENCHMARK (oversampler)->Unit (benchmark::kMillisecond);
BENCHMARK (wowLine)->ArgNames ({ "vintage", "amount" })->Args ({ 0, 20 })->Args ({ 1, 100 })->Unit (benchmark::kMillisecond);
