#include "EngineOversampler.h"
#include "PluginProcessor.h"

#include <cmath>

namespace
{
// Control-rate smoothers run once per this many host samples; also the longest sub-block.
constexpr int controlInterval = 16;
constexpr int maxEngineChannels = 2;
constexpr float levelFloorDb = -100.0f;
constexpr float maxLevelDb = 24.0f; // the auto gain's reach; the OUTPUT knob's is smaller

// Ramp length of the output level and of the bypass crossfade: 20 ms.
int rampSteps (double sampleRate)
{
    return (int) std::floor (0.02 * sampleRate);
}

bool isOn (const std::atomic<float>* value)
{
    return value->load (std::memory_order_relaxed) > 0.5f;
}

// A host can set a parameter to NaN, which no range check of the framework stops; one NaN in a
// smoother would stay there after the knob moves back.
float finiteIn (float value, float low, float high)
{
    return std::isnan (value) ? 0.0f : juce::jlimit (low, high, value);
}

float amount (const std::atomic<float>* percent)
{
    return finiteIn (percent->load (std::memory_order_relaxed) / 100.0f, 0.0f, 1.0f);
}
} // namespace

//==============================================================================
void CarvelloAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const int hostChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    numEngineChannels = juce::jlimit (1, maxEngineChannels, hostChannels);
    maxSubBlock = juce::jlimit (1, controlInterval, samplesPerBlock);

    tapeChannels.clear();
    tapeChannels.resize ((size_t) numEngineChannels);
    // Chosen here, not on the audio thread: the first choice runs a CPU check.
    tapeKernels = &TapeKernels::best();

    prepareWowFlutter (sampleRate);

    oversamplers.clear();
    for (int ch = 0; ch < numEngineChannels; ++ch)
        oversamplers.push_back (std::make_unique<EngineOversampler> (1, maxSubBlock));
    oversamplerLatency = juce::roundToInt (oversamplers.front()->getLatencyInSamples());

    processingRate = sampleRate * (double) oversamplers.front()->getOversamplingFactor();
    for (auto& channel : tapeChannels)
        channel.prepare (processingRate);

    prepareLoudness (sampleRate, wowBaseDelay + oversamplerLatency);

    controlCoeff = (float) std::exp (-(double) controlInterval / (0.02 * sampleRate));
    const int steps = rampSteps (sampleRate);
    outputGain.reset (steps);

    restartEngine();

    const int latency = wowBaseDelay + oversamplerLatency;
    if (latency != getLatencySamples())
        setLatencySamples (latency);

    bypassDelayLength = juce::jmax (latency, 1);
    bypassDelay.setSize (hostChannels, bypassDelayLength);
    bypassDelay.clear();
    bypassDelayPos = 0;
    maxHostChunk = juce::jmax (samplesPerBlock, 1);
    dryBuffer.setSize (hostChannels, maxHostChunk);
    dryBuffer.clear();
    channelsInUse = hostChannels;
    prepareRestart (sampleRate);

    // Bypassed at preparation means the first output sample is already the delayed dry signal.
    bypassMix.reset (steps);
    bypassMix.setCurrentAndTargetValue (isOn (bypassValue) ? 1.0f : 0.0f);
    bypassMixPrimed = false;
    autoGainDb = 0.0f;
    outputGainDb.store (0.0f, std::memory_order_relaxed);
}

// Buffers stay allocated until the next preparation, so a restart costs nothing.
void CarvelloAudioProcessor::releaseResources() {}

void CarvelloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, false);
}

void CarvelloAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, true);
}

//==============================================================================
void CarvelloAudioProcessor::processHostBlock (juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    // Before the first preparation no channel is prepared, so the whole block becomes silence.
    const int prepared = bypassDelay.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() > prepared && ! buffer.hasBeenCleared())
        for (int ch = prepared; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, numSamples);

    const int numChannels = juce::jmin (prepared, buffer.getNumChannels());
    clearReturningChannels (numChannels);
    if (numChannels < 1 || maxHostChunk < 1 || numSamples < 1)
        return;

    followTransport (numSamples);

    // Views onto the host's memory: no copy, no allocation (fewer than 32 channels use inline storage).
    for (int start = 0; start < numSamples; start += maxHostChunk)
    {
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), numChannels, start,
                                        juce::jmin (numSamples - start, maxHostChunk));
        processAudioBlock (chunk, hostBypassed);
    }
}

void CarvelloAudioProcessor::clearReturningChannels (int numChannels)
{
    // A channel missing from the last blocks was not processed, so its delay lines still hold
    // audio from before it went; playing that when it comes back would be stale.
    for (int ch = channelsInUse; ch < numChannels; ++ch)
    {
        bypassDelay.clear (ch, 0, bypassDelay.getNumSamples());
        if (ch < numEngineChannels)
            clearEngineChannel (ch);
    }
    channelsInUse = numChannels;
}

void CarvelloAudioProcessor::processAudioBlock (juce::AudioBuffer<float>& chunk, bool hostBypassed)
{
    juce::ScopedNoDenormals noDenormals;

    delayDrySignal (chunk);
    const auto targets = readTargets();

    const int engineChannels = juce::jmin (chunk.getNumChannels(), numEngineChannels);
    if (! oversamplers.empty() && chunk.getNumSamples() > 0 && engineChannels > 0)
    {
        if (restartRequested.exchange (false, std::memory_order_acquire))
            beginRestart (targets);

        if (restartFading)
            runFadingEnginePath (chunk, engineChannels, targets);
        else
            runEnginePath (chunk, engineChannels, targets);
    }

    outputGainDb.store (juce::Decibels::gainToDecibels (outputGain.getCurrentValue(), levelFloorDb),
                        std::memory_order_relaxed);
    updateAutoGain (chunk.getNumSamples());
    applyBypassCrossfade (chunk, hostBypassed);
}

void CarvelloAudioProcessor::delayDrySignal (const juce::AudioBuffer<float>& chunk)
{
    const int numSamples = chunk.getNumSamples();

    for (int ch = 0; ch < chunk.getNumChannels(); ++ch)
    {
        const float* input = chunk.getReadPointer (ch);
        float* dry = dryBuffer.getWritePointer (ch);
        float* ring = bypassDelay.getWritePointer (ch);
        int pos = bypassDelayPos;

        for (int i = 0; i < numSamples; ++i)
        {
            dry[i] = ring[pos];
            ring[pos] = input[i];
            if (++pos == bypassDelayLength)
                pos = 0;
        }
    }

    bypassDelayPos = (bypassDelayPos + numSamples) % bypassDelayLength;
}

CarvelloAudioProcessor::EngineTargets CarvelloAudioProcessor::readTargets() const
{
    EngineTargets targets;
    targets.drive = amount (driveValue);
    targets.warmth = amount (warmthValue);
    targets.wowFlutter = amount (wowFlutterValue);
    targets.character = isOn (characterValue) ? 1.0f : 0.0f;
    targets.levelDb = finiteIn (isOn (autoGainValue) ? autoGainDb : outputDbValue->load (std::memory_order_relaxed),
                                -maxLevelDb, maxLevelDb);
    return targets;
}

//==============================================================================
void CarvelloAudioProcessor::runEnginePath (juce::AudioBuffer<float>& chunk, int numChannels,
                                            const EngineTargets& targets)
{
    const float gain = juce::Decibels::decibelsToGain (targets.levelDb, levelFloorDb);

    // The first chunk after a preparation starts at the targets instead of gliding to them.
    if (! smoothersPrimed)
    {
        smoothedDrive = targets.drive;
        smoothedWarmth = targets.warmth;
        smoothedWowFlutter = targets.wowFlutter;
        smoothedCharacter = targets.character;
        outputGain.setCurrentAndTargetValue (gain);
        smoothersPrimed = true;
    }
    outputGain.setTargetValue (gain);

    float* channels[maxEngineChannels] = {};
    const int numSamples = chunk.getNumSamples();
    enginePeak = 0.0f;

    for (int start = 0; start < numSamples;)
    {
        if (controlCountdown == 0)
            performControlUpdate (targets);

        const int n = juce::jmin (controlCountdown, maxSubBlock, numSamples - start);
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch] = chunk.getWritePointer (ch, start);

        processSubBlock (channels, numChannels, n);
        controlCountdown -= n;
        start += n;
    }

    estimateAutoGain();
}

void CarvelloAudioProcessor::performControlUpdate (const EngineTargets& targets)
{
    // One-pole glide with a 20 ms time constant, snapped once it is inaudibly close.
    const auto glide = [coeff = controlCoeff] (float& value, float target) {
        value = target + coeff * (value - target);
        if (std::abs (value - target) < 1.0e-6f)
            value = target;
    };

    glide (smoothedDrive, targets.drive);
    glide (smoothedWarmth, targets.warmth);
    glide (smoothedCharacter, targets.character);
    glide (smoothedWowFlutter, targets.wowFlutter);

    updateWowFlutterTargets (juce::jlimit (0.0f, 1.0f, smoothedWowFlutter), smoothedCharacter);

    // Re-voicing is costly, so a channel hears about the character only when it changed.
    const auto character = (double) juce::jlimit (0.0f, 1.0f, smoothedCharacter);
    const float warmth = juce::jlimit (0.0f, 1.0f, smoothedWarmth);
    for (auto& channel : tapeChannels)
    {
        if (channel.character != character)
            channel.setCharacter (character);
        channel.setDrive (smoothedDrive);
        channel.setWarmth (warmth);
    }

    controlCountdown = controlInterval;
}

void CarvelloAudioProcessor::processSubBlock (float* const* channels, int numChannels, int numSamples)
{
    sanitiseEngineInput (channels, numChannels, numSamples);
    captureAlignedInput (channels, numChannels, numSamples);
    processWowFlutter (channels, numChannels, numSamples);

    // One oversampler per channel: a channel the host left out is neither run nor kept stale.
    TapeChannelDSP* stages[maxEngineChannels] = {};
    float* upsampledChannels[maxEngineChannels] = {};
    int upsampledLength = 0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        juce::dsp::AudioBlock<float> block (channels + ch, 1, (size_t) numSamples);
        auto upsampled = oversamplers[(size_t) ch]->processSamplesUp (block);
        stages[ch] = &tapeChannels[(size_t) ch];
        upsampledChannels[ch] = upsampled.getChannelPointer (0);
        upsampledLength = (int) upsampled.getNumSamples();
    }
    TapeChannelDSP::processChannels (stages, upsampledChannels, numChannels, upsampledLength, *tapeKernels);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        juce::dsp::AudioBlock<float> block (channels + ch, 1, (size_t) numSamples);
        oversamplers[(size_t) ch]->processSamplesDown (block);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float gain = outputGain.getNextValue();
        accumulateLoudness (i, channels, numChannels);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            channels[ch][i] *= gain;
            enginePeak = juce::jmax (enginePeak, std::abs (channels[ch][i]));
        }
    }
}

void CarvelloAudioProcessor::applyBypassCrossfade (juce::AudioBuffer<float>& chunk, bool hostBypassed)
{
    // The first chunk after a preparation starts where the host or the parameter puts it: a host
    // that bypasses from the start, or sets the switch only with its first block, hears the dry
    // input at once rather than a fade out of processed sound.
    const float target = hostBypassed || isOn (bypassValue) ? 1.0f : 0.0f;
    if (bypassMixPrimed)
        bypassMix.setTargetValue (target);
    else
        bypassMix.setCurrentAndTargetValue (target);
    bypassMixPrimed = true;
    if (! bypassMix.isSmoothing() && bypassMix.getCurrentValue() <= 0.0f)
        return;

    const int numChannels = chunk.getNumChannels();
    float* const* out = chunk.getArrayOfWritePointers();
    const float* const* dry = dryBuffer.getArrayOfReadPointers();

    for (int i = 0; i < chunk.getNumSamples(); ++i)
    {
        const float mix = bypassMix.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Fully dry copies the delayed input exactly, so a bypassed instance nulls against
            // the input and a non-finite processed sample cannot leak through.
            const float x = out[ch][i];
            out[ch][i] = mix >= 1.0f ? dry[ch][i] : x + (dry[ch][i] - x) * mix;
        }
    }
}
