#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** Opens an input file for reading; nothing else. */
struct InputFile
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::String error;
    /** Samples to render: what the file holds, which a cut-short file has fewer of than it declares. */
    juce::int64 numSamples = 0;
    /** Set when the file holds less than its header declares. */
    juce::String warning;
};

/** Opens a WAV, AIFF or FLAC file, mono or stereo; the error text says why not. */
InputFile openInputFile (const juce::File& file);

/** True when both paths name the same file, after resolving "..", symbolic links and hard links. */
bool isSameFile (const juce::File& a, const juce::File& b);

/** A WAV file being written: samples go to a temporary file beside the target, which takes the
    target's place only when everything has been written. Dropped unfinished, it leaves nothing. */
class OutputWavFile
{
public:
    /** Creates the temporary file; check error() before writing. */
    OutputWavFile (const juce::File& target, double sampleRate, int numChannels, bool floatSamples);
    ~OutputWavFile();

    /** Why the file cannot be written, or an empty string. */
    const juce::String& error() const { return errorText; }

    /** Appends samples [start, start + numSamples) of every channel. */
    bool write (const juce::AudioBuffer<float>& buffer, int start, int numSamples);

    /** Completes the file and moves it to the target; false (and error() set) on failure. */
    bool finish();

    /** Samples written beyond full scale; integer files clip them. */
    juce::int64 samplesOverFullScale() const { return overs; }

    /** The largest magnitude written. */
    float peak() const { return peakLevel; }

    /** True when the file stores floats, which keep samples beyond full scale. */
    bool storesFloats() const { return floats; }

private:
    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::FileOutputStream* stream = nullptr; // owned by the writer
    juce::String errorText;
    bool floats = false;
    juce::int64 overs = 0;
    float peakLevel = 0.0f;
};
