#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The only way to the parameter tree's state tree outside the audio thread.

    Hosts call getStateInformation and setStateInformation on threads of their own choosing, while
    the editor, the program list and SAVE read and write the same tree on the message thread; a
    ValueTree is not safe to share between threads. So every read, write and replacement of the
    tree happens in here, under one lock, and a change of several steps (a program load that keeps
    the window scale and names the program) happens under one hold, so no other thread ever sees
    half of it. The parameter tree's own lock, taken inside copyState and replaceState, is only
    ever taken inside this one.

    The audio thread never comes here: it reads the parameters' atomic values only, so a host
    restore or a program load never makes it wait. */
class SharedState
{
public:
    explicit SharedState (juce::AudioProcessorValueTreeState& parameterTree);

    /** A copy of the whole state holding every parameter's live value, taken under the lock. */
    juce::ValueTree copy() const;

    /** A copy together with the count of whole-state replacements it follows. */
    struct Snapshot
    {
        juce::ValueTree tree;
        juce::uint64 version = 0;
    };
    Snapshot snapshot() const;

    /** A root property ("presetName", "uiScale"); void when the state has none. */
    juce::var get (const juce::Identifier& property) const;

    void set (const juce::Identifier& property, const juce::var& value);

    /** Sets a root property only while the state is still the one the snapshot was taken from
        (no host restore or program load came in between); returns false and changes nothing
        otherwise. Property writes do not count as replacements. */
    bool setIfStill (const Snapshot& taken, const juce::Identifier& property, const juce::var& value);

    /** Takes a document in as the whole state, as a host restore does: values limited to their
        ranges, parameters it does not name keep their values, its "presetName" and "uiScale" come
        as they are. A root of another type than the state's (letter case aside) is refused. */
    bool install (juce::ValueTree document);

    /** Takes a program in as the whole state: as install, but the instance's window scale stays
        (a scale the program carries is dropped, also when the instance has none) and the program
        is named `name`. */
    bool installProgram (juce::ValueTree document, const juce::String& name);

    /** Every parameter to its default, notifying the host, and the program named `name`; the
        window scale stays. */
    void resetParameters (const juce::String& name);

    /** The parameter tree whose state this guards; its parameters may be used from anywhere. */
    juce::AudioProcessorValueTreeState& parameters;

private:
    bool replace (juce::ValueTree document);

    juce::CriticalSection lock;
    juce::uint64 replacements = 0;

    JUCE_DECLARE_NON_COPYABLE (SharedState)
};
