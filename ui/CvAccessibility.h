#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace cv::ui
{
class Knob;
class Key;
class PresetSlot;

/** Slider: the caption as title, the readout's text as value, the parameter's range in its own
    units with one keyboard step as interval; setting goes through the knob's gesture path. */
std::unique_ptr<juce::AccessibilityHandler> makeKnobHandler (Knob&);
/** Button, or toggle button checked while latched for a latching key; press runs the action. */
std::unique_ptr<juce::AccessibilityHandler> makeKeyHandler (Key&);
/** Combo box: the caption as title, the program name as read-only value; press opens the list. */
std::unique_ptr<juce::AccessibilityHandler> makeSlotHandler (PresetSlot&);

/** Tells a screen reader that a control's value changed; nothing where the framework bridges none. */
void announceValueChange (juce::Component&);

/** The status line as an element of its own, so a screen reader can read it: it covers the line's
    rectangle, paints nothing and takes no mouse input (the surface draws the line itself). */
class StatusLine : public juce::Component
{
public:
    /** Transparent and deaf to the mouse, so hovering and drawing stay the surface's. */
    StatusLine();

    /** The text the line shows now; set by the owner. */
    std::function<juce::String()> shownText;

    /** The owner calls this when the shown text changed. */
    void textChanged();
    /** Read-only static text whose title and value are the shown text. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    JUCE_DECLARE_NON_COPYABLE (StatusLine)
};
} // namespace cv::ui
