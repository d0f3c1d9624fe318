/*
 * Checks the editor's menus in two ways: by reading the items they build, and by sending choices
 * through deferMenuChoice, which only take effect once the message loop runs. Items are flattened,
 * without separators, into id, text, tick and enabled flag for comparison. The tests cover the
 * main menu's entries, resetting to defaults with a timed message, the program list, and the About
 * panel's area at a reduced scale. They also check that a choice queued before the editor closes,
 * or a dismissed menu with id 0, changes nothing.
 */
#include "EditorFixture.h"
#include "support/HeadlessWindow.h"

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

namespace
{
struct MenuItem
{
    int id;
    juce::String text;
    bool ticked, enabled;
};

// Walks the menu and skips separators, so the indices count visible entries only.
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (! item.isSeparator)
            items.push_back ({ item.itemID, item.text, item.isTicked, item.isEnabled });
    }
    return items;
}

void runMessageLoop() { carvello::test::pumpMessages(); }
} // namespace

struct Menus : EditorFixture
{};

TEST_F (Menus, MainMenuItems)
{
    openEditor();
    const auto items = itemsOf (surface().createMainMenu());
    // The ids are 1, 2 and 4, so the last entry's index and id differ.
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[0].text, "Reset to Init");
    EXPECT_EQ (items[1].id, 2);
    EXPECT_EQ (items[1].text, "Open program folder");
    EXPECT_EQ (items[2].id, 4);
    EXPECT_EQ (items[2].text, "About Carvello");
}

TEST_F (Menus, ResetToInitRestoresEveryDefaultAndShowsTheMessage)
{
    // The surface's timer is stopped so that only the ticks this test sends count down the
    // message.
    openEditor();
    // The ticks are counted here; the surface's own timer, due every 33 ms, could otherwise
    // land one more while the messages are delivered on a loaded machine.
    surface().stopTimer();
    setPlain (ParamIDs::drive, 90.0f);
    setPlain (ParamIDs::bypass, 1.0f);
    setPlain (ParamIDs::character, 1.0f);
    processor->apvts.state.setProperty (presetNameProp, "Warm", nullptr);
    surface().refreshAll();

    surface().deferMenuChoice (1, &cv::ui::Surface::performMainMenuItem);
    runMessageLoop();

    expectEveryDefault (*processor);
    EXPECT_EQ (SurfaceTestAccess::slot (surface()).programName, "Init");
    EXPECT_EQ (SurfaceTestAccess::toastText (surface()), "Factory state restored");
    // The message lasts 45 ticks; after exactly 45 manual ticks its count must reach 0.
    EXPECT_EQ (SurfaceTestAccess::toastTicks (surface()), 45);
    for (int i = 0; i < 45; ++i)
        tick();
    EXPECT_EQ (SurfaceTestAccess::toastTicks (surface()), 0);
}

TEST_F (Menus, ProgramMenuListsProgramsWithATick)
{
    openEditor();
    auto items = itemsOf (surface().createProgramMenu());
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].text, "Init");
    EXPECT_TRUE (items[0].ticked);

    // Choosing the ticked program reloads it.
    setPlain (ParamIDs::drive, 80.0f);
    surface().deferMenuChoice (1, &cv::ui::Surface::performProgramMenuItem);
    runMessageLoop();
    // Choosing Init again brings DRIVE back from 80 to its stored 35.
    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 35.0f);
}

TEST_F (Menus, AboutPanelCoversTheWindowAtItsScale)
{
    // At scale 0.75, a base width of 1200 and height of 800 become 900 by 600, which the panel
    // must cover exactly.
    processor->apvts.state.setProperty (uiScaleProp, 0.75, nullptr);
    openEditor();
    surface().deferMenuChoice (4, &cv::ui::Surface::performMainMenuItem);
    runMessageLoop();

    auto& about = surface().infoOverlay;
    EXPECT_TRUE (about.isVisible());
    EXPECT_EQ (about.getParentComponent(), editor.get());
    EXPECT_EQ (about.title, "CARVELLO / ABOUT");
    EXPECT_EQ (about.body, juce::String ("Carvello 1.9.7  ") + juce::String::charToString ((juce::juce_wchar) 0x00b7) + "  Brindle Audio");
    EXPECT_EQ (editor->getLocalArea (&about, about.getLocalBounds()), juce::Rectangle<int> (0, 0, 900, 600));
}

TEST_F (Menus, DeferredChoiceAfterTheEditorClosedDoesNothing)
{
    openEditor();
    setPlain (ParamIDs::drive, 90.0f);
    surface().deferMenuChoice (1, &cv::ui::Surface::performMainMenuItem);
    // Two choices are queued and the editor is destroyed before they are delivered, so neither the
    // reset nor the About panel may reach the processor.
    surface().deferMenuChoice (4, &cv::ui::Surface::performMainMenuItem);
    editor.reset();
    runMessageLoop();
    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 90.0f);
}

TEST_F (Menus, DismissedMenuDoesNothing)
{
    openEditor();
    setPlain (ParamIDs::drive, 90.0f);
    // Id 0 is what a dismissed menu returns, and it must change nothing.
    surface().deferMenuChoice (0, &cv::ui::Surface::performMainMenuItem);
    runMessageLoop();
    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 90.0f);
}
