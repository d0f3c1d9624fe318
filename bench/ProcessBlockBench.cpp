#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

// Whole processBlock, stereo at 48 kHz in 512-sample blocks. The "realtime" counter is seconds of
// audio per second of CPU: 20 means one core runs twenty instances in real time.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setParameter (CarvelloAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void processBlockBench (benchmark::State& state, bool heaviest)
{
    CarvelloAudioProcessor processor;
    if (heaviest)
    {
        setParameter (processor, ParamIDs::character, 1.0f);
        setParameter (processor, ParamIDs::drive, 100.0f);
        setParameter (processor, ParamIDs::warmth, 100.0f);
        setParameter (processor, ParamIDs::wowFlutter, 100.0f);
        setParameter (processor, ParamIDs::autoGain, 1.0f);
    }
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> source (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (ch, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, source, ch, 0, blockSize);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                     benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK_CAPTURE (processBlockBench, defaults, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlockBench, heaviest, true)->Unit (benchmark::kMicrosecond);
