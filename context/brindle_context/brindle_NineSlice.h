#pragma once

namespace brindle::context
{
/** Draws image stretched into area with its corners kept at corner units (2 x corner pixels of
    the double-resolution picture); edges stretch one way, the centre both. Draws nothing for an
    empty area or an invalid image. */
void nineSlice (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, int corner);
} // namespace brindle::context
