#pragma once

#include "plugin/ReplacingFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>

/** An input file read through its path's bytes, which need not be UTF-8 text. A read that the
    system fails (an I/O error) is remembered, so that it is not taken for the file's end. */
class PathInputStream : public juce::InputStream
{
public:
    explicit PathInputStream (const std::string& path);
    ~PathInputStream() override;

    /** Empty when the file is open; otherwise why not. */
    const juce::String& error() const { return errorText; }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    int fd = -1;
    juce::int64 length = 0, position = 0;
    juce::String errorText;
};

/** Opens an input file for reading; nothing else. */
struct InputFile
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    /** The reader's stream, owned by the reader. */
    PathInputStream* stream = nullptr;
    juce::String error;
    /** Samples to render: what the file holds, which a cut-short file has fewer of than it declares. */
    juce::int64 numSamples = 0;
    /** Set when the file holds less than its header declares. */
    juce::String warning;
};

/** Opens a WAV, AIFF or FLAC file, mono or stereo; the error text says why not. A FLAC file
    whose audio is damaged (frames lost or broken) is refused: a decoder would skip the lost
    frames and shift everything after them. */
InputFile openInputFile (const std::string& path);

/** True when both paths name the same file, after resolving "..", symbolic links and hard links. */
bool isSameFile (const std::string& a, const std::string& b);

/** A WAV file being written through a ReplacingFile: a hidden temporary file beside the target,
    which takes the target's place (and mode) only when everything has been written. Dropped
    unfinished, it leaves nothing. */
class OutputWavFile
{
public:
    /** Creates the temporary file; check error() before writing. */
    OutputWavFile (const std::string& target, double sampleRate, int numChannels, bool floatSamples);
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
    void failed();

    std::string target;
    ReplacingFile file;
    std::unique_ptr<juce::AudioFormatWriter> writer; // after file: closed before the file goes
    juce::String errorText;
    bool floats = false;
    juce::int64 overs = 0;
    float peakLevel = 0.0f;
};
