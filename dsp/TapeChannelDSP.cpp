#include "TapeChannelDSP.h"

#include <algorithm>
#include <cmath>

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

/** One stretch of up to TapeKernels::maxCount samples of numChannels stages, in passes: the
    recursions that lead to the memoryless steps, the kernels over whole arrays, the recursions
    after them, the ceiling. The channels' recursions run side by side, so their chains overlap. */
template <int numChannels>
struct TapeStretch
{
    static constexpr int capacity = TapeKernels::capacity;

    struct Arrays
    {
        alignas (32) double curveInput[capacity];  // [0]: the curve's previous input, then u
        alignas (32) double curve[capacity];       // the curve's output, faded
        alignas (32) double compressor[capacity];  // the compressor's exponent, then its coefficient
        alignas (32) double bump[capacity];        // the band-passed input, then its tanh
        alignas (32) double out[capacity];
    };

    Arrays arrays[numChannels];

    // The kernels run whole vectors past n: the values there are set, though never used.
    static void clearPadding (double* values, int from) { std::fill (values + from, values + from + padding, 0.0); }
    static constexpr int padding = 4;
    static_assert (TapeKernels::maxCount + 1 + padding <= capacity);

    template <typename Sample>
    void run (TapeChannelDSP* const* stages, Sample* const* channels, int offset, int n, const TapeKernels& kernels)
    {
        double peak = 0.0;
        runUpToTheCurve (stages, channels, offset, n);
        for (int c = 0; c < numChannels; ++c)
        {
            const auto& st = *stages[c];
            auto& a = arrays[c];
            if (st.driveGain < tapeCurveThreshold)
                std::copy (a.curveInput + 1, a.curveInput + 1 + n, a.curve);
            else
                kernels.applyCurve ({ st.driveGain, st.inverseDriveGain, st.bias, st.curveNorm, st.tanhBias, st.driveFade },
                                    a.curveInput, a.curve, n);
            kernels.onePoleFromExponent (a.compressor, n);
            // With no bump to add its tanh is not needed: the band-passed value times 0 is 0.
            if (st.warmth * st.bumpGain * st.smallSignalGain != 0.0)
                kernels.tanhInPlace (a.bump, n);
        }
        runAfterTheCurve (stages, n, peak);
        for (int c = 0; c < numChannels; ++c)
        {
            auto& a = arrays[c];
            if (peak > ceilingKnee)
                kernels.softCeiling (a.out, n);
            for (int i = 0; i < n; ++i)
                channels[c][offset + i] = static_cast<Sample> (a.out[i]);
        }
    }

    // Pre-emphasis, the high-frequency detector with the compressor's cut-off, the head bump's
    // band-pass: everything that depends only on the input.
    template <typename Sample>
    void runUpToTheCurve (TapeChannelDSP* const* stages, Sample* const* channels, int offset, int n)
    {
        double emphasis[numChannels], detector[numChannels], envelope[numChannels], bump1[numChannels], bump2[numChannels];
        for (int c = 0; c < numChannels; ++c)
        {
            const auto& st = *stages[c];
            emphasis[c] = st.emphasisLowpass, detector[c] = st.detectorLowpass, envelope[c] = st.hfEnvelope;
            bump1[c] = st.bumpState1, bump2[c] = st.bumpState2;
            arrays[c].curveInput[0] = st.adaaPrevInput;
        }

        for (int i = 0; i < n; ++i)
            for (int c = 0; c < numChannels; ++c)
            {
                const auto& st = *stages[c];
                auto& a = arrays[c];
                double x = static_cast<double> (channels[c][offset + i]);
                // A non-finite sample would poison every recursive state for good; it counts as silence.
                if (! std::isfinite (x))
                    x = 0.0;

                emphasis[c] += st.emphasisCoeff * (x - emphasis[c]);
                const double u = emphasis[c] + st.emphasisGain * (x - emphasis[c]);
                a.curveInput[i + 1] = u;

                detector[c] += st.detectorCoeff * (u - detector[c]);
                const double e = std::abs (u - 0.85 * detector[c]);
                const double factor = e > envelope[c] ? st.envAttackCoeff : st.envReleaseCoeff;
                envelope[c] = factor * envelope[c] + (1.0 - factor) * e;
                const double h = clamp01 (1.4 * envelope[c]);
                a.compressor[i] = std::min (st.maxCutoff, lerp (st.cutoffOpen, st.cutoffClosed, h)) * st.cutoffToExponent;

                const double bp = st.bumpB0 * x + bump1[c];
                bump1[c] = bump2[c] - st.bumpA1 * bp;
                bump2[c] = st.bumpB2 * x - st.bumpA2 * bp;
                a.bump[i] = bp;
            }

        for (int c = 0; c < numChannels; ++c)
        {
            auto& st = *stages[c];
            st.emphasisLowpass = emphasis[c], st.detectorLowpass = detector[c], st.hfEnvelope = envelope[c];
            st.bumpState1 = bump1[c], st.bumpState2 = bump2[c];
            st.adaaPrevInput = arrays[c].curveInput[n];
            clearPadding (arrays[c].curveInput, n + 1);
            clearPadding (arrays[c].compressor, n);
            clearPadding (arrays[c].bump, n);
        }
    }

    // The compressor's low-pass, de-emphasis, static loss, the bump's sum and the DC blocker.
    void runAfterTheCurve (TapeChannelDSP* const* stages, int n, double& peak)
    {
        double dynamic[numChannels], deemphIn[numChannels], deemphOut[numChannels], loss[numChannels];
        double dcIn[numChannels], dcOut[numChannels], bumpScale[numChannels], prevInWeight[numChannels],
            prevOutWeight[numChannels];
        for (int c = 0; c < numChannels; ++c)
        {
            const auto& st = *stages[c];
            dynamic[c] = st.dynamicLowpass, deemphIn[c] = st.deemphasisPrevIn, deemphOut[c] = st.deemphasisPrevOut;
            loss[c] = st.hfLossLowpass, dcIn[c] = st.dcPrevIn, dcOut[c] = st.dcPrevOut;
            bumpScale[c] = st.warmth * st.bumpGain * st.smallSignalGain;
            prevInWeight[c] = st.emphasisCoeff - 1.0;
            prevOutWeight[c] = st.emphasisGain * (1.0 - st.emphasisCoeff);
        }

        for (int i = 0; i < n; ++i)
            for (int c = 0; c < numChannels; ++c)
            {
                const auto& st = *stages[c];
                auto& a = arrays[c];
                const double s = st.driveFade;
                const double y = a.curve[i];

                dynamic[c] += a.compressor[i] * (y - dynamic[c]);
                const double z = y + (dynamic[c] - y) * s;

                const double w = (z + prevInWeight[c] * deemphIn[c] + prevOutWeight[c] * deemphOut[c]) * st.deemphasisScale;
                deemphIn[c] = z;
                deemphOut[c] = w;

                loss[c] += st.hfLossCoeff * (w - loss[c]);

                const double o = loss[c] + a.bump[i] * bumpScale[c];
                dcOut[c] = st.dcCoeff * dcOut[c] + o - dcIn[c];
                dcIn[c] = o;
                const double out = o + (dcOut[c] - o) * s;
                a.out[i] = out;
                peak = std::max (peak, std::abs (out));
            }

        for (int c = 0; c < numChannels; ++c)
        {
            auto& st = *stages[c];
            st.dynamicLowpass = dynamic[c], st.deemphasisPrevIn = deemphIn[c], st.deemphasisPrevOut = deemphOut[c];
            st.hfLossLowpass = loss[c], st.dcPrevIn = dcIn[c], st.dcPrevOut = dcOut[c];
            clearPadding (arrays[c].out, n);
        }
    }
};

template <typename Sample>
void TapeChannelDSP::processChannels (TapeChannelDSP* const* stages, Sample* const* channels, int numChannels, int numSamples,
                                      const TapeKernels& kernels)
{
    const auto runAll = [&] (auto& stretch) {
        for (int offset = 0; offset < numSamples; offset += TapeKernels::maxCount)
            stretch.run (stages, channels, offset, std::min (TapeKernels::maxCount, numSamples - offset), kernels);
    };

    if (numChannels >= 2)
    {
        TapeStretch<2> stretch;
        runAll (stretch);
    }
    else if (numChannels == 1)
    {
        TapeStretch<1> stretch;
        runAll (stretch);
    }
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
