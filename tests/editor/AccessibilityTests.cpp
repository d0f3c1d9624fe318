// Every control of the face driven through its accessibility handler alone, as a screen reader would.
#include "EditorFixture.h"
#include "context/ContextTestSupport.h"

#include <functional>

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

namespace
{
// Describes one knob row. `index` selects both the knob and its readout on the surface. `kind`
// selects how `formatValue` prints the value. `step` is the interval the accessible range must
// report, and the unit the expected values are built from.
struct KnobRow
{
    size_t index;
    const char* id;
    cv::ui::ParamKind kind;
    const char* title;
    float step;
};

// The indices must match the surface's knob order, because knobs and readouts are looked up by
// position. OUTPUT moves in half steps; the other knobs move in whole units.
const KnobRow knobRows[] = {
    { 0, ParamIDs::drive, cv::ui::ParamKind::drive, "DRIVE", 1.0f },
    { 1, ParamIDs::warmth, cv::ui::ParamKind::warmth, "WARMTH", 1.0f },
    { 2, ParamIDs::wowFlutter, cv::ui::ParamKind::wowFlutter, "WOW & FLUTTER", 1.0f },
    { 3, ParamIDs::outputDb, cv::ui::ParamKind::outputDb, "OUTPUT", 0.5f },
};

/** What the platform bridges do for increment and decrement: one interval on, kept in range. */
void nudge (juce::AccessibilityValueInterface& value, int direction)
{
    // Uses the handler's own range, not the parameter's. For a range of 0 to 100 with interval 1,
    // a value of 50 nudged up gives 51. At 100, a nudge up is clamped and stays at 100.
    const auto range = value.getRange();
    value.setValue (juce::jlimit (range.getMinimumValue(), range.getMaximumValue(),
                                  value.getCurrentValue() + direction * range.getInterval()));
}

// Writes a preset file whose `presetName` attribute is `name` and which sets drive to 12. The
// fixture empties the folder first, so the tests know exactly which files are there.
void writePreset (const juce::String& name)
{
    // clang-format off
    PresetManager::getPresetsDirectory().getChildFile (name + ".xml").replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS presetName=\"" + name + "\">\n"
        "  <PARAM id=\"drive\" value=\"12\"/>\n</PARAMETERS>\n");
    // clang-format on
}

/** Pressing through a handler: the action a screen reader's "press" runs. */
void press (juce::AccessibilityHandler& handler)
{
    // A failed assertion returns from this helper only: the press is skipped, and the calling test
    // carries on as failed.
    ASSERT_TRUE (handler.getActions().contains (juce::AccessibilityActionType::press));
    handler.getActions().invoke (juce::AccessibilityActionType::press);
}
} // namespace

// The counter is registered after the editor opens, so it counts only what the test itself does.
// `TearDown` runs before the fixture's destructor, so the listener is removed while the processor
// still exists.
struct AccessHandlers : EditorFixture
{
    GestureCounter gestures;

    void SetUp() override
    {
        openEditor();
        processor->addListener (&gestures);
    }

    void TearDown() override { processor->removeListener (&gestures); }
};

// For every knob, checks the handler's role, title, description and range against the parameter.
// It then runs a sequence of operations that depend on each other's results. Each operation must
// make exactly one begin and one end gesture, and at least one value change.
TEST_F (AccessHandlers, KnobsAreSlidersSetThroughOneGestureEachWithTheReadoutAsValue)
{
    for (const auto& row : knobRows)
    {
        SCOPED_TRACE (row.title);
        auto& knob = SurfaceTestAccess::knob (surface(), row.index);
        const auto& readout = SurfaceTestAccess::readout (surface(), row.index);
        const auto handler = knob.createAccessibilityHandler();
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
        EXPECT_EQ (handler->getTitle(), row.title);
        EXPECT_TRUE (handler->getDescription().isNotEmpty());

        auto* value = handler->getValueInterface();
        ASSERT_NE (value, nullptr);
        EXPECT_FALSE (value->isReadOnly());
        const auto& range = processor->apvts.getParameter (row.id)->getNormalisableRange();
        const auto accessible = value->getRange();
        ASSERT_TRUE (accessible.isValid());
        EXPECT_DOUBLE_EQ (accessible.getMinimumValue(), range.start);
        EXPECT_DOUBLE_EQ (accessible.getMaximumValue(), range.end);
        EXPECT_DOUBLE_EQ (accessible.getInterval(), row.step);
        EXPECT_EQ (value->getCurrentValueAsString(), readout.text);

        // For a range of 0 to 100 with step 1, the expected values run as follows. Set gives 53,
        // increment 54, decrement 53, set as text 2. Set past the top gives 100, decrement from
        // the top 99, and set below the bottom 0.
        const auto middle = (range.start + range.end) / 2.0f;
        struct Operation
        {
            const char* name;
            std::function<void()> apply;
            float expected;
        };
        const Operation operations[] = {
            { "set", [&] { value->setValue (middle + 3.0f * row.step); }, middle + 3.0f * row.step },
            { "increment", [&] { nudge (*value, 1); }, middle + 4.0f * row.step },
            { "decrement", [&] { nudge (*value, -1); }, middle + 3.0f * row.step },
            { "set as text", [&] { value->setValueAsString (juce::String (range.start + 2.0f * row.step)); }, range.start + 2.0f * row.step },
            { "set past the top", [&] { value->setValue (range.end + 50.0); }, range.end },
            { "decrement from the top", [&] { nudge (*value, -1); }, range.end - row.step },
            { "set below the bottom", [&] { value->setValue (range.start - 50.0); }, range.start },
        };
        for (const auto& op : operations)
        {
            SCOPED_TRACE (op.name);
            // The whole counter is copied, so the differences below belong to this operation
            // alone.
            const auto before = gestures;
            op.apply();
            EXPECT_NEAR (plain (row.id), op.expected, 1.0e-4f);
            EXPECT_EQ (gestures.begins - before.begins, 1);
            EXPECT_EQ (gestures.ends - before.ends, 1);
            EXPECT_GE (gestures.changes - before.changes, 1);
            // The readout text and the accessible value string must match each other and the
            // formatted expected value. The screen reader therefore hears exactly what is shown.
            EXPECT_EQ (readout.text, cv::ui::formatValue (row.kind, op.expected));
            EXPECT_EQ (value->getCurrentValueAsString(), readout.text);
        }
    }
}

TEST_F (AccessHandlers, OutputRunByAutoGainIsReadOnlyAndReadsTheAutoReadout)
{
    // With auto gain on, the output knob shows the measured gain. The tick runs the surface's
    // timer callback after the gain is stored and before the readout is read.
    setPlain (ParamIDs::autoGain, 1.0f);
    processor->outputGainDb.store (-3.04f);
    tick();
    const auto handler = SurfaceTestAccess::knob (surface(), 3).createAccessibilityHandler();
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_TRUE (value->isReadOnly());
    EXPECT_EQ (value->getCurrentValueAsString(), SurfaceTestAccess::readout (surface(), 3).text);
    EXPECT_TRUE (value->getCurrentValueAsString().startsWith ("AUTO"));

    const auto before = gestures;
    // On a read-only value, setting 6 dB must leave output at its 0 dB value and make no gesture
    // or change.
    value->setValue (6.0);
    EXPECT_FLOAT_EQ (plain (ParamIDs::outputDb), 0.0f);
    EXPECT_EQ (gestures.begins, before.begins);
    EXPECT_EQ (gestures.changes, before.changes);
}

TEST_F (AccessHandlers, KeysAreButtonsOrTogglesWhosePressIsTheirAction)
{
    writePreset ("Alpha");
    writePreset ("Beta");
    // The folder is rescanned and the surface refreshed so the program slot knows Alpha and Beta
    // before the previous and next keys are pressed.
    processor->presetManager.rescanAll();
    surface().refreshAll();
    const auto programName = [this] { return SurfaceTestAccess::slot (surface()).programName; };

    struct Row
    {
        const char* name;
        const char* title;
        bool toggle;
        int gestures; // host gestures one press makes
        std::function<void()> check;
    };
    // Returns a check closure. The expected width is 12 times the percent, because the surface is
    // 1200 wide; 125 gives 1500.
    const auto scaleIs = [this] (int percent) {
        return [this, percent] {
            EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (uiScaleProp), percent / 100.0);
            EXPECT_EQ (editor->getWidth(), 12 * percent);
        };
    };
    // Returns a check closure. It dismisses the panel after checking, so the next row starts with
    // the file overlay closed.
    const auto panelShows = [this] (const char* commitLabel) {
        return [this, commitLabel] {
            auto& panel = surface().fileOverlay;
            EXPECT_TRUE (panel.isVisible());
            auto* commit = dynamic_cast<juce::Button*> (panel.findChildWithID ("contextFileCommit"));
            ASSERT_NE (commit, nullptr);
            EXPECT_EQ (commit->getButtonText(), commitLabel);
            panel.dismiss();
        };
    };
    // The rows run in order and share state. VINTAGE and then MODERN flip the same character
    // parameter. Previous from Init must give Beta, then next must come back to Init. The size
    // keys end on 100 %. Only parameter toggles make a host gesture.
    const Row rows[] = {
        { "autogain", "AUTO GAIN", true, 1, [this] { EXPECT_FLOAT_EQ (plain (ParamIDs::autoGain), 1.0f); } },
        { "bypass", "BYPASS", true, 1, [this] { EXPECT_FLOAT_EQ (plain (ParamIDs::bypass), 1.0f); } },
        { "vintage", "VINTAGE", true, 1, [this] { EXPECT_FLOAT_EQ (plain (ParamIDs::character), 1.0f); } },
        { "modern", "MODERN", true, 1, [this] { EXPECT_FLOAT_EQ (plain (ParamIDs::character), 0.0f); } },
        { "prev", "PREVIOUS PROGRAM", false, 0, [&] { EXPECT_EQ (programName(), "Beta"); } },
        { "next", "NEXT PROGRAM", false, 0, [&] { EXPECT_EQ (programName(), "Init"); } },
        { "save", "SAVE", false, 0, panelShows ("SAVE PRESET") },
        { "load", "LOAD", false, 0, panelShows ("LOAD") },
        { "size125", "WINDOW 125 %", true, 0, scaleIs (125) },
        { "size75", "WINDOW 75 %", true, 0, scaleIs (75) },
        { "size150", "WINDOW 150 %", true, 0, scaleIs (150) },
        { "size100", "WINDOW 100 %", true, 0, scaleIs (100) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto& k = key (row.name);
        const auto handler = k.createAccessibilityHandler();
        EXPECT_EQ (handler->getRole(), row.toggle ? juce::AccessibilityRole::toggleButton : juce::AccessibilityRole::button);
        EXPECT_EQ (handler->getTitle(), row.title);
        EXPECT_TRUE (handler->getDescription().isNotEmpty());
        EXPECT_EQ (handler->getCurrentState().isCheckable(), row.toggle);
        // A key that reports checked must also be latched.
        EXPECT_FALSE (handler->getCurrentState().isChecked() && ! k.latched);

        const auto before = gestures;
        press (*handler);
        row.check();
        EXPECT_EQ (gestures.begins - before.begins, row.gestures);
        EXPECT_EQ (gestures.ends - before.ends, row.gestures);
        // Every toggle row must leave its key latched, so each press here turns something on,
        // including MODERN after VINTAGE.
        if (row.toggle)
        {
            EXPECT_TRUE (k.latched);
            EXPECT_TRUE (handler->getCurrentState().isChecked());
        }
    }

    // The other side of the character switch reads as not checked.
    EXPECT_FALSE (key ("vintage").createAccessibilityHandler()->getCurrentState().isChecked());
}

TEST_F (AccessHandlers, ToggleActionOfALatchingKeyIsItsPress)
{
    const auto handler = key ("bypass").createAccessibilityHandler();
    ASSERT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::toggle));
    handler->getActions().invoke (juce::AccessibilityActionType::toggle);
    EXPECT_FLOAT_EQ (plain (ParamIDs::bypass), 1.0f);
    handler->getActions().invoke (juce::AccessibilityActionType::toggle);
    EXPECT_FLOAT_EQ (plain (ParamIDs::bypass), 0.0f);
    // `gestures` counts from `SetUp`, so 2 means exactly one gesture per toggle.
    EXPECT_EQ (gestures.begins, 2);
    // A non-latching key offers only press, not toggle.
    EXPECT_FALSE (key ("save").createAccessibilityHandler()->getActions().contains (juce::AccessibilityActionType::toggle));
}

TEST_F (AccessHandlers, ProgramSlotReadsTheProgramNameAndPressOpensTheList)
{
    auto& slot = SurfaceTestAccess::slot (surface());
    const auto handler = slot.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::comboBox);
    EXPECT_EQ (handler->getTitle(), "PROGRAM");
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_TRUE (value->isReadOnly());
    EXPECT_EQ (value->getCurrentValueAsString(), "Init");

    // After the preset name changes, a refresh is needed before the slot's value reads it.
    processor->apvts.state.setProperty (presetNameProp, "Warm", nullptr);
    surface().refreshAll();
    EXPECT_EQ (value->getCurrentValueAsString(), "Warm");
    // The value is read-only, so setting text must leave the slot's program name as it was.
    value->setValueAsString ("Other");
    EXPECT_EQ (slot.programName, "Warm");

    // A pop-up menu needs a display; the slot's own action is covered by the menu tests, so count
    // what the handler reaches instead.
    int opened = 0;
    // Replacing `onClick` lets press and show-menu be counted without opening a real pop-up. A
    // count of 2 shows that both actions reach it.
    slot.onClick = [&opened] { ++opened; };
    for (const auto action : { juce::AccessibilityActionType::press, juce::AccessibilityActionType::showMenu })
        EXPECT_TRUE (handler->getActions().invoke (action));
    EXPECT_EQ (opened, 2);
}

TEST_F (AccessHandlers, MenuKeyIsAPlainButtonReachingItsAction)
{
    auto& menu = key ("menu");
    const auto handler = menu.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
    EXPECT_EQ (handler->getTitle(), "MENU");
    EXPECT_FALSE (handler->getCurrentState().isCheckable());
    int opened = 0;
    menu.onClick = [&opened] { ++opened; };
    press (*handler);
    EXPECT_EQ (opened, 1);
}

TEST_F (AccessHandlers, StatusLineIsReadOnlyTextFollowingTheShownLine)
{
    auto& line = SurfaceTestAccess::statusLine (surface());
    // The status line lets clicks fall through and sits exactly on the layout's hint rectangle,
    // rounded to whole pixels.
    bool clicks = true, childClicks = true;
    line.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_EQ (line.getBounds(), cv::ui::layout::hint.toNearestInt());

    const auto handler = line.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_TRUE (value->isReadOnly());
    for (const auto action : { juce::AccessibilityActionType::press, juce::AccessibilityActionType::toggle,
                               juce::AccessibilityActionType::showMenu })
        EXPECT_FALSE (handler->getActions().contains (action));

    const auto idle = SurfaceTestAccess::idleHint (surface());
    const auto hover = key ("save").hint;
    struct Step
    {
        const char* name;
        std::function<void()> apply;
        juce::String shown;
    };
    // The steps run in order. Publishing SAVE's hint makes it both the title and the value, and
    // publishing an empty hint returns both to the idle hint.
    const Step steps[] = {
        { "idle", [] {}, idle },
        { "hovering SAVE", [&] { SurfaceTestAccess::publish (surface(), hover); }, hover },
        { "leaving SAVE", [&] { SurfaceTestAccess::publish (surface(), {}); }, idle },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.apply();
        EXPECT_EQ (handler->getTitle(), step.shown);
        EXPECT_EQ (value->getCurrentValueAsString(), step.shown);
    }

    // Writes through the read-only value are ignored.
    value->setValueAsString ("changed");
    EXPECT_EQ (value->getCurrentValueAsString(), idle);

    // After bypass is set and a tick runs, the line must start with BYPASS.
    setPlain (ParamIDs::bypass, 1.0f);
    tick();
    EXPECT_TRUE (value->getCurrentValueAsString().startsWith ("BYPASS"));
}

TEST_F (AccessHandlers, ReaderFindsOnlyNamedControlsAndTheStatusLine)
{
    int controls = 0;
    // Walks only the surface's direct children. Any accessible child other than the status line
    // must take keyboard focus and carry a title and description.
    for (auto* child : surface().getChildren())
    {
        if (! child->isAccessible())
            continue;
        if (child == &SurfaceTestAccess::statusLine (surface()))
            continue;
        SCOPED_TRACE (child->getTitle());
        EXPECT_TRUE (child->getWantsKeyboardFocus()) << "an accessible child that the keyboard cannot reach";
        EXPECT_TRUE (child->getTitle().isNotEmpty());
        EXPECT_TRUE (child->getDescription().isNotEmpty());
        ++controls;
    }
    // Adding or removing an accessible child of the surface changes this count.
    EXPECT_EQ (controls, 18);
    EXPECT_FALSE (SurfaceTestAccess::legend (surface(), 0).isAccessible()) << "the caption is the knob's title already";
    EXPECT_FALSE (SurfaceTestAccess::readout (surface(), 0).isAccessible()) << "the readout is the knob's value already";
}
