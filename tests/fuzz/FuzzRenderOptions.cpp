// The command lines of carvello-render (with its --preset document) and of carvello-measure.
// Input layout: the arguments, one per line, then optionally a zero byte and the text of the file
// "~/preset.xml" (in the fuzzer's own HOME), which the arguments may name with --preset. Both
// programs' parsers read the same arguments.

#include "FuzzSupport.h"
#include "tools/measure/MeasureOptions.h"
#include "tools/render/Render.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, size));
    const auto commandLength = zero != nullptr ? (std::size_t) (zero - text) : size;

    static const auto preset = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("preset.xml");
    if (zero != nullptr)
    {
        if (! preset.replaceWithData (zero + 1, size - commandLength - 1))
            fuzz::fail ("cannot write the preset file");
    }
    else
    {
        preset.deleteFile();
    }

    // One argument per line, handed over as raw bytes the way main() receives them.
    std::vector<std::string> args;
    for (std::size_t start = 0; start <= commandLength;)
    {
        const auto* newline = static_cast<const char*> (std::memchr (text + start, '\n', commandLength - start));
        const auto end = newline != nullptr ? (std::size_t) (newline - text) : commandLength;
        args.emplace_back (text + start, end - start);
        start = end + 1;
    }
    // A measure command line that is taken names a folder and at least one kind to measure.
    const auto measure = parseMeasureArguments (args);
    if (measure.error.isEmpty() && ! measure.options.help
        && (measure.options.folder.empty() || measure.options.folder.front() != '/' || measure.options.kinds.empty()))
        fuzz::fail ("measure command line taken without a folder or a kind");

    const auto parsed = parseRenderArguments (args);
    if (parsed.error.isNotEmpty())
        return 0;
    const auto isFile = [] (const std::string& path) { return ! path.empty() && path.front() == '/'; };
    if ((parsed.options.mode == RenderOptions::Mode::renderFile && ! isFile (parsed.options.input))
        || ((parsed.options.mode == RenderOptions::Mode::renderFile || parsed.options.mode == RenderOptions::Mode::renderDemo)
            && ! isFile (parsed.options.output)))
        fuzz::fail ("render command line taken without its files");

    const auto& options = parsed.options;
    CarvelloAudioProcessor processor;
    if (options.mode == RenderOptions::Mode::printLatency)
    {
        if (prepareProcessor (processor, 2, options.latencyRate, options.blockSize).isEmpty()
            && processor.getLatencySamples() <= 0)
            fuzz::fail ("no latency reported");
        return 0;
    }
    if (options.mode == RenderOptions::Mode::help || applyRenderSettings (processor, options).isNotEmpty())
        return 0;

    if (prepareProcessor (processor, 2, 48000.0, options.blockSize).isNotEmpty())
        fuzz::fail ("stereo preparation refused");
    fuzz::processOneBlockChecked (processor, options.blockSize);
    return 0;
}
