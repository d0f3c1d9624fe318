#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

/** The tape engine's eight-times up- and down-sampler: three half-band equiripple FIR stages at
    integer latency, initialised for calls of up to maxSubBlock samples and reset. */
std::unique_ptr<juce::dsp::Oversampling<float>> createEngineOversampler (int numChannels, int maxSubBlock);
