// The face without a mouse: focus order, the keys each control answers, panels and focus.
#include "EditorFixture.h"
#include "support/HeadlessWindow.h"

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

namespace
{
using juce::KeyPress;

const KeyPress tab (KeyPress::tabKey);
const KeyPress shiftTab (KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

// Returns the focused component's title, or "(nothing)" when no component has focus. Several tests
// compare against that text.
juce::String focusedTitle()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr ? focused->getTitle() : juce::String ("(nothing)");
}

// The expected Tab order across the face, from the first knob to the last window size key. The
// wrap-around checks rely on its first and last entries.
const char* const focusOrder[] = { "DRIVE", "WARMTH", "WOW & FLUTTER", "OUTPUT", "AUTO GAIN", "BYPASS", "MODERN",
                                   "VINTAGE", "PROGRAM", "PREVIOUS PROGRAM", "NEXT PROGRAM", "SAVE", "LOAD", "MENU",
                                   "WINDOW 75 %", "WINDOW 100 %", "WINDOW 125 %", "WINDOW 150 %" };
} // namespace

/** The editor inside a display-less window, so that focus and keys take the framework's own path. */
struct KeyboardAccess : EditorFixture
{
    // Inside a window with a peer, key presses and clicks go through the framework's own dispatch
    // instead of being called on components directly.
    std::unique_ptr<juce::Component> window;
    // Counts the gesture begins and ends reported by the processor. Tests copy it before a step
    // and subtract to get the counts for that step alone.
    GestureCounter gestures;

    void SetUp() override
    {
        openEditor();
        window = makeHeadlessWindow();
        window->addAndMakeVisible (*editor);
        processor->addListener (&gestures);
    }

    // The listener is removed and the editor is taken out of the window, so the window no longer
    // holds the editor when the fixture later releases it.
    void TearDown() override
    {
        processor->removeListener (&gestures);
        window->removeAllChildren();
    }

    // Returns whether something along the window's key path used the key.
    bool press (const KeyPress& key) { return pressKey (*window, key); }

    /** A left click through the window peer, as the mouse makes it. */
    void click (juce::Component& target)
    {
        // Converts the target's centre to window coordinates, because clickAt takes a point in the
        // window.
        clickAt (*window, window->getLocalPoint (&target, target.getLocalBounds().getCentre()));
    }
};

TEST_F (KeyboardAccess, TabWalksTheFaceInOrderAndWrapsBothWays)
{
    // The editor itself takes no focus and nothing is focused at the start, so the first Tab must
    // land on the first control.
    EXPECT_FALSE (editor->getWantsKeyboardFocus());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    for (const auto* title : focusOrder)
    {
        EXPECT_TRUE (press (tab));
        EXPECT_EQ (focusedTitle(), title);
    }
    // Tab after the last entry wraps to the first. Shift+Tab from there goes back to the last
    // entry, then the one before it.
    press (tab);
    EXPECT_EQ (focusedTitle(), focusOrder[0]) << "Tab after the last control wraps to the first";
    press (shiftTab);
    EXPECT_EQ (focusedTitle(), "WINDOW 150 %");
    press (shiftTab);
    EXPECT_EQ (focusedTitle(), "WINDOW 125 %");
}

TEST_F (KeyboardAccess, ShiftTabEntersAtTheLastControl)
{
    // With nothing focused, Shift+Tab enters at the end of the order.
    EXPECT_TRUE (press (shiftTab));
    EXPECT_EQ (focusedTitle(), "WINDOW 150 %");
}

TEST_F (KeyboardAccess, KnobKeysStepTheValueWithOneGestureEach)
{
    struct Row
    {
        const char* name;
        KeyPress key;
        float steps;
    };
    const auto shift = juce::ModifierKeys::shiftModifier;
    // Step multipliers: a plain arrow moves one step, Shift with an arrow a tenth of a step, and a
    // page key ten steps. For OUTPUT, starting at -3 with a step of 0.5, Page Up expects -3 + 10 ×
    // 0.5 = 2.
    const Row rows[] = {
        { "Up", KeyPress (KeyPress::upKey), 1.0f },
        { "Right", KeyPress (KeyPress::rightKey), 1.0f },
        { "Down", KeyPress (KeyPress::downKey), -1.0f },
        { "Left", KeyPress (KeyPress::leftKey), -1.0f },
        { "Shift+Up", KeyPress (KeyPress::upKey, shift, 0), 0.1f },
        { "Shift+Left", KeyPress (KeyPress::leftKey, shift, 0), -0.1f },
        { "Page Up", KeyPress (KeyPress::pageUpKey), 10.0f },
        { "Page Down", KeyPress (KeyPress::pageDownKey), -10.0f },
    };
    struct Knob
    {
        size_t index;
        const char* id;
        cv::ui::ParamKind kind;
        float start, step;
    };
    const Knob knobs[] = { { 0, ParamIDs::drive, cv::ui::ParamKind::drive, 40.0f, 1.0f },
                           { 1, ParamIDs::warmth, cv::ui::ParamKind::warmth, 40.0f, 1.0f },
                           { 2, ParamIDs::wowFlutter, cv::ui::ParamKind::wowFlutter, 40.0f, 1.0f },
                           { 3, ParamIDs::outputDb, cv::ui::ParamKind::outputDb, -3.0f, 0.5f } };

    for (const auto& knob : knobs)
    {
        auto& control = SurfaceTestAccess::knob (surface(), knob.index);
        control.grabKeyboardFocus();
        ASSERT_TRUE (control.hasKeyboardFocus (false));
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (control.getTitle()) + " " + row.name);
            // The value is reset before every row, so each key is measured from the same start.
            // The tick lets the surface take the new value before the key is pressed.
            setPlain (knob.id, knob.start);
            tick();
            const auto before = gestures;
            EXPECT_TRUE (press (row.key));
            const auto expected = knob.start + row.steps * knob.step;
            EXPECT_NEAR (plain (knob.id), expected, 1.0e-4f);
            // Each press must produce exactly one begin and one end.
            EXPECT_EQ (gestures.begins - before.begins, 1);
            EXPECT_EQ (gestures.ends - before.ends, 1);
            // The readout must show the formatted new value right after the press.
            EXPECT_EQ (SurfaceTestAccess::readout (surface(), knob.index).text, cv::ui::formatValue (knob.kind, plain (knob.id)));
        }

        // After the rows, Home and End jump to the range ends, and a further key at either end
        // must not move past it.
        const auto& range = processor->apvts.getParameter (knob.id)->getNormalisableRange();
        press (KeyPress (KeyPress::homeKey));
        EXPECT_FLOAT_EQ (plain (knob.id), range.start);
        press (KeyPress (KeyPress::downKey));
        EXPECT_FLOAT_EQ (plain (knob.id), range.start) << "clamped at the bottom";
        press (KeyPress (KeyPress::endKey));
        EXPECT_FLOAT_EQ (plain (knob.id), range.end);
        press (KeyPress (KeyPress::pageUpKey));
        EXPECT_FLOAT_EQ (plain (knob.id), range.end) << "clamped at the top";
    }
}

TEST_F (KeyboardAccess, KnobLeavesShortcutsAndOtherKeysToTheHost)
{
    auto& drive = SurfaceTestAccess::knob (surface(), 0);
    drive.grabKeyboardFocus();
    const auto start = plain (ParamIDs::drive);
    // Arrows with Ctrl or Alt, Space and a plain letter are reported unused and leave the value
    // and the gesture count unchanged.
    for (const auto& key : { KeyPress (KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0),
                             KeyPress (KeyPress::downKey, juce::ModifierKeys::altModifier, 0),
                             KeyPress (KeyPress::spaceKey), KeyPress ('a') })
    {
        EXPECT_FALSE (press (key)) << key.getTextDescription();
        EXPECT_FLOAT_EQ (plain (ParamIDs::drive), start);
    }
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (KeyboardAccess, LockedOutputTakesNoKeyboardChange)
{
    // With auto gain on, OUTPUT is locked: neither key moves it from 0 and no gesture starts.
    setPlain (ParamIDs::autoGain, 1.0f);
    tick();
    SurfaceTestAccess::knob (surface(), 3).grabKeyboardFocus();
    press (KeyPress (KeyPress::upKey));
    press (KeyPress (KeyPress::endKey));
    EXPECT_FLOAT_EQ (plain (ParamIDs::outputDb), 0.0f);
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (KeyboardAccess, SpaceOrReturnPressesAKey)
{
    struct Row
    {
        const char* key;
        KeyPress press;
        int gestures;
        std::function<void()> check;
    };
    // Rows run in order and state carries over: the first Space turns auto gain on and the next
    // Return turns it off again. The window size key changes the editor's width and starts no
    // parameter gesture.
    const Row rows[] = {
        { "autogain", KeyPress (KeyPress::spaceKey), 1, [this] { EXPECT_FLOAT_EQ (plain (ParamIDs::autoGain), 1.0f); } },
        { "autogain", KeyPress (KeyPress::returnKey), 1, [this] { EXPECT_FLOAT_EQ (plain (ParamIDs::autoGain), 0.0f); } },
        { "vintage", KeyPress (KeyPress::returnKey), 1, [this] { EXPECT_FLOAT_EQ (plain (ParamIDs::character), 1.0f); } },
        { "bypass", KeyPress (KeyPress::spaceKey), 1, [this] { EXPECT_FLOAT_EQ (plain (ParamIDs::bypass), 1.0f); } },
        { "size125", KeyPress (KeyPress::returnKey), 0, [this] { EXPECT_EQ (editor->getWidth(), 1500); } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.key);
        auto& k = key (row.key);
        k.grabKeyboardFocus();
        const auto before = gestures;
        EXPECT_TRUE (press (row.press));
        row.check();
        EXPECT_TRUE (k.hasKeyboardFocus (false)) << "the key keeps focus after its action";
        EXPECT_EQ (gestures.begins - before.begins, row.gestures);
    }

    auto& bypass = key ("bypass");
    bypass.grabKeyboardFocus();
    // Command+Return is not one of the key's keys, so it is reported unused and bypass stays where
    // the earlier Space put it.
    EXPECT_FALSE (press (KeyPress (KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FLOAT_EQ (plain (ParamIDs::bypass), 1.0f);
}

TEST_F (KeyboardAccess, SpaceOrReturnOnTheProgramSlotOpensTheList)
{
    // A pop-up menu needs a display; count what the key reaches instead (the menu tests cover the list).
    auto& slot = SurfaceTestAccess::slot (surface());
    // onClick is replaced, so each key that reaches the slot adds one to the count.
    int opened = 0;
    slot.onClick = [&opened] { ++opened; };
    slot.grabKeyboardFocus();
    EXPECT_TRUE (press (KeyPress (KeyPress::spaceKey)));
    EXPECT_TRUE (press (KeyPress (KeyPress::returnKey)));
    // Up is not one of the slot's keys, so it is reported unused and the count stays at two.
    EXPECT_FALSE (press (KeyPress (KeyPress::upKey)));
    EXPECT_EQ (opened, 2);
}

TEST_F (KeyboardAccess, MouseClicksLeaveNoFocus)
{
    // Clicks on a key, a readout, a legend and the plate must all leave nothing focused.
    click (key ("bypass"));
    EXPECT_FLOAT_EQ (plain (ParamIDs::bypass), 1.0f) << "the click reached the key";
    click (SurfaceTestAccess::readout (surface(), 0));
    click (SurfaceTestAccess::legend (surface(), 1));
    click (surface());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    // Focus reached by keyboard stays where it is when the mouse works elsewhere.
    press (tab);
    click (key ("bypass"));
    EXPECT_EQ (focusedTitle(), "DRIVE");
}

TEST_F (KeyboardAccess, FilePanelKeepsItsKeysAndGivesFocusBackToItsOpener)
{
    for (const auto* name : { "save", "load" })
    {
        SCOPED_TRACE (name);
        auto& opener = key (name);
        opener.grabKeyboardFocus();
        press (KeyPress (KeyPress::returnKey));
        // Opening the panel by keyboard puts focus in its file name field.
        auto& panel = surface().fileOverlay;
        ASSERT_TRUE (panel.isVisible());
        auto* field = panel.findChildWithID ("contextFileName");
        EXPECT_TRUE (field->hasKeyboardFocus (false));

        // Tab stays inside the panel: nothing behind it is reached.
        for (int i = 0; i < 8; ++i)
        {
            press (tab);
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            ASSERT_NE (focused, nullptr);
            EXPECT_TRUE (focused == &panel || panel.isParentOf (focused)) << typeid (*focused).name();
        }

        // Escape closes the panel and gives focus back to the key that opened it.
        press (KeyPress (KeyPress::escapeKey));
        EXPECT_FALSE (panel.isVisible());
        EXPECT_TRUE (opener.hasKeyboardFocus (false));
    }
}

TEST_F (KeyboardAccess, InfoPanelGivesFocusBackToTheMenuKey)
{
    auto& menu = key ("menu");
    menu.grabKeyboardFocus();
    // Item 4 is the About entry of the main menu.
    surface().performMainMenuItem (4);
    auto& panel = surface().infoOverlay;
    ASSERT_TRUE (panel.isVisible());
    // The CLOSE button gets focus when the panel opens.
    EXPECT_TRUE (panel.closeButton.hasKeyboardFocus (false));
    press (tab);
    EXPECT_TRUE (panel.closeButton.hasKeyboardFocus (false)) << "CLOSE is the panel's only stop";

    press (KeyPress (KeyPress::escapeKey));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (menu.hasKeyboardFocus (false));

    // Closing by its button does the same.
    surface().performMainMenuItem (4);
    // Return presses the focused CLOSE button, which closes the panel the same way Escape does.
    press (KeyPress (KeyPress::returnKey));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (menu.hasKeyboardFocus (false));
}

TEST_F (KeyboardAccess, PanelOpenedByTheMouseLeavesNoFocusAndPassesUnusedKeysOn)
{
    auto& files = surface().fileOverlay;
    auto& info = surface().infoOverlay;
    // Close action shared by the Escape cases.
    const auto escape = [this] { press (KeyPress (KeyPress::escapeKey)); };
    struct Case
    {
        const char* name;
        std::function<void()> open, close;
        juce::Component& panel;
    };
    // Each case opens a panel by mouse and closes it by Escape or by a click on its close control.
    // Focus must go into the panel, then end nowhere once it closes.
    const Case cases[] = {
        { "SAVE, Escape", [this] { click (key ("save")); }, escape, files },
        { "LOAD, CLOSE", [this] { click (key ("load")); },
          [this, &files] { click (*files.findChildWithID ("contextFileClose")); }, files },
        // The menu itself needs a display: a click on the face stands in for the one on MENU,
        // then its About item.
        { "About, Escape", [this] { click (surface()); surface().performMainMenuItem (4); }, escape, info },
        { "About, CLOSE", [this] { click (surface()); surface().performMainMenuItem (4); },
          [this, &info] { click (info.closeButton); }, info },
        // A keyboard user had focus on a knob; the mouse opens the panel: focus does not come back
        // to the key the mouse pressed.
        { "Tab, then SAVE by mouse", [this] { press (tab); click (key ("save")); }, escape, files },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open();
        ASSERT_TRUE (c.panel.isVisible());
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE (focused != nullptr && c.panel.isParentOf (focused)) << "typing reaches the panel";
        c.close();
        ASSERT_FALSE (c.panel.isVisible());
        EXPECT_EQ (focusedTitle(), "(nothing)");

        // Space, the hosts' transport key, is not the plug-in's: it opens nothing and is not used.
        EXPECT_FALSE (press (KeyPress (KeyPress::spaceKey)));
        EXPECT_FALSE (files.isVisible());
        EXPECT_FALSE (info.isVisible());
    }
}

TEST_F (KeyboardAccess, TypingReachesThePanelWhenTheWindowGetsTheFocusBack)
{
    // Seen in jalv: a knob had the keyboard, SAVE was clicked; the host's toolkit took the window's
    // focus away and gave it back around the click, and the window handed it to the knob again.
    press (tab);
    ASSERT_EQ (focusedTitle(), "DRIVE");
    // The peer loses focus before the click and regains it after, and messages are then pumped, so
    // any delayed focus handling runs before the typing starts.
    auto* peer = window->getPeer();
    peer->handleFocusLoss();
    click (key ("save"));
    peer->handleFocusGain();
    pumpMessages();

    auto& panel = surface().fileOverlay;
    ASSERT_TRUE (panel.isVisible());
    auto* field = dynamic_cast<juce::TextEditor*> (panel.findChildWithID ("contextFileName"));
    ASSERT_NE (field, nullptr);
    // Each character is sent as a key press that carries its text character, as typing produces.
    for (const auto c : juce::String ("Tape 1"))
        press (KeyPress ((int) c, {}, c));
    EXPECT_EQ (field->getText(), "Tape 1");
    // DRIVE must still be at its default of 35, so none of the typed keys reached the knob.
    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 35.0f) << "nothing reached the knob";
}

TEST_F (KeyboardAccess, KeysNothingUsesGoToTheHost)
{
    std::vector<KeyPress> passed;
    // Records every key forwarded to the host and reports it as used, so press returns true
    // whether the face or the host took the key.
    surface().passKeyToHost = [&passed] (const KeyPress& key) {
        passed.push_back (key);
        return true;
    };
    const KeyPress space (KeyPress::spaceKey), up (KeyPress::upKey), f10 (KeyPress::F10Key);
    const KeyPress save ('s', juce::ModifierKeys::ctrlModifier, 0);
    struct Step
    {
        const char* name;
        std::function<void()> before;
        KeyPress key;
        bool toHost;
    };
    // Steps run in order and share focus state: Tab focuses DRIVE, Up is used there, and Space on
    // that knob is forwarded. Once BYPASS has focus, Space presses it instead.
    const Step steps[] = {
        { "Space after a click on the face", [this] { click (surface()); }, space, true },
        { "a shortcut", [] {}, save, true },
        { "F10", [] {}, f10, true },
        { "Tab enters the face", [] {}, tab, false },
        { "Up on the focused knob", [] {}, up, false },
        { "Space on a knob (unused there)", [] {}, space, true },
        { "Space on a key presses it", [this] { key ("bypass").grabKeyboardFocus(); }, space, false },
        { "Space after SAVE by mouse, Escape",
          [this] { click (key ("save")); press (KeyPress (KeyPress::escapeKey)); }, space, true },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.before();
        passed.clear();
        EXPECT_TRUE (press (step.key)) << "used by the face or the host";
        EXPECT_EQ (passed.size(), step.toHost ? 1u : 0u);
        if (! passed.empty())
        {
            EXPECT_EQ (passed.front(), step.key);
        }
    }
    // Only one step pressed BYPASS, so it is on exactly once.
    EXPECT_FLOAT_EQ (plain (ParamIDs::bypass), 1.0f) << "the one Space on BYPASS pressed it";
}

TEST_F (KeyboardAccess, NoTabEntersTheFaceWhileAPanelCoversIt)
{
    surface().performMainMenuItem (4);
    // Focus is cleared after the panel opens, so the Tab starts from nothing while the info panel
    // covers the face.
    juce::Component::unfocusAllComponents();
    press (tab);
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE (focused == nullptr || surface().infoOverlay.isParentOf (focused));
}

TEST_F (KeyboardAccess, MarkShowsOnlyWhileTheKeyboardIsInUse)
{
    // Title of the control the surface currently marks, or "(none)".
    const auto marked = [this] {
        auto* c = SurfaceTestAccess::markedControl (surface());
        return c != nullptr ? c->getTitle() : juce::String ("(none)");
    };
    struct Step
    {
        const char* name;
        std::function<void()> act;
        const char* marked;
        const char* focused;
    };
    // The mark follows keyboard use, not focus. A click hides the mark but keeps focus, and the
    // first Tab after a click shows the mark on the focused control instead of moving it.
    const Step steps[] = {
        { "start", [] {}, "(none)", "(nothing)" },
        { "Tab enters", [this] { press (tab); }, "DRIVE", "DRIVE" },
        { "a click elsewhere", [this] { click (key ("bypass")); }, "(none)", "DRIVE" },
        { "the first Tab after it only shows the mark", [this] { press (tab); }, "DRIVE", "DRIVE" },
        { "the next Tab moves", [this] { press (tab); }, "WARMTH", "WARMTH" },
        { "a click on the plate", [this] { click (surface()); }, "(none)", "WARMTH" },
        { "an arrow key", [this] { press (KeyPress (KeyPress::upKey)); }, "WARMTH", "WARMTH" },
        { "a shortcut", [this] { click (surface()); press (KeyPress ('z', juce::ModifierKeys::commandModifier, 0)); }, "(none)", "WARMTH" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.act();
        EXPECT_EQ (marked(), step.marked);
        EXPECT_EQ (focusedTitle(), step.focused);
    }
}

TEST_F (KeyboardAccess, MarkIsDrawnAroundTheFocusedControlInBothFinishes)
{
    auto snapshot = [this] { return surface().createComponentSnapshot (surface().getLocalBounds(), true, 1.0f); };
    const char* const targets[] = { "DRIVE", "OUTPUT", "AUTO GAIN", "PROGRAM", "SAVE", "WINDOW 100 %", "VINTAGE" };
    setPlain (ParamIDs::autoGain, 1.0f); // its lamp lies over the AUTO GAIN key, as the size lamp over its key

    for (const auto character : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (character > 0.5f ? "vintage" : "modern");
        setPlain (ParamIDs::character, character);
        tick();
        // One 250-pixel row per target. The marked crop goes on the left and the unmarked crop at
        // x 600, and the strip is written out as a snapshot.
        juce::Image strip (juce::Image::RGB, 1200, 250 * (int) std::size (targets), true);
        juce::Graphics stripGraphics (strip);

        for (size_t t = 0; t < std::size (targets); ++t)
        {
            SCOPED_TRACE (targets[t]);
            juce::Component* control = nullptr;
            for (auto* c : surface().getChildren())
                if (c->getWantsKeyboardFocus() && c->getTitle() == targets[t])
                    control = c;
            ASSERT_NE (control, nullptr);

            // A click on the plate hides any mark before focusing, so the first snapshot shows the
            // control without it.
            click (surface());
            control->grabKeyboardFocus();
            pumpMessages();
            const auto plain = snapshot();
            // Shift+Right counts as keyboard use and shows the mark, but it may also nudge a
            // focused knob. DRIVE and OUTPUT are set back before the second snapshot, so the mark
            // is the only difference between the two images.
            press (KeyPress (KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)); // the keyboard in use
            ASSERT_EQ (SurfaceTestAccess::markedControl (surface()), control);
            setPlain (ParamIDs::drive, 35.0f);
            setPlain (ParamIDs::outputDb, 0.0f);
            tick();
            const auto marked = snapshot();

            const auto area = SurfaceTestAccess::markArea (surface(), *control);
            ASSERT_FALSE (area.isEmpty());
            int changedInside = 0, changedOutside = 0, lit = 0;
            for (int y = 0; y < marked.getHeight(); ++y)
                for (int x = 0; x < marked.getWidth(); ++x)
                {
                    const auto a = plain.getPixelAt (x, y), b = marked.getPixelAt (x, y);
                    if (a == b)
                        continue;
                    (area.contains (x, y) ? changedInside : changedOutside) += 1;
                    // A changed pixel counts as lit when red and green are above 200 and blue is
                    // below 160.
                    lit += (b.getRed() > 200 && b.getGreen() > 200 && b.getBlue() < 160) ? 1 : 0;
                }
            EXPECT_GT (lit, 100) << "the mark is drawn in the legend colour";
            EXPECT_GT (changedInside, 200);
            EXPECT_EQ (changedOutside, 0) << "the mark paints nothing beyond its own area";

            // The mark area plus a 20-pixel margin, clipped to the image bounds.
            const auto crop = area.expanded (20).getIntersection (marked.getBounds());
            stripGraphics.drawImageAt (marked.getClippedImage (crop), 0, 250 * (int) t);
            stripGraphics.drawImageAt (plain.getClippedImage (crop), 600, 250 * (int) t);
        }
        writeSnapshot (strip, character > 0.5f ? "focus-mark-vintage.png" : "focus-mark-modern.png");
    }
}
