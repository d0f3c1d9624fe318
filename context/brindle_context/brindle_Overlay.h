#pragma once

namespace brindle::context
{
/** Shows panel over target, in target's parent (or target), covering it at its scale; not yet in front. */
void placeOver (juce::Component& panel, juce::Component& target);

/** True for Escape with none of Shift, Ctrl, Alt and Command held: the key that closes a panel. */
bool isPlainEscape (const juce::KeyPress& key);

/** Fills a panel with the translucent black that dims whatever lies under it. */
void dimBehind (juce::Graphics& g);
} // namespace brindle::context
