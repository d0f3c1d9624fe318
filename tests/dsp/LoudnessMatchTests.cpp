#include "DspTestSignals.h"
#include "dsp/LoudnessMatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace dsptest;

namespace
{
constexpr double rate = 48000.0;
constexpr int delay = 300;

/** A mono match fed the way the engine feeds it: sub-blocks of up to 16, the processed signal
    being `wet` of the input delayed like the processed path, an estimate and an update per chunk. */
struct Harness
{
    Harness() { match.prepare (rate, 1, delay, 16); }

    /** Returns the smoothed correction after every chunk. */
    std::vector<float> feed (const std::vector<double>& dry, int chunk, const std::function<float (float)>& wet)
    {
        std::vector<float> corrections;
        for (size_t start = 0; start < dry.size(); start += static_cast<size_t> (chunk))
        {
            const size_t end = std::min (dry.size(), start + static_cast<size_t> (chunk));
            for (size_t s = start; s < end; s += 16)
                subBlock (&dry[s], static_cast<int> (std::min<size_t> (16, end - s)), wet);
            match.estimate();
            match.update (static_cast<int> (end - start));
            corrections.push_back (match.autoGainDb);
        }
        return corrections;
    }

    void subBlock (const double* dry, int n, const std::function<float (float)>& wet)
    {
        float in[16], out[16];
        for (int i = 0; i < n; ++i)
        {
            in[i] = static_cast<float> (dry[i]);
            out[i] = wet (history[pos]);
            history[pos] = in[i];
            pos = (pos + 1) % history.size();
        }
        const float* inPtr = in;
        const float* outPtr = out;
        match.captureAlignedInput (&inPtr, 1, n);
        for (int i = 0; i < n; ++i)
            match.accumulate (i, &outPtr, 1);
    }

    LoudnessMatch match;
    std::vector<float> history = std::vector<float> (static_cast<size_t> (delay), 0.0f);
    size_t pos = 0;
};
} // namespace
TEST (LoudnessMatch, AlignedDryLinesUpWithTheProcessedPath)
{
    // Bursts make any misalignment show as a level difference.
    auto signal = noise (48000, 0.5);
    for (size_t i = 0; i < signal.size(); ++i)
        if ((i / 1000) % 2 == 1)
            signal[i] = 0.0;
    Harness h;
    auto& match = h.match;
    h.feed (signal, 512, [] (float x) { return x; });
    EXPECT_GT (match.dryMeanSquare, 1e-3);
    EXPECT_EQ (match.dryMeanSquare, match.wetMeanSquare);
    EXPECT_EQ (match.autoGainInstantDb, 0.0f);
}

TEST (LoudnessMatch, CorrectionIsLimitedTo24dB)
{
    struct Row
    {
        float wetGain;
        float expectedDb;
    };
    for (const auto& row : { Row { 20.0f, -24.0f }, Row { 0.02f, 24.0f }, Row { 2.0f, -6.0206f } })
    {
        SCOPED_TRACE (row.wetGain);
        Harness h;
        auto& match = h.match;
        const auto corrections = h.feed (noise (5 * 48000, 0.1), 256, [&] (float x) { return row.wetGain * x; });
        EXPECT_NEAR (match.autoGainInstantDb, row.expectedDb, 1e-3);
        EXPECT_NEAR (corrections.back(), row.expectedDb, 0.01 * std::abs (row.expectedDb));
    }
    Harness h;
    h.feed (noise (48000, 0.1), 256, [] (float x) { return 100.0f * x; });
    EXPECT_EQ (h.match.autoGainInstantDb, -24.0f);
}

TEST (LoudnessMatch, CorrectionHoldsWhenTheInputStops)
{
    Harness h;
    auto& match = h.match;
    h.feed (noise (3 * 48000, 0.2), 512, [] (float x) { return 0.5f * x; });
    const float settled = match.autoGainDb;
    ASSERT_NEAR (settled, 6.0206, 0.02);

    // Both meters decay through the silence; once they fall below the floors the estimate freezes.
    const auto during = h.feed (std::vector<double> (20 * 48000, 0.0), 512, [] (float x) { return 0.5f * x; });
    for (float c : during)
        ASSERT_NEAR (c, 6.0206, 0.02);
    EXPECT_LT (match.dryMeanSquare, 1e-10);

    // A processed path that goes quiet on its own also leaves the estimate where it was.
    h.feed (noise (48000, 0.2), 512, [] (float) { return 0.0f; });
    EXPECT_NEAR (match.autoGainDb, 6.0206, 0.02);
}

TEST (LoudnessMatch, GlideIsTheSameForAnyChunkSize)
{
    const auto signal = noise (96 * 1024, 0.3);
    const auto half = [] (float x) { return 2.0f * x; };
    Harness small, large;
    const auto bySmall = small.feed (signal, 64, half);
    const auto byLarge = large.feed (signal, 1024, half);

    // Compare at the instants both have updated, every 1024 samples. The first estimate comes
    // at different instants (the aligned input needs the delay to fill), so allow 0.1 dB.
    for (size_t j = 0; j < byLarge.size(); ++j)
        ASSERT_NEAR (bySmall[(j + 1) * 16 - 1], byLarge[j], 0.1) << "after " << (j + 1) * 1024 << " samples";

    // 500 ms time constant: after half a second, 1 - 1/e of the way to -6.02 dB.
    const size_t at = 24000 / 1024;
    const double elapsed = (at + 1) * 1024 / rate;
    EXPECT_NEAR (byLarge[at], -6.0206 * (1.0 - std::exp (-elapsed / 0.5)), 0.1);
}

TEST (LoudnessMatch, PrepareStartsFromNothing)
{
    Harness h;
    auto& match = h.match;
    h.feed (noise (48000, 0.3), 256, [] (float x) { return 3.0f * x; });
    match.prepare (rate, 2, delay, 16);
    EXPECT_EQ (match.dryMeanSquare, 0.0);
    EXPECT_EQ (match.wetMeanSquare, 0.0);
    EXPECT_EQ (match.autoGainInstantDb, 0.0f);
    EXPECT_EQ (match.autoGainDb, 0.0f);
    EXPECT_DOUBLE_EQ (match.loudnessCoeff, std::exp (-1.0 / (0.25 * rate)));
}

TEST (LoudnessMatch, ResultsStayBitIdenticalToTheRecordedRun)
{
    // Digest of the meters and the correction after every chunk, recorded when this test was
    // written (x86-64, glibc); the match's results must not change. Chunks of odd lengths, a
    // processed path that bends the level, and a pause.
#ifdef _WIN32
    GTEST_SKIP() << "recorded with glibc's maths functions, which round some results differently from "
                    "Windows' in the last bit (tools/windows/MathsLibraryCompare.cpp counts them)";
#endif
    Harness h;
    const auto signal = noise (3 * 48000, 0.4, 9);
    std::vector<double> values;
    size_t start = 0;
    for (int chunk : { 1, 37, 512, 16, 1000, 333, 4096 })
    {
        const std::vector<double> dry (signal.begin() + static_cast<long> (start),
                                       signal.begin() + static_cast<long> (std::min (signal.size(), start + 20 * static_cast<size_t> (chunk))));
        start += dry.size();
        for (float correction : h.feed (dry, chunk, [] (float x) { return std::tanh (3.0f * x) * 0.7f; }))
            values.push_back (correction);
        values.insert (values.end(), { h.match.dryMeanSquare, h.match.wetMeanSquare });
    }
    for (float correction : h.feed (std::vector<double> (48000, 0.0), 256, [] (float x) { return x; }))
        values.push_back (correction);
    EXPECT_EQ (digest (values), 0xbc5189f386a2c530ull) << std::hex << "0x" << digest (values);
}
