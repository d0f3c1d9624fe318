#pragma once

#include "plugin/SharedState.h"

#include <memory>
#include <string>
#include <vector>

/** The program list: the factory "Init" followed by the preset files of the user's folder.
    Keeps no current index: the current program is whatever the state's "presetName" names.

    The folder is read only when a list is first asked for, never when an instance is made, and
    every instance of the process shares what was read: a host that makes hundreds of instances
    over a big folder pays for it once, and only if someone opens the list. Each asking for the
    list looks at the folder's own status first and reads the folder again only when an entry
    was added, removed or renamed, so programs copied in or deleted outside show at the next
    menu or step, in every instance. Message thread (or the one thread that uses the instance). */
class PresetManager
{
public:
    /** One program of the list. */
    struct Entry
    {
        juce::String name;
        bool isFactory = false;
        juce::File file;
        /** The file's path as the system's bytes, only where its name is not UTF-8: `file` cannot
            name such a file, and `name` shows the bytes escaped. Empty otherwise. */
        std::string nativePath;
    };

    using List = std::vector<Entry>;

    explicit PresetManager (SharedState& state);

    /** The name of the factory program, first in the list; no preset file may take it. */
    static const juce::String factoryName;

    /** The user's preset folder; builds the path only. */
    static juce::File getPresetsDirectory();

    /** Reads the preset folder again now, for every instance of the process (after a save). */
    void rescanAll();

    /** The program list, first brought up to date with the folder. Entry 0 is "Init". The list
        stays as it is until the next call of entries, rescanAll or a step. */
    const List& entries();

    /** Index, in the list entries last gave, of the entry the state's "presetName" names exactly
        ("Init" when unset), or -1. */
    int getCurrentPresetIndex();

    /** Loads the factory state or the entry's file, from the list entries last gave. Returns false,
        changing nothing, for an index out of range or a file that cannot be read as a preset. */
    bool loadPresetAtIndex (int index);

    /** Loads the readable entry after the current one, wrapping to "Init" after the last; entries
        that cannot be read are passed over. */
    void loadNextPreset();

    /** Loads the readable entry before the current one, wrapping from "Init" to the last. */
    void loadPreviousPreset();

    /** Installs a loaded document as the whole state, keeping the window scale, and names the program. */
    void applyPresetTree (juce::ValueTree tree, const juce::String& name);

private:
    const List& held();
    void stepBy (int delta);

    SharedState& state;
    std::shared_ptr<const List> list;
};
