#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace cv::ui
{
/** Hover-hint mix-in for controls: publishes the hint while the mouse is over the control. */
struct HintSource
{
    /** Caption + dash() + explanation, shown by the status line while hovered. */
    juce::String hint;
    /** Receives the hint on mouse enter and an empty text on mouse exit; may be empty. */
    std::function<void (const juce::String&)> publish;

    /** Sends the hint to the status line (mouse enter). */
    void publishHint() const;
    /** Clears the status line's hover text (mouse exit). */
    void withdrawHint() const;
};
} // namespace cv::ui
