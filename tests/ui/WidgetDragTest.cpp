/*
 * Drives a Knob bound to a real processor's OUTPUT parameter with synthetic mouse and wheel
 * events, then reads back the parameter value and the host's gesture log. startAt sets the value
 * and then starts a fresh HostLog, so the log holds only the events under test. drag replays a
 * press, a series of moves and a release. The cases cover the drag mapping, clamping without
 * stored overshoot, one gesture per drag, double-click reset, wheel steps, locking and destruction
 * mid-drag, and knobs with no parameter.
 */
#include "WidgetTestSupport.h"

using namespace carvello::test;
using cv::ui::Knob;
using cv::ui::ParamKind;
using Strings = std::vector<std::string>;

namespace
{
// A real processor with the OUTPUT knob on a stand-in surface. OUTPUT has the finest steps of
// the parameters (0.01 dB in 24 dB), so normalised values survive the parameter's snapping.
struct KnobDrive : ::testing::Test
{
    CarvelloAudioProcessor processor;
    // param is initialised from processor, which works because members are initialised in
    // declaration order and processor comes first; knob likewise depends on param.
    juce::RangedAudioParameter* param = processor.apvts.getParameter (ParamIDs::outputDb);
    FakeSurface surface;
    Knob knob { processor.apvts, ParamKind::outputDb, param };
    std::unique_ptr<HostLog> host;

    void SetUp() override
    {
        surface.place (knob, cv::ui::layout::knobDrive.getUnion (cv::ui::layout::partRingOn));
    }

    void startAt (float normalised)
    {
        param->setValueNotifyingHost (normalised);
        // The log is created after the value is set, so the set-up change is not among its events.
        host = std::make_unique<HostLog> (processor);
    }

    /** Presses at a point, moves through each vertical travel in turn (negative is up), releases. */
    std::vector<float> drag (std::initializer_list<float> travels, juce::ModifierKeys mods = leftButton)
    {
        // Every move also shifts 3 units sideways; the expected values depend on vertical travel
        // alone.
        const juce::Point<float> down { 100.0f, 120.0f };
        std::vector<float> seen;
        knob.mouseDown (mouseEvent (knob, down, down, mods));
        for (auto dy : travels)
        {
            // Each move gives its total travel from the press point, not a step from the previous
            // move.
            knob.mouseDrag (mouseEvent (knob, down.translated (3.0f, dy), down, mods));
            seen.push_back (param->getValue());
        }
        // Releases at the last travel; travels must not be empty, or prev(end) is invalid.
        knob.mouseUp (mouseEvent (knob, down.translated (3.0f, *std::prev (travels.end())), down, mods));
        return seen;
    }

    void wheel (float deltaY, juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        // A wheel event has no press point; only deltaY is set.
        knob.mouseWheelMove (mouseEvent (knob, { 100.0f, 100.0f }, {}, mods), details);
    }
};

// Half of one step of the OUTPUT parameter, normalised.
constexpr float tolerance = 0.0002f;
} // namespace

TEST_F (KnobDrive, DragMapsTravelFromTheStartValue)
{
    struct Case
    {
        float start, travel;
        bool fine;
        float expected;
    };
    // Worked numbers: a travel of -1.5 rounds to -2, giving 0.5 + 2/260; the last row gives 0.4 +
    // 26/260 = 0.5.
    const Case cases[] = {
        { 0.0f, -260.0f, false, 1.0f },            // the whole range in 260 units
        { 0.0f, -260.0f, true, 0.25f },            // Shift: a quarter
        { 1.0f, 260.0f, false, 0.0f },             // downwards lowers
        { 0.5f, -0.4f, false, 0.5f },              // rounds to no travel
        { 0.5f, 0.5f, false, 0.5f },               // a half unit rounds to even: none
        { 0.5f, -1.5f, false, 0.5f + 2.0f / 260 }, // ... and here to two units
        { 0.2f, 400.0f, false, 0.0f },             // clamped at the bottom
        { 0.4f, -26.0f, false, 0.5f },
    };

    for (const auto& c : cases)
    {
        startAt (c.start);
        const auto seen = drag ({ c.travel }, c.fine ? shiftDown : leftButton);
        EXPECT_NEAR (seen.back(), c.expected, tolerance)
            << "start " << c.start << " travel " << c.travel << " fine " << c.fine;
    }
}

TEST_F (KnobDrive, OvershootIsNeverAccumulated)
{
    startAt (0.5f);
    // From 0.5, -200 would reach about 1.27 and is clamped to 1; -150 still maps past 1, and -100
    // gives about 0.885, so each value is recomputed from the start, not from the clamped one.
    const auto seen = drag ({ -200.0f, -150.0f, -100.0f, 0.0f, 200.0f, 100.0f });

    EXPECT_NEAR (seen[0], 1.0f, tolerance);
    EXPECT_NEAR (seen[1], 1.0f, tolerance) << "back within the overshoot stays at the end";
    EXPECT_NEAR (seen[2], 0.5f + 100.0f / 260, tolerance);
    EXPECT_NEAR (seen[3], 0.5f, tolerance);
    // +200 gives 0.5 - 0.77, below zero, so the value is clamped to 0.
    EXPECT_NEAR (seen[4], 0.0f, tolerance);
    EXPECT_NEAR (seen[5], 0.5f - 100.0f / 260, tolerance);
}

TEST_F (KnobDrive, EachDragIsOneGesture)
{
    startAt (0.5f);
    drag ({ -10.0f, -20.0f, -30.0f, 15.0f });
    drag ({ 5.0f });

    // As folded reports it, the four moves of the first drag collapse into one change line, yet
    // each drag keeps its own begin and end.
    EXPECT_EQ (host->folded(), (Strings { "begin 3", "change 3", "end 3", "begin 3", "change 3", "end 3" }));
}

TEST_F (KnobDrive, MouseActionsFollowTheReadout)
{
    Strings texts;
    knob.onValueText = [&] (const juce::String& text, bool) { texts.push_back (text.toStdString()); };
    knob.refresh();
    startAt (0.5f);

    drag ({ -26.0f });

    // 0.6 of -12 .. 12 dB
    EXPECT_EQ (texts.back(), "2.4 dB");
}

TEST_F (KnobDrive, DoubleClickRestoresTheDefaultInOneGesture)
{
    startAt (0.9f);
    knob.mouseDoubleClick (mouseEvent (knob, { 50.0f, 50.0f }, { 50.0f, 50.0f }, leftButton, 2));

    EXPECT_FLOAT_EQ (param->getValue(), param->getDefaultValue());
    // The reset arrives as one begin, change and end, not as a bare change.
    EXPECT_EQ (host->events, (Strings { "begin 3", "change 3", "end 3" }));
}

TEST_F (KnobDrive, WheelStepsByTheSignOnly)
{
    struct Case
    {
        float deltaY;
        bool fine;
        float step;
    };
    // Only the sign of the delta counts: one step is 0.01 of the range, or 0.0025 with Shift, so
    // 30 moves no further than 0.5.
    const Case cases[] = {
        { 0.5f, false, 0.01f },
        { 30.0f, false, 0.01f },
        { -0.0002f, false, -0.01f },
        { 0.1f, true, 0.0025f },
        { -4.0f, true, -0.0025f },
    };

    for (const auto& c : cases)
    {
        startAt (0.5f);
        wheel (c.deltaY, c.fine ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys());
        EXPECT_NEAR (param->getValue(), 0.5f + c.step, 1.0e-5f) << "delta " << c.deltaY << " fine " << c.fine;
        EXPECT_EQ (host->events, (Strings { "begin 3", "change 3", "end 3" })) << "delta " << c.deltaY;
    }

    // 0.995 + 0.01 would pass 1.
    startAt (0.995f);
    wheel (1.0f);
    EXPECT_FLOAT_EQ (param->getValue(), 1.0f) << "clamped at the top";
}

TEST_F (KnobDrive, TinyWheelDeltaOpensNoGesture)
{
    // Deltas up to 0.00009 count as no motion, while -0.0002 above did step.
    for (const auto deltaY : { 0.0f, 0.00009f, -0.00009f })
    {
        startAt (0.5f);
        wheel (deltaY);
        EXPECT_FLOAT_EQ (param->getValue(), 0.5f);
        EXPECT_TRUE (host->events.empty()) << "delta " << deltaY;
    }
}

TEST_F (KnobDrive, WheelDuringADragChangesNothing)
{
    startAt (0.5f);
    const juce::Point<float> down { 100.0f, 120.0f };
    knob.mouseDown (mouseEvent (knob, down, down, leftButton));
    // A wheel event while the button is held must neither change the value nor open a gesture
    // inside the drag's open one.
    wheel (1.0f);
    knob.mouseUp (mouseEvent (knob, down, down, leftButton));

    EXPECT_FLOAT_EQ (param->getValue(), 0.5f);
    EXPECT_EQ (host->events, (Strings { "begin 3", "end 3" })) << "no nested gesture";
}

TEST_F (KnobDrive, LockedKnobIgnoresTheMouse)
{
    startAt (0.3f);
    knob.locked = true;

    drag ({ -100.0f });
    knob.mouseDoubleClick (mouseEvent (knob, { 50.0f, 50.0f }, { 50.0f, 50.0f }, leftButton, 2));
    wheel (1.0f);

    EXPECT_FLOAT_EQ (param->getValue(), 0.3f);
    EXPECT_TRUE (host->events.empty());
}

TEST_F (KnobDrive, LockingMidDragStillClosesTheGesture)
{
    startAt (0.5f);
    const juce::Point<float> down { 100.0f, 120.0f };
    knob.mouseDown (mouseEvent (knob, down, down, leftButton));
    knob.mouseDrag (mouseEvent (knob, down.translated (0, -26.0f), down, leftButton));
    // Once locked, the move to -52 is ignored and the value keeps the 0.6 reached at -26, yet the
    // release still ends the gesture and clears dragging.
    knob.locked = true;
    knob.mouseDrag (mouseEvent (knob, down.translated (0, -52.0f), down, leftButton));
    knob.mouseUp (mouseEvent (knob, down.translated (0, -52.0f), down, leftButton));

    EXPECT_NEAR (param->getValue(), 0.6f, tolerance) << "no change once locked";
    EXPECT_EQ (host->events, (Strings { "begin 3", "change 3", "end 3" }));
    EXPECT_FALSE (knob.dragging);
}

TEST_F (KnobDrive, DestroyedMidDragClosesTheGesture)
{
    startAt (0.5f);
    {
        // A second knob on the same parameter is pressed, then destroyed without a release; the
        // expected log shows its destruction still sends the end.
        Knob temporary { processor.apvts, ParamKind::outputDb, param };
        surface.place (temporary, { 0, 0, 100, 100 });
        temporary.mouseDown (mouseEvent (temporary, { 10, 10 }, { 10, 10 }, leftButton));
    }
    EXPECT_EQ (host->events, (Strings { "begin 3", "end 3" }));
}

TEST (KnobWithoutParameter, ShowsZeroOnceAndIgnoresTheMouse)
{
    CarvelloAudioProcessor processor;
    HostLog host (processor);

    // With no parameter, each kind shows its zero text; two refreshes give one callback, so
    // unchanged text is not sent again.
    for (const auto& [kind, text] : { std::pair { ParamKind::drive, "0 %" }, { ParamKind::outputDb, "0.0 dB" } })
    {
        Knob knob { processor.apvts, kind, nullptr };
        knob.setBounds (0, 0, 228, 226);
        Strings texts;
        knob.onValueText = [&] (const juce::String& t, bool) { texts.push_back (t.toStdString()); };

        knob.refresh();
        knob.refresh();
        knob.mouseDown (mouseEvent (knob, { 10, 10 }, { 10, 10 }, leftButton));
        knob.mouseDrag (mouseEvent (knob, { 10, -100 }, { 10, 10 }, leftButton));
        knob.mouseUp (mouseEvent (knob, { 10, -100 }, { 10, 10 }, leftButton));

        EXPECT_EQ (texts, Strings { text });
        EXPECT_FALSE (knob.dragging);
    }
    // The log stays empty, since no parameter exists to open a gesture on.
    EXPECT_TRUE (host.events.empty());
}
