#include "ui/CvSkin.h"
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Opening the editor: from constructing it to its first paint (into an image, as the window's
// first paint would), and the decoded pictures of the finish it shows. One iteration each: only
// the first open of a finish in a process is cold, so run each alone for the cold figures
//   carvello_bench --benchmark_filter=editorOpen
//   carvello_bench --benchmark_filter=skinDecode
// editorOpen counters: openMs (the first open), of which buildMs (constructing the editor, while
// the shown finish decodes beside it) and paintMs (the first paint, which waits for the decoding
// when it is not done yet); decodedMB (the shown finish's decoded pictures).
// skinDecode counters: decodeMs (one finish's pictures, decoded on their own).

namespace
{
double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

void editorOpen (benchmark::State& state)
{
    const bool vintage = state.range (0) != 0;
    CarvelloAudioProcessor processor;
    auto* character = processor.apvts.getParameter (ParamIDs::character);
    character->setValueNotifyingHost (character->convertTo0to1 (vintage ? 1.0f : 0.0f));

    double openMs = 0.0, buildMs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        buildMs = millisecondsSince (start);
        const auto firstPaint = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (firstPaint.getPixelAt (0, 0));
        openMs = millisecondsSince (start);

        state.SetIterationTime (openMs / 1000.0);
        processor.editorBeingDeleted (editor.get());
    }
    state.counters["openMs"] = openMs;
    state.counters["buildMs"] = buildMs;
    state.counters["paintMs"] = openMs - buildMs;
    state.counters["decodedMB"] = static_cast<double> (cv::ui::Skin::get (vintage).decodedBytes()) / (1024.0 * 1024.0);
}

void skinDecode (benchmark::State& state)
{
    // A skin of its own: the finish's statics are not touched, but the image cache still hands
    // back pictures that an editor of this process decoded before.
    const bool vintage = state.range (0) != 0;
    double decodeMs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const cv::ui::Skin skin (vintage);
        decodeMs = millisecondsSince (start);
        benchmark::DoNotOptimize (skin.plate.getWidth());
        state.SetIterationTime (decodeMs / 1000.0);
    }
    state.counters["decodeMs"] = decodeMs;
}
} // namespace

BENCHMARK (editorOpen)->ArgName ("vintage")->Arg (0)->Arg (1)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (skinDecode)->ArgName ("vintage")->Arg (0)->Arg (1)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
