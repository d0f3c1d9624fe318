/*
 * Checks the wow-and-flutter delay line: the targets derived from amount and character, the ring
 * sizes set per rate, the interpolation table, swing bounds, clamping, reads within the ring, the
 * seeded random sequence, recorded digests and block-split independence. runLine plays the host.
 * It calls updateTargets before each 16-sample sub-block, then calls process on pointers into
 * every channel, so targets refresh at a fixed cadence. Tests read the line's fields directly, and
 * in one case overwrite them.
 */
#include "DspTestSignals.h"
#include "dsp/WowFlutterLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace dsptest;

namespace
{
// Runs a line over whole channels, in sub-blocks of 16 with a target update before each.
std::vector<std::vector<float>> runLine (WowFlutterLine& line, std::vector<std::vector<float>> channels,
                                         float amount, float character)
{
    // All channels are taken to have the length of the first.
    const int length = static_cast<int> (channels[0].size());
    std::vector<float*> pointers;
    for (auto& ch : channels)
        pointers.push_back (ch.data());
    for (int start = 0; start < length; start += 16)
    {
        line.updateTargets (amount, character);
        std::vector<float*> block;
        for (auto* p : pointers)
            block.push_back (p + start);
        // The last sub-block takes whatever is left, so lengths need not be multiples of 16.
        line.process (block.data(), static_cast<int> (block.size()), std::min (16, length - start));
    }
    // The channels arrived by value and were processed in place, so the caller's vectors stay
    // untouched.
    return channels;
}

std::vector<float> noiseChannel (size_t length, std::uint32_t seed)
{
    // Amplitude 0.5, narrowed from double to float.
    const auto n = noise (length, 0.5, seed);
    return { n.begin(), n.end() };
}

WowFlutterLine preparedLine (double sampleRate, int channels)
{
    WowFlutterLine line;
    line.prepare (sampleRate, channels);
    return line;
}
} // namespace

TEST (WowFlutterLine, TargetsAt441kHz)
{
    struct Row
    {
        float amount, character;
        const char *rateHz, *cents, *swing;
    };
    const Row rows[] = {
        { 0.0f, 0.0f, "0.25", "0", "0" },
        { 0.2f, 0.0f, "0.47", "0.716", "10.9" },
        { 0.2f, 1.0f, "0.376", "1.25", "23.9" },
        { 0.5f, 0.0f, "0.8", "2.83", "25.3" },
        { 1.0f, 0.0f, "1.35", "13.6", "72.4" },
        { 1.0f, 1.0f, "1.08", "23.8", "159.0" },
    };
    auto line = preparedLine (44100.0, 2);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::to_string (row.amount) + " / " + std::to_string (row.character));
        line.updateTargets (row.amount, row.character);

        // The deviation in cents that the swing stands for at the mixed generator rate.
        const double f = line.wowRateTarget / 44100.0;
        const double cents = 1200.0 * std::log2 (1.0 + 1.4 * line.wowDepthTarget * (0.78 * f + 0.22 * 8.0 * f));

        // clang-format off
        const std::pair<double, const char*> checks[] = { { line.wowRateTarget, row.rateHz }, { cents, row.cents },
                                                          { line.wowDepthTarget, row.swing } };
        // clang-format on
        for (const auto& [actual, text] : checks)
            EXPECT_NEAR (actual, printed (text).value, printed (text).tolerance) << "printed figure " << text;
    }
}

TEST (WowFlutterLine, SizesAndLimitsFollowTheHostRate)
{
    struct Row
    {
        double rate;
        int bufferSize, baseDelay;
        float limit;
    };
    for (const auto& row : { Row { 44100.0, 512, 237, 220.0f }, Row { 48000.0, 1024, 256, 239.0f }, Row { 96000.0, 1024, 496, 479.0f } })
    {
        SCOPED_TRACE (row.rate);
        auto line = preparedLine (row.rate, 2);
        // The ring is 512 samples at 44.1 kHz and 1024 at 48 and 96 kHz, with a mask of size - 1,
        // so indices wrap by a bitwise and.
        EXPECT_EQ (line.wowBufferSize, row.bufferSize);
        EXPECT_EQ (line.wowBufferMask, row.bufferSize - 1);
        EXPECT_EQ (line.wowBaseDelay, row.baseDelay);
        ASSERT_EQ (line.wowBuffers.size(), 2u);
        EXPECT_EQ (line.wowBuffers[1].size(), static_cast<size_t> (row.bufferSize));

        // A near-zero rate asks for an enormous swing; the limit keeps the taps in the ring.
        line.updateTargets (1.0f, 4.99f);
        // The limit sits 17 samples below the base delay at each rate (237 - 17 = 220, 256 - 17 =
        // 239, 496 - 17 = 479). Character 4.99 yields a swing that is capped at exactly that
        // limit.
        EXPECT_EQ (line.wowDepthTarget, row.limit);
        line.updateTargets (1.0f, 1.0f);
        EXPECT_LT (line.wowDepthTarget, row.limit);
    }
}

TEST (WowFlutterLine, ZeroAmountIsAPlainDelayOfTheBaseDelay)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (float character : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (rate);
            auto line = preparedLine (rate, 2);
            const std::vector<std::vector<float>> input { noiseChannel (5000, 1), noiseChannel (5000, 2) };
            const auto out = runLine (line, input, 0.0f, character);
            // With amount 0 the output is the input shifted by wowBaseDelay, with zeros before the
            // delay since the ring starts empty.
            const size_t delay = static_cast<size_t> (line.wowBaseDelay);
            for (size_t ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < input[ch].size(); ++i)
                    ASSERT_NEAR (out[ch][i], i < delay ? 0.0f : input[ch][i - delay], 1e-12f) << "channel " << ch << ", sample " << i;
        }
}

TEST (WowFlutterLine, ChannelsShareTheModulationAndRunsRepeat)
{
    auto line = preparedLine (48000.0, 2);
    const auto source = noiseChannel (48000, 3);
    const auto first = runLine (line, { source, source }, 0.7f, 1.0f);
    // Equal inputs must give bit-equal channels, so both channels read through one shared
    // modulation.
    EXPECT_EQ (first[0], first[1]);

    // The output really is modulated, not a plain delay.
    double deviation = 0.0;
    // 256 is the base delay at 48 kHz, so this measures how far the output departs from a plain
    // delay.
    for (size_t i = 256; i < source.size(); ++i)
        deviation = std::max (deviation, static_cast<double> (std::abs (first[0][i] - source[i - 256])));
    EXPECT_GT (deviation, 0.1);

    // Preparing again must restore all state that shapes the output, the random generator
    // included, since the second run repeats the first exactly.
    line.prepare (48000.0, 2);
    EXPECT_EQ (runLine (line, { source, source }, 0.7f, 1.0f), first);
}

TEST (WowFlutterLine, InterpolationTableRowsHaveUnityGain)
{
    const auto line = preparedLine (44100.0, 1);
    // 1025 rows, each of whose taps must sum to 1 so interpolation keeps the signal's level.
    ASSERT_EQ (line.sincTable.size(), 1025u);
    for (const auto& row : line.sincTable)
    {
        double sum = 0.0;
        for (float tap : row)
            sum += tap;
        ASSERT_NEAR (sum, 1.0, 1e-6);
    }
    const auto& first = line.sincTable.front();
    const auto& last = line.sincTable.back();
    EXPECT_NEAR (first[15], 1.0f, 1e-7f);
    EXPECT_NEAR (last[0], 0.0f, 1e-7f);
    // The last row is the first shifted by one tap, so the table's two ends meet. first[15] = 1
    // means the first row passes a single sample through.
    for (int t = 0; t + 1 < WowFlutterLine::numTaps; ++t)
        EXPECT_FLOAT_EQ (last[static_cast<size_t> (t + 1)], first[static_cast<size_t> (t)]) << "tap " << t;
}

TEST (WowFlutterLine, SwingAtFullAmountStaysWithinItsTarget)
{
    // A ramp input turns the output into a reading of the delay: out = n - delay.
    struct Row
    {
        float character;
        double swing;
    };
    for (const auto& row : { Row { 0.0f, 72.4 }, Row { 1.0f, 159.0 } })
    {
        SCOPED_TRACE (row.character);
        auto line = preparedLine (44100.0, 1);
        const size_t length = 20 * 44100;
        std::vector<float> ramp (length);
        // Ramp values up to 882000 stay below 2^24 and so are exact in float, which lets each
        // output be read as n minus the delay.
        for (size_t i = 0; i < length; ++i)
            ramp[i] = static_cast<float> (i);
        const auto out = runLine (line, { ramp }, 1.0f, row.character);

        double widest = 0.0;
        // Starting at 1000 skips the start-up.
        for (size_t i = 1000; i < length; ++i)
            widest = std::max (widest, std::abs (static_cast<double> (i) - out[0][i] - line.wowBaseDelay));
        // The bounds are the full-amount swings of the target table, 72.4 and 159.0, with 0.1
        // allowed for interpolation. The lower bound shows the swing really moves.
        EXPECT_LE (widest, row.swing + 0.1);
        EXPECT_GT (widest, 0.3 * row.swing);
    }
}

TEST (WowFlutterLine, AmountsOutsideTheRangeActAsTheNearestEnd)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        float amount, character, sameAsAmount, sameAsCharacter;
    };
    // NaN and any amount below 0 act as 0, anything above 1 acts as 1, and a NaN character acts as
    // 0.
    const Row rows[] = {
        { nan, 1.0f, 0.0f, 1.0f },
        { -inf, 1.0f, 0.0f, 1.0f },
        { -3.0f, 1.0f, 0.0f, 1.0f },
        { inf, 0.0f, 1.0f, 0.0f },
        { 1.0e30f, 1.0f, 1.0f, 1.0f },
        { 0.6f, nan, 0.6f, 0.0f },
    };
    const auto source = noiseChannel (24000, 4);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.amount << " / " << row.character);
        auto line = preparedLine (48000.0, 2);
        auto reference = preparedLine (48000.0, 2);
        const auto out = runLine (line, { source, source }, row.amount, row.character);
        // Requires bit-exact equality with a line given the nearest in-range controls.
        EXPECT_EQ (out, runLine (reference, { source, source }, row.sameAsAmount, row.sameAsCharacter));
    }
}

TEST (WowFlutterLine, ReadPositionStaysInTheRingWhateverTheSmoothedSwing)
{
    // State that no target allows, as a corrupted smoother would leave it: the line must still
    // read only written history (a plain delay at worst) and finish the block.
    const float swings[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f };
    const auto source = noiseChannel (2048, 5);

    for (const float swing : swings)
    {
        SCOPED_TRACE (swing);
        auto line = preparedLine (48000.0, 1);
        line.updateTargets (1.0f, 1.0f);
        line.wowDepthTarget = swing;
        // Setting both the target and the smoothed value bypasses the smoothing, so the bad swing
        // acts from the first sample.
        line.smoothedWowDepth = swing;

        auto channel = source;
        float* pointers[] = { channel.data() };
        line.process (pointers, 1, static_cast<int> (channel.size()));

        EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (float x) { return std::isfinite (x); }));
        // The source noise peaks at 0.5, so 2 is a loose bound that still catches runaway
        // interpolation or reads of unwritten history.
        EXPECT_LT (*std::max_element (channel.begin(), channel.end()), 2.0f);
    }
}

TEST (WowFlutterLine, RandomSequenceIsTheSeededDrand48Sequence)
{
    // The first values of the 48-bit generator from seed 20260721, drawn through a fresh line:
    // the first segment starts at 0 and heads for the first draw.
    auto line = preparedLine (44100.0, 1);
    std::vector<std::vector<float>> one { std::vector<float> (1, 0.0f) };
    std::vector<float*> p { one[0].data() };
    line.updateTargets (1.0f, 0.0f);
    // A single processed sample is enough to make the line draw its first values.
    line.process (p.data(), 1, 1);

    std::uint64_t state = 20260721;
    const auto draw = [&state] {
        // The 48-bit linear congruential step; its top 32 bits divided by 2^32 give a value in [0,
        // 1).
        state = (state * 0x5DEECE66DULL + 0xB) % (1ULL << 48);
        return static_cast<double> (state >> 16) / 4294967296.0;
    };
    EXPECT_EQ (line.wowNoise.previous, 0.0);
    // Draws map to [-1, 1). The first becomes the wow segment's target, the second is drawn but
    // not checked here, and the third becomes the flutter segment's target.
    EXPECT_EQ (line.wowNoise.next, 2.0 * draw() - 1.0);
    draw();
    EXPECT_EQ (line.flutterNoise.next, 2.0 * draw() - 1.0);
    // After one sample the generator's state sits one step past the third draw, four steps from
    // the seed.
    EXPECT_EQ (line.noiseState, (state * 0x5DEECE66DULL + 0xB) % (1ULL << 48));
}

TEST (WowFlutterLine, OutputStaysBitIdenticalToTheRecordedRuns)
{
    // Digests of the line's output recorded when this test was written (x86-64, glibc); the line's
    // results must not change, so any change of its arithmetic or of its order shows here. The
    // amount and the character move every 100 ms, so the smoothing, both generators and the
    // wrapped and unwrapped reads all take part.
    struct Row
    {
        double rate;
        std::uint64_t expected;
    };
    const Row rows[] = { { 44100.0, 0xac781d78dd393483ull }, { 48000.0, 0xac7a1b31915f2343ull }, { 96000.0, 0xf016e060b7939edcull } };
    const std::pair<float, float> settings[] = { { 0.2f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 0.6f, 0.4f }, { 1.0f, 0.0f } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.rate);
        auto line = preparedLine (row.rate, 2);
        // Each setting lasts a tenth of a second of samples and uses a fresh pair of noise seeds:
        // 1 and 2, then 3 and 4, and so on.
        const auto stretch = static_cast<size_t> (row.rate / 10);
        std::vector<std::vector<float>> out;
        // Each channel's digest chains onto the previous hash, so the order of settings and
        // channels is part of the result.
        std::uint64_t hash = digest (std::vector<float>());
        std::uint32_t seed = 1;
        for (const auto& [amount, character] : settings)
        {
            const auto result = runLine (line, { noiseChannel (stretch, seed), noiseChannel (stretch, seed + 1) }, amount, character);
            seed += 2;
            for (const auto& channel : result)
                hash = digest (channel, hash);
        }
        EXPECT_EQ (hash, row.expected) << std::hex << "0x" << hash;
    }
}

TEST (WowFlutterLine, BlockSplitsGiveTheSameSamples)
{
    // The line reads several samples side by side where it can and one by one where a block ends
    // mid-group or a read wraps: every split of the same stream must give the same bits.
    const std::vector<int> splits[] = { { 1 }, { 3 }, { 7, 9 }, { 8 }, { 13, 1, 250 }, { 4096 } };
    const auto left = noiseChannel (20000, 11), right = noiseChannel (20000, 12);

    for (const auto& [amount, character] : { std::pair { 1.0f, 1.0f }, std::pair { 0.2f, 0.0f } })
    {
        auto reference = preparedLine (48000.0, 2);
        const auto expected = runLine (reference, { left, right }, amount, character);

        for (const auto& split : splits)
        {
            auto line = preparedLine (48000.0, 2);
            // Targets are set once here, but every 16 samples in the reference. With unchanged
            // controls the two must still agree.
            line.updateTargets (amount, character);
            auto channels = std::vector<std::vector<float>> { left, right };
            size_t next = 0;
            for (int start = 0; start < static_cast<int> (left.size());)
            {
                // Block sizes cycle through the split's pattern, with the last block cut to what
                // remains. 4096 exceeds the reference's 16-sample sub-blocks.
                const int n = std::min (split[next++ % split.size()], static_cast<int> (left.size()) - start);
                float* block[] = { channels[0].data() + start, channels[1].data() + start };
                line.process (block, 2, n);
                start += n;
            }
            // Bit-equal results are required for every split.
            EXPECT_EQ (channels, expected) << "amount " << amount << ", first block " << split.front();
        }
    }
}
