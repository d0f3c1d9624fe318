#include "ThreadClock.h"
#include "plugin/PluginProcessor.h"
#include "ui/PluginEditor.h"

#include <benchmark/benchmark.h>

// The surface's refresh tick while nothing changes: what an open, idle editor costs on top of the
// framework's own window timers. Timed on the thread's CPU clock, so other load does not count.
// Counters: tickUs (CPU per tick), corePercent (per cent of one core at one tick per 33 ms).

namespace
{
void editorIdleTick (benchmark::State& state)
{
    CarvelloAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& surface = dynamic_cast<CarvelloAudioProcessorEditor&> (*editor).getSurface();
    surface.timerCallback(); // settles anything the first tick still had to show

    constexpr int ticksPerRound = 100;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = bench::threadSeconds();
        for (int i = 0; i < ticksPerRound; ++i)
            surface.timerCallback();
        const auto elapsed = bench::threadSeconds() - start;
        seconds += elapsed;
        state.SetIterationTime (elapsed);
    }
    const auto tickSeconds = seconds / (static_cast<double> (state.iterations()) * ticksPerRound);
    state.counters["tickUs"] = 1.0e6 * tickSeconds;
    state.counters["corePercent"] = 100.0 * tickSeconds / 0.033;
    processor.editorBeingDeleted (editor.get());
}
} // namespace

BENCHMARK (editorIdleTick)->UseManualTime()->Unit (benchmark::kMicrosecond);
