#include "FrameHarness.h"
#include "tools/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace frame_test;

// A reset() or a transport start from stopped puts the engine back where preparation left it, so
// a host's render from there equals carvello-render's output of the same input, bit for bit; a
// restart while the engine still sounds fades the old output out instead of cutting it.

namespace
{
constexpr double rate = 48000.0;
constexpr int hostBlock = 512;

/** A host transport that the test starts and stops, with a timeline position if it has one. */
struct TestPlayHead final : juce::AudioPlayHead
{
    bool playing = false;
    juce::Optional<juce::int64> time;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (time);
        return info;
    }
};

enum class Trigger
{
    none,
    reset,
    transportStart,
};

const char* nameOf (Trigger trigger)
{
    return trigger == Trigger::reset ? "reset" : trigger == Trigger::transportStart ? "transport start"
                                                                                    : "nothing";
}

/** The input followed by silence for the latency and the renderer's 0.5 s tail. */
Signal withTail (const Signal& input, int latency)
{
    Signal padded (input.getNumChannels(), input.getNumSamples() + latency + (int) (0.5 * rate));
    padded.clear();
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        padded.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());
    return padded;
}

/** carvello-render's output for the input at the default settings, latency kept, as floats. */
Signal renderedByTheRenderer (const Signal& input)
{
    const rendertest::ScratchFolder scratch;
    const auto in = scratch.file ("in.wav"), out = scratch.file ("out.wav");
    EXPECT_TRUE (rendertest::writeWav (in, input, rate, 32));
    // clang-format off
    const auto result = rendertest::runRender (CARVELLO_RENDER_PATH, { "--float", "--keep-latency", "--block",
                                                                        juce::String (hostBlock), in.getFullPathName(),
                                                                        out.getFullPathName() });
    // clang-format on
    EXPECT_EQ (result.exitCode, 0) << result.text;
    auto data = rendertest::readWav (out);
    return data ? data->samples : Signal();
}

/** A processor at the default settings that has played something else for a while: its wow
    sequence and filters are far from where preparation left them. */
struct PlayedProcessor
{
    CarvelloAudioProcessor processor;
    TestPlayHead transport;

    /** history: what it played before; quietFor: seconds of silence after it. */
    explicit PlayedProcessor (const Signal& history, double quietFor)
    {
        prepare (processor, rate, hostBlock);
        processor.setPlayHead (&transport);
        transport.playing = true;
        run (processor, history, hostBlock);
        Signal silence (history.getNumChannels(), (int) (quietFor * rate));
        silence.clear();
        run (processor, silence, hostBlock);
        transport.playing = false;
        run (processor, silence, hostBlock);
    }

    Signal playAfter (Trigger trigger, const Signal& input)
    {
        if (trigger == Trigger::reset)
            processor.reset();
        if (trigger == Trigger::transportStart)
            transport.playing = true;
        return run (processor, input, hostBlock);
    }
};

int firstDifference (const Signal& a, const Signal& b, int from = 0)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return -2;
    for (int i = from; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;
    return -1;
}

class RestartAfterQuiet : public ::testing::TestWithParam<Trigger>
{
};

TEST_P (RestartAfterQuiet, GivesTheRenderersOutputBitForBit)
{
    const auto input = rendertest::testSignal (2, (int) rate, rate);
    const auto expected = renderedByTheRenderer (input);
    ASSERT_GT (expected.getNumSamples(), input.getNumSamples());

    PlayedProcessor host (noise (2, (int) (0.7 * rate), 5), 1.0);
    const auto output = host.playAfter (GetParam(), withTail (input, host.processor.getLatencySamples()));

    const int difference = firstDifference (output, expected);
    if (GetParam() == Trigger::none)
        EXPECT_GE (difference, 0) << "without a restart the wow sequence runs on, so the output must differ";
    else
        EXPECT_EQ (difference, -1) << "after " << nameOf (GetParam()) << " the first differing sample is " << difference;
}

INSTANTIATE_TEST_SUITE_P (Triggers, RestartAfterQuiet,
                          ::testing::Values (Trigger::none, Trigger::reset, Trigger::transportStart),
                          [] (const auto& testInfo) { return std::string (testInfo.param == Trigger::none        ? "None"
                                                                              : testInfo.param == Trigger::reset ? "Reset"
                                                                                                                 : "TransportStart"); });

/** A 200 Hz sine at full scale: its steps from sample to sample are small and known. */
Signal sine (int numSamples, int startSample)
{
    Signal s (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            s.setSample (ch, i, (float) std::sin (juce::MathConstants<double>::twoPi * 200.0 * (startSample + i) / rate));
    return s;
}

float largestStep (const Signal& s, int from, int to)
{
    float largest = 0.0f;
    for (int ch = 0; ch < s.getNumChannels(); ++ch)
        for (int i = juce::jmax (from, 1); i < to; ++i)
            largest = juce::jmax (largest, std::abs (s.getSample (ch, i) - s.getSample (ch, i - 1)));
    return largest;
}

class RestartWhileSounding : public ::testing::TestWithParam<Trigger>
{
};

// The engine is playing a sine when the restart comes and the new input is silence until it
// brings music: the old output must fade, not drop to silence in one step, and once the fade is
// over the output is the renderer's for the new input.
TEST_P (RestartWhileSounding, FadesTheOldOutputThenGivesTheRenderersOutput)
{
    PlayedProcessor host (noise (2, (int) (0.3 * rate), 9), 0.0);
    const int latency = host.processor.getLatencySamples();

    // Sounding right up to the restart, which falls where the delayed sine is near a peak
    // (240 samples per cycle).
    const int lead = latency + 1 + 60 + 8 * 240;
    const auto before = run (host.processor, sine (lead, 0), hostBlock);
    const float sineStep = largestStep (before, latency + 16, lead);
    ASSERT_GT (std::abs (before.getSample (0, lead - 1)), 0.3f) << "the restart must fall on a loud sample";

    auto music = rendertest::testSignal (2, (int) (0.5 * rate), rate);
    Signal input (2, music.getNumSamples() + latency);
    input.clear();
    for (int ch = 0; ch < 2; ++ch)
        input.copyFrom (ch, latency, music, ch, 0, music.getNumSamples());
    const auto padded = withTail (input, latency);
    const auto output = host.playAfter (GetParam(), padded);

    Signal joined (2, lead + latency);
    for (int ch = 0; ch < 2; ++ch)
    {
        joined.copyFrom (ch, 0, before, ch, 0, lead);
        joined.copyFrom (ch, lead, output, ch, 0, latency);
    }
    EXPECT_LE (largestStep (joined, lead - 8, lead + latency), 2.0f * sineStep)
        << nameOf (GetParam()) << ": a step larger than the sine's own is a click";
    EXPECT_LT (std::abs (output.getSample (0, latency - 1)), 1.0e-4f) << "the old output must be gone";

    const auto expected = renderedByTheRenderer (input);
    const int fadeEnd = juce::roundToInt (0.0025 * rate);
    EXPECT_EQ (firstDifference (output, expected, fadeEnd), -1) << nameOf (GetParam());
    EXPECT_GE (firstDifference (output, expected), 0) << "the fade itself is not the renderer's silence";
}

INSTANTIATE_TEST_SUITE_P (Triggers, RestartWhileSounding, ::testing::Values (Trigger::reset, Trigger::transportStart),
                          [] (const auto& testInfo) { return std::string (testInfo.param == Trigger::reset ? "Reset" : "TransportStart"); });

// Hosts that compensate latency by pre-rolling feed the start of their timeline before it: one
// reports the transport stopped with the position running on into the start, another reports it
// playing with the position standing at the start until the timeline begins. Either way the output
// from the timeline's start on must be the renderer's for the timeline from its beginning.
struct PreRollCase
{
    const char* name;
    bool playingDuringPreRoll;
    /** Position reported for the pre-roll block of the given length that ends at the start. */
    juce::int64 (*preRollTime) (int length);
};

const PreRollCase preRollCases[] = {
    { "stopped, running into the start", false, [] (int length) { return (juce::int64) -length; } },
    { "playing, standing at the start", true, [] (int) { return (juce::int64) 0; } },
};

TEST (EngineRestart, AHostPreRollGivesTheRenderersOutputFromTheTimelinesStart)
{
    const auto input = rendertest::testSignal (2, (int) rate, rate);

    for (const auto& c : preRollCases)
    {
        SCOPED_TRACE (c.name);
        PlayedProcessor host (noise (2, (int) (0.7 * rate), 5), 1.0);
        const int latency = host.processor.getLatencySamples();
        const auto timeline = withTail (input, latency);
        const auto expected = renderedByTheRenderer (timeline);

        auto section = [&] (int from, int length) {
            Signal part (2, length);
            for (int ch = 0; ch < 2; ++ch)
                part.copyFrom (ch, 0, timeline, ch, from, length);
            return part;
        };

        // Stopped at a standing position; then, before the timeline, silence and the pre-roll of
        // its first samples.
        host.transport.time = -5000;
        Signal silence (2, hostBlock);
        silence.clear();
        run (host.processor, silence, hostBlock);
        host.transport.playing = c.playingDuringPreRoll;
        host.transport.time = c.preRollTime (hostBlock + latency);
        run (host.processor, silence, hostBlock);
        host.transport.time = c.preRollTime (latency);
        run (host.processor, section (0, latency), hostBlock);

        host.transport.playing = true;
        const int rest = timeline.getNumSamples() - latency;
        const auto output = run (host.processor, section (latency, rest), hostBlock,
                                 [&] (int start) { host.transport.time = start; });

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rest; ++i)
                ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, latency + i)) << "channel " << ch << ", sample " << i;
    }
}

// A transport that keeps playing, or stops, or is unknown for a block, restarts nothing.
TEST (EngineRestart, OnlyAStartFromStoppedRestarts)
{
    const auto input = noise (2, 8 * hostBlock, 3);
    CarvelloAudioProcessor plain;
    prepare (plain, rate, hostBlock);
    const auto expected = run (plain, input, hostBlock);

    struct Case
    {
        const char* name;
        std::function<bool (int block)> playing;
    };
    const Case cases[] = {
        { "playing throughout", [] (int) { return true; } },
        { "stopping halfway", [] (int block) { return block < 4; } },
        { "stopped throughout", [] (int) { return false; } },
    };
    for (const auto& c : cases)
    {
        CarvelloAudioProcessor processor;
        prepare (processor, rate, hostBlock);
        TestPlayHead transport;
        processor.setPlayHead (&transport);
        const auto output = run (processor, input, hostBlock, [&] (int start) { transport.playing = c.playing (start / hostBlock); });
        EXPECT_EQ (firstDifference (output, expected), -1) << c.name;
    }
}
} // namespace
