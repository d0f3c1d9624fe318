#pragma once

#include "TapeKernels.h"

/** Tape model of one channel, run at the oversampled rate in double precision.

    Per sample: record pre-emphasis, a biased and normalised tanh tape curve with first-order
    antiderivative anti-aliasing, a high-frequency compressor, de-emphasis, static
    high-frequency loss, a saturated head bump added from the unprocessed input, a DC blocker
    and a soft ceiling. */
class TapeChannelDSP
{
public:
    /** Sets the processing rate (eight times the host rate) and designs the fixed filters. */
    void prepare (double processingRate);
    /** Sets the drive amount, 0 to 1; returns at once when nothing changed. */
    void setDrive (float newDrive);
    /** Sets the character amount, 0 (MODERN) to 1 (VINTAGE), and re-voices the stage. */
    void setCharacter (double amount);
    /** Sets the head-bump amount, 0 to 1. */
    void setWarmth (float newWarmth);
    /** Clears every filter and detector state, keeping the coefficients. */
    void reset();
    /** Processes one oversampled sample. */
    double processSample (double x);
    /** Runs the stages of up to two channels (stages[c] for channels[c]) over their next
        numSamples samples, in place: the same result as processSample on every sample, with both
        channels' recursions side by side and the memoryless steps done by kernels over whole
        stretches. Sample is float or double. */
    template <typename Sample>
    static void processChannels (TapeChannelDSP* const* stages, Sample* const* channels, int numChannels, int numSamples,
                                 const TapeKernels& kernels = TapeKernels::best());

    /** Processing rate in Hz (the up-sampled rate). */
    double sampleRate = 44100.0;
    /** Drive amount, 0 to 1. */
    float drive = 0.35f;
    /** Head-bump amount, 0 to 1. */
    float warmth = 0.5f;
    /** Character amount, 0 (MODERN) to 1 (VINTAGE). */
    double character = 0.0;
    /** True while the drive coefficients belong to the current drive and character. */
    bool coefficientsValid = false;
    /** Input gain k of the tape curve. */
    double driveGain = 0.0;
    /** Offset b inside the tape curve (asymmetry, even harmonics). */
    double bias = 0.0;
    /** tanh(b), subtracted so that silence stays silence. */
    double tanhBias = 0.0;
    /** Curve scale n: inputs of -1 and +1 span exactly 2. */
    double curveNorm = 1.0;
    /** Previous input of the tape curve (anti-aliasing state). */
    double adaaPrevInput = 0.0;
    /** Slope of the curve at zero, at most 2; scales the head bump. */
    double smallSignalGain = 1.0;
    /** Lift g of the highs in the pre-emphasis. */
    double emphasisGain = 1.0;
    /** Coefficient of the 3180 Hz one-pole low-pass that splits the emphasis bands. */
    double emphasisCoeff = 1.0;
    /** State of the emphasis low-pass. */
    double emphasisLowpass = 0.0;
    /** Previous input of the de-emphasis. */
    double deemphasisPrevIn = 0.0;
    /** Previous output of the de-emphasis. */
    double deemphasisPrevOut = 0.0;
    /** Pole of the 10 Hz DC blocker. */
    double dcCoeff = 0.0;
    /** Previous input of the DC blocker. */
    double dcPrevIn = 0.0;
    /** Previous output of the DC blocker. */
    double dcPrevOut = 0.0;
    /** State of the high-frequency compressor's low-pass. */
    double dynamicLowpass = 0.0;
    /** Coefficient of the 1200 Hz one-pole low-pass of the high-frequency detector. */
    double detectorCoeff = 1.0;
    /** State of the detector low-pass. */
    double detectorLowpass = 0.0;
    /** Envelope of the high-frequency content. */
    double hfEnvelope = 0.0;
    /** Envelope factor while rising (2 ms). */
    double envAttackCoeff = 0.0;
    /** Envelope factor while falling (60 ms). */
    double envReleaseCoeff = 0.0;
    /** Compressor cut-off in Hz with no high-frequency content. */
    double cutoffOpen = 40000.0;
    /** Compressor cut-off in Hz at full high-frequency content. */
    double cutoffClosed = 40000.0;
    /** Coefficient of the static high-frequency-loss one-pole low-pass. */
    double hfLossCoeff = 1.0;
    /** State of the static-loss low-pass. */
    double hfLossLowpass = 0.0;
    /** Head-bump band-pass coefficient b0 (b1 is 0). */
    double bumpB0 = 0.0;
    /** Head-bump coefficient b2 (= -b0). */
    double bumpB2 = 0.0;
    /** Head-bump feedback coefficient a1. */
    double bumpA1 = 0.0;
    /** Head-bump feedback coefficient a2. */
    double bumpA2 = 0.0;
    /** First state of the band-pass (transposed direct form II). */
    double bumpState1 = 0.0;
    /** Second state of the band-pass. */
    double bumpState2 = 0.0;
    /** Head-bump level factor for the character. */
    double bumpGain = 0.8;

private:
    friend struct TapeStretch;

    void designHeadBump();

    // Smoothstep of drive / 0.04: fades the saturation, the compressor and the DC blocker in
    // over the first 4 % of the drive. Kept with the drive coefficients.
    double driveFade = 0.0;
    // Reciprocals and scales kept with the coefficients, so the sample loop multiplies.
    double inverseDriveGain = 0.0;
    double deemphasisScale = 1.0;  // 1 / (g + emphasisCoeff * (1 - g))
    double cutoffToExponent = 0.0; // -2 pi / fs
    double maxCutoff = 0.0;        // 0.45 fs
};
