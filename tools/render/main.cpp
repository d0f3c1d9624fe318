// carvello-render: runs audio files (or a built-in demo clip) through the Carvello processor.

#include "AudioFiles.h"
#include "DemoClip.h"
#include "presets/FactoryPrograms.h"
#include "Render.h"
#include "RenderOptions.h"

#include "plugin/PluginProcessor.h"

#include <atomic>
#include <csignal>
#include <iostream>

namespace
{
constexpr int usageError = 2;
constexpr int renderError = 1;

// Inputs shorter than this finish too quickly for a progress line to help.
constexpr double progressMinimumSeconds = 20.0;

// Set by SIGINT, SIGTERM or SIGHUP: the render stops after its current block, and the unfinished
// output (a hidden temporary file beside the target) is removed on the way out.
std::atomic<int> stopSignal { 0 };

extern "C" void requestStop (int signalNumber)
{
    // A second Ctrl-C ends the program at once, without leaving the unfinished file. A terminate
    // request stays a request: tools such as timeout send it to the program and then to its whole
    // process group, so it often comes twice.
    if (signalNumber == SIGINT && stopSignal.load() != 0)
    {
        ReplacingFile::removeUnfinished();
        std::signal (SIGINT, SIG_DFL);
        std::raise (SIGINT);
    }
    stopSignal.store (signalNumber);
}

void stopOnSignals()
{
#ifdef _WIN32
    // Windows has no sigaction. Its C runtime delivers Ctrl-C as SIGINT and sets the handler back
    // to the default before calling it, so a second Ctrl-C ends the program here too.
    std::signal (SIGINT, requestStop);
    std::signal (SIGTERM, requestStop);
#else
    ReplacingFile::cleanUpOnSignals();
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset (&action.sa_mask);
    for (int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaction (signalNumber, &action, nullptr);
#endif
}

int fail (const juce::String& message, int code)
{
    std::cerr << "carvello-render: error: " << message << std::endl;
    return code;
}

/** Prints "NN%" on one stderr line, rewritten in place, for long renders. */
class ProgressLine
{
public:
    explicit ProgressLine (bool enabled) : active (enabled) {}

    /** Ends the line, so that whatever follows starts on a line of its own. */
    void end()
    {
        if (active && lastPercent >= 0)
            std::cerr << std::endl;
        active = false;
    }

    void operator() (double fraction)
    {
        const int percent = (int) (fraction * 100.0);
        if (! active || percent == lastPercent)
            return;
        lastPercent = percent;
        std::cerr << "\rcarvello-render: rendering " << percent << "%" << std::flush;
    }

private:
    bool active;
    int lastPercent = -1;
};

RenderSource sourceFromInput (const InputFile& input)
{
    RenderSource source;
    auto& reader = *input.reader;
    source.numChannels = (int) reader.numChannels;
    source.sampleRate = reader.sampleRate;
    source.numSamples = input.numSamples;
    // A failed read (an I/O error) would otherwise come back as silence.
    source.read = [&reader, stream = input.stream] (juce::AudioBuffer<float>& destination, juce::int64 start, int count) {
        return reader.read (&destination, 0, count, start, true, true) && stream->error().isEmpty();
    };
    return source;
}

RenderSource sourceFromBuffer (const juce::AudioBuffer<float>& clip, double sampleRate)
{
    RenderSource source;
    source.numChannels = clip.getNumChannels();
    source.sampleRate = sampleRate;
    source.numSamples = clip.getNumSamples();
    source.read = [&clip] (juce::AudioBuffer<float>& destination, juce::int64 start, int count) {
        for (int ch = 0; ch < clip.getNumChannels(); ++ch)
            destination.copyFrom (ch, 0, clip, ch, (int) start, count);
        return true;
    };
    return source;
}

int printLatency (const RenderOptions& options)
{
    CarvelloAudioProcessor processor;
    if (auto error = prepareProcessor (processor, 2, options.latencyRate, options.blockSize); error.isNotEmpty())
        return fail (error, renderError);
    std::cout << processor.getLatencySamples() << std::endl;
    return 0;
}

int render (const RenderOptions& options)
{
    // Every check comes before the output is created, so a refused run writes nothing.
    InputFile input;
    juce::AudioBuffer<float> demo;
    RenderSource source;
    if (options.mode == RenderOptions::Mode::renderDemo)
    {
        demo = DemoClip::create();
        source = sourceFromBuffer (demo, DemoClip::sampleRate);
    }
    else
    {
        input = openInputFile (options.input);
        if (input.reader == nullptr)
            return fail (input.error, renderError);
        if (isSameFile (options.input, options.output))
            return fail ("the output " + displayPath (options.output) + " is the input file", usageError);
        source = sourceFromInput (input);
        if (input.warning.isNotEmpty())
            std::cerr << "carvello-render: warning: " << input.warning << std::endl;
    }

    CarvelloAudioProcessor processor;
    if (auto error = applyRenderSettings (processor, options); error.isNotEmpty())
        return fail (error, renderError);
    if (auto error = prepareProcessor (processor, source.numChannels, source.sampleRate, options.blockSize); error.isNotEmpty())
        return fail (error, renderError);

    OutputWavFile output (options.output, source.sampleRate, source.numChannels, options.floatOutput);
    if (output.error().isNotEmpty())
        return fail (output.error(), renderError);

    ProgressLine progress ((double) source.numSamples / source.sampleRate >= progressMinimumSeconds);
    const auto error = renderToFile (processor, source, options.blockSize, options.keepLatency, output,
                                     [&progress] (double fraction) {
                                         progress (fraction);
                                         return stopSignal.load() == 0;
                                     });
    progress.end();
    if (error.isNotEmpty())
        return fail (error, stopSignal.load() != 0 ? 128 + stopSignal.load() : renderError);

    if (output.samplesOverFullScale() > 0 && ! output.storesFloats())
        std::cerr << "carvello-render: warning: " << output.samplesOverFullScale()
                  << " samples clipped in the 24-bit output (peak "
                  << juce::Decibels::toString (juce::Decibels::gainToDecibels (output.peak()), 1)
                  << "FS); use --float or a lower --output" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto parsed = parseRenderArguments (std::vector<std::string> (argv + 1, argv + argc));
    if (parsed.error.isNotEmpty())
        return fail (parsed.error, usageError);

    const auto& options = parsed.options;
    if (options.mode == RenderOptions::Mode::help)
    {
        std::cout << renderUsageText();
        return 0;
    }

    if (options.mode == RenderOptions::Mode::listPrograms)
    {
        for (const auto& program : FactoryPrograms::all())
            std::cout << program.name << std::endl;
        return 0;
    }

    // The parameter tree runs a timer, which needs the message manager.
    juce::ScopedJuceInitialiser_GUI juceInit;
    // After the framework's own start-up, which installs a SIGINT handler that only sets a flag.
    stopOnSignals();
    return options.mode == RenderOptions::Mode::printLatency ? printLatency (options) : render (options);
}
