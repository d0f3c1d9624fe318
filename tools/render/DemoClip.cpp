#include "DemoClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace DemoClip
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double beatSeconds = 0.5; // 120 beats per minute

double noteHz (int midiNote)
{
    return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
}

/** Adds a note of `harmonics` partials (amplitude 1/h) with a plucked envelope to one channel. */
void addNote (float* out, int numSamples, double startSec, double lengthSec, double hz,
              int harmonics, double gain, double decayPerSec)
{
    const auto first = (int) (startSec * sampleRate);
    const auto length = (int) (lengthSec * sampleRate);
    const auto attack = 0.004 * sampleRate;
    const auto release = 0.03 * sampleRate;

    for (int i = 0; i < length && first + i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        double envelope = std::exp (-decayPerSec * t);
        envelope *= std::min (1.0, i / attack) * std::min (1.0, (length - i) / release);

        double sample = 0.0;
        for (int h = 1; h <= harmonics && h * hz < 0.45 * sampleRate; ++h)
            sample += std::sin (twoPi * hz * h * t) / h;
        out[first + i] += (float) (gain * envelope * sample);
    }
}

void addBassLine (juce::AudioBuffer<float>& clip)
{
    static constexpr std::array<int, 12> notes { 45, 45, 57, 45, 41, 41, 53, 43, 48, 48, 43, 45 };
    for (size_t beat = 0; beat < notes.size(); ++beat)
        for (int ch = 0; ch < clip.getNumChannels(); ++ch)
            addNote (clip.getWritePointer (ch), clip.getNumSamples(), (double) beat * beatSeconds,
                     beatSeconds * 0.9, noteHz (notes[beat]), 4, 0.22, 3.0);
}

void addChords (juce::AudioBuffer<float>& clip)
{
    // A minor, F major, C major: one bar of four beats each.
    static constexpr int chords[3][4] = { { 57, 60, 64, 69 }, { 53, 57, 60, 65 }, { 55, 60, 64, 67 } };
    for (int bar = 0; bar < 3; ++bar)
        for (int voice = 0; voice < 4; ++voice)
        {
            // A slight detune between the sides widens the chords.
            const double hz = noteHz (chords[bar][voice]);
            addNote (clip.getWritePointer (0), clip.getNumSamples(), bar * 4 * beatSeconds, 4 * beatSeconds,
                     hz * 0.9993, 6, 0.045, 0.6);
            addNote (clip.getWritePointer (1), clip.getNumSamples(), bar * 4 * beatSeconds, 4 * beatSeconds,
                     hz * 1.0007, 6, 0.045, 0.6);
        }
}

void addDrums (juce::AudioBuffer<float>& clip)
{
    uint32_t noise = 0x2545F491u; // fixed seed: the clip is identical on every run
    const int hitLength = (int) (0.25 * sampleRate);

    for (int beat = 0; beat < 12; ++beat)
    {
        const int start = (int) (beat * beatSeconds * sampleRate);
        const bool snare = beat % 2 == 1;
        for (int i = 0; i < hitLength && start + i < clip.getNumSamples(); ++i)
        {
            const double t = i / sampleRate;
            double sample;
            if (snare)
            {
                noise = noise * 1664525u + 1013904223u;
                const double white = (noise >> 8) / 8388608.0 - 1.0;
                sample = 0.3 * std::exp (-t / 0.05) * white + 0.15 * std::exp (-t / 0.03) * std::sin (twoPi * 190.0 * t);
            }
            else
            {
                // A falling sine: 150 Hz down towards 50 Hz.
                const double phase = twoPi * (50.0 * t + 100.0 * 0.03 * (1.0 - std::exp (-t / 0.03)));
                sample = 0.5 * std::exp (-t / 0.12) * std::sin (phase);
            }
            for (int ch = 0; ch < clip.getNumChannels(); ++ch)
                clip.getWritePointer (ch)[start + i] += (float) sample;
        }
    }
}
} // namespace

juce::AudioBuffer<float> create()
{
    juce::AudioBuffer<float> clip (2, (int) (lengthSeconds * sampleRate));
    clip.clear();
    addBassLine (clip);
    addChords (clip);
    addDrums (clip);

    const float peak = clip.getMagnitude (0, clip.getNumSamples());
    if (peak > 0.0f)
        clip.applyGain (0.5f / peak);
    return clip;
}
} // namespace DemoClip
