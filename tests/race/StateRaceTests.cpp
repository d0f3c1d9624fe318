// A host that restores and reads back state on a thread of its own, while its audio thread runs
// the processor and the message thread refreshes the open editor. Run it under ThreadSanitizer
// (CARVELLO_SANITIZE=thread) to see races; CARVELLO_STRESS_SECONDS sets how long it lasts.

#include "EditorFixture.h"
#include "support/HeadlessWindow.h"
#include "plugin/FrameHarness.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace carvello::test;

namespace
{
double stressSeconds()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("CARVELLO_STRESS_SECONDS", "0.5");
    return juce::jlimit (0.05, 600.0, text.getDoubleValue());
}

/** One program of the two the host switches between: its name, window scale and drive. */
struct Program
{
    const char* name;
    double uiScale;
    float drive;
};

const Program programs[] = { { "First", 1.25, 80.0f }, { "Second", 0.75, 10.0f } };

juce::MemoryBlock blockFor (const Program& program)
{
    CarvelloAudioProcessor source;
    setPlain (source, ParamIDs::drive, program.drive);
    source.apvts.state.setProperty (presetNameProp, program.name, nullptr);
    source.apvts.state.setProperty (uiScaleProp, program.uiScale, nullptr);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}

/** True when the block holds one of the programs whole: name, scale and drive from the same one. */
bool isOneWholeProgram (const juce::MemoryBlock& block)
{
    const auto xml = StateDocument::readHostBlock (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return false;
    const auto* drive = xml->getChildByAttribute ("id", ParamIDs::drive);
    for (const auto& program : programs)
        if (xml->getStringAttribute (presetNameProp) == program.name)
            return xml->getDoubleAttribute (uiScaleProp) == program.uiScale && drive != nullptr
                && std::abs (drive->getDoubleAttribute ("value") - program.drive) < 0.01;
    return false;
}
} // namespace

struct StateRace : EditorFixture {};

TEST_F (StateRace, HostRestoresWhileAudioRunsAndTheEditorRefreshes)
{
    constexpr int blockSize = 256;
    ASSERT_TRUE (frame_test::prepare (*processor, 48000.0, blockSize));
    openEditor();

    const juce::MemoryBlock blocks[] = { blockFor (programs[0]), blockFor (programs[1]) };
    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 }, audioBlocks { 0 }, tornReadBacks { 0 }, nonFiniteBlocks { 0 };

    std::thread host ([&]
    {
        juce::MemoryBlock readBack;
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto& block = blocks[i % 2];
            processor->setStateInformation (block.getData(), (int) block.getSize());
            processor->getStateInformation (readBack);
            if (! isOneWholeProgram (readBack))
                ++tornReadBacks;
            ++restores;
        }
    });

    std::thread audio ([&]
    {
        auto buffer = frame_test::noise (2, blockSize, 7);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            processor->processBlock (buffer, midi);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                    {
                        ++nonFiniteBlocks;
                        buffer.clear();
                    }
            ++audioBlocks;
        }
    });

    // This thread is the message thread: the editor's refresh cycle and the parameter tree's timer.
    int refreshes = 0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * stressSeconds();
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        tick();
        surface().refreshAll();
        carvello::test::pumpMessages();
        ++refreshes;
    }
    stop = true;
    host.join();
    audio.join();

    EXPECT_GT (restores.load(), 0);
    EXPECT_GT (audioBlocks.load(), 0);
    EXPECT_GT (refreshes, 0);
    EXPECT_EQ (tornReadBacks.load(), 0) << "of " << restores.load() << " read-backs";
    EXPECT_EQ (nonFiniteBlocks.load(), 0) << "of " << audioBlocks.load() << " blocks";

    // Once the host is done the editor shows the program it restored last.
    surface().refreshAll();
    EXPECT_EQ (cv::ui::SurfaceTestAccess::slot (surface()).programName,
               processor->apvts.state.getProperty (presetNameProp).toString());
}
