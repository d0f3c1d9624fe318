#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Synthesised mouse input, for calling a component's mouse handlers directly.
namespace carvello::test
{
/** The left button alone. */
inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
/** Shift held with the left button, for fine drags and wheel steps. */
inline const juce::ModifierKeys shiftDown { juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier };

/** A mouse event on a component as the main mouse source delivers it, in the component's own
    coordinates. */
juce::MouseEvent mouseEvent (juce::Component&, juce::Point<float> position, juce::Point<float> downPosition = {},
                             juce::ModifierKeys = {}, int clicks = 1);

/** The same, pressed and released at the component's centre. */
juce::MouseEvent mouseEventAtCentre (juce::Component&, juce::ModifierKeys = {}, int clicks = 1);

/** Whole gestures on a component, through its own handlers. */
struct Mouse
{
    /** Press and release at the centre: a click that runs a key's action. */
    static void click (juce::Component&);
    /** The left button goes down at the centre. */
    static void press (juce::Component&);
    /** The button comes up at a point, after a press at the centre. */
    static void release (juce::Component&, juce::Point<float> at);
    static void enter (juce::Component&);
    static void exit (juce::Component&);
};
} // namespace carvello::test
