#pragma once

#include <array>
#include <cstdint>
#include <vector>

/** Tape speed instability: a randomly modulated delay line per channel around a fixed centre.

    Two smoothly interpolated random generators (wow, and flutter eight times faster) mixed
    78 % to 22 % swing the read position; every channel is read with the same modulation and the
    same 32-tap windowed-sinc kernel, so a stereo image stays in place. At an amount of 0 the
    line is a plain delay of wowBaseDelay samples. */
class WowFlutterLine
{
public:
    /** Taps of the interpolation kernel. */
    static constexpr int numTaps = 32;
    /** Fractional phases of the interpolation table (the table has one row more). */
    static constexpr int numPhases = 1024;
    /** Samples read side by side; their sums are independent, so they overlap in time. */
    static constexpr int groupSize = 8;
    /** Seed of the random sequence; every reset restarts it. */
    static constexpr std::uint64_t noiseSeed = 20260721;

    /** State of one smoothly interpolated random generator. */
    struct Generator
    {
        /** Value at the start of the current segment. */
        double previous = 0.0;
        /** Value at the end of the current segment. */
        double next = 0.0;
        /** Position in the segment, 0 to 1. */
        double phase = 1.0;
        /** Phase advance per sample. */
        double increment = 0.0;
    };

    /** Sizes the rings for the host rate, builds the interpolation table and resets. */
    void prepare (double sampleRate, int numChannels);
    /** Clears the rings and restarts the generators and smoothing from their initial state. */
    void reset();
    /** Silences one channel's ring; the modulation runs on. */
    void clearChannel (int channel);
    /** Sets the depth and rate targets from the amount (0 to 1) and character (0 MODERN, 1 VINTAGE). */
    void updateTargets (float wowFlutter, float character);
    /** Delays and modulates numSamples samples of numChannels channels in place. */
    void process (float* const* channels, int numChannels, int numSamples);

    /** Host sample rate in Hz. */
    double wowSampleRate = 44100.0;
    /** One ring per channel. */
    std::vector<std::vector<float>> wowBuffers;
    /** Ring length, a power of two. */
    int wowBufferSize = 4096;
    /** wowBufferSize - 1. */
    int wowBufferMask = 4095;
    /** Ring index written by the current sample, shared by all channels. */
    int wowWritePos = 0;
    /** Centre delay in samples (part of the reported latency). */
    int wowBaseDelay = 256;
    /** Per-sample factor of the depth and rate smoothing (20 ms). */
    double wowSmoothingCoeff = 0.0;
    /** Interpolation kernels, row m for the fractional position m / 1024, each row summing to 1. */
    std::vector<std::array<float, numTaps>> sincTable;
    /** Target of the delay swing, in samples (peak). */
    float wowDepthTarget = 0.0f;
    /** Target of the modulation rate, in Hz. */
    float wowRateTarget = 0.4f;
    /** Smoothed swing, in samples. */
    double smoothedWowDepth = 0.0;
    /** Smoothed rate, in Hz. */
    double smoothedWowRate = 0.4;
    /** The slow generator. */
    Generator wowNoise;
    /** The fast generator. */
    Generator flutterNoise;
    /** State of the 48-bit random number generator shared by both generators. */
    std::uint64_t noiseState = noiseSeed;

private:
    void buildSincTable();
    double nextRandom();
    double advance (Generator& gen, double cyclesPerSample);
    double nextModulation();
    double readDelay (double swing) const;
};
