#pragma once

#include "plugin/PluginProcessor.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace carvello::test
{
/** Everything the state remembers: the seven values, the program name and the window scale. */
struct StateSnapshot
{
    std::array<float, 7> values {};
    juce::var presetName, uiScale;

    static StateSnapshot of (CarvelloAudioProcessor& p)
    {
        StateSnapshot s;
        for (size_t i = 0; i < parameterIds.size(); ++i)
            s.values[i] = plain (p, parameterIds[i]);
        s.presetName = p.apvts.state.getProperty (presetNameProp);
        s.uiScale = p.apvts.state.getProperty (uiScaleProp);
        return s;
    }

    bool operator== (const StateSnapshot& o) const
    {
        return values == o.values && presetName == o.presetName && uiScale == o.uiScale;
    }
};

/** A processor moved away from every default, with a program name and a window scale. */
inline void setNonDefaultState (CarvelloAudioProcessor& p)
{
    setEveryParameter (p, awayFromDefaults);
    p.apvts.state.setProperty (presetNameProp, "Warm", nullptr);
    p.apvts.state.setProperty (uiScaleProp, 1.25, nullptr);
}

/** A value text a hostile document can carry, and the number it stands for before the limit. */
struct ValueTextCase
{
    const char* text;
    double readsAs;
};

/** NaN and other non-numbers read as 0; infinities and far-out numbers keep their side. */
inline const ValueTextCase hostileValueTexts[] = {
    { "nan", 0.0 },
    { "NaN", 0.0 },
    { "-nan", 0.0 },
    { "inf", std::numeric_limits<double>::infinity() },
    { "-inf", -std::numeric_limits<double>::infinity() },
    { "1e39", 1.0e39 }, // beyond float: infinity once narrowed
    { "-1e300", -1.0e300 },
    { "loud", 0.0 },
};

/** A "PARAMETERS" element naming all seven parameters, every one with the same value text. */
inline juce::String documentWithEveryValue (const juce::String& valueText)
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS presetName=\"Hostile\">\n";
    for (const auto* id : parameterIds)
        text << "  <PARAM id=\"" << id << "\" value=\"" << valueText << "\"/>\n";
    return text + "</PARAMETERS>\n";
}

/** Every parameter holds the number the case reads as, limited to the parameter's range. */
inline void expectLimitedValues (CarvelloAudioProcessor& p, const ValueTextCase& c)
{
    for (const auto* id : parameterIds)
    {
        const auto& range = p.apvts.getParameter (id)->getNormalisableRange();
        const auto expected = c.readsAs <= range.start ? range.start : (c.readsAs >= range.end ? range.end : (float) c.readsAs);
        EXPECT_EQ (plain (p, id), expected) << id << " from \"" << c.text << "\"";
    }
}

/** Wraps a document into a host state block as the framework does. */
inline juce::MemoryBlock hostBlock (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356); // "VC2!" little-endian
    const auto* utf8 = xml.toRawUTF8();
    const auto length = (int) xml.getNumBytesAsUTF8();
    out.writeInt (length);
    out.write (utf8, (size_t) length);
    out.writeByte (0);
    out.flush();
    return block;
}

/** The state block a fresh instance writes with its drive and the given root properties set. */
inline juce::MemoryBlock stateBlockWith (float drive, const juce::NamedValueSet& properties = {})
{
    CarvelloAudioProcessor source;
    setPlain (source, ParamIDs::drive, drive);
    for (const auto& property : properties)
        source.sharedState.set (property.name, property.value);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}
} // namespace carvello::test
