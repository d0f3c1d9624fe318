#pragma once

// Running carvello-render and reading and writing the WAV files it works on; shared by the
// command-line tests and the hosting tests.

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// Processes, mounts and modes as POSIX has them: for the tests that run on Linux only.
#ifndef _WIN32
/** Runs a program with arguments given as bytes (a file name need not be UTF-8), in a folder,
    optionally under a file-size limit; returns its exit code (128 + the signal when one ended it)
    and what it wrote to stderr. */
inline RunResult runBytes (const std::vector<std::string>& command, const std::string& folder,
                           std::optional<rlim_t> fileSizeLimit = std::nullopt)
{
    RunResult result;
    int pipeEnds[2];
    if (::pipe (pipeEnds) != 0)
        return result;
    std::vector<char*> argv;
    for (const auto& arg : command)
        argv.push_back (const_cast<char*> (arg.c_str()));
    argv.push_back (nullptr);

    const auto child = ::fork();
    if (child == 0)
    {
        ::dup2 (pipeEnds[1], 2);
        ::close (pipeEnds[0]);
        const int devNull = ::open ("/dev/null", O_WRONLY);
        ::dup2 (devNull, 1);
        // The program meets the limit as a user's shell would hand it over: SIGXFSZ at its default.
        std::signal (SIGXFSZ, SIG_DFL);
        if (fileSizeLimit.has_value())
        {
            const rlimit limit { *fileSizeLimit, *fileSizeLimit };
            ::setrlimit (RLIMIT_FSIZE, &limit);
        }
        if (::chdir (folder.c_str()) == 0)
            ::execv (argv[0], argv.data());
        ::_exit (127);
    }
    ::close (pipeEnds[1]);
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read (pipeEnds[0], chunk, sizeof (chunk))) != 0;)
        if (got > 0)
            text.append (chunk, (size_t) got);
        else if (errno != EINTR)
            break;
    ::close (pipeEnds[0]);
    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    result.text = juce::String::fromUTF8 (text.data(), (int) text.size());
    return result;
}

/** A small tmpfs mounted on a folder for as long as the object lives, where the machine allows
    it (root, or a container that permits mounts). Full disks and read-only file systems stop
    root too, where permission bits do not. */
struct SmallFileSystem
{
    SmallFileSystem (const juce::File& folderIn, int kilobytes, bool readOnly) : folder (folderIn)
    {
        folder.createDirectory();
        const auto options = "size=" + std::to_string (kilobytes) + "k";
        mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", readOnly ? MS_RDONLY : 0,
                           options.c_str())
            == 0;
        if (! mounted)
            why = std::string ("cannot mount a tmpfs here: ") + std::strerror (errno);
    }
    ~SmallFileSystem()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    juce::File folder;
    bool mounted = false;
    std::string why;
};

/** The mode bits of a file (links not followed), or -1. */
inline int modeOf (const juce::File& file)
{
    struct stat info = {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
}

#endif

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

/** A 16-bit WAV header claiming any sample rate, followed by silence: what a damaged or hostile
    header looks like, written byte by byte so that no writer can object. */
inline bool writeWavClaimingRate (const juce::File& file, juce::uint32 sampleRate, int numChannels, int frames)
{
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    const auto dataBytes = frames * numChannels * 2;
    out.write ("RIFF", 4);
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) numChannels);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) (sampleRate * (juce::uint32) numChannels * 2));
    out.writeShort ((short) (numChannels * 2));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (dataBytes);
    juce::HeapBlock<char> silence ((size_t) dataBytes, true);
    return out.write (silence, (size_t) dataBytes);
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
