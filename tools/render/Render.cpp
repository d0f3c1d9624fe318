#include "Render.h"

#include "AudioFiles.h"
#include "presets/FactoryPrograms.h"
#include "presets/PlainFile.h"
#include "plugin/PluginProcessor.h"
#include "presets/PresetFile.h"

#include <cmath>

namespace
{
juce::String applyPreset (CarvelloAudioProcessor& processor, const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (const auto why = PlainFile::whyNot (file); why.isNotEmpty())
        return "cannot read preset " + path + ": " + why;

    // The plug-in's own reader and installation, so a preset renders as LOAD would play it.
    const auto xml = PresetFile::read (file);
    if (xml == nullptr)
        return "cannot read preset " + path + ": not a preset (well-formed XML with the root <"
            + juce::String (PresetFile::rootTag) + ">, no DOCTYPE, at most "
            + juce::String (PresetFile::maxFileBytes / 1024) + " KiB)";

    processor.presetManager.applyPresetTree (juce::ValueTree::fromXml (*xml), PresetFile::programNameOf (file.getFileName()));
    return {};
}

void setParameter (CarvelloAudioProcessor& processor, const char* id, const std::optional<float>& value)
{
    if (! value.has_value())
        return;
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (*value));
}
} // namespace

juce::String applyRenderSettings (CarvelloAudioProcessor& processor, const RenderOptions& options)
{
    if (options.preset != juce::File())
        if (auto error = applyPreset (processor, options.preset); error.isNotEmpty())
            return error;

    if (options.program.isNotEmpty())
    {
        const auto* program = FactoryPrograms::find (options.program);
        const auto document = program != nullptr ? FactoryPrograms::document (*program) : nullptr;
        if (document == nullptr)
            return unknownProgramError (options.program);
        // The same installation as the plug-in's LOAD, so a render sounds as the program does there.
        processor.presetManager.applyPresetTree (juce::ValueTree::fromXml (*document), program->name);
    }

    setParameter (processor, ParamIDs::drive, options.drive);
    setParameter (processor, ParamIDs::warmth, options.warmth);
    setParameter (processor, ParamIDs::wowFlutter, options.wowFlutter);
    setParameter (processor, ParamIDs::outputDb, options.outputDb);
    setParameter (processor, ParamIDs::character, options.character);
    setParameter (processor, ParamIDs::autoGain, options.autoGain);
    setParameter (processor, ParamIDs::bypass, options.bypass);
    return {};
}

juce::String prepareProcessor (CarvelloAudioProcessor& processor, int numChannels, double sampleRate, int blockSize)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (numChannels < 1 || numChannels > 2 || ! processor.setBusesLayout (layout))
        return "the processor does not accept " + juce::String (numChannels) + " channels";

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.setNonRealtime (true);
    processor.prepareToPlay (sampleRate, blockSize);
    return {};
}

juce::String renderToFile (CarvelloAudioProcessor& processor, const RenderSource& source, int blockSize,
                           bool keepLatency, OutputWavFile& output, const RenderProgress& progress)
{
    const auto latency = (juce::int64) juce::jmax (0, processor.getLatencySamples());
    const auto tail = (juce::int64) std::ceil (processor.getTailLengthSeconds() * source.sampleRate);
    // Silence after the input flushes the latency and lets the tail ring out.
    const auto total = source.numSamples + latency + tail;
    auto toDrop = keepLatency ? juce::int64 { 0 } : latency;

    // Read and written a few thousand samples at a time, whatever the host block: the framework's
    // writer clears a scratch buffer of its own on every call, which at one-sample blocks cost more
    // than the processing. The processor still gets the host blocks, so the output is the same.
    const int chunkLength = blockSize * juce::jmax (1, 4096 / blockSize);
    juce::AudioBuffer<float> chunk (source.numChannels, chunkLength);
    juce::MidiBuffer midi;

    for (juce::int64 position = 0; position < total;)
    {
        if (progress && ! progress ((double) position / (double) total))
            return "interrupted; nothing written";

        const int count = (int) juce::jmin ((juce::int64) chunkLength, total - position);
        chunk.clear();
        const auto fromInput = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, source.numSamples - position);
        if (fromInput > 0 && ! source.read (chunk, position, fromInput))
            return "reading the input failed at sample " + juce::String (position);

        for (int start = 0; start < count; start += blockSize)
        {
            juce::AudioBuffer<float> block (chunk.getArrayOfWritePointers(), source.numChannels, start,
                                            juce::jmin (blockSize, count - start));
            processor.processBlock (block, midi);
        }

        const auto skipped = (int) juce::jmin ((juce::int64) count, toDrop);
        toDrop -= skipped;
        if (! output.write (chunk, skipped, count - skipped))
            return output.error();

        position += count;
    }
    return output.finish() ? juce::String() : output.error();
}
