#pragma once

#include "CvDragTarget.h"
#include "CvHintSource.h"
#include "CvLegend.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace cv::ui
{
/** A photographed rotary control: ring of lamps lit up to the pointer, cap, turning pointer.
    It drives its parameter directly and is kept in step by the owner calling refresh(). */
class Knob : public DragTarget,
             public HintSource
{
public:
    /** A knob showing and driving parameter (null when the tree lacks it) as a value of kind. */
    Knob (juce::AudioProcessorValueTreeState& tree, ParamKind kind, juce::RangedAudioParameter* parameter);
    /** Closes a drag gesture that is still open (through DragTarget). */
    ~Knob() override;

    /** Publishes the hint. */
    void mouseEnter (const juce::MouseEvent&) override;
    /** Withdraws the hint. */
    void mouseExit (const juce::MouseEvent&) override;
    /** Plate, unlit ring, lit sector, cap, dim veil, pointer. */
    void paint (juce::Graphics&) override;
    /** Null while locked, else the parameter. */
    juce::RangedAudioParameter* target() override;
    /** Refreshes after a mouse change. */
    void valueChanged() override;
    /** Arrows one step (Shift a tenth), Page Up / Down ten steps, Home / End the range's ends. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Re-reads the parameter; reports a change of at least 0.0001 (own units) and repaints. */
    void refresh();
    /** Changes the dim look; a new flag reports the current text even when the value is unchanged. */
    void setDimmed (bool shouldBeDimmed);

    /** The parameter's value in its own units; 0 without a parameter. */
    float plainValue() const;
    /** One keyboard or assistive step in the parameter's own units: 0.5 dB or 1 %. */
    float stepSize() const;
    /** Sets a value in the parameter's own units (clamped to its range) in a gesture of its own,
        like a wheel step; nothing while locked, without a parameter or during a mouse drag. */
    void setFromUser (float plain);
    /** Moves the value by a number of steps (fractions allowed) through setFromUser. */
    void stepBy (float steps);
    /** The text a screen reader reads as the value: the readout's, else the knob's own. */
    juce::String valueText() const;
    /** Slider role, the caption as title, the readout as value, set through the gesture path. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Receives the formatted value and the dim flag for the readout under the knob; may be empty. */
    std::function<void (const juce::String&, bool)> onValueText;
    /** How the value is written. */
    ParamKind kind;
    /** The parameter shown and driven; may be null. */
    juce::RangedAudioParameter* parameter;
    /** The last value reported; starts at the lowest float so the first refresh always reports. */
    float lastValue = -3.4028235e38f;
    /** Ignores the mouse and looks dimmed (OUTPUT while auto gain runs); written by the owner. */
    bool locked = false;
    /** Looks dimmed (all knobs while bypassed). */
    bool dimmed = false;
    /** The readout under the knob, whose text is the knob's value for a screen reader; may be null. */
    const ValueText* readout = nullptr;

private:
    float normalisedValue() const;
    void reportValue (float plain);

    JUCE_DECLARE_NON_COPYABLE (Knob)
};
} // namespace cv::ui
