// The built plug-in, loaded through JUCE's own hosting the way a third-party host loads it.

#include "HostTestSetup.h"
#include "PluginLoader.h"
#include "tools/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace
{
using namespace hosttest;
using namespace rendertest;

constexpr int numParameters = 7;
using Values = std::array<float, numParameters>;

struct ParameterInfo
{
    const char* id;
    const char* name;
};

// Host order, as the processor declares it.
const std::array<ParameterInfo, numParameters> carvelloParameters { {
    { "drive", "Drive" },
    { "warmth", "Warmth" },
    { "wowFlutter", "Wow & Flutter" },
    { "outputDb", "Output" },
    { "character", "Character" },
    { "autoGain", "Auto Gain" },
    { "bypass", "Bypass" },
} };
// Defaults as the host sees them, normalised: 35 %, 50 %, 20 %, 0 dB of -12..12, Modern, off, off.
const Values defaultValues { 0.35f, 0.5f, 0.2f, 0.5f, 0.0f, 0.0f, 0.0f };
constexpr int bypassIndex = 6;

using Parameters = std::array<juce::AudioProcessorParameter*, numParameters>;

/** The plug-in's seven parameters in host order, as this host sees them (null where missing).
    A VST3 host lists them in order. An LV2 host has its own order (JUCE's lists the lv2:enabled
    port, its own bypass switch, among them), so there they are matched by their port symbol, which
    JUCE's LV2 host puts after "sym:" in the parameter's ID. */
Parameters carvelloParametersOf (juce::AudioPluginInstance& instance)
{
    Parameters result {};
    const auto& all = instance.getParameters();
    for (size_t i = 0; i < carvelloParameters.size(); ++i)
    {
        if (instance.getPluginDescription().pluginFormatName != "LV2")
        {
            result[i] = all.size() == numParameters ? all[(int) i] : nullptr;
            continue;
        }
        for (auto* parameter : all)
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (hosted->getParameterID().endsWith (juce::String (":") + carvelloParameters[i].id))
                    result[i] = parameter;
    }
    return result;
}

class HostedCarvello : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loader = std::make_unique<PluginLoader> (pluginPath()); }
    static void TearDownTestSuite() { loader.reset(); }

    void SetUp() override { ASSERT_TRUE (loader->error().isEmpty()) << loader->error(); }

    static std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512)
    {
        auto instance = loader->createInstance (sampleRate, blockSize);
        EXPECT_NE (instance, nullptr) << loader->error();
        return instance;
    }

    /** Sets normalised values through the host's side of each parameter. */
    static void setValues (juce::AudioPluginInstance& instance, const Values& values)
    {
        const auto parameters = carvelloParametersOf (instance);
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            ASSERT_NE (parameters[i], nullptr) << carvelloParameters[i].name;
            parameters[i]->setValueNotifyingHost (values[i]);
        }
    }

    /** Runs the input and then silence through the instance in host-sized blocks. */
    static juce::AudioBuffer<float> process (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                             int totalLength, int blockSize = 512)
    {
        juce::AudioBuffer<float> output (2, totalLength);
        output.clear();
        for (int ch = 0; ch < juce::jmin (2, input.getNumChannels()); ++ch)
            output.copyFrom (ch, 0, input, ch, 0, juce::jmin (input.getNumSamples(), totalLength));

        juce::MidiBuffer midi;
        for (int start = 0; start < totalLength; start += blockSize)
        {
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, totalLength - start));
            instance.processBlock (view, midi);
            midi.clear();
        }
        return output;
    }

    /** Lets the message loop run until the condition holds, for at most two seconds. A VST3
        plug-in on Linux announces a new latency from its own message thread; a host hears of it
        through its message loop. */
    static bool runMessageLoopUntil (const std::function<bool()>& condition)
    {
        for (int elapsed = 0; ! condition() && elapsed < 2000; elapsed += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return condition();
    }

    static float worstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int length)
    {
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return worst;
    }

    static inline std::unique_ptr<PluginLoader> loader;
};

TEST_F (HostedCarvello, ShowsSevenParametersInHostOrderAtTheirDefaults)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Carvello");

    const auto parameters = carvelloParametersOf (*instance);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        ASSERT_NE (parameters[i], nullptr) << carvelloParameters[i].name << " is missing";
        EXPECT_EQ (parameters[i]->getName (100), carvelloParameters[i].name) << "parameter " << i;
        EXPECT_NEAR (parameters[i]->getValue(), defaultValues[i], 1.0e-4f) << carvelloParameters[i].name;
    }

    // The host's bypass switch: the "Bypass" parameter itself in VST3, the lv2:enabled port in LV2.
    const auto& all = instance->getParameters();
    if (loader->formatName() == "VST3")
    {
        EXPECT_EQ (all.size(), numParameters);
        EXPECT_EQ (instance->getBypassParameter(), parameters[bypassIndex]);
    }
    else
    {
        EXPECT_EQ (all.size(), numParameters + 1);
        EXPECT_NE (instance->getBypassParameter(), nullptr);
        EXPECT_TRUE (std::find (parameters.begin(), parameters.end(), instance->getBypassParameter()) == parameters.end());
    }
}

TEST_F (HostedCarvello, ReportsTheProcessorsLatencyAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto instance = create (rate);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (rate, 512);
        // LV2 publishes the latency on an output port, written by the first block.
        process (*instance, {}, 512);

        const int expected = printedLatency (renderPath(), rate);
        ASSERT_GE (expected, 0) << "carvello-render --print-latency failed";
        runMessageLoopUntil ([&] { return instance->getLatencySamples() == expected; });
        EXPECT_EQ (instance->getLatencySamples(), expected) << "at " << rate << " Hz";
        instance->releaseResources();
    }
}

// Bypass, switched on before the first block through the plug-in's "Bypass" parameter or the
// host's own switch, hands back the input delayed by exactly the latency the plug-in reports, from
// the first sample on: there is nothing to crossfade from yet.
TEST_F (HostedCarvello, BypassGivesTheInputDelayedByTheLatency)
{
    const int latency = printedLatency (renderPath(), 48000.0);
    ASSERT_GE (latency, 0);
    const auto input = testSignal (2, 12000, 48000.0);
    juce::AudioBuffer<float> expected (2, input.getNumSamples() + latency);
    expected.clear();
    for (int ch = 0; ch < 2; ++ch)
        expected.copyFrom (ch, latency, input, ch, 0, input.getNumSamples());

    for (const bool hostSwitch : { false, true })
    {
        SCOPED_TRACE (hostSwitch ? "host's bypass switch" : "\"Bypass\" parameter");
        auto instance = create();
        ASSERT_NE (instance, nullptr);
        auto* bypass = hostSwitch ? instance->getBypassParameter() : carvelloParametersOf (*instance)[bypassIndex];
        ASSERT_NE (bypass, nullptr);
        instance->prepareToPlay (48000.0, 512);
        bypass->setValueNotifyingHost (1.0f);

        const auto output = process (*instance, input, expected.getNumSamples());
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (output.getSample (ch, i) - expected.getSample (ch, i)));
        EXPECT_LE (worst, 1.0e-6f);
    }
}

TEST_F (HostedCarvello, StateComesBackInANewInstance)
{
    // Values on each parameter's step grid: 80 %, 25 %, 60 %, +6 dB, Vintage, on, on.
    const Values values { 0.8f, 0.25f, 0.6f, 0.75f, 1.0f, 1.0f, 1.0f };
    juce::MemoryBlock state;
    {
        auto first = create();
        ASSERT_NE (first, nullptr);
        first->prepareToPlay (48000.0, 512);
        setValues (*first, values);
        // A host runs audio between a change and a save; some formats deliver changes with it.
        process (*first, {}, 512);
        first->getStateInformation (state);
    }
    ASSERT_GT (state.getSize(), 0u);

    auto second = create();
    ASSERT_NE (second, nullptr);
    second->prepareToPlay (48000.0, 512);
    second->setStateInformation (state.getData(), (int) state.getSize());
    process (*second, {}, 512);

    const auto parameters = carvelloParametersOf (*second);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        ASSERT_NE (parameters[i], nullptr) << carvelloParameters[i].name;
        EXPECT_NEAR (parameters[i]->getValue(), values[i], 1.0e-4f) << carvelloParameters[i].name;
    }
}

//==============================================================================
struct Settings
{
    const char* name;
    juce::StringArray renderArgs;
    Values values;
};

void PrintTo (const Settings& s, std::ostream* os) { *os << s.name; }

class HostedCarvelloSound : public HostedCarvello, public ::testing::WithParamInterface<Settings>
{
};

// The hosted plug-in sounds exactly like the processor that carvello-render runs directly.
TEST_P (HostedCarvelloSound, MatchesTheRenderer)
{
    const auto& settings = GetParam();
    ScratchFolder scratch;
    const auto input = testSignal (2, 24000, 48000.0);
    ASSERT_TRUE (writeWav (scratch.file ("in.wav"), input, 48000.0, 32));

    juce::StringArray args (settings.renderArgs);
    args.addArray (juce::StringArray { "--keep-latency", "--float", "--block", "512",
                                       scratch.file ("in.wav").getFullPathName(), scratch.file ("out.wav").getFullPathName() });
    const auto result = runRender (renderPath(), args);
    ASSERT_EQ (result.exitCode, 0) << result.text;
    const auto rendered = readWav (scratch.file ("out.wav"));
    ASSERT_TRUE (rendered);

    auto instance = create();
    ASSERT_NE (instance, nullptr);
    // Values after preparing: JUCE's LV2 host makes a new instance when it prepares, carrying over
    // the control port values it last ran with, not the ones set since.
    instance->prepareToPlay (48000.0, 512);
    setValues (*instance, settings.values);
    const auto hosted = process (*instance, input, rendered->samples.getNumSamples());

    EXPECT_GT (hosted.getMagnitude (0, hosted.getNumSamples()), 0.1f);
    EXPECT_LE (worstDifference (hosted, rendered->samples, hosted.getNumSamples()), 1.0e-5f);
}

const Settings settingsTable[] = {
    { "Defaults", {}, defaultValues },
    // clang-format off
    { "VintageDriven", { "--drive", "70", "--warmth", "30", "--wow", "55", "--output", "-4.5", "--character", "vintage" },
      { 0.7f, 0.3f, 0.55f, 0.3125f, 1.0f, 0.0f, 0.0f } },
    // clang-format on
    { "AutoGain", { "--drive", "100", "--auto-gain" }, { 1.0f, 0.5f, 0.2f, 0.5f, 0.0f, 1.0f, 0.0f } },
};

INSTANTIATE_TEST_SUITE_P (Settings, HostedCarvelloSound, ::testing::ValuesIn (settingsTable),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
