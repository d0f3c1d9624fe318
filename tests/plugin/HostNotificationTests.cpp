#include "FrameHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace carvello::test;

// Wrappers pass every parameter change notification on to their host, which may record it as an
// edit: preparing, restoring the state the plug-in already has and loading a program with the
// values it already has must raise none.

namespace
{
/** What the wrapper hears: the last normalised value notified per parameter index. */
struct WrapperEar final : juce::AudioProcessorListener
{
    std::map<int, float> heard;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { heard[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

struct QuietCase
{
    const char* name;
    std::function<void (CarvelloAudioProcessor&)> act;
};

const QuietCase quietCases[] = {
    { "preparation", [] (CarvelloAudioProcessor& p) { frame_test::prepare (p, 48000.0, 256); } },
    { "restoring the state it already has",
      [] (CarvelloAudioProcessor& p) {
          juce::MemoryBlock block;
          p.getStateInformation (block);
          p.setStateInformation (block.getData(), (int) block.getSize());
      } },
    { "loading a program with the values it already has",
      [] (CarvelloAudioProcessor& p) { p.presetManager.applyPresetTree (p.apvts.copyState(), "Same"); } },
};

/** A processor made as the given wrapper makes it, away from every default. */
std::unique_ptr<CarvelloAudioProcessor> madeBy (juce::AudioProcessor::WrapperType wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<CarvelloAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    setNonDefaultState (*processor);
    return processor;
}

TEST (HostNotification, WrappersHearOnlyChanges)
{
    // The plug-in's own LV2 entry makes the processor without naming a wrapper.
    for (auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone,
                          juce::AudioProcessor::wrapperType_Undefined })
        for (const auto& c : quietCases)
        {
            SCOPED_TRACE (c.name);
            auto processor = madeBy (wrapper);
            WrapperEar ear;
            processor->addListener (&ear);
            c.act (*processor);
            processor->removeListener (&ear);
            EXPECT_TRUE (ear.heard.empty()) << ear.heard.size() << " values";
        }
}
} // namespace
