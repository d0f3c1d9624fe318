#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Tells the plug-in wrapper every parameter's current value once, as if each had just changed.

    JUCE's LV2 wrapper passes a value to the host only when it hears of a change, so without this
    an LV2 host never learns the values the plug-in starts with or takes from a restored state and
    shows 0 for every control. Other wrappers let the host ask for values, so they are left alone.
    Listeners are called on the calling thread: never call this from the audio thread. */
void echoParameterValuesToHost (juce::AudioProcessor& processor);
