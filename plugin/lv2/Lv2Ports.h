#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

/** The LV2 entry's port numbering, shared by the plug-in, its UI and the bundle data it is
    described by: audio inputs, audio outputs, one control input per parameter in host order, then
    the latency output, the host's enable switch, the free-wheeling flag and the event input that
    carries the host's transport position. */
namespace carvello::lv2
{
struct PortLayout
{
    int audioInputs = 0;
    int audioOutputs = 0;
    int parameters = 0;

    uint32_t audioInput (int channel) const { return (uint32_t) channel; }
    uint32_t audioOutput (int channel) const { return (uint32_t) (audioInputs + channel); }
    uint32_t parameter (int index) const { return (uint32_t) (audioInputs + audioOutputs + index); }
    uint32_t latency() const { return parameter (parameters); }
    uint32_t enabled() const { return latency() + 1; }
    uint32_t freeWheeling() const { return latency() + 2; }
    uint32_t events() const { return latency() + 3; }
    uint32_t count() const { return latency() + 4; }

    /** The parameter a port carries, or -1 for any other port. */
    int parameterAt (uint32_t port) const
    {
        const auto first = parameter (0);
        return port >= first && port < first + (uint32_t) parameters ? (int) (port - first) : -1;
    }

    static PortLayout of (juce::AudioProcessor& processor)
    {
        return { processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(),
                 processor.getParameters().size() };
    }
};

/** A parameter's identifier: its port symbol. */
inline juce::String symbolOf (const juce::AudioProcessorParameter& parameter)
{
    if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->paramID;
    return "param" + juce::String (parameter.getParameterIndex());
}

/** The plain value a host shows for a parameter's normalised value: per cent, dB, item index, 0 or 1. */
inline float plainValueOf (const juce::AudioProcessorParameter& parameter, float normalised)
{
    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
        return ranged->convertFrom0to1 (normalised);
    return normalised;
}

inline float normalisedValueOf (const juce::AudioProcessorParameter& parameter, float plain)
{
    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
        return ranged->convertTo0to1 (ranged->getNormalisableRange().getRange().clipValue (plain));
    return juce::jlimit (0.0f, 1.0f, plain);
}

/** State keys: this entry's own (the host state block as a chunk of bytes) and the one of the
    framework's LV2 wrapper that earlier builds used (the same block as base 64 text). */
inline juce::String stateKey (const juce::String& pluginUri) { return pluginUri + "#state"; }
inline juce::String legacyStateKey (const juce::String& pluginUri) { return pluginUri + ":StateString"; }
inline juce::String uiUri (const juce::String& pluginUri) { return pluginUri + ":UI"; }
} // namespace carvello::lv2
