/*
 * Checks loading programs two ways: by list index through the preset manager, and by path through
 * ProgramActions::loadProgramFromFile. Most tests first move parameters off their defaults or set
 * a name, then load, then compare values, the name or a whole snapshot. Together they cover
 * wrap-around stepping, Init as a full reset that notifies the host, partial documents, limiting
 * of hostile values, naming after the file, the window scale staying with the instance, and
 * refusal of unusable files without any change.
 */
#include "PresetTestSupport.h"

namespace
{
using PresetLoad = PresetFixture;

/** Counts host notifications per parameter index. */
struct HostSpy : juce::AudioProcessorListener
{
    // Counting per index lets size() give the number of distinct parameters the host heard about,
    // however often each was notified.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::map<int, int> changes;
};

// The list is Init, Cold, Warm, and stepping past either end wraps around. Drive is reset to 50
// before every step, a value none of the three programs holds, so the drive check proves the
// target was really applied.
TEST_F (PresetLoad, StepsWrapAtBothEnds)
{
    writeFile ("Cold.xml", presetText ("presetName=\"Cold\"", { { "drive", "10.0" } }));
    writeFile ("Warm.xml", presetText ("presetName=\"Warm\"", { { "drive", "90.0" } }));
    manager().rescanAll();

    const std::map<juce::String, float> driveOf { { "Init", 35.0f }, { "Cold", 10.0f }, { "Warm", 90.0f } };
    const std::vector<std::tuple<juce::String, bool, juce::String>> cases {
        { "Init", true, "Cold" },
        { "Cold", true, "Warm" },
        { "Warm", true, "Init" },
        { "Init", false, "Warm" },
        { "Warm", false, "Cold" },
        { "Cold", false, "Init" },
        // A name that matches no entry (case matters) steps as if "Init" were current.
        { "warm", true, "Cold" },
        { "warm", false, "Warm" },
    };
    for (const auto& [from, forward, to] : cases)
    {
        setValue (ParamIDs::drive, 50.0f);
        state().setProperty (presetNameProp, from, nullptr);
        // Cases step once in the chosen direction, starting from the name set just above.
        forward ? manager().loadNextPreset() : manager().loadPreviousPreset();
        EXPECT_EQ (presetName(), to) << from << (forward ? " next" : " previous");
        EXPECT_FLOAT_EQ (value (ParamIDs::drive), driveOf.at (to)) << from << (forward ? " next" : " previous");
    }
}

// With only Init listed, stepping either way wraps back to index 0. So both directions must reset
// every parameter, notify the host once per parameter, name the state "Init" and keep the uiScale
// of 1.25.
TEST_F (PresetLoad, InitResetsEveryParameterNotifyingTheHostAndKeepsTheScale)
{
    ASSERT_EQ (manager().entries().size(), 1u);
    state().setProperty (uiScaleProp, 1.25, nullptr);

    for (const bool forward : { true, false })
    {
        moveAllParameters();
        state().setProperty (presetNameProp, "Somewhere", nullptr);
        HostSpy spy;
        processor->addListener (&spy);
        forward ? manager().loadNextPreset() : manager().loadPreviousPreset();
        // The spy is a local, so it is removed before it goes out of scope; otherwise the
        // processor would keep a dangling listener.
        processor->removeListener (&spy);

        carvello::test::expectEveryDefault (*processor);
        EXPECT_EQ (spy.changes.size(), processor->getParameters().size());
        EXPECT_EQ (presetName(), "Init");
        EXPECT_EQ ((double) state().getProperty (uiScaleProp), 1.25);
    }
}

// Only Init is listed, so 1 is already past the end; none of -1, 1 and 1000 may change anything.
TEST_F (PresetLoad, OutOfRangeIndicesDoNothing)
{
    moveAllParameters();
    const auto before = snapshot();
    for (const int index : { -1, 1, 1000 })
        manager().loadPresetAtIndex (index);
    EXPECT_EQ (snapshot(), before);
}

// The window size belongs to the instance: a size a program file carries is never taken, also
// not by an instance that has none stored yet.
TEST_F (PresetLoad, WindowScaleIsNeverTakenFromAProgram)
{
    // stateScale is the scale stored before the load (void means none is stored), fileScale is the
    // attribute text the file carries, and expected is what the state must hold afterwards, which
    // is always the prior value.
    struct Case
    {
        juce::var stateScale;
        const char* fileScale;
        juce::var expected;
    };
    const std::vector<Case> cases {
        { 1.25, "uiScale=\"0.75\"", 1.25 },
        { 1.25, "", 1.25 },
        { juce::var(), "uiScale=\"0.75\"", juce::var() },
        { juce::var(), "", juce::var() },
    };
    writeFile ("Warm.xml", presetText ({}, {}));
    manager().rescanAll();

    for (const auto& c : cases)
        for (const bool fromFile : { false, true })
        {
            // The file is rewritten under the same name, so the entry found by the earlier rescan
            // still points at it.
            writeFile ("Warm.xml", presetText (c.fileScale, { { "drive", "90.0" } }));
            // removeProperty and setProperty return different types, so both sides are cast to
            // void to form one conditional.
            c.stateScale.isVoid() ? (void) state().removeProperty (uiScaleProp, nullptr)
                                  : (void) state().setProperty (uiScaleProp, c.stateScale, nullptr);

            if (fromFile)
                EXPECT_EQ (ProgramActions::loadProgramFromFile (*processor, folder().getChildFile ("Warm.xml")), "");
            else
                manager().loadPresetAtIndex (1);

            EXPECT_EQ (state().getProperty (uiScaleProp), c.expected) << c.fileScale;
            EXPECT_FLOAT_EQ (value (ParamIDs::drive), 90.0f);
        }
}

TEST_F (PresetLoad, ParametersTheDocumentOmitsKeepTheirValues)
{
    // The document names only drive and character, so autoGain and warmth must keep 1 and 12
    // rather than return to defaults. The last check confirms the omitted parameter still has its
    // PARAM node in the copied state.
    setValue (ParamIDs::autoGain, 1.0f);
    setValue (ParamIDs::warmth, 12.0f);
    writeFile ("Warm.xml", presetText ({}, { { "drive", "90.0" }, { "character", "1.0" } }));
    manager().rescanAll();
    manager().loadPresetAtIndex (1);

    EXPECT_FLOAT_EQ (value (ParamIDs::drive), 90.0f);
    EXPECT_FLOAT_EQ (value (ParamIDs::character), 1.0f);
    EXPECT_FLOAT_EQ (value (ParamIDs::autoGain), 1.0f);
    EXPECT_FLOAT_EQ (value (ParamIDs::warmth), 12.0f);
    EXPECT_EQ (processor->apvts.copyState().getChildWithProperty ("id", ParamIDs::autoGain).getType().toString(), "PARAM");
}

TEST_F (PresetLoad, NonFiniteAndFarOutValuesAreLimitedOnBothLoadPaths)
{
    for (const auto& c : carvello::test::hostileValueTexts)
        for (const bool fromFile : { false, true })
        {
            // Each hostile value text is written into every parameter and loaded both ways. The
            // program is named "Hostile" after the file, and every value must come out limited.
            SCOPED_TRACE (fromFile ? "LOAD" : "program list");
            moveAllParameters();
            const auto file = writeFile ("Hostile.xml", carvello::test::documentWithEveryValue (c.text));
            manager().rescanAll();

            if (fromFile)
                EXPECT_EQ (ProgramActions::loadProgramFromFile (*processor, file), "");
            else
                manager().loadPresetAtIndex (1);

            EXPECT_EQ (presetName(), "Hostile");
            carvello::test::expectLimitedValues (*processor, c);
        }
}

TEST_F (PresetLoad, ProgramIsNamedAfterTheFileNotItsAttribute)
{
    // The outside folder is deleted first so it starts empty.
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("load-from-here");
    outside.deleteRecursively();
    outside.createDirectory();
    const auto text = presetText ("presetName=\"Other\"", { { "drive", "90.0" } });
    writeFile ("Warm.xml", text);
    writeFile (outside.getChildFile (" Far Away .xml").getFullPathName(), text);
    manager().rescanAll();

    manager().loadPresetAtIndex (1);
    EXPECT_EQ (presetName(), "Warm");

    EXPECT_EQ (ProgramActions::loadProgramFromFile (*processor, outside.getChildFile (" Far Away .xml")), "");
    // The name is the file name minus ".xml", untrimmed, and the presetName="Other" inside is
    // ignored. The list has no entry called " Far Away ", so the current index is -1.
    EXPECT_EQ (presetName(), " Far Away ") << "untrimmed";
    EXPECT_EQ (manager().getCurrentPresetIndex(), -1);
    EXPECT_EQ (manager().entries().size(), 2u) << "loading does not rescan or copy";
    outside.deleteRecursively();
}

TEST_F (PresetLoad, RootNameIsAcceptedInAnyCase)
{
    for (const char* root : { "PARAMETERS", "parameters", "Parameters" })
    {
        // Drive is reset to 35 on every pass, so reading 90 proves this pass loaded.
        setValue (ParamIDs::drive, 35.0f);
        const auto file = writeFile ("Warm.xml", presetText ({}, { { "drive", "90.0" } }, root));
        EXPECT_EQ (ProgramActions::loadProgramFromFile (*processor, file), "") << root;
        EXPECT_FLOAT_EQ (value (ParamIDs::drive), 90.0f) << root;
    }
}

TEST_F (PresetLoad, UnusableFilesChangeNothing)
{
    const std::vector<std::pair<const char*, juce::String>> cases {
        { "not xml", "just some notes" },
        { "not well-formed", "<PARAMETERS><PARAM id=\"drive\" value=\"90\"></PARAMETERS>" },
        { "foreign root", presetText ({}, { { "drive", "90.0" } }, "PRESET") },
        { "empty", "" },
    };
    // Loading by index refuses silently, while loading from a path returns the message; neither
    // may touch the snapshot taken after the parameters were moved.
    for (const auto& [what, text] : cases)
    {
        const auto file = writeFile ("Bad.xml", text);
        manager().rescanAll();
        moveAllParameters();
        state().setProperty (presetNameProp, "Before", nullptr);
        const auto before = snapshot();

        manager().loadPresetAtIndex (1);
        EXPECT_EQ (snapshot(), before) << what << " by index";
        EXPECT_EQ (ProgramActions::loadProgramFromFile (*processor, file), "Could not read this preset.") << what;
        EXPECT_EQ (snapshot(), before) << what << " from file";
    }
}

TEST_F (PresetLoad, VanishedFilesAndFoldersChangeNothing)
{
    const auto file = writeFile ("Warm.xml", presetText ({}, { { "drive", "90.0" } }));
    manager().rescanAll();
    file.deleteFile();
    const auto before = snapshot();

    // The entry still points at the deleted file. Loading by index must do nothing, and loading it
    // or the folder itself by path must report the read error.
    manager().loadPresetAtIndex (1);
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (ProgramActions::loadProgramFromFile (*processor, file), "Could not read this preset.");
    EXPECT_EQ (ProgramActions::loadProgramFromFile (*processor, folder()), "Could not read this preset.");
    EXPECT_EQ (snapshot(), before);
}
} // namespace
