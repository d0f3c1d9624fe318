#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace cv::ui
{
/** How a knob's value is written. */
enum class ParamKind : std::int32_t
{
    drive = 0,
    warmth = 1,
    wowFlutter = 2,
    outputDb = 3
};

/** Readout text of a knob value in its parameter's own units: "-3.5 dB" or "50 %". */
juce::String formatValue (ParamKind kind, float value);

/** Draws text with a drop shadow and, when lit, a faint glow, in the font already set on g;
    the text is never shortened. */
void legendText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                 juce::Justification justification, juce::Colour colour, bool lit);

/** The small glowing display under a knob. The owner writes text and dim, then repaints. */
class ValueText : public juce::Component
{
public:
    /** An opaque, empty readout. */
    ValueText();

    /** The readout text; empty shows only the plate. */
    juce::String text;
    /** Shown in the dim colour without glow. */
    bool dim = false;

    /** Plate backdrop, then the text. */
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (ValueText)
};

/** A caption printed on the plate (knob names, "CHARACTER"); it takes no mouse clicks. */
class Legend : public juce::Component
{
public:
    /** A caption with its font height and tracking (both in surface units / font heights). */
    Legend (juce::String text, float fontSize, float tracking);

    /** The caption. */
    juce::String text;
    /** Font height. */
    float fontSize;
    /** Extra letter spacing as a multiple of the font height. */
    float tracking;
    /** Printed in the dim colour. */
    bool dimmed = false;

    /** Plate backdrop, shadow, text. */
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (Legend)
};
} // namespace cv::ui
