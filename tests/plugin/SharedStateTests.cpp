/*
 * Tests the processor's sharedState and how it guards the live parameter tree. A name set after a
 * snapshot sticks only if the same state is still installed. Trees handed to install or
 * installProgram stay apart from the caller's handle. A tree whose root is not PARAMETERS (case
 * ignored) is refused. Each case builds a fresh processor, so no case sees another's changes.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace carvello::test;

namespace
{
// One event that may happen between the snapshot and the naming, with whether setIfStill should
// succeed and the name expected afterwards.
struct BetweenCopyAndName
{
    const char* what;
    std::function<void (CarvelloAudioProcessor&)> happen;
    bool nameIsSet;
    const char* nameAfter;
};
} // namespace

// SAVE copies the state, writes the file, then names the program: whatever replaced the state in
// between (a host restore on its own thread) keeps its own name.
TEST (SharedState, SaveNamesTheStateOnlyWhileItIsStillTheOneSaved)
{
    const auto restored = stateBlockWith (80.0f, { { presetNameProp, "Restored" } });
    // Edits within the same state leave the snapshot current, so "Warm" is set: a window-size key,
    // automation, or a block refused because it has only the four magic bytes. A host restore or a
    // program load installs another tree, so setIfStill refuses and that tree's own name stays.
    const BetweenCopyAndName cases[] = {
        { "nothing", [] (CarvelloAudioProcessor&) {}, true, "Warm" },
        { "window size key", [] (CarvelloAudioProcessor& p) { p.sharedState.set (uiScaleProp, 1.5); }, true, "Warm" },
        { "host automation", [] (CarvelloAudioProcessor& p) { setPlain (p, ParamIDs::drive, 90.0f); }, true, "Warm" },
        { "refused host block", [] (CarvelloAudioProcessor& p) { p.setStateInformation ("VC2!", 4); }, true, "Warm" },
        { "host restore", [&] (CarvelloAudioProcessor& p) { p.setStateInformation (restored.getData(), (int) restored.getSize()); },
          false, "Restored" },
        { "program load", [] (CarvelloAudioProcessor& p) { p.presetManager.applyPresetTree (p.sharedState.copy(), "Loaded"); },
          false, "Loaded" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CarvelloAudioProcessor processor;
        processor.sharedState.set (presetNameProp, "Before");
        // Taken after "Before" is set, the snapshot marks this state as the one being saved.
        const auto saved = processor.sharedState.snapshot();
        c.happen (processor);
        EXPECT_EQ (processor.sharedState.setIfStill (saved, presetNameProp, "Warm"), c.nameIsSet);
        EXPECT_EQ (processor.sharedState.get (presetNameProp).toString(), c.nameAfter);
    }
}

TEST (SharedState, InstalledTreesAreNotSharedWithTheCaller)
{
    CarvelloAudioProcessor processor;
    auto document = processor.sharedState.copy();
    document.getChildWithProperty ("id", ParamIDs::drive).setProperty ("value", 70.0, nullptr);

    const std::function<void (juce::ValueTree)> installs[] = {
        [&] (juce::ValueTree tree) { processor.sharedState.install (tree); },
        [&] (juce::ValueTree tree) { processor.sharedState.installProgram (tree, "Program"); },
    };
    for (const auto& install : installs)
    {
        // Each install gets a fresh copy of the edited document, so the second run is not affected
        // by the first run's later edits to its tree.
        auto tree = document.createCopy();
        install (tree);
        ASSERT_FLOAT_EQ (plain (processor, ParamIDs::drive), 70.0f);

        // The caller's handle is no way into the live state.
        tree.setProperty (presetNameProp, "Changed", nullptr);
        // Drive was installed as 70, so it must stay 70 after the caller's tree is set to 10.
        tree.getChildWithProperty ("id", ParamIDs::drive).setProperty ("value", 10.0, nullptr);
        EXPECT_NE (processor.sharedState.get (presetNameProp).toString(), "Changed");
        EXPECT_FLOAT_EQ (plain (processor, ParamIDs::drive), 70.0f);
    }
}

TEST (SharedState, TreesOfAnotherTypeAreRefusedOnBothPaths)
{
    CarvelloAudioProcessor processor;
    processor.sharedState.set (presetNameProp, "Kept");
    juce::ValueTree other ("PRESET");
    other.setProperty (presetNameProp, "Other", nullptr);

    // A root of type PRESET is refused by both paths, and the live state keeps its name and its
    // PARAMETERS root.
    EXPECT_FALSE (processor.sharedState.install (other));
    EXPECT_FALSE (processor.sharedState.installProgram (other, "Other"));
    EXPECT_EQ (processor.sharedState.get (presetNameProp).toString(), "Kept");
    EXPECT_EQ (processor.sharedState.copy().getType().toString(), "PARAMETERS");

    // The root type is matched without case, so "parameters" is accepted. installProgram sets the
    // given name even though the tree itself holds no properties.
    juce::ValueTree lower ("parameters");
    EXPECT_TRUE (processor.sharedState.installProgram (lower, "Lower"));
    EXPECT_EQ (processor.sharedState.get (presetNameProp).toString(), "Lower");
}
