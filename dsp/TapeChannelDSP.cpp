#include "TapeChannelDSP.h"
#include "TapeVectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double twoPi = 6.283185307179586476925;

double lerp (double from, double to, double t) { return from + (to - from) * t; }
double clamp01 (double v) { return std::clamp (v, 0.0, 1.0); }
double smoothstep (double t) { return t * t * (3.0 - 2.0 * t); }

// One-pole low-pass coefficient for a cut-off in Hz.
double onePoleCoeff (double cutoff, double fs) { return 1.0 - std::exp (-twoPi * cutoff / fs); }

constexpr double ceilingKnee = 0.9;
} // namespace

void TapeChannelDSP::prepare (double processingRate)
{
    sampleRate = processingRate;
    coefficientsValid = false;
    dcCoeff = std::exp (-twoPi * 10.0 / sampleRate);
    emphasisCoeff = onePoleCoeff (3180.0, sampleRate);
    detectorCoeff = onePoleCoeff (1200.0, sampleRate);
    envAttackCoeff = std::exp (-1.0 / (0.002 * sampleRate));
    envReleaseCoeff = std::exp (-1.0 / (0.06 * sampleRate));
    cutoffToExponent = -twoPi / sampleRate;
    maxCutoff = 0.45 * sampleRate;
    setDrive (drive);
    designHeadBump();
    reset();
}

void TapeChannelDSP::setDrive (float newDrive)
{
    const float d = std::clamp (newDrive, 0.0f, 1.0f);
    if (coefficientsValid && d == drive)
        return;

    drive = d;
    coefficientsValid = true;

    // Everything below derives from the stored float drive, in double.
    const double dd = drive;
    const double a = character;

    driveGain = std::pow (dd, 1.25) * 4.5 * lerp (1.0, 1.2, a);
    bias = 0.3 * std::sqrt (dd);
    tanhBias = std::tanh (bias);

    double slope = 1.0;
    curveNorm = 1.0;
    if (driveGain > tapeCurveThreshold)
    {
        curveNorm = 2.0 / (std::tanh (bias + driveGain) - std::tanh (bias - driveGain));
        slope = (1.0 - tanhBias * tanhBias) * driveGain * curveNorm;
    }
    smallSignalGain = std::min (slope, 2.0);
    inverseDriveGain = driveGain > 0.0 ? 1.0 / driveGain : 0.0;

    emphasisGain = 1.0 + 2.0 * dd * lerp (1.0, 1.3, a);
    deemphasisScale = 1.0 / (emphasisGain + emphasisCoeff * (1.0 - emphasisGain));

    const double lossCutoff = std::min (0.45 * sampleRate,
                                        lerp (lerp (40000.0, 16000.0, a), lerp (20000.0, 9000.0, a), dd));
    hfLossCoeff = onePoleCoeff (lossCutoff, sampleRate);

    cutoffOpen = lerp (40000.0, 24000.0, a);
    cutoffClosed = lerp (cutoffOpen, lerp (7000.0, 4000.0, a), dd);

    driveFade = smoothstep (clamp01 (dd / 0.04));
}

void TapeChannelDSP::setCharacter (double amount)
{
    character = amount;
    coefficientsValid = false;
    setDrive (drive);
    designHeadBump();
}

void TapeChannelDSP::setWarmth (float newWarmth) { warmth = newWarmth; }

void TapeChannelDSP::designHeadBump()
{
    // Bilinear band-pass with 0 dB at its centre; MODERN 90 Hz, VINTAGE an octave lower.
    const double f0 = 90.0 * std::exp2 (-character);
    const double k = std::tan (3.14159265358979323846 * f0 / sampleRate);
    const double v = k / 0.7;
    const double norm = 1.0 / (1.0 + v + k * k);
    bumpB0 = v * norm;
    bumpB2 = -v * norm;
    bumpA1 = 2.0 * (k * k - 1.0) * norm;
    bumpA2 = (1.0 - v + k * k) * norm;
    bumpGain = lerp (0.8, 1.0, character);
}

void TapeChannelDSP::reset()
{
    adaaPrevInput = 0.0;
    emphasisLowpass = 0.0;
    deemphasisPrevIn = 0.0;
    deemphasisPrevOut = 0.0;
    dcPrevIn = 0.0;
    dcPrevOut = 0.0;
    dynamicLowpass = 0.0;
    detectorLowpass = 0.0;
    hfEnvelope = 0.0;
    hfLossLowpass = 0.0;
    bumpState1 = 0.0;
    bumpState2 = 0.0;
}

/** One stretch of up to TapeKernels::maxCount samples of one or two stages, in passes: the
    recursions that lead to the memoryless steps, the kernels over whole arrays, the recursions
    after them, the ceiling. Both channels go side by side in one pair of lanes (one sample of
    both channels at a time); a single channel takes both lanes and keeps the first. Arrays hold
    the channels interleaved, sample by sample. */
struct TapeStretch
{
    using L = tapemath::PairLanes;
    using V = L::V;
    static constexpr int capacity = TapeKernels::capacity;
    // The kernels run whole vectors past the stretch: the values there are set, though never used.
    static constexpr int padding = 4;
    static_assert (2 * (TapeKernels::maxCount + 1) + padding <= capacity);

    alignas (32) double curveInput[capacity]; // first pair: the curve's previous inputs, then u
    alignas (32) double curve[capacity];      // the curve's output, faded
    alignas (32) double compressor[capacity]; // the compressor's exponent, then its coefficient
    alignas (32) double bump[capacity];       // the band-passed input, then its tanh
    alignas (32) double out[capacity];

    const TapeChannelDSP& first;
    const TapeChannelDSP& second;

    TapeStretch (const TapeChannelDSP& a, const TapeChannelDSP& b) : first (a), second (b) {}

    V both (double TapeChannelDSP::*field) const { return L::pairOf (first.*field, second.*field); }

    static void clearPadding (double* values, int from) { std::fill (values + from, values + from + padding, 0.0); }

    template <typename Sample>
    void run (TapeChannelDSP* const* stages, Sample* const* channels, int numChannels, int offset, int n, const TapeKernels& kernels)
    {
        const Sample* inputs[] = { channels[0] + offset, channels[numChannels > 1 ? 1 : 0] + offset };
        runUpToTheCurve (inputs, n);

        const TapeKernels::Curve shapes[] = { curveOf (first), curveOf (second) };
        if (first.driveGain < tapeCurveThreshold && second.driveGain < tapeCurveThreshold)
            std::copy (curveInput + 2, curveInput + 2 * (n + 1), curve);
        else
            kernels.applyCurve (shapes, curveInput, curve, n);
        // Where both stages bypass the curve their lanes already equal u; a single bypassing stage
        // of two is taken back to u here.
        for (int c = 0; c < 2; ++c)
            if ((c == 0 ? first : second).driveGain < tapeCurveThreshold)
                for (int i = 0; i < n; ++i)
                    curve[2 * i + c] = curveInput[2 * i + 2 + c];

        kernels.onePoleFromExponent (compressor, 2 * n);
        // With no bump to add its tanh is not needed: the band-passed value times 0 is 0.
        if (bumpScale (first) != 0.0 || bumpScale (second) != 0.0)
            kernels.tanhInPlace (bump, 2 * n);

        if (runAfterTheCurve (n) > ceilingKnee)
            kernels.softCeiling (out, 2 * n);

        storeStates (stages, numChannels, n);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                channels[c][offset + i] = static_cast<Sample> (out[2 * i + c]);
    }

    static TapeKernels::Curve curveOf (const TapeChannelDSP& st)
    {
        return { st.driveGain, st.inverseDriveGain, st.bias, st.curveNorm, st.tanhBias, st.driveFade };
    }

    static double bumpScale (const TapeChannelDSP& st) { return st.warmth * st.bumpGain * st.smallSignalGain; }

    // States of the recursions while the stretch runs, lane 0 for the first stage, 1 for the second.
    V emphasis, detector, envelope, bump1, bump2;
    V dynamic, deemphIn, deemphOut, loss, dcIn, dcOut;

    // Pre-emphasis, the high-frequency detector with the compressor's cut-off, the head bump's
    // band-pass: everything that depends only on the input.
    template <typename Sample>
    void runUpToTheCurve (const Sample* const (&inputs)[2], int n)
    {
        emphasis = both (&TapeChannelDSP::emphasisLowpass), detector = both (&TapeChannelDSP::detectorLowpass);
        envelope = both (&TapeChannelDSP::hfEnvelope);
        bump1 = both (&TapeChannelDSP::bumpState1), bump2 = both (&TapeChannelDSP::bumpState2);
        L::store (curveInput, both (&TapeChannelDSP::adaaPrevInput));

        const V emphasisCoeff = both (&TapeChannelDSP::emphasisCoeff), emphasisGain = both (&TapeChannelDSP::emphasisGain);
        const V detectorCoeff = both (&TapeChannelDSP::detectorCoeff);
        const V attack = both (&TapeChannelDSP::envAttackCoeff), release = both (&TapeChannelDSP::envReleaseCoeff);
        const V attackRest = L::broadcast (1.0) - attack, releaseRest = L::broadcast (1.0) - release;
        const V cutoffOpen = both (&TapeChannelDSP::cutoffOpen), cutoffClosed = both (&TapeChannelDSP::cutoffClosed);
        const V maxCutoff = both (&TapeChannelDSP::maxCutoff), toExponent = both (&TapeChannelDSP::cutoffToExponent);
        const V b0 = both (&TapeChannelDSP::bumpB0), b2 = both (&TapeChannelDSP::bumpB2);
        const V a1 = both (&TapeChannelDSP::bumpA1), a2 = both (&TapeChannelDSP::bumpA2);
        const V zero = L::broadcast (0.0), one = L::broadcast (1.0), infinity = L::broadcast (std::numeric_limits<double>::infinity());

        for (int i = 0; i < n; ++i)
        {
            V x = L::pairOf (static_cast<double> (inputs[0][i]), static_cast<double> (inputs[1][i]));
            // A non-finite sample would poison every recursive state for good; it counts as silence.
            x = L::select (L::less (L::abs (x), infinity), x, zero); // NaN compares false

            emphasis += emphasisCoeff * (x - emphasis);
            const V u = emphasis + emphasisGain * (x - emphasis);
            L::store (curveInput + 2 * i + 2, u);

            detector += detectorCoeff * (u - detector);
            const V e = L::abs (u - L::broadcast (0.85) * detector);
            // The rising and the falling update; since the attack factor is the smaller, the
            // rising one is the larger exactly when e is above the envelope, so the larger of the
            // two is the one the envelope's direction asks for.
            envelope = L::max (attack * envelope + attackRest * e, release * envelope + releaseRest * e);
            const V h = L::min (L::max (L::broadcast (1.4) * envelope, zero), one);
            L::store (compressor + 2 * i, L::min (maxCutoff, cutoffOpen + (cutoffClosed - cutoffOpen) * h) * toExponent);

            const V bp = b0 * x + bump1;
            bump1 = bump2 - a1 * bp;
            bump2 = b2 * x - a2 * bp;
            L::store (bump + 2 * i, bp);
        }

        clearPadding (curveInput, 2 * (n + 1));
        clearPadding (compressor, 2 * n);
        clearPadding (bump, 2 * n);
    }

    // The compressor's low-pass, de-emphasis, static loss, the bump's sum and the DC blocker;
    // returns the largest magnitude of the output.
    double runAfterTheCurve (int n)
    {
        dynamic = both (&TapeChannelDSP::dynamicLowpass);
        deemphIn = both (&TapeChannelDSP::deemphasisPrevIn), deemphOut = both (&TapeChannelDSP::deemphasisPrevOut);
        loss = both (&TapeChannelDSP::hfLossLowpass);
        dcIn = both (&TapeChannelDSP::dcPrevIn), dcOut = both (&TapeChannelDSP::dcPrevOut);

        const V one = L::broadcast (1.0);
        const V fade = both (&TapeChannelDSP::driveFade);
        const V emphasisCoeff = both (&TapeChannelDSP::emphasisCoeff), emphasisGain = both (&TapeChannelDSP::emphasisGain);
        const V prevInWeight = emphasisCoeff - one, prevOutWeight = emphasisGain * (one - emphasisCoeff);
        const V deemphasisScale = both (&TapeChannelDSP::deemphasisScale);
        const V lossCoeff = both (&TapeChannelDSP::hfLossCoeff), dcCoeff = both (&TapeChannelDSP::dcCoeff);
        const V scale = L::pairOf (bumpScale (first), bumpScale (second));
        V peak = L::broadcast (0.0);

        for (int i = 0; i < n; ++i)
        {
            const V y = L::load (curve + 2 * i);
            dynamic += L::load (compressor + 2 * i) * (y - dynamic);
            const V z = y + (dynamic - y) * fade;

            const V w = (z + prevInWeight * deemphIn + prevOutWeight * deemphOut) * deemphasisScale;
            deemphIn = z;
            deemphOut = w;

            loss += lossCoeff * (w - loss);

            const V o = loss + L::load (bump + 2 * i) * scale;
            dcOut = dcCoeff * dcOut + o - dcIn;
            dcIn = o;
            const V result = o + (dcOut - o) * fade;
            L::store (out + 2 * i, result);
            peak = L::max (peak, L::abs (result));
        }

        clearPadding (out, 2 * n);
        return std::max (peak[0], peak[1]);
    }

    void storeStates (TapeChannelDSP* const* stages, int numChannels, int n) const
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto& st = *stages[c];
            st.adaaPrevInput = curveInput[2 * n + c];
            st.emphasisLowpass = emphasis[c], st.detectorLowpass = detector[c], st.hfEnvelope = envelope[c];
            st.bumpState1 = bump1[c], st.bumpState2 = bump2[c];
            st.dynamicLowpass = dynamic[c], st.deemphasisPrevIn = deemphIn[c], st.deemphasisPrevOut = deemphOut[c];
            st.hfLossLowpass = loss[c], st.dcPrevIn = dcIn[c], st.dcPrevOut = dcOut[c];
        }
    }
};

template <typename Sample>
void TapeChannelDSP::processChannels (TapeChannelDSP* const* stages, Sample* const* channels, int numChannels, int numSamples,
                                      const TapeKernels& kernels)
{
    if (numChannels < 1)
        return;
    TapeStretch stretch (*stages[0], *stages[numChannels > 1 ? 1 : 0]);
    for (int offset = 0; offset < numSamples; offset += TapeKernels::maxCount)
        stretch.run (stages, channels, numChannels, offset, std::min (TapeKernels::maxCount, numSamples - offset), kernels);
}

template void TapeChannelDSP::processChannels<float> (TapeChannelDSP* const*, float* const*, int, int, const TapeKernels&);
template void TapeChannelDSP::processChannels<double> (TapeChannelDSP* const*, double* const*, int, int, const TapeKernels&);

double TapeChannelDSP::processSample (double x)
{
    TapeChannelDSP* const self[] = { this };
    double* const channel[] = { &x };
    processChannels (self, channel, 1, 1);
    return x;
}
