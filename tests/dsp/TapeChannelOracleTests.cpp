#include "DspTestSignals.h"
#include "dsp/TapeChannelDSP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace dsptest;

// The shipped stage takes short cuts for speed (cheaper tanh and log cosh, carried exponentials,
// reciprocals, block-wise evaluation). This literal double-precision model of the tape channel,
// written step by step with the standard library's functions and no short cut, is the reference
// it must follow within 1e-9 on every output sample and every state it carries.

namespace
{
/** The tape channel step by step, with std::tanh, std::exp and std::log1p; counts the branches it takes. */
struct LiteralTapeStage
{
    double sampleRate = 44100.0;
    float drive = 0.35f;
    float warmth = 0.5f;
    double character = 0.0;
    bool coefficientsValid = false;
    double driveGain = 0.0, bias = 0.0, tanhBias = 0.0, curveNorm = 1.0, adaaPrevInput = 0.0;
    double smallSignalGain = 1.0, emphasisGain = 1.0, emphasisCoeff = 1.0, emphasisLowpass = 0.0;
    double deemphasisPrevIn = 0.0, deemphasisPrevOut = 0.0, dcCoeff = 0.0, dcPrevIn = 0.0, dcPrevOut = 0.0;
    double dynamicLowpass = 0.0, detectorCoeff = 1.0, detectorLowpass = 0.0, hfEnvelope = 0.0;
    double envAttackCoeff = 0.0, envReleaseCoeff = 0.0, cutoffOpen = 40000.0, cutoffClosed = 40000.0;
    double hfLossCoeff = 1.0, hfLossLowpass = 0.0;
    double bumpB0 = 0.0, bumpB2 = 0.0, bumpA1 = 0.0, bumpA2 = 0.0, bumpState1 = 0.0, bumpState2 = 0.0;
    double bumpGain = 0.8;

    /** How often each branch was taken. */
    struct Branches
    {
        long curveBypassed = 0, curveMidpoint = 0, curveAntiderivative = 0;
        long driveFadePartial = 0, envelopeRising = 0, envelopeFalling = 0;
        long compressorPartlyClosed = 0, compressorFullyClosed = 0, cutoffAtRateLimit = 0;
        long ceiling = 0, bumpGainClamped = 0;
    } branches;

    static double lerp (double p, double q, double t) { return p + (q - p) * t; }
    static double clamp01 (double v) { return std::min (std::max (v, 0.0), 1.0); }
    static double smoothstep (double t) { return t * t * (3.0 - 2.0 * t); }

    void prepare (double processingRate)
    {
        sampleRate = processingRate;
        coefficientsValid = false;
        dcCoeff = std::exp (-2.0 * pi * 10.0 / sampleRate);
        emphasisCoeff = 1.0 - std::exp (-2.0 * pi * 3180.0 / sampleRate);
        detectorCoeff = 1.0 - std::exp (-2.0 * pi * 1200.0 / sampleRate);
        envAttackCoeff = std::exp (-1.0 / (0.002 * sampleRate));
        envReleaseCoeff = std::exp (-1.0 / (0.06 * sampleRate));
        setDrive (drive);
        designHeadBump();
        reset();
    }

    void setDrive (float newDrive)
    {
        const float d = std::min (std::max (newDrive, 0.0f), 1.0f);
        if (coefficientsValid && d == drive)
            return;
        drive = d;
        coefficientsValid = true;
        const double dd = d, a = character;
        driveGain = std::pow (dd, 1.25) * 4.5 * lerp (1.0, 1.2, a);
        bias = 0.3 * std::sqrt (dd);
        tanhBias = std::tanh (bias);
        double slope = 1.0;
        curveNorm = 1.0;
        if (driveGain > 0.001)
        {
            curveNorm = 2.0 / (std::tanh (bias + driveGain) - std::tanh (bias - driveGain));
            slope = (1.0 - tanhBias * tanhBias) * driveGain * curveNorm;
        }
        smallSignalGain = std::min (slope, 2.0);
        emphasisGain = 1.0 + 2.0 * dd * lerp (1.0, 1.3, a);
        const double lossCutoff = std::min (0.45 * sampleRate, lerp (lerp (40000.0, 16000.0, a), lerp (20000.0, 9000.0, a), dd));
        hfLossCoeff = 1.0 - std::exp (-2.0 * pi * lossCutoff / sampleRate);
        cutoffOpen = lerp (40000.0, 24000.0, a);
        cutoffClosed = lerp (cutoffOpen, lerp (7000.0, 4000.0, a), dd);
    }

    void setCharacter (double amount)
    {
        character = amount;
        coefficientsValid = false;
        setDrive (drive);
        designHeadBump();
    }

    void designHeadBump()
    {
        const double f0 = 90.0 * std::pow (2.0, -character);
        const double K = std::tan (pi * f0 / sampleRate);
        const double V = K / 0.7;
        const double N = 1.0 / (1.0 + V + K * K);
        bumpB0 = V * N;
        bumpB2 = -V * N;
        bumpA1 = 2.0 * (K * K - 1.0) * N;
        bumpA2 = (1.0 - V + K * K) * N;
        bumpGain = lerp (0.8, 1.0, character);
    }

    void setWarmth (float w) { warmth = w; }

    void reset()
    {
        adaaPrevInput = emphasisLowpass = deemphasisPrevIn = deemphasisPrevOut = 0.0;
        dcPrevIn = dcPrevOut = dynamicLowpass = detectorLowpass = hfEnvelope = hfLossLowpass = 0.0;
        bumpState1 = bumpState2 = 0.0;
    }

    double f (double v) const { return curveNorm * (std::tanh (driveGain * v + bias) - std::tanh (bias)); }

    static double logcosh (double z) { return std::abs (z) + std::log1p (std::exp (-2.0 * std::abs (z))) - std::log (2.0); }

    double F (double v) const { return curveNorm * (logcosh (driveGain * v + bias) / driveGain - std::tanh (bias) * v); }

    double processSample (double x)
    {
        const double fs = sampleRate, g = emphasisGain, k = driveGain;
        const double s = smoothstep (clamp01 (static_cast<double> (drive) / 0.04));
        if (s > 0.0 && s < 1.0)
            ++branches.driveFadePartial;

        // 1. Pre-emphasis.
        emphasisLowpass += emphasisCoeff * (x - emphasisLowpass);
        const double u = emphasisLowpass + g * (x - emphasisLowpass);

        // 2. Tape curve with antiderivative anti-aliasing.
        const double p = adaaPrevInput;
        double y;
        if (k < 0.001)
        {
            y = u;
            ++branches.curveBypassed;
        }
        else if (std::abs (k * (u - p)) < 0.001)
        {
            y = f ((u + p) / 2.0);
            ++branches.curveMidpoint;
        }
        else
        {
            y = (F (u) - F (p)) / (u - p);
            ++branches.curveAntiderivative;
        }
        adaaPrevInput = u;

        // 3. Drive fade.
        y = u + (y - u) * s;

        // 4. High-frequency detector.
        detectorLowpass += detectorCoeff * (u - detectorLowpass);
        const double e = std::abs (u - 0.85 * detectorLowpass);
        const bool rising = e > hfEnvelope;
        ++(rising ? branches.envelopeRising : branches.envelopeFalling);
        const double factor = rising ? envAttackCoeff : envReleaseCoeff;
        hfEnvelope = factor * hfEnvelope + (1.0 - factor) * e;

        // 5. High-frequency compressor.
        const double h = clamp01 (1.4 * hfEnvelope);
        ++(h >= 1.0 ? branches.compressorFullyClosed : branches.compressorPartlyClosed);
        const double wanted = lerp (cutoffOpen, cutoffClosed, h);
        if (wanted > 0.45 * fs)
            ++branches.cutoffAtRateLimit;
        const double cutoff = std::min (0.45 * fs, wanted);
        const double q = 1.0 - std::exp (-2.0 * pi * cutoff / fs);
        dynamicLowpass += q * (y - dynamicLowpass);
        const double z = y + (dynamicLowpass - y) * s;

        // 6. De-emphasis.
        const double c = emphasisCoeff;
        const double w = (z + (c - 1.0) * deemphasisPrevIn + g * (1.0 - c) * deemphasisPrevOut) / (g + c * (1.0 - g));
        deemphasisPrevIn = z;
        deemphasisPrevOut = w;

        // 7. Static high-frequency loss.
        hfLossLowpass += hfLossCoeff * (w - hfLossLowpass);

        // 8. Head bump.
        const double bp = bumpB0 * x + bumpState1;
        bumpState1 = bumpState2 - bumpA1 * bp;
        bumpState2 = bumpB2 * x - bumpA2 * bp;
        if (smallSignalGain >= 2.0)
            ++branches.bumpGainClamped;
        const double bump = std::tanh (bp) * warmth * bumpGain * smallSignalGain;

        // 9.-10. Sum and DC blocker.
        const double o = hfLossLowpass + bump;
        dcPrevOut = dcCoeff * dcPrevOut + o - dcPrevIn;
        dcPrevIn = o;
        double out = o + (dcPrevOut - o) * s;

        // 11. Soft ceiling.
        if (std::abs (out) > 0.9)
        {
            ++branches.ceiling;
            out = (out < 0.0 ? -1.0 : 1.0) * (0.9 + (1.4 - 0.9) * std::tanh ((std::abs (out) - 0.9) / (1.4 - 0.9)));
        }
        return out;
    }
};

/** A value both models carry, compared after every sample. */
struct Carried
{
    const char* name;
    double TapeChannelDSP::*shipped;
    double LiteralTapeStage::*literal;
};

const Carried carriedValues[] = {
    { "adaaPrevInput", &TapeChannelDSP::adaaPrevInput, &LiteralTapeStage::adaaPrevInput },
    { "emphasisLowpass", &TapeChannelDSP::emphasisLowpass, &LiteralTapeStage::emphasisLowpass },
    { "deemphasisPrevIn", &TapeChannelDSP::deemphasisPrevIn, &LiteralTapeStage::deemphasisPrevIn },
    { "deemphasisPrevOut", &TapeChannelDSP::deemphasisPrevOut, &LiteralTapeStage::deemphasisPrevOut },
    { "dcPrevIn", &TapeChannelDSP::dcPrevIn, &LiteralTapeStage::dcPrevIn },
    { "dcPrevOut", &TapeChannelDSP::dcPrevOut, &LiteralTapeStage::dcPrevOut },
    { "dynamicLowpass", &TapeChannelDSP::dynamicLowpass, &LiteralTapeStage::dynamicLowpass },
    { "detectorLowpass", &TapeChannelDSP::detectorLowpass, &LiteralTapeStage::detectorLowpass },
    { "hfEnvelope", &TapeChannelDSP::hfEnvelope, &LiteralTapeStage::hfEnvelope },
    { "hfLossLowpass", &TapeChannelDSP::hfLossLowpass, &LiteralTapeStage::hfLossLowpass },
    { "bumpState1", &TapeChannelDSP::bumpState1, &LiteralTapeStage::bumpState1 },
    { "bumpState2", &TapeChannelDSP::bumpState2, &LiteralTapeStage::bumpState2 },
    // Coefficients, re-derived at every control update while drive and character glide.
    { "driveGain", &TapeChannelDSP::driveGain, &LiteralTapeStage::driveGain },
    { "bias", &TapeChannelDSP::bias, &LiteralTapeStage::bias },
    { "tanhBias", &TapeChannelDSP::tanhBias, &LiteralTapeStage::tanhBias },
    { "curveNorm", &TapeChannelDSP::curveNorm, &LiteralTapeStage::curveNorm },
    { "smallSignalGain", &TapeChannelDSP::smallSignalGain, &LiteralTapeStage::smallSignalGain },
    { "emphasisGain", &TapeChannelDSP::emphasisGain, &LiteralTapeStage::emphasisGain },
    { "hfLossCoeff", &TapeChannelDSP::hfLossCoeff, &LiteralTapeStage::hfLossCoeff },
    { "cutoffOpen", &TapeChannelDSP::cutoffOpen, &LiteralTapeStage::cutoffOpen },
    { "cutoffClosed", &TapeChannelDSP::cutoffClosed, &LiteralTapeStage::cutoffClosed },
    { "bumpB0", &TapeChannelDSP::bumpB0, &LiteralTapeStage::bumpB0 },
    { "bumpB2", &TapeChannelDSP::bumpB2, &LiteralTapeStage::bumpB2 },
    { "bumpA1", &TapeChannelDSP::bumpA1, &LiteralTapeStage::bumpA1 },
    { "bumpA2", &TapeChannelDSP::bumpA2, &LiteralTapeStage::bumpA2 },
    { "bumpGain", &TapeChannelDSP::bumpGain, &LiteralTapeStage::bumpGain },
};

/** One stretch of the run: knob targets (the frame glides towards them) and the input's make-up. */
struct Stretch
{
    float drive, warmth, character;
    double low, lowHz, high, highHz, noise; // amplitudes and frequencies of the input
};

// Each stretch lasts 100 ms of host time; together they visit every branch of the curve, both
// envelope directions, a partly and a fully closed compressor, the drive fade and the ceiling.
const Stretch stretches[] = {
    { 0.35f, 0.5f, 0.0f, 0.3, 110.0, 0.1, 2500.0, 0.05 }, // default setting, music-like
    { 1.0f, 1.0f, 1.0f, 0.2, 70.0, 0.5, 12000.0, 0.02 },  // loud highs close the compressor; character glides
    { 1.0f, 1.0f, 1.0f, 1.2, 40.0, 0.0, 0.0, 0.0 },       // deep bass into the ceiling
    { 0.02f, 0.3f, 0.0f, 0.05, 60.0, 0.0, 0.0, 0.0 },     // quiet and slow: midpoint form, drive fade
    { 0.0f, 0.8f, 0.0f, 0.4, 200.0, 0.2, 5000.0, 0.1 },   // no drive: curve bypassed
    { 0.7f, 0.0f, 1.0f, 0.0, 0.0, 0.0, 0.0, 0.0 },        // silence: the envelope falls
    { 0.6f, 0.6f, 0.0f, 0.5, 300.0, 0.3, 9000.0, 0.3 },   // sudden burst
    { 0.03f, 1.0f, 0.0f, 2.0, 50.0, 0.0, 0.0, 0.05 },     // fade region with loud bass
};

/** Largest difference seen for one compared value, and where. */
struct Deviation
{
    double largest = 0.0;
    long at = -1;

    void note (double shipped, double literal, long sample)
    {
        const double d = std::abs (shipped - literal);
        if (! (d <= largest)) // also records a NaN
        {
            largest = std::isnan (d) ? INFINITY : d;
            at = sample;
        }
    }
};

struct OracleRun
{
    std::vector<Deviation> deviations = std::vector<Deviation> (std::size (carriedValues) + 1);
    LiteralTapeStage::Branches branches;
};

constexpr int numChannels = 2;

/** Runs the shipped stages over one sub-block of both channels, in place. */
using Driver = void (*) (TapeChannelDSP* const* stages, double* const* channels, int numSamples);

/** Drives both models the way the frame does: a control update every 16 host samples, the knobs
    gliding with a 20 ms time constant, the character passed on only when it moved. Two channels
    with different material; the branch counts are those of both. */
OracleRun runAgainstTheOracle (double hostRate, Driver process)
{
    constexpr int factor = 8;
    constexpr int controlInterval = 16;
    constexpr int subBlock = controlInterval * factor;
    const double fs = factor * hostRate;
    const auto glideCoeff = static_cast<float> (std::exp (-controlInterval / (0.02 * hostRate)));
    const int stretchLength = static_cast<int> (0.1 * hostRate) / controlInterval; // in control updates

    TapeChannelDSP shipped[numChannels];
    LiteralTapeStage literal[numChannels];
    for (int c = 0; c < numChannels; ++c)
    {
        shipped[c].prepare (fs);
        literal[c].prepare (fs);
    }
    TapeChannelDSP* const stages[] = { &shipped[0], &shipped[1] };

    OracleRun result;
    float drive = stretches[0].drive, warmth = stretches[0].warmth, character = stretches[0].character;
    const auto total = static_cast<size_t> (std::size (stretches) * static_cast<size_t> (stretchLength) * subBlock);
    const std::vector<double> noises[] = { noise (total, 1.0, 5), noise (total, 1.0, 6) };
    std::vector<double> input[numChannels], output[numChannels];
    for (int c = 0; c < numChannels; ++c)
        input[c].resize (subBlock), output[c].resize (subBlock);
    double* const outputs[] = { output[0].data(), output[1].data() };
    long n = 0;

    for (const auto& stretch : stretches)
        for (int update = 0; update < stretchLength; ++update)
        {
            const auto glide = [glideCoeff] (float& value, float target) {
                value = target + glideCoeff * (value - target);
                if (std::abs (value - target) < 1.0e-6f)
                    value = target;
            };
            glide (drive, stretch.drive);
            glide (warmth, stretch.warmth);
            glide (character, stretch.character);

            const auto amount = static_cast<double> (std::clamp (character, 0.0f, 1.0f));
            for (int c = 0; c < numChannels; ++c)
            {
                if (shipped[c].character != amount)
                {
                    shipped[c].setCharacter (amount);
                    literal[c].setCharacter (amount);
                }
                shipped[c].setDrive (drive);
                literal[c].setDrive (drive);
                shipped[c].setWarmth (std::clamp (warmth, 0.0f, 1.0f));
                literal[c].setWarmth (std::clamp (warmth, 0.0f, 1.0f));

                // The second channel: the same make-up, a little higher and with its own noise.
                const double detune = 1.0 + 0.1 * c;
                for (size_t i = 0; i < subBlock; ++i)
                {
                    const double t = static_cast<double> (n + static_cast<long> (i)) / fs;
                    input[c][i] = stretch.low * std::sin (2.0 * pi * stretch.lowHz * detune * t)
                        + stretch.high * std::sin (2.0 * pi * stretch.highHz * detune * t)
                        + stretch.noise * noises[c][static_cast<size_t> (n) + i];
                }
                output[c] = input[c];
            }

            // The literal model runs sample by sample, so the carried values are compared at the
            // end of each sub-block, the output at every sample.
            process (stages, outputs, subBlock);
            for (int c = 0; c < numChannels; ++c)
            {
                for (size_t i = 0; i < subBlock; ++i)
                    result.deviations.back().note (output[c][i], literal[c].processSample (input[c][i]), n + static_cast<long> (i));
                for (size_t v = 0; v < std::size (carriedValues); ++v)
                    result.deviations[v].note (shipped[c].*carriedValues[v].shipped, literal[c].*carriedValues[v].literal, n + subBlock);
            }
            n += subBlock;
        }

    for (const auto& model : literal)
    {
        auto& b = result.branches;
        const auto& m = model.branches;
        b.curveBypassed += m.curveBypassed, b.curveMidpoint += m.curveMidpoint, b.curveAntiderivative += m.curveAntiderivative;
        b.driveFadePartial += m.driveFadePartial, b.envelopeRising += m.envelopeRising, b.envelopeFalling += m.envelopeFalling;
        b.compressorPartlyClosed += m.compressorPartlyClosed, b.compressorFullyClosed += m.compressorFullyClosed;
        b.cutoffAtRateLimit += m.cutoffAtRateLimit, b.ceiling += m.ceiling, b.bumpGainClamped += m.bumpGainClamped;
    }
    return result;
}

void expectWithinTolerance (const OracleRun& run)
{
    for (size_t v = 0; v <= std::size (carriedValues); ++v)
    {
        const auto& d = run.deviations[v];
        EXPECT_LE (d.largest, 1e-9) << (v < std::size (carriedValues) ? carriedValues[v].name : "output") << ", largest at sample " << d.at;
    }
}

void sampleBySample (TapeChannelDSP* const* stages, double* const* channels, int numSamples)
{
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            channels[c][i] = stages[c]->processSample (channels[c][i]);
}

// Both channels at once over the whole sub-block, with each set of kernels.
template <const TapeKernels* (*kernels)()>
void wholeSubBlocks (TapeChannelDSP* const* stages, double* const* channels, int numSamples)
{
    TapeChannelDSP::processChannels (stages, channels, numChannels, numSamples, *kernels());
}

// Pieces of 8 and 3 samples (a host block of one sample, and lengths that are no whole vector),
// one channel per call.
template <const TapeKernels* (*kernels)()>
void shortPiecesOneChannelEach (TapeChannelDSP* const* stages, double* const* channels, int numSamples)
{
    for (int c = 0; c < numChannels; ++c)
        for (int start = 0, piece = 8; start < numSamples; start += piece, piece = piece == 8 ? 3 : 8)
        {
            double* const channel[] = { channels[c] + start };
            TapeChannelDSP::processChannels (stages + c, channel, 1, std::min (piece, numSamples - start), *kernels());
        }
}

const TapeKernels* portableKernels() { return &TapeKernels::portable(); }

struct Case
{
    const char* name;
    double hostRate;
    bool cutoffLimited; // whether 0.45 x the up-sampled rate lies below the compressor's open cut-off
    Driver driver;
    const TapeKernels* (*kernels)() = portableKernels; // the kernels the driver needs; nullptr: not on this CPU
};

void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

class TapeChannelOracle : public ::testing::TestWithParam<Case>
{
};
} // namespace

TEST_P (TapeChannelOracle, EveryStepFollowsTheLiteralModel)
{
    if (GetParam().kernels() == nullptr)
        GTEST_SKIP() << "this CPU lacks the instructions of these kernels";
    const auto run = runAgainstTheOracle (GetParam().hostRate, GetParam().driver);
    expectWithinTolerance (run);

    // The run is only a proof if it went through every branch.
    const auto& b = run.branches;
    const std::pair<const char*, long> visits[] = {
        { "curve bypassed", b.curveBypassed },
        { "midpoint form", b.curveMidpoint },
        { "antiderivative form", b.curveAntiderivative },
        { "drive fade", b.driveFadePartial },
        { "envelope rising", b.envelopeRising },
        { "envelope falling", b.envelopeFalling },
        { "compressor partly closed", b.compressorPartlyClosed },
        { "compressor fully closed", b.compressorFullyClosed },
        { "ceiling", b.ceiling },
        { "bump gain clamped", b.bumpGainClamped },
    };
    for (const auto& [name, count] : visits)
        EXPECT_GT (count, 100) << name;
    if (GetParam().cutoffLimited)
        EXPECT_GT (b.cutoffAtRateLimit, 100);
    else
        EXPECT_EQ (b.cutoffAtRateLimit, 0);
}

INSTANTIATE_TEST_SUITE_P (Drivers, TapeChannelOracle,
                          ::testing::Values (Case { "SampleBySampleAt8kHz", 8000.0, true, sampleBySample },
                                             Case { "SampleBySampleAt44kHz", 44100.0, false, sampleBySample },
                                             Case { "SampleBySampleAt96kHz", 96000.0, false, sampleBySample },
                                             Case { "PortableBlocksAt8kHz", 8000.0, true, wholeSubBlocks<portableKernels> },
                                             Case { "PortableBlocksAt48kHz", 48000.0, false, wholeSubBlocks<portableKernels> },
                                             Case { "PortableShortPiecesAt44kHz", 44100.0, false, shortPiecesOneChannelEach<portableKernels> },
                                             Case { "Avx2BlocksAt8kHz", 8000.0, true, wholeSubBlocks<TapeKernels::avx2>, TapeKernels::avx2 },
                                             Case { "Avx2BlocksAt48kHz", 48000.0, false, wholeSubBlocks<TapeKernels::avx2>, TapeKernels::avx2 },
                                             Case { "Avx2ShortPiecesAt96kHz", 96000.0, false, shortPiecesOneChannelEach<TapeKernels::avx2>,
                                                    TapeKernels::avx2 }),
                          [] (const auto& instance) { return std::string (instance.param.name); });
