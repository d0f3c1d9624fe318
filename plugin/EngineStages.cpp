#include "PluginProcessor.h"

#include <cmath>

// Stage seams of the tape engine: thin delegations to the wow-and-flutter line and the loudness
// match in dsp/, which own their buffers and state.

//==============================================================================
void CarvelloAudioProcessor::sanitiseEngineInput (float* const* channels, int numChannels, int numSamples)
{
    // One NaN or infinity from the host would otherwise live on in every recursive state of the
    // engine (filters, meters, the wow ring) and silence it for good; the dry path keeps the
    // input as it came.
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (channels[ch][i]))
                channels[ch][i] = 0.0f;
}

void CarvelloAudioProcessor::clearEngineChannel (int channel)
{
    wowLine.clearChannel (channel);
    tapeChannels[(size_t) channel].reset();
    oversamplers[(size_t) channel]->reset();
    loudness.clearChannel (channel);
}

//==============================================================================
void CarvelloAudioProcessor::prepareWowFlutter (double sampleRate)
{
    wowLine.prepare (sampleRate, numEngineChannels);
    wowBaseDelay = wowLine.wowBaseDelay;
}

void CarvelloAudioProcessor::resetWowFlutter() { wowLine.reset(); }

void CarvelloAudioProcessor::updateWowFlutterTargets (float wowFlutter, float character)
{
    wowLine.updateTargets (wowFlutter, character);
}

void CarvelloAudioProcessor::processWowFlutter (float* const* channels, int numChannels, int numSamples)
{
    wowLine.process (channels, numChannels, numSamples);
}

//==============================================================================
void CarvelloAudioProcessor::prepareLoudness (double sampleRate, int delayLength)
{
    loudness.prepare (sampleRate, numEngineChannels, delayLength, maxSubBlock);
    autoGainDb = loudness.autoGainDb;
}

void CarvelloAudioProcessor::resetLoudness() { loudness.reset(); }

void CarvelloAudioProcessor::captureAlignedInput (const float* const* input, int numChannels, int numSamples)
{
    loudness.captureAlignedInput (input, numChannels, numSamples);
}

void CarvelloAudioProcessor::accumulateLoudness (int sampleIndex, const float* const* processed, int numChannels)
{
    loudness.accumulate (sampleIndex, processed, numChannels);
}

void CarvelloAudioProcessor::estimateAutoGain() { loudness.estimate(); }

void CarvelloAudioProcessor::updateAutoGain (int numSamples)
{
    loudness.update (numSamples);
    autoGainDb = loudness.autoGainDb;
}
