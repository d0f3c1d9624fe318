// The built LV2 plug-in in LV2 hosts we did not write (lv2file, GStreamer's lv2 element, ecasound),
// each run the way its users run it: every one must render what carvello-render --keep-latency
// renders. Only the host named by the test filter runs; CTest starts one test per host it found.

#include "HostTestSetup.h"
#include "PluginLoader.h"
#include "tools/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>

namespace
{
using namespace hosttest;
using namespace rendertest;

constexpr double sampleRate = 48000.0;

/** What a user asks for: port values by symbol, and the render options that mean the same. */
struct Setting
{
    const char* name;
    std::map<juce::String, float> ports;
    juce::StringArray renderArgs;
    /** The host's own bypass (lv2:enabled at 0) from the first block: the delayed input is expected. */
    bool hostBypass = false;
};

const Setting settings[] = {
    { "Defaults", {}, {} },
    { "DrivenVintage", { { "drive", 80.0f }, { "wowFlutter", 50.0f }, { "character", 1.0f } }, { "--drive", "80", "--wow", "50", "--character", "vintage" } },
    { "HostBypass", { { "enabled", 0.0f } }, {}, true },
};

void PrintTo (const Setting& setting, std::ostream* os) { *os << setting.name; }

/** Paths of one run: the private LV2 folder holding the bundle, input, output, scratch room. */
struct HostFiles
{
    juce::File lv2Path, input, output, scratch;
};

/** The control ports, in index order, with their defaults: ecasound asks a value for each one,
    the latency output among them. */
std::vector<std::pair<juce::String, float>> controlPorts()
{
    const auto ttl = pluginPath().getChildFile ("Carvello.ttl").loadFileAsString();
    std::vector<std::pair<juce::String, float>> ports;
    for (auto block : juce::StringArray::fromTokens (ttl, "[", ""))
    {
        if (! block.contains ("lv2:ControlPort"))
            continue;
        const auto symbol = block.fromFirstOccurrenceOf ("lv2:symbol \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        const auto defaultValue = block.fromFirstOccurrenceOf ("lv2:default ", false, false).getFloatValue();
        ports.emplace_back (symbol, defaultValue);
    }
    return ports;
}

using CommandOf = std::function<juce::StringArray (const HostFiles&, const Setting&)>;

/** The environment every host runs in: only this build's bundle on its LV2 path, no display. */
juce::StringArray environment (const HostFiles& files)
{
    return { "env", "-u", "DISPLAY", "LV2_PATH=" + files.lv2Path.getFullPathName(),
             "HOME=" + files.scratch.getFullPathName(),
             // A registry of its own: GStreamer would otherwise keep the ports of an earlier build.
             "GST_REGISTRY=" + files.scratch.getChildFile ("gst-registry.bin").getFullPathName() };
}

// lv2file: the values the user gives with -p, the others at their defaults.
juce::StringArray lv2file (const HostFiles& files, const Setting& setting)
{
    auto command = environment (files);
    command.addArray ({ "lv2file", "-i", files.input.getFullPathName(), "-o", files.output.getFullPathName() });
    for (const auto& [symbol, value] : setting.ports)
        command.addArray ({ "-p", symbol + ":" + juce::String (value) });
    command.add (carvelloLv2Uri);
    return command;
}

// GStreamer: only the properties the user sets; the element starts the rest as it likes.
juce::StringArray gstreamer (const HostFiles& files, const Setting& setting)
{
    auto command = environment (files);
    command.addArray ({ "gst-launch-1.0", "-q", "filesrc", "location=" + files.input.getFullPathName(), "!", "wavparse",
                        "!", "audioconvert", "!",
                        // The element is named after the URI without its scheme.
                        carvelloLv2Uri.fromFirstOccurrenceOf ("://", false, false).replaceCharacters ("/.", "--") });
    for (const auto& [symbol, value] : setting.ports)
    {
        // Properties are the port symbols; choices take their words.
        const bool isSwitch = symbol == "enabled";
        const auto text = isSwitch  ? juce::String (juce::roundToInt (value))
            : symbol == "character" ? juce::String (value > 0.5f ? "Vintage" : "Modern")
                                    : juce::String (value);
        command.add (symbol + "=" + text);
    }
    command.addArray ({ "!", "audioconvert", "!", "audio/x-raw,format=F32LE", "!", "wavenc", "!", "filesink",
                        "location=" + files.output.getFullPathName() });
    return command;
}

// ecasound: a value typed for every control port in index order (it sets any value left out to
// 0, the host's enable switch included), and no host features at all.
juce::StringArray ecasound (const HostFiles& files, const Setting& setting)
{
    juce::StringArray values { "-elv2:" + carvelloLv2Uri };
    for (const auto& [symbol, defaultValue] : controlPorts())
    {
        const auto chosen = setting.ports.find (symbol);
        values.add (juce::String (chosen != setting.ports.end() ? chosen->second : defaultValue));
    }
    auto command = environment (files);
    command.addArray ({ "ecasound", "-q", "-z:nodb", "-f:f32_le,2," + juce::String ((int) sampleRate),
                        "-i", files.input.getFullPathName(), values.joinIntoString (","), "-o", files.output.getFullPathName() });
    return command;
}

const std::map<juce::String, CommandOf> hosts { { "lv2file", lv2file }, { "gstreamer", gstreamer }, { "ecasound", ecasound } };

class Lv2Hosts : public ::testing::TestWithParam<std::tuple<const char*, Setting>>
{
};

TEST_P (Lv2Hosts, RenderWhatTheRendererRenders)
{
    const auto& [hostName, setting] = GetParam();
    if (! pluginPath().getFileName().endsWith (".lv2"))
        GTEST_SKIP() << "LV2 only";

    ScratchFolder scratch;
    HostFiles files { scratch.file ("lv2"), scratch.file ("in.wav"), scratch.file ("out.wav"), scratch.file ("home") };
    ASSERT_TRUE (files.scratch.createDirectory());
    ASSERT_TRUE (pluginPath().copyDirectoryTo (files.lv2Path.getChildFile (pluginPath().getFileName())));

    // Quiet enough that no output sample reaches full scale, which some hosts clip at.
    auto input = testSignal (2, 24000, sampleRate);
    input.applyGain (0.25f);
    ASSERT_TRUE (writeWav (files.input, input, sampleRate, 32));

    juce::AudioBuffer<float> expected;
    if (setting.hostBypass)
    {
        const int latency = printedLatency (renderPath(), sampleRate);
        ASSERT_GT (latency, 0);
        expected.setSize (2, input.getNumSamples());
        expected.clear();
        for (int ch = 0; ch < 2; ++ch)
            expected.copyFrom (ch, latency, input, ch, 0, input.getNumSamples() - latency);
    }
    else
    {
        auto args = setting.renderArgs;
        args.addArray ({ "--keep-latency", "--float", files.input.getFullPathName(), scratch.file ("rendered.wav").getFullPathName() });
        const auto rendered = runRender (renderPath(), args);
        ASSERT_EQ (rendered.exitCode, 0) << rendered.text;
        auto wav = readWav (scratch.file ("rendered.wav"));
        ASSERT_TRUE (wav);
        expected = wav->samples;
    }

    const auto command = hosts.at (hostName) (files, setting);
    juce::StringArray timed { "timeout", "--kill-after=5", "60" };
    timed.addArray (command);
    const auto result = rendertest::run (timed, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    ASSERT_EQ (result.exitCode, 0) << command.joinIntoString (" ") << "\n"
                                   << result.text;

    const auto hosted = readWav (files.output);
    ASSERT_TRUE (hosted) << command.joinIntoString (" ") << "\n"
                         << result.text;
    ASSERT_EQ (hosted->samples.getNumChannels(), 2);
    ASSERT_GE (hosted->samples.getNumSamples(), input.getNumSamples());

    float worst = 0.0f;
    int worstAt = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            if (const auto difference = std::abs (hosted->samples.getSample (ch, i) - expected.getSample (ch, i)); difference > worst)
            {
                worst = difference;
                worstAt = i;
            }
    std::cout << hostName << ", " << setting.name << ": max |difference| " << worst << std::endl;
    EXPECT_GT (expected.getMagnitude (0, input.getNumSamples()), 0.1f);
    EXPECT_LE (worst, 1.0e-6f) << "worst at sample " << worstAt << "\n"
                               << command.joinIntoString (" ") << "\n"
                               << result.text;
}

INSTANTIATE_TEST_SUITE_P (Hosts, Lv2Hosts,
                          ::testing::Combine (::testing::Values ("lv2file", "gstreamer", "ecasound"), ::testing::ValuesIn (settings)),
                          [] (const auto& testInfo) {
                              return std::string (std::get<0> (testInfo.param)) + "_" + std::get<1> (testInfo.param).name;
                          });
} // namespace
