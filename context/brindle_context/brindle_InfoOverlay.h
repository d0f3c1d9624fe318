#pragma once

namespace brindle::context
{
/** An in-window information panel: a title and a block of text on the panel background, with a
    CLOSE button. Hidden until its owner shows it; it hides itself through CLOSE or Escape. Needs
    the panel look-and-feel (its own or an ancestor's). */
class InfoOverlay : public juce::Component
{
public:
    InfoOverlay();
    ~InfoOverlay() override;

    /** Shows the panel over target at target's size and scale, in front, with CLOSE focused. */
    void showOver (juce::Component& target);

    /** Draws the dimmed backdrop, the panel body, the title and the text. */
    void paint (juce::Graphics&) override;
    /** Escape without modifiers closes the panel. */
    bool keyPressed (const juce::KeyPress&) override;
    /** Places CLOSE at the panel body's lower right. */
    void resized() override;

    /** Heading, one line; shortened with an ellipsis when too long. */
    juce::String title;
    /** The information text, up to 18 lines. */
    juce::String body;
    /** Hides the panel. */
    juce::TextButton closeButton { "CLOSE" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoOverlay)
};
} // namespace brindle::context
