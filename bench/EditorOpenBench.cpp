#include "ui/CvSkin.h"
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Opening the editor: from constructing it to its first paint (into an image, as the window's
// first paint would), and the decoded pictures of the finish it shows. One iteration each: only
// the first open of a finish in a process is cold, so run this alone for the cold figure
//   carvello_bench --benchmark_filter=editorOpen
// Counters: openMs (the first open), decodedMB (the shown finish's decoded pictures).

namespace
{
void editorOpen (benchmark::State& state)
{
    const bool vintage = state.range (0) != 0;
    CarvelloAudioProcessor processor;
    auto* character = processor.apvts.getParameter (ParamIDs::character);
    character->setValueNotifyingHost (character->convertTo0to1 (vintage ? 1.0f : 0.0f));

    double openSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        const auto firstPaint = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (firstPaint.getPixelAt (0, 0));
        const auto end = std::chrono::steady_clock::now();

        openSeconds = std::chrono::duration<double> (end - start).count();
        state.SetIterationTime (openSeconds);
        processor.editorBeingDeleted (editor.get());
    }
    state.counters["openMs"] = 1000.0 * openSeconds;
    state.counters["decodedMB"] = static_cast<double> (cv::ui::Skin::get (vintage).decodedBytes()) / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK (editorOpen)->ArgName ("vintage")->Arg (0)->Arg (1)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
