#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace hosttest
{
/** The host state block of a document naming only the given parameters by identifier. */
inline juce::MemoryBlock stateBlockNaming (const std::map<juce::String, double>& values)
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
    return block;
}

/** A saved state as earlier builds stored it through JUCE's LV2 wrapper (the host state block in
    JUCE's own base 64 text, under "<URI>:StateString"), naming only the given parameters. */
inline juce::String lv2StateNaming (const std::map<juce::String, double>& values)
{
    return stateBlockNaming (values).toBase64Encoding();
}
} // namespace hosttest
