/*
 * Pins the layout and palette constants. It checks the four knob positions derived from
 * knobCentreX, that every rectangle lies inside the window, and that the per-size arrays agree
 * with their singly named entries and with the catalogue's key table. It also ties the palette
 * colours to the plate and legend colours.
 */
#include "CataloguePictures.h"
#include "ui/CvTheme.h"

#include <gtest/gtest.h>

namespace layout = cv::ui::layout;
namespace Palette = cv::ui::Palette;

TEST (ThemeLayout, KnobAreasAndCentresFollowTheCentreTable)
{
    // Knob 0's area starts at 65 and is centred on 177, so it is 224 wide; centres 282 apart put
    // knob i at 65 + 282 i.
    const float expectedX[] { 65.0f, 347.0f, 629.0f, 911.0f };
    for (size_t i = 0; i < 4; ++i)
    {
        // Each knob's rectangles are knob 0's, translated by the difference between centres.
        const auto shift = layout::knobCentreX[i] - layout::knobCentreX[0];
        const auto area = layout::knobDrive.translated (shift, 0.0f);
        const auto cap = layout::partKnobcap.translated (shift, 0.0f);
        const auto pointer = layout::partKnobPointer.translated (shift, 0.0f);

        EXPECT_EQ (area.getX(), expectedX[i]) << "knob " << i;
        EXPECT_EQ (cap.getCentreX(), layout::knobCentreX[i]) << "knob " << i;
        EXPECT_EQ (area.getCentreX(), layout::knobCentreX[i]) << "knob " << i;
        // The pointer turns about the cap's centre.
        EXPECT_EQ (pointer.getCentre(), cap.getCentre()) << "knob " << i;
    }
    EXPECT_EQ (layout::partKnobcap.getCentre(), (juce::Point<float> { 177.0f, 374.0f }));
}

TEST (ThemeLayout, EveryRectangleLiesOnTheSurface)
{
    // Every row of the picture table must lie within the window.
    for (const auto& row : cv::ui::test::pictureTable())
        EXPECT_TRUE (layout::window.contains (row.rect)) << row.name;

    for (const auto& r : { layout::presetName, layout::presetPrev, layout::presetNext, layout::save, layout::load,
                           layout::menu, layout::size150, layout::size150Led,
                           layout::hint, layout::version, layout::autogain, layout::bypass,
                           layout::knobDrive.translated (layout::knobCentreX[3] - 177.0f, 0), layout::labelOutput,
                           layout::valueOutput, layout::labelCharacter, layout::modern, layout::vintage })
        EXPECT_TRUE (layout::window.contains (r)) << r.toString();
}

TEST (ThemeLayout, SizeArraysCopyTheSinglyNamedEntries)
{
    const std::array<juce::Rectangle<float>, 4> keys { layout::partKeySize75, layout::partKeySize100,
                                                       layout::partKeySize125, layout::partKeySize150 };
    const std::array<juce::Rectangle<float>, 4> lamps { layout::partLedSize75, layout::partLedSize100,
                                                        layout::partLedSize125, layout::partLedSize150 };
    const std::array<juce::Rectangle<float>, 4> held { layout::partLedSize75Down, layout::partLedSize100Down,
                                                       layout::partLedSize125Down, layout::partLedSize150Down };
    EXPECT_EQ (layout::sizeKeyParts, keys);
    EXPECT_EQ (layout::sizeLampParts, lamps);
    EXPECT_EQ (layout::sizeLampDownParts, held);

    // Legends and lamp bars of the size keys sit 56 units apart.
    for (size_t k = 0; k < 4; ++k)
    {
        // Entry k is the 75 % rectangle shifted by 56 k, so the 150 % legend (k = 3) sits 168
        // units right of size75.
        EXPECT_EQ (layout::sizeKeyLegends[k], layout::size75.translated (56.0f * (float) k, 0.0f)) << k;
        EXPECT_EQ (layout::sizeLampBars[k], layout::size75Led.translated (56.0f * (float) k, 0.0f)) << k;
    }
}

TEST (ThemeLayout, TheKeyTableAgreesWithTheSizeArrays)
{
    const auto& keys = cv::ui::catalogue::keys;
    for (size_t k = 0; k < 4; ++k)
    {
        const auto name = "size" + juce::String (layout::scalePercent[k]);
        // Size keys are found by name, for example size125 for k = 2; their part and legend must
        // be the very entries the arrays hold, and each must latch.
        const auto* key = std::find_if (keys.begin(), keys.end(), [&] (const auto& row) { return name == row.name; });
        ASSERT_NE (key, keys.end()) << name;
        EXPECT_EQ (key->part, layout::sizeKeyParts[k]) << name;
        EXPECT_EQ (key->legend, layout::sizeKeyLegends[k]) << name;
        EXPECT_TRUE (key->latching) << name;
    }

    // Each key once: the skin files its pictures by name.
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j)
            EXPECT_STRNE (keys[i].name, keys[j].name);
}

TEST (ThemeLayout, HeldSizeLampsDifferOnlyAtOneHundredPercent)
{
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (layout::sizeLampParts[k] == layout::sizeLampDownParts[k], k != 1) << "entry " << k;

    // The held lamp at 100 % starts one unit higher and is one unit taller, so both end at y 116
    // (29 + 87 and 28 + 88).
    EXPECT_EQ (layout::sizeLampParts[1], (juce::Rectangle<float> { 967, 29, 116, 87 }));
    EXPECT_EQ (layout::sizeLampDownParts[1], (juce::Rectangle<float> { 967, 28, 116, 88 }));
}

TEST (ThemePalette, WindowBackgroundIsThePlateBrightened)
{
    // shell0 is the plate brightened by 0.1, and the exact ARGB value pins the result, so a change
    // to either shows.
    EXPECT_EQ (Palette::shell0, layout::plate.brighter (0.1f));
    EXPECT_EQ (Palette::shell0.getARGB(), 0xff2e2e2du);
}

TEST (ThemePalette, DisplayColoursMatchTheLegendColours)
{
    EXPECT_EQ (Palette::lcd, Palette::legend);
    EXPECT_EQ (Palette::lcdDim, Palette::legendDim);
    // legend must stay brighter than its dim variant.
    EXPECT_GT (Palette::legend.getBrightness(), Palette::legendDim.getBrightness());
}
