#include "RenderOptions.h"

#include "presets/FactoryPrograms.h"
#include "plugin/ReplacingFile.h"
#include "plugin/StateDocument.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace
{
constexpr int maxBlockSize = 65536;

/** A whole argument read as a finite number, or nothing. */
std::optional<double> readNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;
    char* end = nullptr;
    const auto value = std::strtod (trimmed.toRawUTF8(), &end);
    if (end == nullptr || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

/** Walks the raw argument list; an option's value is either "--name=value" or the next argument.
    Options and their values are read as UTF-8 text; file names stay bytes. */
class ArgumentReader
{
public:
    explicit ArgumentReader (const std::vector<std::string>& argsIn) : args (argsIn) {}

    bool atEnd() const { return index >= args.size(); }

    /** True when the next argument is an option rather than a file name. */
    bool nextIsOption() const { return args[index].size() > 1 && args[index][0] == '-'; }

    /** The next argument as bytes, for a file name. */
    const std::string& nextFile() { return args[index++]; }

    /** The next argument as text, split into name and inline value ("--drive=40"). */
    juce::String next()
    {
        auto arg = text (index++);
        inlineValue.reset();
        if (arg.startsWith ("--") && arg.containsChar ('='))
        {
            inlineValue = arg.fromFirstOccurrenceOf ("=", false, false);
            arg = arg.upToFirstOccurrenceOf ("=", false, false);
        }
        return arg;
    }

    bool hasInlineValue() const { return inlineValue.has_value(); }

    /** The value of the option just read, or nothing when the command line ends. */
    std::optional<juce::String> value()
    {
        if (inlineValue.has_value())
            return std::exchange (inlineValue, std::nullopt);
        if (atEnd())
            return std::nullopt;
        return text (index++);
    }

    /** Set once an option or a value was not UTF-8 text: what was read of it is not to be used. */
    const juce::String& error() const { return notText; }

private:
    juce::String text (size_t i)
    {
        juce::String result;
        if (! StateDocument::readUtf8 (args[i].data(), args[i].size(), result) && notText.isEmpty())
            notText = "argument " + juce::String ((int) i + 1) + " is not UTF-8 text";
        return result;
    }

    const std::vector<std::string>& args;
    size_t index = 0;
    std::optional<juce::String> inlineValue;
    juce::String notText;
};

struct NumericOption
{
    const char* name;
    double minimum, maximum;
    std::optional<float> RenderOptions::*target;
};

const NumericOption numericOptions[] = {
    { "--drive", 0.0, 100.0, &RenderOptions::drive },
    { "--warmth", 0.0, 100.0, &RenderOptions::warmth },
    { "--wow", 0.0, 100.0, &RenderOptions::wowFlutter },
    { "--output", -12.0, 12.0, &RenderOptions::outputDb },
};

struct SwitchOption
{
    const char* name;
    std::optional<float> RenderOptions::*parameter;
    bool RenderOptions::*flag;
};

const SwitchOption switchOptions[] = {
    { "--auto-gain", &RenderOptions::autoGain, nullptr },
    { "--bypass", &RenderOptions::bypass, nullptr },
    { "--float", nullptr, &RenderOptions::floatOutput },
    { "--keep-latency", nullptr, &RenderOptions::keepLatency },
};

juce::String outOfRange (const juce::String& name, double minimum, double maximum)
{
    return name + " needs a number from " + juce::String (minimum) + " to " + juce::String (maximum);
}

/** Reads one option into the result; returns an error text or an empty string. */
juce::String readOption (const juce::String& name, ArgumentReader& reader, RenderOptions& options)
{
    for (const auto& option : numericOptions)
    {
        if (name != option.name)
            continue;
        const auto text = reader.value();
        const auto number = text ? readNumber (*text) : std::nullopt;
        if (! number || *number < option.minimum || *number > option.maximum)
            return outOfRange (name, option.minimum, option.maximum);
        options.*option.target = (float) *number;
        return {};
    }

    for (const auto& option : switchOptions)
    {
        if (name != option.name)
            continue;
        if (reader.hasInlineValue())
            return name + " takes no value";
        if (option.parameter != nullptr)
            options.*option.parameter = 1.0f;
        else
            options.*option.flag = true;
        return {};
    }

    if (name == "--character")
    {
        const auto text = reader.value().value_or (juce::String()).toLowerCase();
        if (text != "modern" && text != "vintage")
            return "--character needs modern or vintage";
        options.character = text == "vintage" ? 1.0f : 0.0f;
        return {};
    }

    if (name == "--block")
    {
        const auto text = reader.value();
        const auto number = text ? readNumber (*text) : std::nullopt;
        if (! number || *number < 1 || *number > maxBlockSize || std::floor (*number) != *number)
            return "--block needs a whole number from 1 to " + juce::String (maxBlockSize);
        options.blockSize = (int) *number;
        return {};
    }

    if (name == "--preset")
    {
        const auto text = reader.value();
        if (! text || text->isEmpty())
            return "--preset needs a file";
        options.preset = juce::File::getCurrentWorkingDirectory().getChildFile (*text);
        return {};
    }

    if (name == "--program")
    {
        const auto text = reader.value().value_or (juce::String());
        const auto* program = FactoryPrograms::find (text);
        if (program == nullptr)
            return unknownProgramError (text);
        options.program = program->name;
        return {};
    }

    if (name == "--list-programs")
    {
        if (reader.hasInlineValue())
            return name + " takes no value";
        options.mode = RenderOptions::Mode::listPrograms;
        return {};
    }

    if (name == "--print-latency")
    {
        const auto text = reader.value();
        const auto number = text ? readNumber (*text) : std::nullopt;
        if (! number || *number < minSampleRate || *number > maxSampleRate)
            return "--print-latency needs a sample rate from " + juce::String (minSampleRate) + " to "
                + juce::String (maxSampleRate);
        options.mode = RenderOptions::Mode::printLatency;
        options.latencyRate = *number;
        return {};
    }

    return "unknown option " + name + " (see --help)";
}
} // namespace

ParsedOptions parseRenderArguments (const std::vector<std::string>& args)
{
    ParsedOptions result;
    auto& options = result.options;
    std::vector<std::string> files;
    bool demo = false;

    ArgumentReader reader (args);
    while (! reader.atEnd())
    {
        if (! reader.nextIsOption())
        {
            files.push_back (reader.nextFile());
            continue;
        }
        const auto arg = reader.next();
        if (reader.error().isEmpty())
        {
            if (arg == "--help" || arg == "-h")
            {
                options.mode = RenderOptions::Mode::help;
                return result;
            }
            if (arg == "--demo")
                demo = true;
            else
                result.error = readOption (arg, reader, options);
        }

        if (reader.error().isNotEmpty())
            result.error = reader.error();
        if (result.error.isNotEmpty())
            return result;
    }

    for (const auto& [mode, name] : { std::pair { RenderOptions::Mode::printLatency, "--print-latency" },
                                      std::pair { RenderOptions::Mode::listPrograms, "--list-programs" } })
    {
        if (options.mode != mode)
            continue;
        if (demo || ! files.empty())
            result.error = juce::String (name) + " takes no files";
        return result;
    }

    // Both would set every parameter; which one should win is anybody's guess.
    if (options.program.isNotEmpty() && options.preset != juce::File())
    {
        result.error = "--program and --preset cannot be used together";
        return result;
    }

    const size_t expected = demo ? 1 : 2;
    if (files.size() != expected)
    {
        result.error = demo ? "--demo needs exactly one OUTPUT file (see --help)"
                            : "needs an INPUT and an OUTPUT file (see --help)";
        return result;
    }
    for (const auto& file : files)
        if (file.empty())
        {
            result.error = "a file name is empty";
            return result;
        }

    options.mode = demo ? RenderOptions::Mode::renderDemo : RenderOptions::Mode::renderFile;
    if (! demo)
        options.input = absolutePath (files[0]);
    options.output = absolutePath (files[expected - 1]);
    return result;
}

juce::String unknownProgramError (const juce::String& name)
{
    return (name.isEmpty() ? juce::String ("--program needs a name") : "unknown program \"" + name + "\"")
        + "; the programs are: " + FactoryPrograms::namesList();
}

juce::String renderUsageText()
{
    return R"(Usage: carvello-render [options] INPUT OUTPUT
   or: carvello-render [options] --demo OUTPUT
   or: carvello-render [--block N] --print-latency RATE
   or: carvello-render --list-programs

Runs audio through the Carvello processor and writes a WAV file at the input's sample rate.
INPUT is a mono or stereo WAV, AIFF or FLAC file; --demo renders a built-in 6-second clip
(48 kHz stereo) instead.

Options:
  --drive N            Drive in per cent, 0 to 100 (default 35)
  --warmth N           Warmth in per cent, 0 to 100 (default 50)
  --wow N              Wow & Flutter in per cent, 0 to 100 (default 20)
  --output N           Output level in dB, -12 to 12 (default 0)
  --character C        modern or vintage (default modern)
  --auto-gain          Turn Auto Gain on
  --bypass             Turn Bypass on
  --preset FILE        Apply a preset or state document (XML) first; the options above
                       override its values
  --program NAME       Apply a factory program first, as the plug-in loads it; the options
                       above override its values (names are matched ignoring case)
  --list-programs      Print the names of the factory programs, one a line, and exit
  --block N            Host block size in samples, 1 to 65536 (default 512)
  --float              Write 32-bit float samples (default: 24-bit integer)
  --keep-latency       Keep the processor's latency at the start of the output
  --print-latency RATE
                       Print the latency in samples at RATE Hz (stereo) and exit
  --help               Show this text

The output is aligned with the input and 0.5 s longer, so the effect's tail is kept.
With --keep-latency it starts with the latency and is longer by that many samples too.
Values may also be written as --drive=40.
)";
}
