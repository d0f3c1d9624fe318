#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace hosttest
{
/** Finds the plug-in in a built bundle through JUCE's own hosting, as a third-party host would,
    and makes instances of it. */
class PluginLoader
{
public:
    /** Scans the bundle; check error() afterwards. */
    explicit PluginLoader (const juce::File& bundle);

    /** Why the plug-in could not be found, or an empty string. */
    const juce::String& error() const { return errorText; }

    /** A new stereo instance, or null (with error() set). */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize);

    /** "VST3" or "LV2". */
    juce::String formatName() const { return description.pluginFormatName; }

private:
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    juce::String errorText;
};

/** The address under which the plug-in publishes itself to LV2 hosts. */
inline const juce::String carvelloLv2Uri { "https://plugins.brindle.audio/carvello" };
} // namespace hosttest
