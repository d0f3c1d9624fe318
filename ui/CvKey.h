#pragma once

#include "CvHintSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cv::ui
{
/** A photographed push key with up, down and (for latching keys) latched pictures and a printed
    legend that glows while the key is engaged. Its action runs on a release inside the key. */
class Key : public juce::Component,
            public HintSource
{
public:
    /** What a key is built from; rectangles in surface units. */
    struct Spec
    {
        /** Picture name; the pictures are the skin's keys name + "/" + state. */
        juce::String name;
        /** Where the face picture is drawn. */
        juce::Rectangle<float> partRect;
        /** Where the legend is drawn. */
        juce::Rectangle<float> legendRect;
        /** Printed legend; empty for none. */
        juce::String legend;
        /** Legend font height. */
        float fontSize = 0.0f;
        /** Legend letter spacing as a multiple of the font height. */
        float tracking = 0.0f;
        /** The key shows a latched state. */
        bool latching = false;
    };

    /** How the legend is printed in the key's current state. */
    struct LegendStyle
    {
        /** Text colour. */
        juce::Colour colour;
        /** Drawn with the glow. */
        bool lit;
        /** Drawn one unit lower, as if pressed into the plate. */
        bool movedDown;
    };

    /** A key from its description and its action, neither latched, pressed nor dimmed. */
    Key (const Spec& keySpec, std::function<void()> action);
    /** Destroys the key. */
    ~Key() override;

    /** Publishes the hint. */
    void mouseEnter (const juce::MouseEvent&) override;
    /** Releases the key and withdraws the hint. */
    void mouseExit (const juce::MouseEvent&) override;
    /** Holds the key down. */
    void mouseDown (const juce::MouseEvent&) override;
    /** Releases the key; runs the action only when released inside it. */
    void mouseUp (const juce::MouseEvent&) override;
    /** Plate, face picture for the state, legend. */
    void paint (juce::Graphics&) override;

    /** The face picture state: "down" while held, "latched" when latching and latched, else "up". */
    juce::String faceState() const;
    /** The legend's colour, glow and offset for the current flags. */
    LegendStyle legendStyle() const;

    /** Runs the action as a completed click does (keyboard and screen readers). */
    void activate();
    /** Space or Return runs the action. */
    bool keyPressed (const juce::KeyPress&) override;
    /** Button role (toggle button for a latching key, checked while latched); press runs the action. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Called whenever pressed may have changed (press, release, exit); may be empty. */
    std::function<void()> pressChanged;
    /** Picture name. */
    juce::String name;
    /** Face picture rectangle, surface units. */
    juce::Rectangle<float> partRect;
    /** Legend rectangle, surface units. */
    juce::Rectangle<float> legendRect;
    /** Printed legend; empty for none. */
    juce::String legend;
    /** Legend font height. */
    float fontSize;
    /** Legend letter spacing. */
    float tracking;
    /** The key shows its latched state. */
    bool latching;
    /** The key's action; may be empty. */
    std::function<void()> onClick;
    /** Engaged state, written by the owner; shown only when latching. */
    bool latched = false;
    /** The mouse button is held on the key. */
    bool pressed = false;
    /** The legend is dimmed (written by the owner). */
    bool dimmed = false;

private:
    JUCE_DECLARE_NON_COPYABLE (Key)
};

/** The program name display; clicking it runs its action at once (the program menu). */
class PresetSlot : public juce::Component,
                   public HintSource
{
public:
    /** An opaque slot with no name and no action. */
    PresetSlot();
    /** Destroys the slot. */
    ~PresetSlot() override;

    /** Publishes the hint. */
    void mouseEnter (const juce::MouseEvent&) override;
    /** Withdraws the hint. */
    void mouseExit (const juce::MouseEvent&) override;
    /** Runs the action on press. */
    void mouseDown (const juce::MouseEvent&) override;
    /** Plate, then the name, always lit. */
    void paint (juce::Graphics&) override;

    /** Runs the action as a click does (keyboard and screen readers). */
    void activate();
    /** Space or Return opens the list. */
    bool keyPressed (const juce::KeyPress&) override;
    /** Combo box role with the program name as its value; press opens the list. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The program name shown; written by the owner. */
    juce::String programName;
    /** The action (the program menu); may be empty. */
    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE (PresetSlot)
};
} // namespace cv::ui
