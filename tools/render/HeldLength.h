#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** How many sample frames a WAV, AIFF or FLAC file really holds, read from its own structure:
    a recorder that crashed leaves a header declaring more audio than follows it, and the
    framework's readers pad the missing part with silence. -1 when it cannot tell. */
juce::int64 samplesHeld (const juce::File& file, const juce::AudioFormatReader& reader);
