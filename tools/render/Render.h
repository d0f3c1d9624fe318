#pragma once

#include "RenderOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

class CarvelloAudioProcessor;
class OutputWavFile;

/** Where the samples to render come from: a file reader or a generated clip. */
struct RenderSource
{
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 numSamples = 0;

    /** Fills channels [0, numChannels) of the buffer from sample 0 with `count` samples read from `start`. */
    std::function<bool (juce::AudioBuffer<float>& destination, juce::int64 start, int count)> read;
};

/** Reports progress as a fraction from 0 to 1 before every block; false stops the render. */
using RenderProgress = std::function<bool (double)>;

/** Applies the preset file or the factory program (if any) and then the parameter options, each parameter set as a host
    would set it. Returns an error text, or an empty string. */
juce::String applyRenderSettings (CarvelloAudioProcessor& processor, const RenderOptions& options);

/** Sets a mono or stereo bus layout and prepares the processor the way a host does.
    Returns an error text, or an empty string. */
juce::String prepareProcessor (CarvelloAudioProcessor& processor, int numChannels, double sampleRate, int blockSize);

/** Runs the whole source and then its tail through the prepared processor into the output.
    Unless keepLatency is set, the first latency samples are dropped so the output lines up with
    the input. Returns an error text, or an empty string. */
juce::String renderToFile (CarvelloAudioProcessor& processor, const RenderSource& source, int blockSize,
                           bool keepLatency, OutputWavFile& output, const RenderProgress& progress);
