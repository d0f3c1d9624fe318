/*
 * Draws components into images, puts several images side by side on one review sheet, optionally
 * writes an image out as a PNG and compares images pixel by pixel. Every comparison reads both
 * images through read-only bitmap data and counts only the area both images share. The counting
 * functions differ only in the test that decides whether two pixels differ. A PNG is written only
 * when the CARVELLO_TEST_OUTPUT environment variable is set, so tests can call writeSnapshot
 * freely.
 */
#include "Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace carvello::test
{
juce::Image render (juce::Component& component, float scale)
{
    // Children are included, and the snapshot's pixel size is the local bounds times the scale: a
    // 200 by 100 component at scale 2 gives a 400 by 200 image.
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::Image filledImage (int width, int height, juce::Colour colour)
{
    // The image is cleared to transparent when made, then filled, so a translucent colour stays
    // translucent.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}

juce::Image paintOver (juce::Component& component, juce::Colour backdrop)
{
    auto image = filledImage (component.getWidth(), component.getHeight(), backdrop);
    juce::Graphics g (image);
    // The true argument ignores the component's own alpha level, so the component is painted fully
    // opaque over the backdrop.
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image sheet (const std::vector<juce::Image>& pictures, int gap)
{
    // Width starts at one gap and each picture adds its width plus a gap: two pictures 100 wide
    // with gap 8 give 8 + 108 + 108 = 224. An empty list gives a gap-wide, 2 * gap-high sheet.
    int width = gap, height = 0;
    for (const auto& p : pictures)
    {
        width += p.getWidth() + gap;
        height = std::max (height, p.getHeight());
    }

    // The extra 2 * gap is the margin above and below the tallest picture.
    auto out = filledImage (width, height + 2 * gap, juce::Colour (0xff404040));
    juce::Graphics g (out);
    int x = gap;
    for (const auto& p : pictures)
    {
        // Pictures are top-aligned at one gap below the top edge, so shorter ones leave background
        // underneath.
        g.drawImageAt (p, x, gap);
        x += p.getWidth() + gap;
    }
    return out;
}

void writeSnapshot (const juce::Image& image, const juce::String& fileName)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("CARVELLO_TEST_OUTPUT", {});
    // With the variable unset the function returns without writing anything and without failing
    // the test.
    if (folder.isEmpty())
        return;

    const auto file = juce::File (folder).getChildFile (fileName);
    // Creating the parent folder lets the file name carry a subfolder.
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so the old file is deleted first; otherwise a
    // shorter PNG would be followed by the stale tail of the previous one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // ASSERT_TRUE in a void function returns at once, so no write is tried on a stream that failed
    // to open.
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out)) << file.getFullPathName();
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    // Alpha is ignored. The range is 0 to 765.
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
        + std::abs (a.getBlue() - b.getBlue());
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    // Unlike colourDistance, this takes the single worst channel rather than the sum, and it
    // counts alpha.
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

bool nearColour (juce::Colour a, juce::Colour b, int tolerance)
{
    return channelDistance (a, b) <= tolerance;
}

namespace
{
template <typename Differs>
int countPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, Differs differs)
{
    // The area is clipped to both images, so parts of it outside either image are never read and
    // count as unchanged.
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += differs (da.getPixelColour (x, y), db.getPixelColour (x, y)) ? 1 : 0;
    return count;
}
} // namespace

int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    return countPixels (a, b, area, [] (juce::Colour p, juce::Colour q) { return p != q; });
}

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // The threshold applies to the sum of the channels. A pixel off by 4 in each of red, green and
    // blue sums to 12 and is not counted. One off by 5, 4 and 4 sums to 13 and is.
    return countPixels (a, b, area, [] (juce::Colour p, juce::Colour q) { return colourDistance (p, q) > 12; });
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Sizes are compared first because changedPixels only looks at the shared area, so it would
    // report zero for a smaller image that matches a corner of a larger one.
    return a.getBounds() == b.getBounds() && changedPixels (a, b, a.getBounds()) == 0;
}

bool isBlank (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto first = data.getPixelColour (0, 0);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y) != first)
                return false;
    return true;
}
} // namespace carvello::test
