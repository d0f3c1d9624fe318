#pragma once

// Running carvello-render and reading and writing the WAV files it works on; shared by the
// command-line tests and the hosting tests.

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

namespace rendertest
{
/** What a finished child process printed and returned. */
struct RunResult
{
    int exitCode = -1;
    juce::String text;
};

/** Runs a program and collects only the chosen stream (stdout or stderr). */
inline RunResult run (const juce::StringArray& command, int streamFlags)
{
    RunResult result;
    juce::ChildProcess process;
    if (! process.start (command, streamFlags))
        return result;
    result.text = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

/** Runs carvello-render with the arguments; returns its exit code and what it wrote to stderr.
    A run that hangs (on a pipe given as a file, say) is stopped after two minutes and fails. */
inline RunResult runRender (const juce::String& renderPath, const juce::StringArray& args)
{
#ifdef _WIN32
    // Windows has no timeout command: there a hung run hangs the test.
    juce::StringArray command { renderPath };
#else
    juce::StringArray command { "timeout", "--kill-after=5", "120", renderPath };
#endif
    command.addArray (args);
    return run (command, juce::ChildProcess::wantStdErr);
}

/** The latency that carvello-render reports at a sample rate, or -1. */
inline int printedLatency (const juce::String& renderPath, double sampleRate)
{
    const auto result = run ({ renderPath, "--print-latency", juce::String (sampleRate) }, juce::ChildProcess::wantStdOut);
    return result.exitCode == 0 && result.text.trim().containsOnly ("0123456789") && result.text.trim().isNotEmpty()
        ? result.text.trim().getIntValue()
        : -1;
}

/** The whole content of a file. */
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** A decoded WAV file. */
struct WavData
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;
    bool isFloat = false;
};

inline std::optional<WavData> readWav (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (file), true));
    if (reader == nullptr)
        return std::nullopt;
    WavData data;
    data.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&data.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    data.sampleRate = reader->sampleRate;
    data.bitsPerSample = reader->bitsPerSample;
    data.isFloat = reader->usesFloatingPointData;
    return data;
}

/** Writes a WAV, AIFF or FLAC file, chosen by the file's extension; 32-bit WAV means floats. */
inline bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate, int bits)
{
    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension ("aif;aiff"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (file.hasFileExtension ("flac"))
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

/** Music-like test material: a different chirp and some noise on every channel, within ±0.8,
    quantised to 24 bits so that a 24-bit file holds it exactly. */
inline juce::AudioBuffer<float> testSignal (int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (1234);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        double phase = 0.0;
        for (int i = 0; i < numSamples; ++i)
        {
            const double hz = 110.0 * (ch + 1) + 3000.0 * i / numSamples;
            phase += juce::MathConstants<double>::twoPi * hz / sampleRate;
            const double value = 0.6 * std::sin (phase) + 0.2 * (random.nextDouble() * 2.0 - 1.0);
            buffer.setSample (ch, i, (float) (std::round (value * 8388608.0) / 8388608.0));
        }
    }
    return buffer;
}

/** A folder of its own below the system's temporary folder, deleted with the object. */
struct ScratchFolder
{
    ScratchFolder() : folder (juce::File::createTempFile ("carvello-render-test"))
    {
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** The names of the files in the folder, sorted. */
    juce::StringArray fileNames() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    juce::File folder;
};
} // namespace rendertest
