/*
 * Drives the editor's SAVE and LOAD keys through the file overlay, then checks what reaches the
 * disk, the parameter state and the program slot. The save tests check four things: the file takes
 * the typed name, the stored window scale stays out of it, the reserved name is refused, and an
 * existing file is replaced only by a second perform() on the open overlay. The load tests accept
 * a file from outside the preset folder, name the program after the file rather than its
 * presetName attribute, and leave the scale alone. A file that is not a preset leaves everything
 * as it was. Every test opens the editor before it clicks any key.
 */
#include "EditorFixture.h"
#include "support/HeadlessWindow.h"

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

struct ProgramFiles : EditorFixture
{};

TEST_F (ProgramFiles, SaveWritesThePresetNamesItAndListsIt)
{
    // Zed.xml exists before the save, so the list ends up as Init, Warm, Zed, and Warm has to sort
    // between the other two at index 1.
    PresetManager::getPresetsDirectory().getChildFile ("Zed.xml").replaceWithText ("<PARAMETERS presetName=\"Zed\"/>");
    // The manager must rescan to list Zed before the editor opens; otherwise it is not yet one of
    // the entries.
    processor->presetManager.rescanAll();
    processor->apvts.state.setProperty (uiScaleProp, 1.25, nullptr);
    openEditor();
    // A drive of 77 later appears as value="77.0" in the saved text, which proves the current
    // parameters were written.
    setPlain (ParamIDs::drive, 77.0f);

    Mouse::click (key ("save"));
    auto& panel = surface().fileOverlay;
    ASSERT_TRUE (panel.isVisible());
    // The save overlay always starts in the preset folder.
    EXPECT_EQ (panel.getFolder(), PresetManager::getPresetsDirectory());

    commitFilePanel (panel, "Warm");
    // The overlay's message is streamed so that a failure shows why the panel stayed open.
    EXPECT_FALSE (panel.isVisible()) << panel.getMessage();

    const auto file = PresetManager::getPresetsDirectory().getChildFile ("Warm.xml");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    // The root's presetName comes from the typed name, not from anything already in the file.
    EXPECT_TRUE (text.contains ("presetName=\"Warm\""));
    EXPECT_FALSE (text.contains ("uiScale"));
    EXPECT_TRUE (text.contains ("value=\"77.0\""));

    EXPECT_EQ (SurfaceTestAccess::slot (surface()).programName, "Warm");
    const auto& entries = processor->presetManager.entries();
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[1].name, "Warm");
    EXPECT_EQ (entries[2].name, "Zed");
}

TEST_F (ProgramFiles, SaveRefusesTheReservedNameAndStaysOpen)
{
    openEditor();
    Mouse::click (key ("save"));
    auto& panel = surface().fileOverlay;
    // The name is typed in capitals and is still refused, so the reserved-name check does not
    // depend on case.
    commitFilePanel (panel, "INIT");
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessage(), "Choose a different preset name; Init is reserved.");
    EXPECT_FALSE (PresetManager::getPresetsDirectory().getChildFile ("INIT.xml").exists());
}

TEST_F (ProgramFiles, SaveNeverReplacesAnExistingPresetWithoutTheOverwriteStep)
{
    const auto existing = PresetManager::getPresetsDirectory().getChildFile ("Warm.xml");
    const juce::String original ("<PARAMETERS presetName=\"Warm\"/>");
    openEditor();

    // Every spelling below ends up as Warm.xml once the name is trimmed and the extension forced.
    for (const char* typed : { "Warm", "Warm .xml", "  Warm.xml  ", " Warm .XmL", "Warm.XML", "\"Warm \"" })
    {
        SCOPED_TRACE (typed);
        // This restores the original text on every pass, because the previous pass's perform()
        // overwrote it.
        ASSERT_TRUE (existing.replaceWithText (original));
        Mouse::click (key ("save"));
        carvello::test::pumpMessages(); // the last save's refresh is still queued
        auto& panel = surface().fileOverlay;

        commitFilePanel (panel, typed);
        EXPECT_TRUE (panel.isVisible());
        EXPECT_EQ (panel.getMessage(), "This file already exists. Click OVERWRITE to replace it.");
        EXPECT_EQ (existing.loadFileAsString(), original);

        // perform() is the OVERWRITE step; only this call may replace the file.
        panel.perform();
        EXPECT_FALSE (panel.isVisible()) << panel.getMessage();
        EXPECT_NE (existing.loadFileAsString(), original);
        // Exactly one file is left, so no spelling created a second file such as "Warm .xml"
        // beside Warm.xml.
        EXPECT_EQ (PresetManager::getPresetsDirectory().findChildFiles (juce::File::findFiles, false).size(), 1);
    }
}

TEST_F (ProgramFiles, LoadAppliesAFileFromAnywhereAndNamesTheProgramAfterIt)
{
    // This folder lies outside the preset folder, so the load goes through a full path.
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("load-from-anywhere");
    outside.createDirectory();
    const auto file = outside.getChildFile ("Tape Echo.xml");
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS presetName=\"Other\">"
                          "<PARAM id=\"drive\" value=\"12.5\"/><PARAM id=\"character\" value=\"1\"/></PARAMETERS>");
    // Alpha gives the list one program after Init, so the next arrow has a known target.
    PresetManager::getPresetsDirectory().getChildFile ("Alpha.xml").replaceWithText ("<PARAMETERS><PARAM id=\"drive\" value=\"60\"/></PARAMETERS>");
    processor->presetManager.rescanAll();
    processor->apvts.state.setProperty (uiScaleProp, 1.5, nullptr);
    openEditor();

    Mouse::click (key ("load"));
    commitFilePanel (surface().fileOverlay, file.getFullPathName());
    EXPECT_FALSE (surface().fileOverlay.isVisible()) << surface().fileOverlay.getMessage();

    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 12.5f);
    EXPECT_FLOAT_EQ (plain (ParamIDs::character), 1.0f);
    EXPECT_EQ (SurfaceTestAccess::slot (surface()).programName, "Tape Echo");
    EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (uiScaleProp), 1.5);
    EXPECT_TRUE (key ("vintage").latched);

    // Not in the list: stepping goes on as from "Init".
    Mouse::click (key ("next"));
    // The loaded file is not in the list, so the arrow steps from Init's position to Alpha.
    EXPECT_EQ (SurfaceTestAccess::slot (surface()).programName, "Alpha");
    outside.deleteRecursively();
}

TEST_F (ProgramFiles, LoadingATextFileChangesNothing)
{
    // The file has the .xml extension but its content is plain text.
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("notes.xml");
    file.replaceWithText ("just some notes, not a preset");
    openEditor();
    setPlain (ParamIDs::drive, 44.0f);

    Mouse::click (key ("load"));
    commitFilePanel (surface().fileOverlay, file.getFullPathName());
    // The overlay stays open and shows the message instead of closing.
    EXPECT_TRUE (surface().fileOverlay.isVisible());
    EXPECT_EQ (surface().fileOverlay.getMessage(), "Could not read this preset.");
    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 44.0f);
    // Neither the drive value nor the program name moved.
    EXPECT_EQ (SurfaceTestAccess::slot (surface()).programName, "Init");
    file.deleteFile();
}
