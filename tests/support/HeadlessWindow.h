#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A window without a display, and input delivered through the framework's own dispatch.
namespace carvello::test
{
/** Delivers every message already posted: text fields and buttons report asynchronously. */
void pumpMessages();

/** A 1200 x 800 top-level component in a display-less window where focus and keys work. */
std::unique_ptr<juce::Component> makeHeadlessWindow();

/** Every area the window's components asked to repaint since the last call, in window coordinates. */
std::vector<juce::Rectangle<int>> takeRepaints (juce::Component& window);

/** Sends a key through the window's own dispatch: the focused component first, then its parents. */
bool pressKey (juce::Component& window, const juce::KeyPress&);

/** Presses and releases the left button at a point of the window, through the window's own
    mouse dispatch, as a single click (never counted as part of a double-click). */
void clickAt (juce::Component& window, juce::Point<int> position);

/** Types text into a text field key by key, as the keyboard would. */
void typeKeys (juce::TextEditor&, const juce::String& text);
} // namespace carvello::test
