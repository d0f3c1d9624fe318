#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace hosttest
{
/** A saved state as the plug-in's LV2 wrapper stores it (the host state block in JUCE's base 64
    text), naming only the given parameters by identifier. */
inline juce::String lv2StateNaming (const std::map<juce::String, double>& values)
{
    juce::XmlElement document ("PARAMETERS");
    for (const auto& [id, value] : values)
    {
        auto* param = document.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (document, block);
    return block.toBase64Encoding();
}
} // namespace hosttest
