#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short, deterministic piece of music-like material, so that a render needs no input file. */
namespace DemoClip
{
/** Sample rate of the clip, in Hz. */
inline constexpr double sampleRate = 48000.0;

/** Length of the clip, in seconds. */
inline constexpr double lengthSeconds = 6.0;

/** Builds the stereo clip: a bass line, chords rich in harmonics, kick and snare-like hits.
    The same samples every time; peaks at -6 dBFS, leaving headroom for the effect. */
juce::AudioBuffer<float> create();
} // namespace DemoClip
