#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace cv::ui
{
/** Vertical drag, double click and wheel handling shared by the draggable controls. Every
    change is wrapped in a change gesture so hosts record automation touches correctly. */
class DragTarget : public juce::Component
{
public:
    /** A control with no parameter until target() is overridden. */
    DragTarget() = default;
    /** Closes a drag gesture that is still open. */
    ~DragTarget() override;

    /** The parameter's normalised value (0..1) when the current drag began. */
    float startValue = 0.0f;
    /** A drag gesture is open. */
    bool dragging = false;

    /** The parameter the mouse drives; null for none (then the mouse does nothing). */
    virtual juce::RangedAudioParameter* target();
    /** Called after every change the mouse makes. */
    virtual void valueChanged();
    /** Vertical travel in units for the whole range (four times this with Shift). */
    virtual float travelPixels() const;

    /** Opens a gesture and remembers the start value. */
    void mouseDown (const juce::MouseEvent&) override;
    /** Sets the value from the start value and the whole travel since the mouse down. */
    void mouseDrag (const juce::MouseEvent&) override;
    /** Closes the gesture the mouse down opened. */
    void mouseUp (const juce::MouseEvent&) override;
    /** Returns the parameter to its default. */
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** One fixed step per wheel event, up or down by the sign of the vertical delta. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

protected:
    /** Sets a normalised value inside a gesture of its own, then calls valueChanged(). */
    void setInOwnGesture (juce::RangedAudioParameter& p, float normalisedValue);

private:
    void endDragGesture();

    // The parameter whose gesture the open drag began: the gesture is closed on it even when
    // target() has changed since (a knob locked mid-drag), so the host never sees it left open.
    juce::RangedAudioParameter* gestureParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DragTarget)
};
} // namespace cv::ui
