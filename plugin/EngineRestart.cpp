#include "PluginProcessor.h"

#include <cmath>

// A restart puts the engine back where preparation left it (tape stage, wow sequence from its
// seed, oversampler, meters), so a render from the same start point is the same every time and
// equals an offline render of the same input.
//
// In live playback the old engine may still be sounding when the restart comes: cutting it would
// click. It then fades out over a few milliseconds first; the input it heard meanwhile is replayed
// into the restarted engine, so from the end of the fade the output is exactly what it would have
// been had the engine restarted at once.
//
// Some hosts compensate latency by pre-rolling: they feed the start of the timeline while still
// reporting the transport as stopped, its position running on without a gap into the position
// where playing begins. That input is still in the dry delay; the restarted engine replays it
// first, so its output lines up with an offline render of the timeline from its start.

namespace
{
// Below -100 dBFS a cut is inaudible: the engine restarts at once.
constexpr float quietLevel = 1.0e-5f;

// Raised-cosine fade from 1 to 0: position 0 is the first faded sample, length the silent end.
float fadeGain (int position, int length)
{
    const double x = (double) (position + 1) / (double) length;
    return (float) (0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * x)));
}
} // namespace

void CarvelloAudioProcessor::prepareRestart (double sampleRate)
{
    restartRequested.store (false, std::memory_order_relaxed);
    transportPlaying = false;
    stoppedRunLength = 0;
    restartFading = false;
    restartFadePos = 0;
    restartPreRoll = 0;
    playingTimeValid = false;
    standingSamples = 0;
    maxStandingPreRoll = juce::roundToInt (sampleRate);
    restartFadeLength = juce::jmax (16, juce::roundToInt (0.0025 * sampleRate));
    // A pre-roll is replayed from the dry delay, so it is never longer than that.
    restartInput.setSize (numEngineChannels, bypassDelayLength + restartFadeLength);
    restartInput.clear();
}

void CarvelloAudioProcessor::reset()
{
    // The host may call this on any thread: the audio thread carries it out between blocks.
    restartRequested.store (true, std::memory_order_release);
}

void CarvelloAudioProcessor::followTransport (int numSamples)
{
    // Blocks without a position (an LV2 host need not send one every block) leave the
    // transport state standing but end any pre-roll.
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* head = getPlayHead())
        position = head->getPosition();
    if (! position.hasValue())
    {
        stoppedRunLength = 0;
        playingTimeValid = false;
        return;
    }

    const bool playing = position->getIsPlaying();
    const auto time = position->getTimeInSamples();
    const bool continuesRun = time.hasValue() && stoppedRunLength > 0 && *time == stoppedRunEnd;

    if (playing && ! transportPlaying)
    {
        if (continuesRun)
            capturePreRoll (stoppedRunLength);
        restartRequested.store (true, std::memory_order_relaxed);
        standingSamples = 0;
    }
    else if (playing && time.hasValue() && playingTimeValid && *time == lastPlayingTime
             && standingSamples < maxStandingPreRoll)
    {
        // Playing without the position moving: the host pre-rolls with the transport running, so
        // the timeline starts only where the position moves on. Each such block restarts again
        // after the input of the block before it, until the position first moves (and for at
        // most a second, for hosts whose position never moves).
        capturePreRoll (bypassDelayLength);
        restartRequested.store (true, std::memory_order_relaxed);
        standingSamples += numSamples;
    }
    else if (playing && time.hasValue() && playingTimeValid)
    {
        // Once the position has moved, playback is under way: no more restarts until a new start.
        standingSamples = maxStandingPreRoll;
    }

    if (! playing && time.hasValue())
    {
        stoppedRunLength = juce::jmin (bypassDelayLength, (continuesRun ? stoppedRunLength : 0) + numSamples);
        stoppedRunEnd = *time + numSamples;
    }
    else
    {
        stoppedRunLength = 0;
    }
    playingTimeValid = playing && time.hasValue();
    lastPlayingTime = time.orFallback (0);
    transportPlaying = playing;
}

void CarvelloAudioProcessor::capturePreRoll (int numSamples)
{
    // A fade in progress owns the replay buffer; the restart it ends in comes soon enough.
    if (restartFading)
        return;

    // The dry delay's newest samples end just before its write position.
    const int length = juce::jmin (numSamples, bypassDelayLength);
    const int channels = juce::jmin (restartInput.getNumChannels(), bypassDelay.getNumChannels());
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* ring = bypassDelay.getReadPointer (ch);
        float* replay = restartInput.getWritePointer (ch);
        for (int i = 0; i < length; ++i)
            replay[i] = ring[(bypassDelayPos - length + i + bypassDelayLength) % bypassDelayLength];
    }
    restartPreRoll = length;
}

void CarvelloAudioProcessor::beginRestart (const EngineTargets& targets)
{
    if (restartFading)
        return;

    // After a pre-roll the old output already carries the new input and belongs to the host's
    // pre-roll: the restarted engine takes over at once, as an offline render would.
    const bool fullyBypassed = ! bypassMix.isSmoothing() && bypassMix.getCurrentValue() >= 1.0f;
    if (enginePeak < quietLevel || fullyBypassed || restartPreRoll > 0)
    {
        restartEngine();
        replayInput (restartPreRoll, targets);
        restartPreRoll = 0;
        return;
    }

    restartFading = true;
    restartFadePos = 0;
}

void CarvelloAudioProcessor::restartEngine()
{
    // Fresh tape channels, as preparation makes them. The auto gain keeps its correction, so a
    // play press is never loud, and the dry delay keeps the input it holds, so bypass stays seamless.
    for (auto& channel : tapeChannels)
    {
        channel = TapeChannelDSP();
        channel.prepare (processingRate);
    }
    resetWowFlutter();
    for (auto& stage : oversamplers)
        stage->reset();
    resetLoudness();
    controlCountdown = 0;
    smoothersPrimed = false;
    outputGain.setCurrentAndTargetValue (1.0f);
    enginePeak = 0.0f;
}

void CarvelloAudioProcessor::replayInput (int numSamples, const EngineTargets& targets)
{
    // What the restarted engine makes of the replayed input is not heard: only its state counts.
    if (numSamples <= 0)
        return;
    const int channels = juce::jmin (numEngineChannels, restartInput.getNumChannels());
    juce::AudioBuffer<float> replay (restartInput.getArrayOfWritePointers(), channels, 0, numSamples);
    runEnginePath (replay, channels, targets);
}

void CarvelloAudioProcessor::runFadingEnginePath (juce::AudioBuffer<float>& chunk, int numChannels,
                                                  const EngineTargets& targets)
{
    const int numSamples = chunk.getNumSamples();
    const int faded = juce::jmin (numSamples, restartFadeLength - restartFadePos);

    juce::AudioBuffer<float> head (chunk.getArrayOfWritePointers(), numChannels, 0, faded);
    for (int ch = 0; ch < numChannels; ++ch)
        restartInput.copyFrom (ch, restartPreRoll + restartFadePos, head, ch, 0, faded);

    runEnginePath (head, numChannels, targets);
    for (int i = 0; i < faded; ++i)
    {
        const float gain = fadeGain (restartFadePos + i, restartFadeLength);
        for (int ch = 0; ch < numChannels; ++ch)
            head.getWritePointer (ch)[i] *= gain;
    }

    restartFadePos += faded;
    if (restartFadePos < restartFadeLength)
        return;

    restartFading = false;
    restartEngine();
    replayInput (restartPreRoll + restartFadeLength, targets);
    restartPreRoll = 0;

    if (faded < numSamples)
    {
        juce::AudioBuffer<float> rest (chunk.getArrayOfWritePointers(), numChannels, faded, numSamples - faded);
        runEnginePath (rest, numChannels, targets);
    }
}
