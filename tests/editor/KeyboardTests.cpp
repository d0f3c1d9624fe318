// The face without a mouse: focus order, the keys each control answers, panels and focus.
#include "EditorFixture.h"
#include "context/ContextTestSupport.h"

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

namespace
{
using juce::KeyPress;

const KeyPress tab (KeyPress::tabKey);
const KeyPress shiftTab (KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

juce::String focusedTitle()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr ? focused->getTitle() : juce::String ("(nothing)");
}

const char* const focusOrder[] = { "DRIVE", "WARMTH", "WOW & FLUTTER", "OUTPUT", "AUTO GAIN", "BYPASS", "MODERN",
                                   "VINTAGE", "PROGRAM", "PREVIOUS PROGRAM", "NEXT PROGRAM", "SAVE", "LOAD", "MENU",
                                   "WINDOW 75 %", "WINDOW 100 %", "WINDOW 125 %", "WINDOW 150 %" };
} // namespace

/** The editor inside a display-less window, so that focus and keys take the framework's own path. */
struct KeyboardAccess : EditorFixture
{
    std::unique_ptr<juce::Component> window;
    GestureCounter gestures;

    void SetUp() override
    {
        openEditor();
        window = contexttest::makeHeadlessWindow();
        if (window == nullptr)
            GTEST_SKIP() << "no display-less window with this framework version";
        window->addAndMakeVisible (*editor);
        processor->addListener (&gestures);
    }

    void TearDown() override
    {
        processor->removeListener (&gestures);
        if (window != nullptr)
            window->removeAllChildren();
    }

    bool press (const KeyPress& key) { return contexttest::pressKey (*window, key); }

    /** A left click through the window peer, as the mouse makes it. */
    void click (juce::Component& target)
    {
        auto* peer = window->getPeer();
        const auto at = window->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, time + 10);
        contexttest::pumpMessages();
    }
};

TEST_F (KeyboardAccess, TabWalksTheFaceInOrderAndWrapsBothWays)
{
    EXPECT_FALSE (editor->getWantsKeyboardFocus());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    for (const auto* title : focusOrder)
    {
        EXPECT_TRUE (press (tab));
        EXPECT_EQ (focusedTitle(), title);
    }
    press (tab);
    EXPECT_EQ (focusedTitle(), focusOrder[0]) << "Tab after the last control wraps to the first";
    press (shiftTab);
    EXPECT_EQ (focusedTitle(), "WINDOW 150 %");
    press (shiftTab);
    EXPECT_EQ (focusedTitle(), "WINDOW 125 %");
}

TEST_F (KeyboardAccess, ShiftTabEntersAtTheLastControl)
{
    EXPECT_TRUE (press (shiftTab));
    EXPECT_EQ (focusedTitle(), "WINDOW 150 %");
}

TEST_F (KeyboardAccess, KnobKeysStepTheValueWithOneGestureEach)
{
    struct Row { const char* name; KeyPress key; float steps; };
    const auto shift = juce::ModifierKeys::shiftModifier;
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
    struct Knob { size_t index; const char* id; cv::ui::ParamKind kind; float start, step; };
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
            setPlain (knob.id, knob.start);
            tick();
            const auto before = gestures;
            EXPECT_TRUE (press (row.key));
            const auto expected = knob.start + row.steps * knob.step;
            EXPECT_NEAR (plain (knob.id), expected, 1.0e-4f);
            EXPECT_EQ (gestures.begins - before.begins, 1);
            EXPECT_EQ (gestures.ends - before.ends, 1);
            EXPECT_EQ (SurfaceTestAccess::readout (surface(), knob.index).text, cv::ui::formatValue (knob.kind, plain (knob.id)));
        }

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
    struct Row { const char* key; KeyPress press; int gestures; std::function<void()> check; };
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
    EXPECT_FALSE (press (KeyPress (KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FLOAT_EQ (plain (ParamIDs::bypass), 1.0f);
}

TEST_F (KeyboardAccess, SpaceOrReturnOnTheProgramSlotOpensTheList)
{
    // A pop-up menu needs a display; count what the key reaches instead (the menu tests cover the list).
    auto& slot = SurfaceTestAccess::slot (surface());
    int opened = 0;
    slot.onClick = [&opened] { ++opened; };
    slot.grabKeyboardFocus();
    EXPECT_TRUE (press (KeyPress (KeyPress::spaceKey)));
    EXPECT_TRUE (press (KeyPress (KeyPress::returnKey)));
    EXPECT_FALSE (press (KeyPress (KeyPress::upKey)));
    EXPECT_EQ (opened, 2);
}

TEST_F (KeyboardAccess, MouseClicksLeaveNoFocus)
{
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

        press (KeyPress (KeyPress::escapeKey));
        EXPECT_FALSE (panel.isVisible());
        EXPECT_TRUE (opener.hasKeyboardFocus (false));
    }
}

TEST_F (KeyboardAccess, InfoPanelGivesFocusBackToTheMenuKey)
{
    auto& menu = key ("menu");
    menu.grabKeyboardFocus();
    surface().performMainMenuItem (4);
    auto& panel = surface().infoOverlay;
    ASSERT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.closeButton.hasKeyboardFocus (false));
    press (tab);
    EXPECT_TRUE (panel.closeButton.hasKeyboardFocus (false)) << "CLOSE is the panel's only stop";

    press (KeyPress (KeyPress::escapeKey));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (menu.hasKeyboardFocus (false));

    // Closing by its button does the same.
    surface().performMainMenuItem (4);
    press (KeyPress (KeyPress::returnKey));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (menu.hasKeyboardFocus (false));
}

TEST_F (KeyboardAccess, NoTabEntersTheFaceWhileAPanelCoversIt)
{
    surface().performMainMenuItem (4);
    juce::Component::unfocusAllComponents();
    press (tab);
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE (focused == nullptr || surface().infoOverlay.isParentOf (focused));
}
