#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** How many sample frames a WAV, AIFF or FLAC file really holds, read from its own structure:
    a recorder that crashed leaves a header declaring more audio than follows it, and the
    framework's readers pad the missing part with silence. -1 when it cannot tell. */
juce::int64 samplesHeld (juce::InputStream& file, const juce::AudioFormatReader& reader);

/** Empty when nothing is wrong inside the file's audio as far as its structure tells; otherwise
    what is, worded for a message. FLAC frames carry their own sample numbers and checksums: a
    frame that is lost or broken in the middle (a decoder skips it, and everything after comes
    early) is found by walking them all. The end of a cut-short file is samplesHeld's matter. */
juce::String audioDamage (juce::InputStream& file, const juce::AudioFormatReader& reader);
