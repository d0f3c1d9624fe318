#include "AudioFiles.h"
#include "HeldLength.h"
#include "presets/PlainFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

InputFile openInputFile (const juce::File& file)
{
    InputFile result;
    const auto path = file.getFullPathName();
    if (const auto why = PlainFile::whyNot (file); why.isNotEmpty())
    {
        result.error = "cannot read input " + path + ": " + why;
        return result;
    }

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
    {
        result.error = "cannot read input " + path + ": " + stream->getStatus().getErrorMessage();
        return result;
    }

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);

    result.reader.reset (formats.createReaderFor (std::move (stream)));
    if (result.reader == nullptr || result.reader->sampleRate <= 0.0 || result.reader->numChannels < 1)
    {
        result.reader.reset();
        result.error = "cannot read input " + path + ": not a WAV, AIFF or FLAC file";
    }
    else if (result.reader->numChannels > 2)
    {
        result.error = "cannot render " + path + ": it has " + juce::String (result.reader->numChannels)
            + " channels; only mono and stereo are supported";
        result.reader.reset();
    }
    else
    {
        // Never pad a cut-short file to the length its header promised.
        const auto declared = result.reader->lengthInSamples;
        const auto held = samplesHeld (file, *result.reader);
        result.numSamples = held >= 0 ? juce::jmin (held, declared) : declared;
        if (result.numSamples == 0 && declared > 0)
        {
            result.error = "cannot render " + path + ": its header declares " + juce::String (declared)
                + " samples but it holds none";
            result.reader.reset();
        }
        else if (result.numSamples < declared)
        {
            result.warning = path + " is cut short: its header declares " + juce::String (declared)
                + " samples but it holds " + juce::String (result.numSamples) + "; rendering those "
                + juce::String (result.numSamples);
        }
    }
    return result;
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path pa (a.getFullPathName().toStdString()), pb (b.getFullPathName().toStdString());
    if (fs::equivalent (pa, pb, ec))
        return true;

    const auto ca = fs::weakly_canonical (pa, ec);
    if (ec)
        return a == b;
    const auto cb = fs::weakly_canonical (pb, ec);
    return ec ? a == b : ca == cb;
}

OutputWavFile::OutputWavFile (const juce::File& targetFile, double sampleRate, int numChannels, bool floatSamples)
    : target (targetFile), temporary (targetFile), floats (floatSamples)
{
    const auto path = target.getFullPathName();
    if (target.isDirectory())
    {
        errorText = "cannot write output " + path + ": it is a folder";
        return;
    }
    if (! target.getParentDirectory().isDirectory())
    {
        errorText = "cannot write output " + path + ": no such folder";
        return;
    }

    auto fileStream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (! fileStream->openedOk())
    {
        errorText = "cannot write output " + path + ": " + fileStream->getStatus().getErrorMessage();
        return;
    }

    // 32 bits makes JUCE's WAV writer store IEEE floats; 24 bits stores integers.
    writer.reset (juce::WavAudioFormat().createWriterFor (fileStream.get(), sampleRate, (unsigned int) numChannels,
                                                          floatSamples ? 32 : 24, {}, 0));
    if (writer == nullptr)
        errorText = "cannot write output " + path + ": unsupported sample rate or channel count";
    else
        stream = fileStream.release(); // the writer owns it now
}

OutputWavFile::~OutputWavFile()
{
    // An unfinished file is closed before the temporary file object deletes it.
    writer.reset();
}

bool OutputWavFile::write (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    if (writer == nullptr || numSamples <= 0)
        return writer != nullptr;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* samples = buffer.getReadPointer (ch, start);
        for (int i = 0; i < numSamples; ++i)
        {
            const float magnitude = std::abs (samples[i]);
            peakLevel = std::max (peakLevel, magnitude);
            overs += magnitude > 1.0f ? 1 : 0;
        }
    }
    if (writer->writeFromAudioSampleBuffer (buffer, start, numSamples))
        return true;
    errorText = "cannot write output " + target.getFullPathName() + ": write failed (disk full?)";
    return false;
}

bool OutputWavFile::finish()
{
    if (writer == nullptr)
        return false;

    // The stream reports failed writes (a full disk, say) through its status once flushed.
    bool flushed = writer->flush();
    stream->flush();
    flushed = flushed && stream->getStatus().wasOk();
    writer.reset(); // writes the final header and closes the stream
    stream = nullptr;
    if (! flushed)
        errorText = "cannot write output " + target.getFullPathName() + ": write failed (disk full?)";
    else if (! temporary.overwriteTargetFileWithTemporary())
        errorText = "cannot write output " + target.getFullPathName() + ": cannot replace the file";
    return errorText.isEmpty();
}
