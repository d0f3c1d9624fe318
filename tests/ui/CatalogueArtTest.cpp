// Cheap checks of the artwork against the art direction: sizes are covered by CatalogueTest.
#include "CataloguePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

using cv::ui::test::decodePicture;
using cv::ui::test::pictureTable;
using cv::ui::test::resourceName;

namespace
{
struct AlphaStats
{
    int minAlpha = 255, maxAlpha = 0;
    std::array<int, 4> corners {};
};

AlphaStats alphaStats (const juce::Image& picture)
{
    AlphaStats stats;
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const int a = data.getPixelColour (x, y).getAlpha();
            stats.minAlpha = std::min (stats.minAlpha, a);
            stats.maxAlpha = std::max (stats.maxAlpha, a);
        }

    const int w = data.width - 1, h = data.height - 1;
    stats.corners = { data.getPixelColour (0, 0).getAlpha(), data.getPixelColour (w, 0).getAlpha(),
                      data.getPixelColour (0, h).getAlpha(), data.getPixelColour (w, h).getAlpha() };
    return stats;
}

/** Per-channel medians (red, green, blue) of an opaque picture. */
std::array<int, 3> medianColour (const juce::Image& picture)
{
    std::array<std::array<int64_t, 256>, 3> histograms {};
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto c = data.getPixelColour (x, y);
            ++histograms[0][c.getRed()];
            ++histograms[1][c.getGreen()];
            ++histograms[2][c.getBlue()];
        }

    std::array<int, 3> medians {};
    const int64_t half = (int64_t) data.width * data.height / 2;
    for (size_t ch = 0; ch < 3; ++ch)
    {
        int64_t count = 0;
        int level = 0;
        while ((count += histograms[ch][(size_t) level]) <= half)
            ++level;
        medians[ch] = level;
    }
    return medians;
}

// Parts that have no material at their corners: keys are rounded, caps and rings are round,
// lamps are glows. (The thin pointer is left to the artist.)
bool needsClearCorners (const juce::String& name)
{
    return name.startsWith ("key_") || name.startsWith ("led_") || name.startsWith ("ring_") || name == "knobcap";
}
} // namespace

TEST (CatalogueArt, ModernPlateIsDarkGraphite)
{
    const auto medians = medianColour (decodePicture ("plate_png"));
    EXPECT_NEAR (medians[0], 0x1a, 4);
    EXPECT_NEAR (medians[1], 0x1a, 4);
    EXPECT_NEAR (medians[2], 0x19, 4);
}

TEST (CatalogueArt, AgedPlateIsWarmerThanTheModernOne)
{
    const auto modern = medianColour (decodePicture ("plate_png"));
    const auto aged = medianColour (decodePicture ("vintage_plate_png"));
    EXPECT_GE (aged[0] - aged[2], modern[0] - modern[2] + 2);
}

TEST (CatalogueArt, PlatesAreOpaque)
{
    for (const char* name : { "plate_png", "vintage_plate_png" })
        EXPECT_EQ (alphaStats (decodePicture (name)).minAlpha, 255) << name;
}

TEST (CatalogueArt, PartsHaveMaterialAndClearCorners)
{
    for (const bool vintage : { false, true })
        for (const auto& row : pictureTable())
        {
            const juce::String name (row.name);
            if (name == "plate")
                continue;

            SCOPED_TRACE (resourceName (row, vintage).toStdString());
            const auto stats = alphaStats (decodePicture (resourceName (row, vintage)));
            EXPECT_GE (stats.maxAlpha, 128);

            if (needsClearCorners (name))
            {
                for (const int corner : stats.corners)
                    EXPECT_LE (corner, 8);
            }
        }
}

// A knob lights its ring up to 1/64 turn past the pointer. The plate's scale has 21 ticks, and with
// the pointer on any of them that edge must cross a dark gap of the lit ring, never a lens, so no
// lens shows half lit; the lens on the tick itself is lit whole.
TEST (CatalogueArt, LitRingEdgeFallsBetweenLensesAtEveryTick)
{
    namespace layout = cv::ui::layout;
    const auto centre = layout::partKnobcap.getCentre() - layout::partRingOn.getPosition();
    const auto alphaAt = [&] (const juce::Image& picture, float degrees, float radius) {
        const auto a = juce::degreesToRadians (degrees);
        return (int) picture.getPixelAt (juce::roundToInt ((centre.x + radius * std::sin (a)) * 2.0f - 0.5f),
                                         juce::roundToInt ((centre.y - radius * std::cos (a)) * 2.0f - 0.5f))
            .getAlpha();
    };

    for (const char* name : { "ring_on_png", "vintage_ring_on_png" })
    {
        const auto lit = decodePicture (name);
        for (int tick = 0; tick <= 20; ++tick)
        {
            SCOPED_TRACE (juce::String (name) + " tick " + juce::String (tick));
            const auto pointer = -135.0f + 13.5f * (float) tick;
            int edge = 0;
            for (float radius = 86.0f; radius <= 102.0f; radius += 0.5f)
                edge = std::max (edge, alphaAt (lit, pointer + 180.0f / 32.0f, radius));
            EXPECT_LT (edge, 100);
            EXPECT_GT (alphaAt (lit, pointer, 94.0f), 200);
        }
    }
}
