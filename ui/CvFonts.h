#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cv::ui
{
/** The face's typefaces (Space Grotesk, embedded) and the fonts made from them. Heights are
    in framework height units (ascent + descent) of the 1200 x 800 surface, not points. */
struct Fonts
{
    /** Space Grotesk Medium at a height. */
    static juce::Font medium (float height);
    /** Space Grotesk Regular at a height. */
    static juce::Font regular (float height);
    /** Space Grotesk Bold at a height. */
    static juce::Font bold (float height);
    /** A copy of font with extra kerning tracking (a multiple of the height; 0 is normal spacing). */
    static juce::Font tracked (juce::Font font, float tracking);

    /** A typeface built straight from font file bytes, or null when they cannot be read. */
    static juce::Typeface::Ptr faceFrom (const void* data, size_t size);
    /** A font of face at height; the framework's default face at that height when face is null. */
    static juce::Font make (const juce::Typeface::Ptr& face, float height);

private:
    struct Faces;
    static const Faces& faces();
};
} // namespace cv::ui
