#include "PluginLoader.h"

namespace hosttest
{
PluginLoader::PluginLoader (const juce::File& bundle)
{
    juce::String identifier;
    juce::AudioPluginFormat* format = nullptr;
    if (bundle.hasFileExtension ("vst3"))
    {
        format = new juce::VST3PluginFormat();
        identifier = bundle.getFullPathName();
    }
#if JUCE_PLUGINHOST_LV2
    else if (bundle.hasFileExtension ("lv2"))
    {
        format = new juce::LV2PluginFormat();
        // LV2 plug-ins are found by URI once their bundle's folder has been searched.
        format->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        identifier = carvelloLv2Uri;
    }
#endif
    else
    {
        errorText = "not a .vst3 or .lv2 bundle: " + bundle.getFullPathName();
        return;
    }
    formats.addFormat (format);

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, identifier);
    if (found.size() != 1)
    {
        errorText = juce::String (found.size()) + " plug-ins found in " + bundle.getFullPathName();
        return;
    }
    description = *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::createInstance (double sampleRate, int blockSize)
{
    if (errorText.isNotEmpty())
        return nullptr;

    juce::String message;
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, message);
    if (instance == nullptr)
    {
        errorText = "cannot create an instance: " + message;
        return nullptr;
    }

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! instance->setBusesLayout (stereo))
    {
        errorText = "the instance refuses stereo in and out";
        return nullptr;
    }
    return instance;
}
} // namespace hosttest
