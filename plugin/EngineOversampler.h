#pragma once

#include "HalfBandPasses.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

/** JUCE's eight-times oversampler set up as the engine's stages: three half-band equiripple FIR
    stages at integer latency, initialised for calls of up to maxSubBlock samples and reset. The
    engine runs EngineOversampler instead; this one is the reference it must match. */
std::unique_ptr<juce::dsp::Oversampling<float>> createReferenceOversampler (int numChannels, int maxSubBlock);

/** The tape engine's eight-times up- and down-sampler. Gives the same samples, bit for bit, and
    the same latency as createReferenceOversampler: the same filters, each output summed in the
    same order, and the same first-order Thiran allpass as its fractional delay for integer latency. It keeps each stage's history
    in a line that moves once per call rather than once per sample, and computes several outputs
    side by side. Calls of up to maxSubBlock host samples; the processing calls never allocate. */
class EngineOversampler
{
public:
    EngineOversampler (int numChannels, int maxSubBlock, const HalfBandPasses& passes = HalfBandPasses::best());
    EngineOversampler (const EngineOversampler&) = delete;
    EngineOversampler& operator= (const EngineOversampler&) = delete;

    /** Clears every stage's history and the fractional delay, as after construction. */
    void reset() noexcept;

    /** Up-samples the input's channels (at most maxSubBlock samples) by eight. The returned block
        is the oversampler's own, valid until the next call; process it in place before calling
        processSamplesDown. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    /** Down-samples the block returned by the last processSamplesUp into output. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

    float getLatencyInSamples() const noexcept { return latency; }
    size_t getOversamplingFactor() const noexcept { return (size_t) factor; }

private:
    static constexpr int numStages = 3;
    static constexpr int factor = 1 << numStages;

    struct Stage
    {
        HalfBandFilter up, down;
        std::vector<float> upTaps, downTaps;
    };

    /** One channel's lines and buffers, all pointing into its storage. */
    struct Channel
    {
        std::vector<float> storage;
        float* upHistory[numStages] {};
        float* downEvenHistory[numStages] {};
        float* downOddHistory[numStages] {};
        float* rateBuffer[numStages + 1] {};         // rateBuffer[s]: 2^s times the host rate; [0] holds the output
        float delayInput = 0.0f, delayOutput = 0.0f; // the fractional delay's last input and output
    };

    void processChannelUp (Channel&, const float* input, int numSamples) const noexcept;
    void processChannelDown (Channel&, float* output, int numSamples) const noexcept;

    const HalfBandPasses& passes;
    Stage stages[numStages];
    std::vector<Channel> channels;
    std::vector<float*> upsampledChannels;
    int maxSubBlock = 0;
    float latency = 0.0f, fractionalDelay = 0.0f, delayCoefficient = 0.0f;
};
