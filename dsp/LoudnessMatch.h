#pragma once

#include <vector>

/** Automatic loudness match: measures the dry input (delayed to line up with the processed
    path) and the processed signal over 250 ms, and glides a correction in dB towards their
    difference with a 500 ms time constant that does not depend on the block size. */
class LoudnessMatch
{
public:
    /** Sizes the aligned delay (the processed path's latency in samples), resets, and zeroes the correction. */
    void prepare (double sampleRate, int numChannels, int delayLength, int maxSubBlock);
    /** Clears the delay, both meters and the estimate; the smoothed correction is kept. */
    void reset();
    /** Silences one channel's aligned delay; the meters and the correction run on. */
    void clearChannel (int channel);
    /** Feeds a sub-block of raw input into the aligned delay. */
    void captureAlignedInput (const float* const* input, int numChannels, int numSamples);
    /** Adds sample sampleIndex of the current sub-block (processed, before the output gain) to both meters. */
    void accumulate (int sampleIndex, const float* const* processed, int numChannels);
    /** Turns the meters into the correction estimate; silence leaves the estimate as it was. */
    void estimate();
    /** Moves the smoothed correction towards the estimate over numSamples samples. */
    void update (int numSamples);

    /** Per-sample factor of both meters (250 ms). */
    double loudnessCoeff = 0.0;
    /** Mean square of the aligned dry input. */
    double dryMeanSquare = 0.0;
    /** Mean square of the processed signal before the output gain. */
    double wetMeanSquare = 0.0;
    /** Latest correction estimate, dB. */
    float autoGainInstantDb = 0.0f;
    /** Smoothed correction, dB. */
    float autoGainDb = 0.0f;

private:
    double sampleRate = 44100.0;
    int delayLength = 1;
    int alignedDelayPos = 0;
    std::vector<std::vector<float>> alignedDelay; // one ring per channel
    std::vector<std::vector<float>> alignedInput; // delayed dry samples of the current sub-block
};
