#include "ProcessorRun.h"

#include "plugin/PluginProcessor.h"
#include "tools/render/Render.h"

namespace
{
// The renderer's default host block.
constexpr int blockSize = 512;

RenderOptions asOptions (const MeasureSettings& settings)
{
    RenderOptions options;
    options.drive = settings.drive;
    options.warmth = settings.warmth;
    options.wowFlutter = settings.wowFlutter;
    options.outputDb = settings.outputDb;
    options.character = settings.vintage ? 1.0f : 0.0f;
    options.autoGain = settings.autoGain ? 1.0f : 0.0f;
    options.bypass = 0.0f;
    return options;
}
} // namespace

juce::String runProcessor (const MeasureSettings& settings, const std::vector<float>& input,
                           std::vector<float>& output)
{
    CarvelloAudioProcessor processor;
    if (auto error = applyRenderSettings (processor, asOptions (settings)); error.isNotEmpty())
        return error;
    if (auto error = prepareProcessor (processor, 1, measureRate, blockSize); error.isNotEmpty())
        return error;

    const auto latency = (size_t) juce::jmax (0, processor.getLatencySamples());
    // Zeros after the input flush the latency out.
    std::vector<float> signal (input);
    signal.resize (input.size() + latency, 0.0f);

    juce::MidiBuffer midi;
    for (size_t start = 0; start < signal.size(); start += blockSize)
    {
        float* channels[] = { signal.data() + start };
        juce::AudioBuffer<float> block (channels, 1, (int) juce::jmin ((size_t) blockSize, signal.size() - start));
        processor.processBlock (block, midi);
    }

    output.assign (signal.begin() + (std::ptrdiff_t) latency, signal.end());
    return {};
}
