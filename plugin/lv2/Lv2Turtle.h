#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The LV2 bundle data, written from the processor itself (buses and parameters), so the ports a
    host reads always match the ones the plug-in serves. */
namespace carvello::lv2
{
struct BundleInfo
{
    juce::String uri;     // the plug-in's URI; the UI's is derived from it
    juce::String binary;  // file name of the library inside the bundle
    juce::String version; // "major.minor.micro"
    juce::String maker, makerHomepage, makerEmail;
};

juce::String manifestTurtle (const BundleInfo& info);
juce::String pluginTurtle (juce::AudioProcessor& processor, const BundleInfo& info);
juce::String uiTurtle (juce::AudioProcessor& processor, const BundleInfo& info);

/** Writes manifest.ttl, the plug-in's data (named after the binary's stem) and ui.ttl into the folder. */
bool writeBundleData (juce::AudioProcessor& processor, const BundleInfo& info, const juce::File& folder);
} // namespace carvello::lv2
