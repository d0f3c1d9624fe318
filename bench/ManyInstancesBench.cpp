#include "SideBySide.h"
#include "ThreadClock.h"
#include "plugin/PluginProcessor.h"

#include <memory>
#include <vector>

// Many instances in one process, as a big session runs them: each with its own buffer, all on one
// thread one after the other, beside a single instance doing the same amount of work in the same
// run. Anything the instances shared or placed on one cache line would show as a cost above 1.
// Counters:
//   vsSingleInstance  CPU time of the instances' round / (instances x one instance's round)
//   realtime          seconds of stereo 48 kHz audio per second of CPU, per instance
// And the cost of making an instance (its first preparation and its destruction included), with the
// program folder as a fresh HOME leaves it (the factory programs only).

namespace
{
constexpr int hostBlock = 512;

std::unique_ptr<CarvelloAudioProcessor> preparedInstance()
{
    auto processor = std::make_unique<CarvelloAudioProcessor>();
    processor->setRateAndBufferSizeDetails (bench::hostRate, hostBlock);
    processor->prepareToPlay (bench::hostRate, hostBlock);
    return processor;
}

void manyInstances (benchmark::State& state)
{
    const int count = static_cast<int> (state.range (0));
    const auto source = bench::stereoMaterial();

    std::vector<std::unique_ptr<CarvelloAudioProcessor>> instances;
    std::vector<juce::AudioBuffer<float>> buffers;
    for (int i = 0; i < count; ++i)
    {
        instances.push_back (preparedInstance());
        buffers.emplace_back (bench::numChannels, bench::roundLength);
    }
    const auto single = preparedInstance();
    juce::AudioBuffer<float> singleBuffer (bench::numChannels, bench::roundLength);

    double manySeconds = 0.0, singleSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = bench::threadSeconds();
        for (int i = 0; i < count; ++i)
            bench::processRound (*instances[(size_t) i], buffers[(size_t) i], source, hostBlock);
        const double middle = bench::threadSeconds();
        for (int i = 0; i < count; ++i)
            bench::processRound (*single, singleBuffer, source, hostBlock);
        const double end = bench::threadSeconds();

        manySeconds += middle - start;
        singleSeconds += end - middle;
        state.SetIterationTime (middle - start);
    }

    const double audioSeconds = static_cast<double> (state.iterations()) * bench::roundLength / bench::hostRate;
    state.counters["vsSingleInstance"] = manySeconds / singleSeconds;
    state.counters["realtime"] = audioSeconds * count / manySeconds;
}

void instanceCreation (benchmark::State& state)
{
    // The first instance of the process seeds the program folder; that is not what is timed.
    preparedInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize (preparedInstance());
}
} // namespace

BENCHMARK (manyInstances)->ArgName ("instances")->Arg (1)->Arg (64)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (instanceCreation)->Unit (benchmark::kMillisecond)->UseRealTime();
