// Nine-slice drawing: corners keep their size, edges stretch one way, the centre both.
#include "ContextTestSupport.h"

namespace contexttest
{
namespace
{
using brindle::context::nineSlice;

// A 100 x 100 picture made of nine flat cells split at 24 and 76 pixels: a corner of 12 units.
const juce::Colour cellColours[3][3] = {
    { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff) },
    { juce::Colour (0xffffff00), juce::Colour (0xffff00ff), juce::Colour (0xff00ffff) },
    { juce::Colour (0xff800000), juce::Colour (0xff008000), juce::Colour (0xff000080) },
};

juce::Image ninePicture()
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    const int lines[] = { 0, 24, 76, 100 };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            g.setColour (cellColours[row][col]);
            g.fillRect (lines[col], lines[row], lines[col + 1] - lines[col], lines[row + 1] - lines[row]);
        }
    return image;
}

const juce::Colour backdrop (0xff202020);

/** A backdrop-filled image of the given size with the picture nine-sliced into one area. */
juce::Image sliced (int width, int height, const juce::Image& picture, juce::Rectangle<int> area, int corner)
{
    auto target = filledImage (width, height, backdrop);
    {
        juce::Graphics g (target);
        nineSlice (g, picture, area, corner);
    }
    return target;
}
} // namespace

TEST (NineSlice, CellsLandInTheirPlaces)
{
    auto target = filledImage (300, 200, backdrop);
    {
        juce::Graphics g (target);
        g.setOpacity (0.25f);
        nineSlice (g, ninePicture(), { 10, 20, 200, 100 }, 12);
        // Drawn opaque whatever the caller's opacity, which comes back afterwards.
        g.drawImageAt (filledImage (10, 10, juce::Colours::white), 250, 0);
    }

    const juce::Image::BitmapData px (target, juce::Image::BitmapData::readOnly);
    const int xs[] = { 10 + 6, 110, 210 - 6 }, ys[] = { 20 + 6, 70, 120 - 6 };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_TRUE (nearColour (px.getPixelColour (xs[col], ys[row]), cellColours[row][col])) << row << "," << col;

    // Corners stay 12 units: just inside and just outside the corner cell.
    EXPECT_TRUE (nearColour (px.getPixelColour (21, 31), cellColours[0][0]));
    EXPECT_TRUE (nearColour (px.getPixelColour (23, 33), cellColours[1][1]));
    EXPECT_EQ (px.getPixelColour (5, 5), backdrop);
    EXPECT_EQ (px.getPixelColour (215, 70), backdrop);
    EXPECT_FALSE (nearColour (px.getPixelColour (255, 5), juce::Colours::white));
    EXPECT_FALSE (nearColour (px.getPixelColour (255, 5), backdrop));
}

TEST (NineSlice, ANarrowAreaHalvesTheCornerAndLeavesNoCentreColumn)
{
    const auto target = sliced (40, 100, ninePicture(), { 10, 0, 20, 100 }, 12);

    const juce::Image::BitmapData px (target, juce::Image::BitmapData::readOnly);
    EXPECT_TRUE (nearColour (px.getPixelColour (12, 50), cellColours[1][0]));
    EXPECT_TRUE (nearColour (px.getPixelColour (19, 50), cellColours[1][0]));
    EXPECT_TRUE (nearColour (px.getPixelColour (20, 50), cellColours[1][2]));
    EXPECT_TRUE (nearColour (px.getPixelColour (27, 50), cellColours[1][2]));
    EXPECT_TRUE (nearColour (px.getPixelColour (15, 5), cellColours[0][0]));
    EXPECT_TRUE (nearColour (px.getPixelColour (25, 95), cellColours[2][2]));

    for (int y = 0; y < 100; ++y)
        for (int x = 10; x < 30; ++x)
            for (auto middle : { cellColours[0][1], cellColours[1][1], cellColours[2][1] })
                ASSERT_FALSE (nearColour (px.getPixelColour (x, y), middle)) << x << "," << y;
}

TEST (NineSlice, WidthOneDrawsTheWholePictureStretched)
{
    const auto target = sliced (20, 100, ninePicture(), { 7, 0, 1, 100 }, 12);

    const juce::Image::BitmapData px (target, juce::Image::BitmapData::readOnly);
    EXPECT_TRUE (nearColour (px.getPixelColour (7, 5), cellColours[0][1]));
    EXPECT_TRUE (nearColour (px.getPixelColour (7, 50), cellColours[1][1]));
    EXPECT_TRUE (nearColour (px.getPixelColour (7, 95), cellColours[2][1]));
    for (int y = 0; y < 100; ++y)
        for (int x : { 6, 8 })
            ASSERT_EQ (px.getPixelColour (x, y), backdrop) << x << "," << y;
}

TEST (NineSlice, ScaledCellsMeetWithoutADarkerSeam)
{
    // A flat opaque picture must come out flat: any seam between cells shows as a pixel that
    // lets the black backdrop through.
    const juce::Colour flat (0xff4080c0);
    const auto picture = filledImage (100, 100, flat);

    struct Case
    {
        float scale;
        juce::Rectangle<int> area;
        int corner;
    };
    const Case cases[] = {
        { 0.75f, { 10, 10, 201, 123 }, 12 }, // cell lines at x.5 and x.25 device pixels
        { 0.75f, { 7, 9, 90, 41 }, 16 },
        { 1.25f, { 10, 10, 201, 123 }, 12 },
        { 1.25f, { 3, 5, 57, 30 }, 16 },
        { 1.5f, { 11, 13, 151, 99 }, 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " " + c.area.toString());
        const auto device = c.area.toFloat() * c.scale;
        auto target = filledImage ((int) device.getRight() + 4, (int) device.getBottom() + 4, juce::Colours::black);
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            nineSlice (g, picture, c.area, c.corner);
        }

        // Every device pixel wholly inside the area.
        const juce::Image::BitmapData px (target, juce::Image::BitmapData::readOnly);
        int seams = 0;
        for (int y = (int) std::ceil (device.getY()); y < (int) std::floor (device.getBottom()); ++y)
            for (int x = (int) std::ceil (device.getX()); x < (int) std::floor (device.getRight()); ++x)
                if (! nearColour (px.getPixelColour (x, y), flat, 2) && seams++ < 4)
                    ADD_FAILURE() << "seam at " << x << "," << y << ": " << px.getPixelColour (x, y).toString();
        EXPECT_EQ (seams, 0);
    }
}

TEST (NineSlice, EmptyAreasAndMissingPicturesDrawNothing)
{
    struct Case
    {
        juce::Rectangle<int> area;
        bool validPicture;
        int corner;
    };
    const Case cases[] = {
        { { 0, 0, 0, 50 }, true, 12 },
        { { 0, 0, 50, 0 }, true, 12 },
        { { 10, 10, -5, 20 }, true, 12 },
        { { 10, 10, 20, -5 }, true, 12 },
        { { 0, 0, 50, 50 }, false, 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        const auto target = sliced (60, 60, c.validPicture ? ninePicture() : juce::Image(), c.area, c.corner);
        EXPECT_TRUE (samePixels (target, filledImage (60, 60, backdrop)));
    }

    // Odd corners never draw outside the area.
    for (const int corner : { -4, 0, 200 })
    {
        const auto target = sliced (60, 60, ninePicture(), { 10, 10, 40, 40 }, corner);
        const juce::Image::BitmapData px (target, juce::Image::BitmapData::readOnly);
        EXPECT_EQ (px.getPixelColour (9, 30), backdrop) << corner;
        EXPECT_EQ (px.getPixelColour (50, 30), backdrop) << corner;
        EXPECT_NE (px.getPixelColour (30, 30), backdrop) << corner;
    }
}
} // namespace contexttest
