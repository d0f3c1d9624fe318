#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>

// Stage seams of the tape engine. Until the modulated line and the loudness match land, the wow
// stage is a plain delay of its centre, wowBaseDelay, and auto gain stays at 0 dB, so the frame's
// latency, bypass and level behaviour are already complete.

//==============================================================================
void CarvelloAudioProcessor::prepareWowFlutter (double sampleRate)
{
    wowSampleRate = sampleRate;
    // Room for the centre delay plus the widest swing and the interpolation taps.
    wowBufferSize = juce::nextPowerOfTwo ((int) std::ceil (0.01 * sampleRate) + 64);
    wowBufferMask = wowBufferSize - 1;
    wowBuffers.assign ((size_t) numEngineChannels, std::vector<float> ((size_t) wowBufferSize, 0.0f));
    wowBaseDelay = (int) std::ceil (0.005 * sampleRate) + 16;
    resetWowFlutter();
}

void CarvelloAudioProcessor::resetWowFlutter()
{
    for (auto& ring : wowBuffers)
        std::fill (ring.begin(), ring.end(), 0.0f);
    wowWritePos = 0;
}

void CarvelloAudioProcessor::updateWowFlutterTargets (float, float) {}

void CarvelloAudioProcessor::processWowFlutter (float* const* channels, int numChannels, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const int readPos = (wowWritePos - wowBaseDelay) & wowBufferMask;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& ring = wowBuffers[(size_t) ch];
            ring[(size_t) wowWritePos] = channels[ch][i];
            channels[ch][i] = ring[(size_t) readPos];
        }
        wowWritePos = (wowWritePos + 1) & wowBufferMask;
    }
}

//==============================================================================
void CarvelloAudioProcessor::prepareLoudness (double, int) {}
void CarvelloAudioProcessor::resetLoudness() {}
void CarvelloAudioProcessor::captureAlignedInput (const float* const*, int, int) {}
void CarvelloAudioProcessor::accumulateLoudness (int, const float* const*, int) {}
void CarvelloAudioProcessor::estimateAutoGain() {}
void CarvelloAudioProcessor::updateAutoGain (int) {}
