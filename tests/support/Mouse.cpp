#include "Mouse.h"

namespace carvello::test
{
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                             juce::ModifierKeys mods, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now,
                             clicks, false);
}

juce::MouseEvent mouseEventAtCentre (juce::Component& component, juce::ModifierKeys mods, int clicks)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    return mouseEvent (component, centre, centre, mods, clicks);
}

void Mouse::click (juce::Component& c)
{
    c.mouseDown (mouseEventAtCentre (c, leftButton));
    c.mouseUp (mouseEventAtCentre (c));
}

void Mouse::press (juce::Component& c)
{
    c.mouseDown (mouseEventAtCentre (c, leftButton));
}

void Mouse::release (juce::Component& c, juce::Point<float> at)
{
    c.mouseUp (mouseEvent (c, at, c.getLocalBounds().getCentre().toFloat()));
}

void Mouse::enter (juce::Component& c)
{
    c.mouseEnter (mouseEvent (c, {}, {}));
}

void Mouse::exit (juce::Component& c)
{
    c.mouseExit (mouseEvent (c, {}, {}));
}
} // namespace carvello::test
