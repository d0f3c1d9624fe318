#pragma once

namespace brindle::context
{
// The pictures are made at twice the drawn resolution: a corner of n units is 2n pixels.

/** Stretches image into area keeping corners of corner units; nothing for an empty area or invalid image. */
void nineSlice (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, int corner);
} // namespace brindle::context
