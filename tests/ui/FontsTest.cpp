/*
 * Checks the font helpers against the embedded Space Grotesk faces. The medium, regular and bold
 * factories must each give a font on a typeface of its own, at the requested height with no
 * tracking, and repeated requests must share one typeface. tracked must return a changed copy and
 * leave its input alone. faceFrom must refuse unreadable or cut-off bytes, and make must fall back
 * to a default face that can still be used.
 */
#include "ui/CvFonts.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using cv::ui::Fonts;

TEST (Fonts, FacesAreTheThreeEmbeddedCutsOfSpaceGrotesk)
{
    struct Row
    {
        juce::Font font;
        const char* style;
    };
    // Each row pairs a factory with the style name its typeface must report; every row uses the
    // same height so the rows compare alike.
    const Row rows[] { { Fonts::medium (20.0f), "Medium" }, { Fonts::regular (20.0f), "Regular" }, { Fonts::bold (20.0f), "Bold" } };

    std::vector<const juce::Typeface*> seen;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.style);
        const auto face = row.font.getTypefacePtr();
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), "Space Grotesk");
        EXPECT_EQ (face->getStyle(), row.style);
        EXPECT_EQ (row.font.getTypefaceName(), "Space Grotesk");
        // Counting raw typeface pointers: zero means this cut did not reuse an earlier row's
        // typeface, so the three cuts are distinct objects.
        EXPECT_EQ (std::count (seen.begin(), seen.end(), face.get()), 0);
        seen.push_back (face.get());
    }
}

TEST (Fonts, FontsOfOneFaceShareItsTypeface)
{
    const auto a = Fonts::medium (20.51f);
    const auto b = Fonts::medium (20.51f);
    EXPECT_EQ (a.getTypefacePtr().get(), b.getTypefacePtr().get());
    // A different height must still reuse the same typeface, so typefaces are shared per face, not
    // per size.
    EXPECT_EQ (Fonts::medium (8.0f).getTypefacePtr().get(), a.getTypefacePtr().get());
    EXPECT_EQ (a, b);
}

TEST (Fonts, HeightIsInFrameworkHeightUnits)
{
    // Fractional heights show the value is passed through without rounding.
    for (const float height : { 15.04f, 17.77f, 20.51f })
    {
        const auto font = Fonts::regular (height);
        EXPECT_FLOAT_EQ (font.getHeight(), height);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.0f);
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), 1.0f);
        EXPECT_FALSE (font.isUnderlined());
    }
}

TEST (Fonts, TrackedCopiesWithoutTouchingTheInput)
{
    const auto base = Fonts::medium (20.51f);
    // Zero tracking must give a font equal to the input, so tracked changes nothing but the
    // kerning factor.
    EXPECT_EQ (Fonts::tracked (base, 0.0f), base);

    const auto wide = Fonts::tracked (base, 0.049f);
    EXPECT_FLOAT_EQ (wide.getExtraKerningFactor(), 0.049f);
    EXPECT_FLOAT_EQ (base.getExtraKerningFactor(), 0.0f);
    EXPECT_EQ (wide.getTypefacePtr().get(), base.getTypefacePtr().get());
    EXPECT_FLOAT_EQ (wide.getHeight(), base.getHeight());

    // Tracking widens the text by about tracking x height per character.
    const juce::String text ("CHARACTER");
    auto width = [&text] (const juce::Font& font) {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        // The bounding box spans every glyph of the run, whitespace included.
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    };
    const auto extra = width (wide) - width (base);
    // Worked numbers: 0.049 x 20.51 is about 1.005 units per character, so the nine letters of
    // CHARACTER add about 9.05 units; the tolerance is one character's worth, about 1.015.
    EXPECT_NEAR (extra, 0.049f * 20.51f * (float) text.length(), 0.049f * 20.51f * 1.01f);

    // Re-tracking the wide font to zero gives back the original, so tracked replaces the factor
    // rather than adding to it.
    EXPECT_EQ (Fonts::tracked (wide, 0.0f), base);
}

TEST (Fonts, UnreadableFaceDataFallsBackToTheDefaultFace)
{
    const char garbage[] = "this is not a font file, just some bytes that no font reader accepts";
    EXPECT_EQ (Fonts::faceFrom (garbage, sizeof (garbage)), nullptr);
    // A null pointer and a zero length must both give null rather than a read.
    EXPECT_EQ (Fonts::faceFrom (nullptr, 100), nullptr);
    EXPECT_EQ (Fonts::faceFrom (garbage, 0), nullptr);

    // A cut-off font file has a valid header but tables beyond its end.
    int size = 0;
    const auto* medium = BinaryData::getNamedResource ("SpaceGroteskMedium_ttf", size);
    ASSERT_NE (medium, nullptr);
    // 12 bytes keeps only the offset table at the start of the file; the other lengths cut into,
    // or just short of, the tables.
    for (const size_t length : { (size_t) 12, (size_t) 2000, (size_t) size / 2, (size_t) size - 1 })
        EXPECT_EQ (Fonts::faceFrom (medium, length), nullptr) << length;
    const auto whole = Fonts::faceFrom (medium, (size_t) size);
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (whole->getName(), "Space Grotesk");

    // A null typeface still gives a font of the requested height, on some face other than the
    // embedded medium cut.
    const auto fallback = Fonts::make (nullptr, 17.77f);
    EXPECT_FLOAT_EQ (fallback.getHeight(), 17.77f);
    ASSERT_NE (fallback.getTypefacePtr(), nullptr);
    EXPECT_NE (fallback.getTypefacePtr().get(), Fonts::medium (17.77f).getTypefacePtr().get());

    juce::GlyphArrangement glyphs;
    // The fallback must still lay out tracked glyphs, so the run has a positive width.
    glyphs.addLineOfText (Fonts::tracked (fallback, 0.06f), "DRIVE", 0.0f, 0.0f);
    EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 0.0f);
}
