#pragma once

// The one place where JUCE 7 and JUCE 8 differ for us: how a font is made from a typeface.
namespace brindle::context
{
/** A font of the given typeface at a height in JUCE height units (ascent + descent). */
inline juce::Font fontFromTypeface (juce::Typeface::Ptr face, float height)
{
   #if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (face).withHeight (height));
   #else
    return juce::Font (face).withHeight (height);
   #endif
}

/** The framework's default sans-serif face at a height: the fallback when a face fails to load. */
inline juce::Font defaultFont (float height)
{
   #if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions().withHeight (height));
   #else
    return juce::Font (height);
   #endif
}

/** The width of a single line of text in a font, in the font's units. */
inline float stringWidth (const juce::Font& font, const juce::String& text)
{
   #if JUCE_MAJOR_VERSION >= 8
    return juce::GlyphArrangement::getStringWidth (font, text);
   #else
    return font.getStringWidthFloat (text);
   #endif
}
} // namespace brindle::context
