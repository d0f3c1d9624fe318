#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

/** What one run of carvello-render was asked to do, as read from its command line. */
struct RenderOptions
{
    /** The main modes: render a file or the demo clip, print the latency, list the factory
        programs, or show the help. */
    enum class Mode
    {
        renderFile,
        renderDemo,
        printLatency,
        listPrograms,
        help
    };

    Mode mode = Mode::renderFile;
    /** Absolute paths as bytes: a file name need not be UTF-8 text. */
    std::string input;
    std::string output;
    juce::File preset;
    /** A factory program's name as shipped (the command line may spell it in any letter case). */
    juce::String program;

    // Parameter values in their plain units; unset ones keep the preset's or the default value.
    std::optional<float> drive, warmth, wowFlutter, outputDb, character, autoGain, bypass;

    int blockSize = 512;
    bool floatOutput = false;
    bool keepLatency = false;
    double latencyRate = 0.0;
};

/** The result of reading the command line: the options, or the reason they were refused. */
struct ParsedOptions
{
    RenderOptions options;
    juce::String error;
};

/** Reads the raw arguments (program name excluded). INPUT and OUTPUT are taken as bytes and
    resolve against the current working directory; an option or an option's value that is not
    UTF-8 text is refused before it becomes a string. */
ParsedOptions parseRenderArguments (const std::vector<std::string>& args);

/** Sample rates the processor is prepared for, in Hz: --print-latency's range and every input's. */
inline constexpr double minSampleRate = 1000.0;
inline constexpr double maxSampleRate = 768000.0;

/** The error for a factory program name that names none; it lists the names. */
juce::String unknownProgramError (const juce::String& name);

/** The text that --help prints. */
juce::String renderUsageText();
