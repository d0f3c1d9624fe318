#include "FrameHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace carvello::test;

// An LV2 host learns a value only from a change notification to the wrapper, so after preparing,
// a state restore and a program load the processor tells the wrapper every value; wrappers whose
// hosts ask for values hear only real changes.

namespace
{
/** What the wrapper hears: the last normalised value notified per parameter index. */
struct WrapperEar final : juce::AudioProcessorListener
{
    std::map<int, float> heard;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { heard[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

struct EchoCase
{
    const char* name;
    std::function<void (CarvelloAudioProcessor&)> act;
};

const EchoCase echoCases[] = {
    { "preparation", [] (CarvelloAudioProcessor& p) { frame_test::prepare (p, 48000.0, 256); } },
    { "restoring the state it already has",
      [] (CarvelloAudioProcessor& p)
      {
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

TEST (HostValueEcho, Lv2WrapperHearsEveryValue)
{
    for (const auto& c : echoCases)
    {
        SCOPED_TRACE (c.name);
        auto processor = madeBy (juce::AudioProcessor::wrapperType_LV2);
        ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_LV2);
        WrapperEar ear;
        processor->addListener (&ear);
        c.act (*processor);
        processor->removeListener (&ear);

        const auto& parameters = processor->getParameters();
        ASSERT_EQ (ear.heard.size(), (size_t) parameters.size());
        for (auto* parameter : parameters)
            EXPECT_EQ (ear.heard[parameter->getParameterIndex()], parameter->getValue()) << parameter->getName (64);
    }
}

TEST (HostValueEcho, OtherWrappersHearOnlyChanges)
{
    for (auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
        for (const auto& c : echoCases)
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
