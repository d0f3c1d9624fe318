#pragma once

namespace brindle::context
{
/** Puts an in-window panel over target: a child of target's parent (or of target itself when it
    has none), covering target exactly and at target's scale. Visible, but not yet in front. */
void placeOver (juce::Component& panel, juce::Component& target);

/** True for Escape with none of Shift, Ctrl, Alt and Command held: the key that closes a panel. */
bool isPlainEscape (const juce::KeyPress& key);

/** Fills a panel with the translucent black that dims whatever lies under it. */
void dimBehind (juce::Graphics& g);
} // namespace brindle::context
