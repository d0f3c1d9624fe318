#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The program list: the factory "Init" followed by the preset files of the user's folder. */
class PresetManager
{
public:
    /** One program of the list. */
    struct Entry
    {
        juce::String name;
        bool isFactory = false;
        juce::File file;
    };

    explicit PresetManager (juce::AudioProcessorValueTreeState& state);

    /** The user's preset folder; builds the path only. */
    static juce::File getPresetsDirectory();

    /** Rebuilds the list from the preset folder. */
    void rescanAll();

    std::vector<Entry> entries;

private:
    juce::AudioProcessorValueTreeState& apvts;
};
