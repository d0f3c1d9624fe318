#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Drawing components into pictures, writing them for review and comparing them pixel by pixel.
namespace carvello::test
{
/** A component (and its children) as it would appear on screen, at a pixel scale, over nothing. */
juce::Image render (juce::Component&, float scale = 1.0f);

/** A component and its children painted over a backdrop colour, at its own size. */
juce::Image paintOver (juce::Component&, juce::Colour backdrop = juce::Colours::white);

/** An image of the given size filled with one colour. */
juce::Image filledImage (int width, int height, juce::Colour);

/** Pictures side by side on a dark sheet, for one review file per subject. */
juce::Image sheet (const std::vector<juce::Image>& pictures, int gap = 8);

/** Writes a picture as PNG for review into $CARVELLO_TEST_OUTPUT (nothing when it is not set);
    the file name may name a subfolder. */
void writeSnapshot (const juce::Image&, const juce::String& fileName);

/** Sum of the red, green and blue differences of two pixels. */
int colourDistance (juce::Colour, juce::Colour);

/** The largest difference in any one channel, alpha included. */
int channelDistance (juce::Colour, juce::Colour);

/** True when two colours differ by at most tolerance in every channel. */
bool nearColour (juce::Colour, juce::Colour, int tolerance = 3);

/** Pixels of an area where two pictures differ at all, in any channel. */
int changedPixels (const juce::Image&, const juce::Image&, juce::Rectangle<int> area);

/** Pixels of an area where two pictures differ visibly: by more than 12 in colourDistance. */
int differingPixels (const juce::Image&, const juce::Image&, juce::Rectangle<int> area);

/** True when both pictures have the same size and the same pixels. */
bool samePixels (const juce::Image&, const juce::Image&);

/** True when every pixel of the picture equals its first pixel. */
bool isBlank (const juce::Image&);
} // namespace carvello::test
