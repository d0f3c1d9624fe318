#pragma once

#include <brindle_context/brindle_context.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace contexttest
{
/** Delivers every message already posted: text fields and buttons report asynchronously. */
void pumpMessages();

/** A fresh, empty folder below the test run's temporary HOME. */
juce::File makeFixtureFolder (const juce::String& name);

/** Writes a snapshot for review into $CARVELLO_TEST_OUTPUT (nothing when it is not set). */
void writeSnapshot (const juce::Image&, const juce::String& fileName);

/** True when every pixel of the image equals its first pixel. */
bool isBlank (const juce::Image&);

/** True when both images have the same size and the same pixels. */
bool samePixels (const juce::Image&, const juce::Image&);

/** True when two colours differ by at most tolerance in every channel. */
bool nearColour (juce::Colour a, juce::Colour b, int tolerance = 3);

/** An image of the given size filled with one colour. */
juce::Image filledImage (int width, int height, juce::Colour);

/** Paints a component and its children into a new image of its size, over a backdrop colour. */
juce::Image render (juce::Component&, juce::Colour backdrop = juce::Colours::white);

/** Types text into a focused-or-not text field key by key, as the keyboard would. */
void typeKeys (juce::TextEditor&, const juce::String& text);

/** A mouse event on a component, for calling mouse handlers directly. */
juce::MouseEvent mouseEventFor (juce::Component&, int numberOfClicks);

/** A top-level component in a display-less window where focus and keys work; null if unavailable. */
std::unique_ptr<juce::Component> makeHeadlessWindow();

/** Every area the window's components asked to repaint since the last call, in window coordinates. */
std::vector<juce::Rectangle<int>> takeRepaints (juce::Component& window);

/** Sends a key through the window's own dispatch: the focused component first, then its parents. */
bool pressKey (juce::Component& window, const juce::KeyPress&);

/** Presses and releases the left button at a point of the window, through the window's own
    mouse dispatch, as a single click (never counted as part of a double-click). */
void clickAt (juce::Component& window, juce::Point<int> position);
} // namespace contexttest
