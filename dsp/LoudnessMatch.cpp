#include "LoudnessMatch.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double drySilence = 1e-10; // about -100 dB
constexpr double wetSilence = 1e-16; // about -160 dB
constexpr float correctionLimitDb = 24.0f;
} // namespace

void LoudnessMatch::prepare (double newSampleRate, int numChannels, int newDelayLength, int maxSubBlock)
{
    sampleRate = newSampleRate;
    delayLength = std::max (newDelayLength, 1);
    const auto channels = static_cast<size_t> (std::max (numChannels, 0));
    alignedDelay.assign (channels, std::vector<float> (static_cast<size_t> (delayLength), 0.0f));
    alignedInput.assign (channels, std::vector<float> (static_cast<size_t> (std::max (maxSubBlock, 1)), 0.0f));
    loudnessCoeff = std::exp (-1.0 / (0.25 * sampleRate));
    reset();
    autoGainDb = 0.0f;
}

void LoudnessMatch::reset()
{
    for (auto& ring : alignedDelay)
        std::fill (ring.begin(), ring.end(), 0.0f);
    alignedDelayPos = 0;
    dryMeanSquare = 0.0;
    wetMeanSquare = 0.0;
    autoGainInstantDb = 0.0f;
}

void LoudnessMatch::clearChannel (int channel)
{
    if (channel >= 0 && channel < static_cast<int> (alignedDelay.size()))
        std::fill (alignedDelay[static_cast<size_t> (channel)].begin(), alignedDelay[static_cast<size_t> (channel)].end(), 0.0f);
}

void LoudnessMatch::captureAlignedInput (const float* const* input, int numChannels, int numSamples)
{
    numChannels = std::min (numChannels, static_cast<int> (alignedDelay.size()));
    numSamples = std::min (numSamples, alignedInput.empty() ? 0 : static_cast<int> (alignedInput[0].size()));
    for (int i = 0; i < numSamples; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& ring = alignedDelay[static_cast<size_t> (ch)];
            alignedInput[static_cast<size_t> (ch)][static_cast<size_t> (i)] = ring[static_cast<size_t> (alignedDelayPos)];
            ring[static_cast<size_t> (alignedDelayPos)] = input[ch][i];
        }
        alignedDelayPos = alignedDelayPos + 1 == delayLength ? 0 : alignedDelayPos + 1;
    }
}

void LoudnessMatch::accumulate (int sampleIndex, const float* const* processed, int numChannels)
{
    numChannels = std::min (numChannels, static_cast<int> (alignedInput.size()));
    if (numChannels <= 0)
        return;

    double dry = 0.0;
    double wet = 0.0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double d = alignedInput[static_cast<size_t> (ch)][static_cast<size_t> (sampleIndex)];
        const double w = processed[ch][sampleIndex];
        dry += d * d;
        wet += w * w;
    }
    const double k = loudnessCoeff;
    dryMeanSquare = k * dryMeanSquare + (1.0 - k) * dry / numChannels;
    wetMeanSquare = k * wetMeanSquare + (1.0 - k) * wet / numChannels;
}

void LoudnessMatch::estimate()
{
    // A pause must never drive the correction to its limit: silence freezes the estimate.
    if (dryMeanSquare > drySilence && wetMeanSquare > wetSilence)
        autoGainInstantDb = std::clamp (static_cast<float> (10.0 * std::log10 (dryMeanSquare / wetMeanSquare)),
                                        -correctionLimitDb, correctionLimitDb);
}

void LoudnessMatch::update (int numSamples)
{
    // The factor follows the chunk length, so the glide is the same for any block size.
    const double alpha = std::exp (-numSamples / (0.5 * sampleRate));
    autoGainDb = static_cast<float> (alpha * autoGainDb + (1.0 - alpha) * autoGainInstantDb);
}
