#include "TapeChannelDSP.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925;
constexpr double ln2 = 0.693147180559945309417;

double lerp (double from, double to, double t) { return from + (to - from) * t; }
double clamp01 (double v) { return std::clamp (v, 0.0, 1.0); }
double smoothstep (double t) { return t * t * (3.0 - 2.0 * t); }

// One-pole low-pass coefficient for a cut-off in Hz.
double onePoleCoeff (double cutoff, double fs) { return 1.0 - std::exp (-twoPi * cutoff / fs); }

// log(cosh(z)) in a form that cannot overflow for large |z|.
double logCosh (double z)
{
    const double a = std::abs (z);
    // log(1 + e) rather than log1p(e): the difference is below 1e-16 in absolute terms, which is
    // all that matters here, and log is the cheaper call.
    return a + std::log (1.0 + std::exp (-2.0 * a)) - ln2;
}

// tanh without the library call: for small arguments its odd Taylor series (the first term
// left out is below 2e-17 relative for |z| < 0.1), otherwise from one exponential (absolute
// error about 1e-16).
double fastTanh (double z)
{
    if (std::abs (z) < 0.1)
    {
        const double z2 = z * z;
        return z * (1.0 + z2 * (-1.0 / 3.0 + z2 * (2.0 / 15.0 + z2 * (-17.0 / 315.0 + z2 * (62.0 / 2835.0
                   + z2 * (-1382.0 / 155925.0 + z2 * (21844.0 / 6081075.0)))))));
    }
    return 1.0 - 2.0 / (std::exp (2.0 * z) + 1.0);
}

constexpr double curveThreshold = 0.001;  // below this k the curve is bypassed
constexpr double ceilingKnee = 0.9;
constexpr double ceilingLimit = 1.4;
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
    prevAntiderivativeValid = false;
    compressorRefresh = 0;

    // Everything below derives from the stored float drive, in double.
    const double dd = drive;
    const double a = character;

    driveGain = std::pow (dd, 1.25) * 4.5 * lerp (1.0, 1.2, a);
    bias = 0.3 * std::sqrt (dd);
    // The same tanh as the sample loop, so that f(0) is exactly 0 and silence stays silence.
    tanhBias = fastTanh (bias);

    double slope = 1.0;
    curveNorm = 1.0;
    if (driveGain > curveThreshold)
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
    prevAntiderivativeValid = false;
    compressorRefresh = 0;
}

inline double TapeChannelDSP::compressorCoeff (double cutoff)
{
    // 1 - exp(-2 pi cutoff / fs). The envelope moves the cut-off only a little from one sample to
    // the next, so the exponential is carried forward by a short series of the change (error
    // below 1e-16 per step) and recomputed exactly every 128 samples and after large moves.
    const double delta = (cutoff - compressorCutoff) * cutoffToExponent;
    if (--compressorRefresh <= 0 || std::abs (delta) > 2e-3)
    {
        compressorDecay = std::exp (cutoff * cutoffToExponent);
        compressorRefresh = 128;
    }
    else if (delta != 0.0)
    {
        compressorDecay *= 1.0 + delta * (1.0 + delta * (0.5 + delta * (1.0 / 6.0 + delta * (1.0 / 24.0))));
    }
    compressorCutoff = cutoff;
    return 1.0 - compressorDecay;
}

inline double TapeChannelDSP::curveAntiderivative (double v) const
{
    return curveNorm * (logCosh (driveGain * v + bias) * inverseDriveGain - tanhBias * v);
}

double TapeChannelDSP::processSample (double x)
{
    // A non-finite sample would poison every recursive state for good; it counts as silence.
    if (! std::isfinite (x))
        x = 0.0;

    const double s = driveFade;
    const double g = emphasisGain;

    // 1. Pre-emphasis: the band above about 3.2 kHz is lifted by g.
    emphasisLowpass += emphasisCoeff * (x - emphasisLowpass);
    const double u = emphasisLowpass + g * (x - emphasisLowpass);

    // 2. Tape curve with first-order antiderivative anti-aliasing.
    const double p = adaaPrevInput;
    const double k = driveGain;
    double y;
    if (k < curveThreshold)
    {
        y = u;
        prevAntiderivativeValid = false;
    }
    else if (std::abs (k * (u - p)) < curveThreshold)
    {
        y = curveNorm * (fastTanh (k * ((u + p) / 2.0) + bias) - tanhBias);
        prevAntiderivativeValid = false;
    }
    else
    {
        // The reciprocal first, so that the division overlaps the antiderivative's exp and log.
        const double inverseStep = 1.0 / (u - p);
        const double fu = curveAntiderivative (u);
        const double fp = prevAntiderivativeValid ? prevAntiderivative : curveAntiderivative (p);
        y = (fu - fp) * inverseStep;
        prevAntiderivative = fu;
        prevAntiderivativeValid = true;
    }
    adaaPrevInput = u;

    // 3. Drive fade.
    y = u + (y - u) * s;

    // 4. High-frequency detector, listening to the emphasised signal before the curve.
    detectorLowpass += detectorCoeff * (u - detectorLowpass);
    const double e = std::abs (u - 0.85 * detectorLowpass);
    const double factor = e > hfEnvelope ? envAttackCoeff : envReleaseCoeff;
    hfEnvelope = factor * hfEnvelope + (1.0 - factor) * e;

    // 5. High-frequency compressor: the low-pass closes as the high-frequency content rises.
    const double h = clamp01 (1.4 * hfEnvelope);
    const double cutoff = std::min (maxCutoff, lerp (cutoffOpen, cutoffClosed, h));
    dynamicLowpass += compressorCoeff (cutoff) * (y - dynamicLowpass);
    const double z = y + (dynamicLowpass - y) * s;

    // 6. De-emphasis, the exact inverse of step 1.
    const double c = emphasisCoeff;
    const double w = (z + (c - 1.0) * deemphasisPrevIn + g * (1.0 - c) * deemphasisPrevOut) * deemphasisScale;
    deemphasisPrevIn = z;
    deemphasisPrevOut = w;

    // 7. Static high-frequency loss.
    hfLossLowpass += hfLossCoeff * (w - hfLossLowpass);

    // 8. Head bump from the unprocessed input, saturated, scaled with the curve's gain.
    const double bp = bumpB0 * x + bumpState1;
    bumpState1 = bumpState2 - bumpA1 * bp;
    bumpState2 = bumpB2 * x - bumpA2 * bp;
    const double bump = fastTanh (bp) * warmth * bumpGain * smallSignalGain;

    // 9.-10. Sum, then the DC blocker (faded in with the drive).
    const double o = hfLossLowpass + bump;
    dcPrevOut = dcCoeff * dcPrevOut + o - dcPrevIn;
    dcPrevIn = o;
    double out = o + (dcPrevOut - o) * s;

    // 11. Soft ceiling: unchanged below the knee, never beyond the ceiling.
    const double magnitude = std::abs (out);
    if (magnitude > ceilingKnee)
    {
        constexpr double range = ceilingLimit - ceilingKnee;
        out = std::copysign (ceilingKnee + range * std::tanh ((magnitude - ceilingKnee) / range), out);
    }
    return out;
}
