#pragma once

#include "plugin/SharedState.h"

/** The program list: the factory "Init" followed by the preset files of the user's folder.
    Keeps no current index: the current program is whatever the state's "presetName" names.
    Message thread only. */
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

    explicit PresetManager (SharedState& state);

    /** The name of the factory program, first in the list; no preset file may take it. */
    static const juce::String factoryName;

    /** The user's preset folder; builds the path only. */
    static juce::File getPresetsDirectory();

    /** Rebuilds the list from the preset folder. */
    void rescanAll();

    /** Index of the entry the state's "presetName" names exactly ("Init" when unset), or -1. */
    int getCurrentPresetIndex() const;

    /** Loads the factory state or the entry's file; out-of-range indices and unreadable files do nothing. */
    void loadPresetAtIndex (int index);

    /** Loads the entry after the current one, wrapping to "Init" after the last. */
    void loadNextPreset();

    /** Loads the entry before the current one, wrapping from "Init" to the last. */
    void loadPreviousPreset();

    /** Installs a loaded document as the whole state, keeping the window scale, and names the program. */
    void applyPresetTree (juce::ValueTree tree, const juce::String& name);

    /** The program list; entry 0 is the factory "Init" once the list has been built. */
    std::vector<Entry> entries;

private:
    void stepBy (int delta);

    SharedState& state;
};
