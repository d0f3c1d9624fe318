#include "FrameHarness.h"
#include "dsp/WowFlutterLine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace frame_test;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** Broadband material with more energy low than high, like most music: noise through a gentle low-pass. */
Signal music (int numSamples, float amplitude, juce::int64 seed = 11)
{
    auto signal = noise (2, numSamples, seed, amplitude);
    for (int ch = 0; ch < 2; ++ch)
    {
        float state = 0.0f;
        auto* data = signal.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
        {
            state += 0.05f * (data[i] - state);
            data[i] = 0.1f * data[i] + 4.0f * state;
        }
    }
    return signal;
}

/** RMS in dB over [start, end) of both channels; `delay` shifts the window back (for the dry input). */
double rmsDb (const Signal& signal, int start, int end, int delay = 0)
{
    double sum = 0.0;
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        for (int i = start; i < end; ++i)
        {
            const double v = delayed (signal, ch, i, delay);
            sum += v * v;
        }
    return 10.0 * std::log10 (sum / (signal.getNumChannels() * (end - start)));
}
} // namespace

TEST (TapeSound, AutoGainSettlesNearZeroOnTheCleanestSetting)
{
    CarvelloAudioProcessor processor;
    setCleanest (processor);
    setPlain (processor, ParamIDs::autoGain, 1.0f);
    ASSERT_TRUE (prepare (processor, rate, blockSize));

    const int length = (int) (4 * rate);
    const auto output = run (processor, music (length, 0.3f), blockSize);
    EXPECT_NEAR (processor.outputGainDb.load(), 0.0f, 0.25f);
    EXPECT_NEAR (rmsDb (output, length / 2, length), rmsDb (music (length, 0.3f), length / 2, length, processor.getLatencySamples()), 0.25);
}

TEST (TapeSound, AutoGainHoldsTheLevelWhileDriveRises)
{
    CarvelloAudioProcessor processor;
    setPlain (processor, ParamIDs::autoGain, 1.0f);
    setPlain (processor, ParamIDs::drive, 35.0f);
    ASSERT_TRUE (prepare (processor, rate, blockSize));

    const int second = (int) rate;
    const int length = 6 * second;
    const auto input = music (length, 0.1f);
    float correctionAt35 = 0.0f;
    const auto output = run (processor, input, blockSize, [&] (int start) {
        if (start == 3 * second - (3 * second) % blockSize)
        {
            correctionAt35 = processor.outputGainDb.load();
            setPlain (processor, ParamIDs::drive, 100.0f);
        }
    });

    // The drive adds about 9 dB here. The correction falls by several dB and brings the output
    // back: from about a second after the change (the 250 ms meters followed by the 500 ms glide
    // leave 1.6 dB at exactly one second, 1 dB at 1.2 s) the output stays within 1 dB of the dry
    // level, and from two seconds on the levels match.
    EXPECT_LT (processor.outputGainDb.load(), correctionAt35 - 6.0f);
    const int latency = processor.getLatencySamples();
    const auto difference = [&] (int start, int end) { return rmsDb (output, start, end) - rmsDb (input, start, end, latency); };
    EXPECT_GT (difference (3 * second, 3 * second + second / 10), 6.0) << "the drive makes it louder at first";
    const int window = second / 4;
    for (int start = 4 * second + second / 5; start + window <= length; start += window / 2)
        EXPECT_NEAR (difference (start, start + window), 0.0, start < 5 * second ? 1.0 : 0.4) << "at " << start / rate << " s";
}

TEST (TapeSound, ModulationKeepsTheReportedLatencyAtEveryRate)
{
    // Full wow and flutter swings around the centre, so on average the output still lines up
    // with the input at the reported latency.
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        CarvelloAudioProcessor processor;
        setCleanest (processor);
        ASSERT_TRUE (prepare (processor, sampleRate, blockSize));
        const int latency = processor.getLatencySamples();
        setPlain (processor, ParamIDs::wowFlutter, 100.0f);
        setPlain (processor, ParamIDs::character, 1.0f);

        const int length = (int) (2 * sampleRate);
        const auto input = music (length, 0.2f);
        const auto output = run (processor, input, blockSize);
        EXPECT_EQ (processor.getLatencySamples(), latency);

        // The swing the line itself allows at full wow and flutter, in samples either way.
        WowFlutterLine line;
        line.prepare (sampleRate, 1);
        line.updateTargets (1.0f, 1.0f);
        const int swing = (int) std::ceil (line.wowDepthTarget);
        ASSERT_GT (swing, 0);
        ASSERT_LT (swing, latency);

        // Lags are searched from no delay to twice the latency, well past the swing, so that a
        // wrong latency shows. Over the second half the lag of best correlation stays inside the
        // swing around the latency...
        const int overall = bestLag (input, output, 0, 0, 2 * latency, length / 2);
        EXPECT_LE (std::abs (overall - latency), swing) << "best lag " << overall;

        // ...and short stretches follow the swing to both sides of it: the modulation is centred
        // on the reported latency, not beside it.
        const int window = (int) (0.05 * sampleRate);
        int behind = 0, ahead = 0, furthest = 0;
        for (int start = length / 8; start + window <= length; start += window)
        {
            const int lag = bestLag (input, output, 0, 0, 2 * latency, start, start + window);
            behind += lag > latency ? 1 : 0;
            ahead += lag < latency ? 1 : 0;
            furthest = juce::jmax (furthest, std::abs (lag - latency));
        }
        EXPECT_GT (behind, 0);
        EXPECT_GT (ahead, 0);
        EXPECT_LE (furthest, swing + 2) << "a stretch lags beyond the swing";
    }
}
