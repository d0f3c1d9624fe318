// A host that restores and reads back state on a thread of its own, while its audio thread runs
// the processor and the message thread refreshes the open editor, or writes the state itself
// through every control that does. Run it under ThreadSanitizer (CARVELLO_SANITIZE=thread) to
// see races; CARVELLO_STRESS_SECONDS sets how long each run lasts.

#include "EditorFixture.h"
#include "support/HeadlessWindow.h"
#include "presets/PresetFile.h"
#include "plugin/FrameHarness.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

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
    return stateBlockWith (program.drive, { { presetNameProp, program.name }, { uiScaleProp, program.uiScale } });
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

/** A program of the editor-writes run, and the drive that a state carrying its name must have. */
struct NamedDrive
{
    const char* name;
    float drive;
};

// Host blocks, the factory state, two programs of the list and one file from outside the folder.
// clang-format off
const NamedDrive namedDrives[] = { { "First", 80.0f }, { "Second", 10.0f }, { "Init", 35.0f },
                                   { "Alpha", 60.0f }, { "Beta", 20.0f },   { "Outside", 12.5f } };
// clang-format on

/** True when the block is a whole state as some writer left it: every parameter once, a window
    scale that a size key or a host block wrote, and a program name whose drive goes with it
    (a saved program may carry any drive). */
bool isOneWholeState (const juce::MemoryBlock& block)
{
    const auto xml = StateDocument::readHostBlock (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return false;
    for (const auto* id : parameterIds)
    {
        int count = 0;
        for (const auto* child : xml->getChildIterator())
            count += child->getStringAttribute ("id") == id ? 1 : 0;
        if (count != 1)
            return false;
    }
    if (xml->hasAttribute (uiScaleProp))
    {
        const auto scale = xml->getDoubleAttribute (uiScaleProp);
        if (scale != 0.75 && scale != 1.0 && scale != 1.25 && scale != 1.5)
            return false;
    }
    const auto name = xml->getStringAttribute (presetNameProp);
    if (name == "Saved")
        return true;
    const auto drive = xml->getChildByAttribute ("id", ParamIDs::drive)->getDoubleAttribute ("value");
    for (const auto& known : namedDrives)
        if (name == known.name)
            return std::abs (drive - known.drive) < 0.01;
    return false;
}

/** The program name the state holds now, as the host reads it back. */
juce::String storedName (CarvelloAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto xml = StateDocument::readHostBlock (block.getData(), (int) block.getSize());
    return xml == nullptr ? juce::String() : xml->getStringAttribute (presetNameProp, "Init");
}
} // namespace

struct StateRace : EditorFixture
{
    static constexpr int blockSize = 256;

    struct Counts
    {
        int restores = 0, tornReadBacks = 0, audioBlocks = 0, nonFiniteBlocks = 0, messageSteps = 0;
    };

    /** Runs the host thread (restoring the two programs in turn and reading each back) and the
        audio thread, while this thread, the message thread, runs messageStep (i) for i = 0, 1, ...
        until the time is up and at least minimumSteps have run. */
    Counts race (const std::function<bool (const juce::MemoryBlock&)>& isWhole,
                 const std::function<void (int)>& messageStep, int minimumSteps = 1)
    {
        const juce::MemoryBlock blocks[] = { blockFor (programs[0]), blockFor (programs[1]) };
        std::atomic<bool> stop { false };
        std::atomic<int> restores { 0 }, audioBlocks { 0 }, tornReadBacks { 0 }, nonFiniteBlocks { 0 };

        std::thread host ([&] {
            juce::MemoryBlock readBack;
            for (int i = 0; ! stop.load(); ++i)
            {
                const auto& block = blocks[i % 2];
                processor->setStateInformation (block.getData(), (int) block.getSize());
                processor->getStateInformation (readBack);
                if (! isWhole (readBack))
                    ++tornReadBacks;
                ++restores;
            }
        });

        std::thread audio ([&] {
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

        Counts counts;
        const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * stressSeconds();
        while (juce::Time::getMillisecondCounterHiRes() < end || counts.messageSteps < minimumSteps)
            messageStep (counts.messageSteps++);
        stop = true;
        host.join();
        audio.join();

        counts.restores = restores.load();
        counts.audioBlocks = audioBlocks.load();
        counts.tornReadBacks = tornReadBacks.load();
        counts.nonFiniteBlocks = nonFiniteBlocks.load();
        return counts;
    }

    static void expectRan (const Counts& counts)
    {
        std::printf ("stress: %d host restores and read-backs, %d audio blocks, %d message-thread steps\n",
                     counts.restores, counts.audioBlocks, counts.messageSteps);
        EXPECT_GT (counts.restores, 0);
        EXPECT_GT (counts.audioBlocks, 0);
        EXPECT_GT (counts.messageSteps, 0);
        EXPECT_EQ (counts.tornReadBacks, 0) << "of " << counts.restores << " read-backs";
        EXPECT_EQ (counts.nonFiniteBlocks, 0) << "of " << counts.audioBlocks << " blocks";
    }

    /** Restores a host block on a thread of its own, as a host does, and waits for it. */
    void restoreFromAnotherThread (const Program& program)
    {
        const auto block = blockFor (program);
        std::thread host ([&] { processor->setStateInformation (block.getData(), (int) block.getSize()); });
        host.join();
    }
};

TEST_F (StateRace, HostRestoresWhileAudioRunsAndTheEditorRefreshes)
{
    ASSERT_TRUE (frame_test::prepare (*processor, 48000.0, blockSize));
    openEditor();

    // The editor's refresh cycle and the parameter tree's timer.
    const auto counts = race (isOneWholeProgram, [this] (int) {
        tick();
        surface().refreshAll();
        carvello::test::pumpMessages();
    });
    expectRan (counts);

    // Once the host is done the editor shows the program it restored last.
    surface().refreshAll();
    EXPECT_EQ (cv::ui::SurfaceTestAccess::slot (surface()).programName,
               processor->apvts.state.getProperty (presetNameProp).toString());
}

TEST_F (StateRace, HostRestoresWhileTheEditorWritesTheState)
{
    const auto folder = PresetManager::getPresetsDirectory();
    folder.getChildFile ("Alpha.xml").replaceWithText ("<PARAMETERS><PARAM id=\"drive\" value=\"60\"/></PARAMETERS>");
    folder.getChildFile ("Beta.xml").replaceWithText ("<PARAMETERS><PARAM id=\"drive\" value=\"20\"/></PARAMETERS>");
    const auto outside = folder.getParentDirectory().getChildFile ("Outside.xml");
    outside.replaceWithText ("<PARAMETERS><PARAM id=\"drive\" value=\"12.5\"/></PARAMETERS>");
    processor->presetManager.rescanAll();
    ASSERT_TRUE (frame_test::prepare (*processor, 48000.0, blockSize));
    openEditor();

    auto panel = [this]() -> brindle::context::FileOverlay& { return surface().fileOverlay; };
    // Every control of the editor that writes the state tree, and the editor's own opening.
    const std::vector<std::pair<const char*, std::function<void (int)>>> writes = {
        { "window size keys", [&] (int i) { Mouse::click (key ("size" + juce::String (cv::ui::layout::scalePercent[(size_t) i % 4]))); } },
        { "next program", [&] (int) { Mouse::click (key ("next")); } },
        { "previous program", [&] (int) { Mouse::click (key ("prev")); } },
        { "program menu", [&] (int i) { surface().createProgramMenu(); surface().performProgramMenuItem (2 + i % 2); } },
        { "factory reset", [&] (int) { surface().performMainMenuItem (1); } },
        { "LOAD", [&] (int) { Mouse::click (key ("load")); commitFilePanel (panel(), outside.getFullPathName()); } },
        { "SAVE", [&] (int) {
             Mouse::click (key ("save"));
             commitFilePanel (panel(), "Saved");
             if (panel().isOverwriteArmed())
                 panel().perform();
         } },
        { "editor opening", [&] (int) { openEditor(); } },
    };

    std::vector<int> runs (writes.size(), 0);
    const auto counts = race (
        isOneWholeState, [&] (int step) {
            const auto which = (size_t) step % writes.size();
            writes[which].second (step / (int) writes.size());
            ++runs[which];
            tick();
            carvello::test::pumpMessages();
        },
        2 * (int) writes.size());
    expectRan (counts);
    for (size_t i = 0; i < writes.size(); ++i)
        EXPECT_GT (runs[i], 0) << writes[i].first;

    // The slot follows the state's name at the next tick, without a full refresh.
    tick();
    EXPECT_EQ (cv::ui::SurfaceTestAccess::slot (surface()).programName, storedName (*processor));
    outside.deleteFile();
}

// A host restore while the file panel is open shows at the next tick; a SAVE after it writes the
// restored settings under the typed name, and the slot shows that name.
TEST_F (StateRace, HostRestoreWhileTheFilePanelIsOpen)
{
    for (const char* panelKey : { "load", "save" })
    {
        SCOPED_TRACE (panelKey);
        openEditor();
        Mouse::click (key (panelKey));
        ASSERT_TRUE (surface().fileOverlay.isVisible());

        const auto& restored = programs[panelKey[0] == 's' ? 0 : 1];
        restoreFromAnotherThread (restored);
        tick();
        EXPECT_EQ (cv::ui::SurfaceTestAccess::slot (surface()).programName, juce::String (restored.name));
        EXPECT_TRUE (surface().fileOverlay.isVisible());
    }

    commitFilePanel (surface().fileOverlay, "Warm");
    EXPECT_FALSE (surface().fileOverlay.isVisible()) << surface().fileOverlay.getMessage();
    const auto saved = PresetFile::read (PresetManager::getPresetsDirectory().getChildFile ("Warm.xml"));
    ASSERT_NE (saved, nullptr);
    EXPECT_NEAR (saved->getChildByAttribute ("id", ParamIDs::drive)->getDoubleAttribute ("value"), programs[0].drive, 0.01);
    EXPECT_EQ (cv::ui::SurfaceTestAccess::slot (surface()).programName, "Warm");
    EXPECT_EQ (storedName (*processor), "Warm");
}
