#include "AudioFiles.h"
#include "HeldLength.h"
#include "RenderOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#if JUCE_WINDOWS
#include <io.h>
#else
#include <unistd.h>
#endif

#if JUCE_WINDOWS
// Windows has no pread: the stream is read from one thread, so a seek before each read does.
PathInputStream::PathInputStream (const std::string& path)
    : fd (::_wopen (juce::String::fromUTF8 (path.data(), (int) path.size()).toWideCharPointer(),
                    _O_RDONLY | _O_BINARY | _O_NOINHERIT))
{
    struct _stati64 info = {};
    if (fd < 0 || ::_fstati64 (fd, &info) != 0)
        errorText = juce::String (std::strerror (errno)).toLowerCase();
    else
        length = (juce::int64) info.st_size;
}

PathInputStream::~PathInputStream()
{
    if (fd >= 0)
        ::_close (fd);
}

int PathInputStream::read (void* destination, int maxBytes)
{
    if (fd < 0 || maxBytes <= 0)
        return 0;
    const auto got = ::_lseeki64 (fd, position, SEEK_SET) < 0 ? -1 : ::_read (fd, destination, (unsigned int) maxBytes);
    if (got < 0)
    {
        if (errorText.isEmpty())
            errorText = juce::String (std::strerror (errno)).toLowerCase();
        return 0;
    }
    position += got;
    return got;
}
#else
PathInputStream::PathInputStream (const std::string& path)
    : fd (::open (path.c_str(), O_RDONLY | O_CLOEXEC))
{
    struct stat info = {};
    if (fd < 0 || ::fstat (fd, &info) != 0)
        errorText = juce::String (std::strerror (errno)).toLowerCase();
    else
        length = (juce::int64) info.st_size;
}

PathInputStream::~PathInputStream()
{
    if (fd >= 0)
        ::close (fd);
}

int PathInputStream::read (void* destination, int maxBytes)
{
    if (fd < 0 || maxBytes <= 0)
        return 0;
    for (;;)
    {
        const auto got = ::pread (fd, destination, (size_t) maxBytes, (off_t) position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            if (errorText.isEmpty())
                errorText = juce::String (std::strerror (errno)).toLowerCase();
            return 0;
        }
        position += got;
        return (int) got;
    }
}

#endif

bool PathInputStream::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit ((juce::int64) 0, length, newPosition);
    return true;
}

InputFile openInputFile (const std::string& file)
{
    InputFile result;
    const auto path = displayPath (file);
    if (const auto why = whyNotRegularFile (file); why.isNotEmpty())
    {
        result.error = "cannot read input " + path + ": " + why;
        return result;
    }

    auto stream = std::make_unique<PathInputStream> (file);
    if (stream->error().isNotEmpty())
    {
        result.error = "cannot read input " + path + ": " + stream->error();
        return result;
    }
    auto* streamInReader = stream.get();

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);

    result.reader.reset (formats.createReaderFor (std::move (stream)));
    if (result.reader == nullptr || ! (result.reader->sampleRate > 0.0) || result.reader->numChannels < 1)
    {
        result.reader.reset();
        result.error = "cannot read input " + path + ": not a WAV, AIFF or FLAC file";
        return result;
    }
    result.stream = streamInReader;

    const auto rate = result.reader->sampleRate;
    if (result.reader->numChannels > 2)
        result.error = "cannot render " + path + ": it has " + juce::String (result.reader->numChannels)
            + " channels; only mono and stereo are supported";
    else if (rate < minSampleRate || rate > maxSampleRate)
        // A header can claim any rate, and the tail and the engine grow with it.
        result.error = "cannot render " + path + ": its sample rate is " + juce::String::formatted ("%.0f", rate) + " Hz; "
            + "the processor runs from " + juce::String (minSampleRate, 0) + " to " + juce::String (maxSampleRate, 0) + " Hz";
    if (result.error.isNotEmpty())
    {
        result.reader.reset();
        result.stream = nullptr;
        return result;
    }

    PathInputStream again (file);
    const auto declared = result.reader->lengthInSamples;
    if (const auto damage = audioDamage (again, *result.reader); damage.isNotEmpty())
    {
        result.error = "cannot render " + path + ": " + damage;
        result.reader.reset();
        result.stream = nullptr;
        return result;
    }

    // Never pad a cut-short file to the length its header promised.
    const auto held = samplesHeld (again, *result.reader);
    result.numSamples = held >= 0 ? juce::jmin (held, declared) : declared;
    if (result.numSamples == 0 && declared > 0)
    {
        result.error = "cannot render " + path + ": its header declares " + juce::String (declared)
            + " samples but it holds none";
        result.reader.reset();
        result.stream = nullptr;
    }
    else if (result.numSamples < declared)
    {
        result.warning = path + " is cut short: its header declares " + juce::String (declared)
            + " samples but it holds " + juce::String (result.numSamples) + "; rendering those "
            + juce::String (result.numSamples);
    }
    return result;
}

bool isSameFile (const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path pa (a), pb (b);
    if (fs::equivalent (pa, pb, ec))
        return true;

    const auto ca = fs::weakly_canonical (pa, ec);
    if (ec)
        return a == b;
    const auto cb = fs::weakly_canonical (pb, ec);
    return ec ? a == b : ca == cb;
}

OutputWavFile::OutputWavFile (const std::string& targetPath, double sampleRate, int numChannels, bool floatSamples)
    : target (targetPath), file (targetPath), floats (floatSamples)
{
    if (file.error().isNotEmpty())
    {
        failed();
        return;
    }

    auto stream = file.createStream();
    // 32 bits makes JUCE's WAV writer store IEEE floats; 24 bits stores integers.
    writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                          floatSamples ? 32 : 24, {}, 0));
    if (writer == nullptr)
        errorText = "cannot write output " + displayPath (target) + ": unsupported sample rate or channel count";
    else
        stream.release(); // the writer owns it now
    if (file.error().isNotEmpty())
        failed();
}

OutputWavFile::~OutputWavFile()
{
    // An unfinished file is closed before the replacing file removes it.
    writer.reset();
}

void OutputWavFile::failed()
{
    if (errorText.isEmpty())
        errorText = "cannot write output " + displayPath (target) + ": "
            + (file.error().isNotEmpty() ? file.error() : juce::String ("write failed"));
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
    if (writer->writeFromAudioSampleBuffer (buffer, start, numSamples) && file.error().isEmpty())
        return true;
    failed();
    return false;
}

bool OutputWavFile::finish()
{
    if (writer == nullptr)
        return false;

    writer.reset(); // writes the final header
    if (! file.commit())
        failed();
    return errorText.isEmpty();
}
