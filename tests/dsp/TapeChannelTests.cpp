/*
 * Checks the tape channel stage against worked figures and behavioural rules at eight times the
 * 44.1 kHz host rate. Every test builds a fresh stage through makeStage, which prepares it at fs
 * and then applies character, drive and warmth. run then pushes a whole signal through that stage
 * one sample at a time. Several tests read the stage's fields directly, rebuilding the tape curve
 * from driveGain, bias, curveNorm and tanhBias to derive expected outputs. The sweeps reuse one
 * small grid of characters and drives, so each rule is checked across the same corners of the
 * controls.
 */
#include "DspTestSignals.h"
#include "dsp/TapeChannelDSP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace dsptest;

namespace
{
constexpr double hostRate = 44100.0;
constexpr double fs = 8.0 * hostRate; // the stage runs on the up-sampled signal

struct Setting
{
    double character;
    float drive;
    float warmth;
};

// Controls are applied after prepare, and each call returns a stage with no history from any
// earlier run.
TapeChannelDSP makeStage (const Setting& s)
{
    TapeChannelDSP stage;
    stage.prepare (fs);
    stage.setCharacter (s.character);
    stage.setDrive (s.drive);
    stage.setWarmth (s.warmth);
    return stage;
}

// A new stage per call means two runs with equal settings and input give identical output, which
// the exact comparisons below depend on.
std::vector<double> run (const Setting& s, const std::vector<double>& input)
{
    auto stage = makeStage (s);
    std::vector<double> out (input.size());
    for (size_t i = 0; i < input.size(); ++i)
        out[i] = stage.processSample (input[i]);
    return out;
}

// Largest magnitude; any non-finite sample counts as infinitely large.
double peak (const std::vector<double>& v)
{
    double p = 0.0;
    // Once a non-finite sample is met the result stays infinite, because the max of infinity and
    // any finite magnitude is infinity.
    for (double x : v)
        p = std::isfinite (x) ? std::max (p, std::abs (x)) : std::numeric_limits<double>::infinity();
    return p;
}

std::string label (const Setting& s)
{
    return "character " + std::to_string (s.character) + ", drive " + std::to_string (s.drive)
        + ", warmth " + std::to_string (s.warmth);
}

constexpr double characters[] = { 0.0, 0.5, 1.0 };
// Drives 0.01 and 0.02 fall inside the fade over the first 0.04 of drive, so the sweeps also cover
// a partly faded chain.
constexpr float drives[] = { 0.0f, 0.01f, 0.02f, 0.35f, 1.0f };
} // namespace

TEST (TapeChannel, WorkedValuesAtThe441kHzHostRate)
{
    struct Row
    {
        double character;
        float drive;
        // Figures are kept as printed text, and printed turns each one into a value and the
        // tolerance it is checked with.
        const char *k, *b, *n, *slope, *smallSignalGain, *g, *lossCutoffKHz;
    };
    const Row rows[] = {
        { 0.0, 0.35f, "1.21", "0.177", "1.21", "1.42", "1.42", "1.7", "33" },
        { 0.0, 1.0f, "4.5", "0.3", "1.00", "4.12", "2", "3.0", "20" },
        { 1.0, 0.35f, "1.45", "0.177", "1.12", "1.58", "1.58", "1.91", "13.6" },
        { 1.0, 1.0f, "5.4", "0.3", "1.00", "4.94", "2", "3.6", "9" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (label ({ row.character, row.drive, 0.5f }));
        const auto stage = makeStage ({ row.character, row.drive, 0.5f });

        // Slope of the tape curve at zero, by central difference of the curve itself.
        const auto curve = [&] (double v) { return stage.curveNorm * (std::tanh (stage.driveGain * v + stage.bias) - stage.tanhBias); };
        const double h = 1e-6;
        // For the first row the exact slope is curveNorm * driveGain * (1 - tanh(bias)^2) = 1.21 *
        // 1.21 * 0.969, about 1.42, which matches the printed figure.
        const double slope = (curve (h) - curve (-h)) / (2.0 * h);
        // Inverts the one-pole relation coeff = 1 - exp(-2 pi fc / fs) and converts to kHz. For 33
        // kHz, 1 - coeff = exp(-2 pi * 33000 / 352800) = exp(-0.588), about 0.556.
        const double lossCutoff = -std::log (1.0 - stage.hfLossCoeff) * fs / (2.0 * pi) / 1000.0;

        // At full drive the slope (4.12, 4.94) exceeds smallSignalGain, which stays at 2, so the
        // two are checked as separate figures.
        const std::pair<double, const char*> checks[] = {
            { stage.driveGain, row.k },
            { stage.bias, row.b },
            { stage.curveNorm, row.n },
            { slope, row.slope },
            { stage.smallSignalGain, row.smallSignalGain },
            { stage.emphasisGain, row.g },
            { lossCutoff, row.lossCutoffKHz },
        };
        for (const auto& [actual, text] : checks)
        {
            const auto expected = printed (text);
            EXPECT_NEAR (actual, expected.value, expected.tolerance) << "printed figure " << text;
        }
    }
}

TEST (TapeChannel, SilenceStaysSilentAtEverySetting)
{
    const std::vector<double> silence (20000, 0.0);
    for (double character : characters)
        for (float drive : drives)
        {
            const Setting s { character, drive, 1.0f };
            SCOPED_TRACE (label (s));
            // Exact zero holds because the curve subtracts tanhBias, which cancels tanh(bias) at
            // zero input, so no offset from the bias reaches the output at any setting.
            EXPECT_EQ (peak (run (s, silence)), 0.0);
        }
}

TEST (TapeChannel, ZeroDriveIsStaticLossHeadBumpAndCeiling)
{
    struct Row
    {
        double character;
        double lossCutoff;
        double bumpCentre;
        double bumpLevel; // 1 + bumpGain: the bump adds in phase at its centre
    };
    for (const auto& row : { Row { 0.0, 40000.0, 90.0, 1.8 }, Row { 1.0, 16000.0, 45.0, 2.0 } })
    {
        SCOPED_TRACE (row.character);
        // With drive and warmth both zero, only the static loss and the ceiling act on the signal.
        const Setting dry { row.character, 0.0f, 0.0f };

        // No curve, no compressor, no DC blocker: DC below the knee passes unchanged.
        for (double level : { 0.5, -0.89 })
            EXPECT_NEAR (run (dry, std::vector<double> (4000, level)).back(), level, 1e-12);

        // The static loss: about -3 dB at its cut-off, and the output scales with the input.
        const auto quiet = run (dry, sine (40000, row.lossCutoff, fs, 0.1));
        const auto loud = run (dry, sine (40000, row.lossCutoff, fs, 0.8));
        // Measuring from sample 1000 skips the filter's start-up.
        EXPECT_NEAR (20.0 * std::log10 (amplitudeAt (quiet, 1000, row.lossCutoff, fs) / 0.1), -3.0, 0.25);
        for (size_t i = 0; i < quiet.size(); i += 97)
            ASSERT_NEAR (loud[i], 8.0 * quiet[i], 1e-12);

        // The head bump at its centre, for a small signal.
        const size_t length = static_cast<size_t> (fs);
        // One second of a 1e-3 sine, measured from its midpoint so the bump has settled, keeps
        // every stage in its linear range.
        const auto bumped = run ({ row.character, 0.0f, 1.0f }, sine (length, row.bumpCentre, fs, 1e-3));
        EXPECT_NEAR (amplitudeAt (bumped, length / 2, row.bumpCentre, fs) / 1e-3, row.bumpLevel, 0.01);

        // The ceiling above the knee.
        const double ceiling = run (dry, std::vector<double> (4000, 3.0)).back();
        // Input 3 sits far above the knee, so the output must lie just under the 1.4 bound used by
        // the huge-input test.
        EXPECT_GT (ceiling, 1.35);
        EXPECT_LE (ceiling, 1.4);
    }
}

TEST (TapeChannel, WarmthOnlyScalesTheHeadBump)
{
    const auto input = noise (30000, 0.05);
    for (double character : characters)
        for (float drive : drives)
        {
            SCOPED_TRACE (label ({ character, drive, 0.37f }));
            const auto none = run ({ character, drive, 0.0f }, input);
            const auto full = run ({ character, drive, 1.0f }, input);
            const auto part = run ({ character, drive, 0.37f }, input);
            ASSERT_LT (peak (full), 0.9) << "the test needs the ceiling out of the way";
            // The float 0.37f differs from 0.37 by about 1e-8, so the expected blend uses the
            // value the stage actually receives to stay inside the 1e-12 tolerance.
            for (size_t i = 0; i < input.size(); ++i)
                ASSERT_NEAR (part[i], none[i] + double (0.37f) * (full[i] - none[i]), 1e-12) << "sample " << i;
        }

    // The bump scales with the curve's small-signal gain, clamped to 2 at full drive.
    struct Row
    {
        float drive;
        double level;
    };
    const size_t length = static_cast<size_t> (fs);
    const auto tone = sine (length, 90.0, fs, 1e-4);
    // Each level is the bump gain of 0.8 at character 0 (the 1.8 level of the zero-drive test,
    // minus one) times the curve's small-signal gain: 1.42 at drive 0.35 and 2 at full drive.
    for (const auto& row : { Row { 0.35f, 0.8 * 1.42 }, Row { 1.0f, 0.8 * 2.0 } })
    {
        SCOPED_TRACE (row.drive);
        const auto with = run ({ 0.0, row.drive, 1.0f }, tone);
        const auto without = run ({ 0.0, row.drive, 0.0f }, tone);
        std::vector<double> bump (length);
        // Warmth only scales the bump, so the difference between the runs at warmth 1 and 0 is the
        // bump on its own.
        for (size_t i = 0; i < length; ++i)
            bump[i] = with[i] - without[i];
        EXPECT_NEAR (amplitudeAt (bump, length / 2, 90.0, fs) / 1e-4, row.level, 0.02 * row.level);
    }
}

TEST (TapeChannel, SmallSignalGainAtFullModernDrive)
{
    const size_t length = static_cast<size_t> (fs / 4);
    // Warmth 0 removes the bump, so the measured gain is the curve's slope at zero, 4.12 from the
    // worked table, not the smallSignalGain of 2.
    const auto out = run ({ 0.0, 1.0f, 0.0f }, sine (length, 1000.0, fs, 1e-4));
    const double gain = amplitudeAt (out, length / 2, 1000.0, fs) / 1e-4;
    EXPECT_NEAR (gain, 4.12, 0.04);
    // 20 log10(4.12) is about 12.3 dB.
    EXPECT_NEAR (20.0 * std::log10 (gain), 12.3, 0.1);
}

TEST (TapeChannel, OutputStaysWithinTheCeilingForHugeInputs)
{
    const size_t length = 40000;
    std::vector<double> square (length);
    // The square switches every 3528 samples, 10 ms at fs, which makes it a 50 Hz square of
    // amplitude 10.
    for (size_t i = 0; i < length; ++i)
        square[i] = (i / 3528) % 2 == 0 ? 10.0 : -10.0;
    const std::vector<std::vector<double>> inputs { noise (length, 10.0), square, std::vector<double> (length, -10.0),
                                                    sine (length, 15000.0, fs, 10.0) };
    for (double character : characters)
        for (float drive : drives)
            for (const auto& input : inputs)
            {
                SCOPED_TRACE (label ({ character, drive, 1.0f }));
                // Warmth 1 adds the full head bump on top of every huge input.
                EXPECT_LE (peak (run ({ character, drive, 1.0f }, input)), 1.4);
            }
}

TEST (TapeChannel, DriveFadeBringsTheChainInOverTheFirstFourPercent)
{
    // With a constant input the DC blocker passes (1 - s) of it and the curve contributes s of
    // its own static value, where s = smoothstep(drive / 0.04).
    const double c = 0.1;
    for (float drive : { 0.0f, 0.005f, 0.02f, 0.03f, 0.04f, 0.2f })
    {
        SCOPED_TRACE (drive);
        const auto stage = makeStage ({ 0.0, drive, 0.0f });
        // Worked case: drive 0.02 gives t = 0.5 and s = 0.5 * 0.5 * 2 = 0.5, so the output is (c +
        // (curved - c) / 2) / 2. Drive 0 gives s = 0 and c itself. Any drive of 0.04 or more gives
        // s = 1 and zero output once the DC blocker settles.
        const double t = std::min (static_cast<double> (drive) / 0.04, 1.0);
        const double s = t * t * (3.0 - 2.0 * t);
        // Below a gain of 0.001 the curve is bypassed, so its static value is the input itself.
        const double curved = stage.driveGain < 0.001 ? c : stage.curveNorm * (std::tanh (stage.driveGain * c + stage.bias) - stage.tanhBias);
        const double expected = (c + (curved - c) * s) * (1.0 - s);
        // 300000 samples, under a second at fs, let the DC blocker settle before the last sample
        // is read.
        EXPECT_NEAR (run ({ 0.0, drive, 0.0f }, std::vector<double> (300000, c)).back(), expected, 1e-9);
    }
}

TEST (TapeChannel, CurveStaysAccurateAtItsSingularPoints)
{
    // Gain below 0.001: the curve is bypassed, so the stage is linear (up to the compressor,
    // faded in here by about 2e-5).
    const auto input = noise (20000, 0.2);
    auto doubled = input;
    for (auto& v : doubled)
        v *= 2.0;
    // Here t = 1e-4 / 0.04 = 0.0025, so s = 3t^2 - 2t^3 is about 1.9e-5.
    const Setting tiny { 0.0, 1e-4f, 0.0f };
    ASSERT_LT (makeStage (tiny).driveGain, 0.001);
    const auto once = run (tiny, input);
    const auto twice = run (tiny, doubled);
    // Doubling the input must double every output to within 1e-10, which only holds while the
    // curve is bypassed.
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (twice[i], 2.0 * once[i], 1e-10) << "sample " << i;

    // Nearly equal successive inputs take the midpoint form instead of dividing by almost zero.
    const size_t length = 20000;
    std::vector<double> steady (length, 0.5);
    auto dithered = steady;
    // Noise of size 1e-13 makes successive inputs differ only by tiny amounts, which would
    // otherwise be divided by.
    const auto dither = noise (length, 1e-13, 7);
    for (size_t i = 0; i < length; ++i)
        dithered[i] += dither[i];
    const auto a = run ({ 0.0, 1.0f, 0.0f }, steady);
    const auto b = run ({ 0.0, 1.0f, 0.0f }, dithered);
    // The dithered and steady runs must agree to 1e-9. Dividing a difference of curve values by
    // such tiny input steps would instead magnify rounding far beyond that.
    for (size_t i = 0; i < length; ++i)
        ASSERT_NEAR (a[i], b[i], 1e-9) << "sample " << i;
}

TEST (TapeChannel, NonFiniteSamplesCountAsSilence)
{
    const auto input = noise (4000, 0.5);
    auto poisoned = input;
    auto zeroed = input;
    const double bad[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity() };
    for (size_t i = 0; i < 3; ++i)
    {
        poisoned[100 + i] = bad[i];
        zeroed[100 + i] = 0.0;
    }
    // Exact equality: NaN and both infinities at samples 100 to 102 must leave the same state as
    // zeros there, for every later sample as well.
    EXPECT_EQ (run ({ 1.0, 1.0f, 1.0f }, poisoned), run ({ 1.0, 1.0f, 1.0f }, zeroed));
}

TEST (TapeChannel, SetDriveClampsAndResetClearsState)
{
    auto stage = makeStage ({ 0.0, 1.7f, 0.5f });
    // Drive is clamped to 0..1 when set: 1.7 reads back as 1, and -0.3 as 0.
    EXPECT_EQ (stage.drive, 1.0f);
    stage.setDrive (-0.3f);
    EXPECT_EQ (stage.drive, 0.0f);

    stage.setDrive (0.6f);
    const auto input = noise (3000, 0.5);
    std::vector<double> first, second;
    for (double v : input)
        first.push_back (stage.processSample (v));
    // reset clears the processing state but keeps the controls, since the second pass at drive 0.6
    // repeats the first bit for bit.
    stage.reset();
    for (double v : input)
        second.push_back (stage.processSample (v));
    EXPECT_EQ (first, second);
}
