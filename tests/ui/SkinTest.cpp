/*
 * Exercises the two skin finishes. Skin::get hands out one lasting object per finish, decoded
 * through the image cache on first request or ahead of time by a Prefetch. Every picture slot and
 * key picture must match its named resource. The file also covers key lookup fallbacks, drawPart's
 * stretching, opacity and do-nothing cases, skinFor's choice of finish from the nearest ancestor
 * carrying the vintage property, and the plate backdrop drawn under a widget. Tests that inspect
 * the cache skip themselves when a finish was decoded earlier in the process, because the cache
 * outlives each test.
 */
#include "CataloguePictures.h"
#include "ui/CvSkin.h"

#include <BinaryData.h>
#include "ui/CvWidgets.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using carvello::test::samePixels;
using cv::ui::Skin;

namespace
{
/** A software renderer that also records the opacity and resampling changes made on it. */
struct RecordingRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void setOpacity (float opacity) override
    {
        // Records, then forwards, so drawing still reaches the canvas while the test can inspect
        // the order of calls.
        opacities.push_back (opacity);
        LowLevelGraphicsSoftwareRenderer::setOpacity (opacity);
    }

    void setInterpolationQuality (juce::Graphics::ResamplingQuality quality) override
    {
        // Kept in call order; the last entry is the quality in force when drawing ended.
        qualities.push_back (quality);
        LowLevelGraphicsSoftwareRenderer::setInterpolationQuality (quality);
    }

    std::vector<float> opacities;
    std::vector<juce::Graphics::ResamplingQuality> qualities;
};

/** A 4 x 2 picture: left half opaque red, right half opaque blue. */
juce::Image twoColourPicture()
{
    // The constructor's true clears the image before every pixel is set below.
    juce::Image picture (juce::Image::ARGB, 4, 2, true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixelAt (x, y, x < 2 ? juce::Colours::red : juce::Colours::blue);
    return picture;
}

/** True when the image cache holds the picture decoded from this resource (the cache keys a
    picture decoded from memory by the address of its bytes). */
bool cached (const char* resource)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resource, size);
    // A null resource counts as not cached; otherwise the data address, widened through
    // pointer_sized_int to int64, is the hash code the cache is probed with.
    return data != nullptr && juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) data).isValid();
}
} // namespace

TEST (Skin, GetReturnsTwoStableFinishes)
{
    const auto& modern = Skin::get (false);
    const auto& aged = Skin::get (true);
    // Distinct addresses per finish and the same address on repeat calls show that each finish is
    // built once and kept.
    EXPECT_NE (&modern, &aged);
    EXPECT_EQ (&Skin::get (false), &modern);
    EXPECT_EQ (&Skin::get (true), &aged);
}

TEST (Skin, AFinishIsDecodedOnlyWhenFirstAskedFor)
{
    // The cache is process-wide and earlier tests may already have filled it, so a clean start
    // cannot be forced here.
    if (cached ("plate_png") || cached ("vintage_plate_png"))
        GTEST_SKIP() << "a finish was decoded before this test; it needs a process of its own";

    Skin::get (false);
    EXPECT_TRUE (cached ("plate_png"));
    // Asking for the modern finish must not decode the vintage pictures as a side effect.
    EXPECT_FALSE (cached ("vintage_plate_png"));
    Skin::get (true);
    EXPECT_TRUE (cached ("vintage_plate_png"));
}

TEST (Skin, EverySlotHoldsItsOwnPictureOfItsOwnFinish)
{
    // The pictures are decoded side by side on several threads; a picture landing in another
    // slot (most of them share their size with a neighbour) shows here. The image cache hands
    // out the same decoded picture for the same resource, so equality means the same resource.
    for (const bool vintage : { false, true })
    {
        const auto& skin = Skin::get (vintage);
        const auto same = [vintage] (const juce::Image& member, const juce::String& name) {
            // Vintage names gain the prefix, so ring_on becomes vintage_ring_on_png; an invalid
            // slot fails before any comparison.
            return member.isValid() && member == cv::ui::test::decodePicture (juce::String (vintage ? "vintage_" : "") + name + "_png");
        };

        const std::vector<std::pair<const juce::Image*, juce::String>> slots {
            { &skin.plate, "plate" },
            { &skin.knobcap, "knobcap" },
            { &skin.knobPointer, "knob_pointer" },
            { &skin.ringOn, "ring_on" },
            { &skin.ringOff, "ring_off" },
            { &skin.ledAutogain, "led_autogain" },
            { &skin.ledAutogainDown, "led_autogain_down" },
        };
        for (const auto& [member, name] : slots)
            EXPECT_TRUE (same (*member, name)) << name << " vintage " << vintage;

        for (size_t i = 0; i < skin.ledSize.size(); ++i)
        {
            // Names follow the scale table: an entry of 150 gives led_size150 and
            // led_size150_down.
            const auto name = "led_size" + juce::String (cv::ui::layout::scalePercent[i]);
            EXPECT_TRUE (same (skin.ledSize[i], name)) << name << " vintage " << vintage;
            EXPECT_TRUE (same (skin.ledSizeDown[i], name + "_down")) << name << " vintage " << vintage;
        }

        ASSERT_FALSE (skin.keys.empty());
        for (const auto& [name, picture] : skin.keys)
            EXPECT_TRUE (same (picture, "key_" + name.replaceCharacter ('/', '_'))) << name << " vintage " << vintage;
        // missing must stay an invalid image, because failed lookups return it.
        EXPECT_FALSE (skin.missing.isValid());
    }
    // The two finishes must not share a plate picture.
    EXPECT_FALSE (Skin::get (false).plate == Skin::get (true).plate);
}

TEST (Skin, APrefetchDecodesItsFinishAndIsDoneWhenDestroyed)
{
    if (cached ("plate_png") || cached ("vintage_plate_png"))
        GTEST_SKIP() << "a finish was decoded before this test; it needs a process of its own";

    {
        const Skin::Prefetch prefetch (true);
        // Asking while the prefetch decodes waits for it and gets the same skin.
        EXPECT_TRUE (Skin::get (true).plate.isValid());
    }
    {
        // Gone at once: its destructor waits for the decoding, which must then be complete.
        const Skin::Prefetch prefetch (false);
    }
    EXPECT_TRUE (cached ("plate_png"));
    // Samples from the plate, the lamps, a size key and a navigation key show the whole modern set
    // was decoded, not only the plate.
    for (const char* resource : { "plate_png", "led_size150_down_png", "key_size150_latched_png", "key_prev_down_png" })
        EXPECT_TRUE (cached (resource)) << resource;
    EXPECT_EQ (Skin::get (false).plate, cv::ui::test::decodePicture ("plate_png"));
    // 34 matches the key count checked for both finishes in the next test.
    EXPECT_EQ (Skin::get (false).keys.size(), 34u);

    // A finish already decoded needs no thread; a prefetch of it is harmless.
    const Skin::Prefetch again (false);
    // A prefetch of an already decoded finish leaves get returning one unchanging object.
    EXPECT_EQ (&Skin::get (false), &Skin::get (false));
}

TEST (Skin, KeyMapsHoldThirtyFourPicturesOfTheSameNames)
{
    const auto& modern = Skin::get (false).keys;
    const auto& aged = Skin::get (true).keys;
    ASSERT_EQ (modern.size(), 34u);
    ASSERT_EQ (aged.size(), 34u);

    // Walking both maps in step compares names position by position, so both finishes must list
    // the same keys in the same order.
    for (auto m = modern.begin(), a = aged.begin(); m != modern.end(); ++m, ++a)
    {
        EXPECT_EQ (m->first, a->first);
        EXPECT_TRUE (m->second.isValid()) << m->first;
    }

    // These five keys have no latched picture; the next test relies on save falling back from
    // latched to up.
    for (const char* name : { "prev", "next", "save", "load", "menu" })
        EXPECT_EQ (modern.count (juce::String (name) + "/latched"), 0u) << name;
}

TEST (Skin, KeyLookupFallsBackToUpThenToMissing)
{
    const auto& skin = Skin::get (false);
    struct Row
    {
        const char* name;
        const char* state;
        const char* expected;
    };
    // A state with no picture, such as save latched, size100 pressed or an empty state, resolves
    // to the up picture; an existing state, such as save down or bypass latched, is used as is.
    for (const auto& row : { Row { "save", "latched", "save/up" },
                             Row { "save", "down", "save/down" },
                             Row { "bypass", "latched", "bypass/latched" },
                             Row { "size100", "pressed", "size100/up" },
                             Row { "autogain", "", "autogain/up" } })
    {
        SCOPED_TRACE (juce::String (row.name) + "/" + row.state);
        EXPECT_TRUE (skin.key (row.name, row.state) == skin.keys.at (row.expected));
    }

    // Unknown or empty names return the shared missing image itself, checked by address.
    EXPECT_EQ (&skin.key ("nope", "up"), &skin.missing);
    EXPECT_EQ (&skin.key ("", "latched"), &skin.missing);
    // Lookup is case sensitive: Save matches nothing and yields an invalid image.
    EXPECT_FALSE (skin.key ("Save", "up").isValid());
}

TEST (Skin, DrawPartStretchesTheWholePictureIntoTheArea)
{
    juce::Image canvas (juce::Image::ARGB, 60, 30, true);
    {
        juce::Graphics g (canvas);
        g.fillAll (juce::Colours::black);
        // 4 x 2 pixels into 40 x 10 units: the aspect ratio is not kept.
        Skin::drawPart (g, twoColourPicture(), { 10.0f, 10.0f, 40.0f, 10.0f }, 1.0f);
    }

    // Each half covers 20 x 10 units, red over x 10 to 29 and blue over x 30 to 49; the samples
    // sit two units inside each corner, away from blended edges.
    EXPECT_EQ (canvas.getPixelAt (12, 12), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (18, 18), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (42, 12), juce::Colours::blue);
    EXPECT_EQ (canvas.getPixelAt (48, 18), juce::Colours::blue);
    // Points one unit outside each edge, and the canvas corners, must keep the black fill.
    for (const auto p : { juce::Point<int> { 9, 15 }, { 50, 15 }, { 30, 9 }, { 30, 20 }, { 0, 0 }, { 59, 29 } })
        EXPECT_EQ (canvas.getPixelAt (p.x, p.y), juce::Colours::black) << p.toString();
}

TEST (Skin, DrawPartAppliesOpacityAndRestoresIt)
{
    juce::Image canvas (juce::Image::ARGB, 20, 20, true);
    RecordingRenderer renderer (canvas);
    {
        juce::Graphics g (renderer);
        g.fillAll (juce::Colours::black);
        Skin::drawPart (g, twoColourPicture(), { 0.0f, 0.0f, 20.0f, 20.0f }, 0.5f);
    }

    const auto red = canvas.getPixelAt (2, 10);
    // Red at half opacity over black is about 255 x 0.5, which is 128; two steps of slack cover
    // rounding.
    EXPECT_NEAR (red.getRed(), 128, 2);
    EXPECT_EQ (red.getBlue(), 0);
    ASSERT_FALSE (renderer.qualities.empty());
    // The stretch must be drawn with high-quality resampling.
    EXPECT_EQ (renderer.qualities.back(), juce::Graphics::highResamplingQuality);
    // Exactly two opacity calls: 0.5 for the picture, then 1.0 to put the context back.
    ASSERT_EQ (renderer.opacities.size(), 2u);
    EXPECT_EQ (renderer.opacities[0], 0.5f);
    EXPECT_EQ (renderer.opacities[1], 1.0f);
}

TEST (Skin, DrawPartWithNothingToDrawLeavesTheContextUntouched)
{
    const auto picture = twoColourPicture();
    struct Row
    {
        const juce::Image* picture;
        float opacity;
    };
    const juce::Image invalid;
    // Zero opacity, negative opacity and an invalid picture each count as nothing to draw.
    for (const auto& row : { Row { &picture, 0.0f }, Row { &picture, -1.0f }, Row { &invalid, 1.0f } })
    {
        juce::Image canvas (juce::Image::ARGB, 20, 20, true);
        RecordingRenderer renderer (canvas);
        {
            juce::Graphics g (renderer);
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            Skin::drawPart (g, *row.picture, { 0.0f, 0.0f, 20.0f, 20.0f }, row.opacity);
            // The caller's colour (and its alpha) must survive.
            g.fillRect (0, 0, 10, 10);
        }
        EXPECT_TRUE (renderer.opacities.empty()) << row.opacity;
        EXPECT_TRUE (renderer.qualities.empty()) << row.opacity;
        // Outside the fill the canvas stays clear; inside it the 0.25 alpha gives 255 x 0.25,
        // about 64.
        EXPECT_EQ (canvas.getPixelAt (15, 15).getAlpha(), 0);
        EXPECT_NEAR (canvas.getPixelAt (5, 5).getAlpha(), 64, 1);
    }
}

TEST (Skin, DrawPartWithAnEmptyClipDrawsNothing)
{
    juce::Image canvas (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (canvas);
        // The clip lies wholly outside the 20 x 20 canvas, so nothing is visible.
        g.reduceClipRegion (30, 30, 5, 5);
        Skin::drawPart (g, twoColourPicture(), { 0.0f, 0.0f, 20.0f, 20.0f }, 1.0f);
    }
    // Comparison with a freshly cleared image of the same size means no pixel may change.
    EXPECT_TRUE (samePixels (canvas, juce::Image (juce::Image::ARGB, 20, 20, true)));
}

TEST (SkinFor, FollowsTheNearestAncestorsFinish)
{
    juce::Component root, middle, leaf;
    root.addChildComponent (middle);
    middle.addChildComponent (leaf);

    // With the property set nowhere, the modern finish applies.
    EXPECT_EQ (&cv::ui::skinFor (leaf), &Skin::get (false));

    root.getProperties().set (cv::ui::vintageFinishProp, true);
    EXPECT_EQ (&cv::ui::skinFor (leaf), &Skin::get (true));
    EXPECT_EQ (&cv::ui::skinFor (root), &Skin::get (true));

    // middle's false overrides root's true for leaf, while root still reads its own true.
    middle.getProperties().set (cv::ui::vintageFinishProp, false);
    EXPECT_EQ (&cv::ui::skinFor (leaf), &Skin::get (false));
    EXPECT_EQ (&cv::ui::skinFor (root), &Skin::get (true));

    // An integer 1 counts as true.
    leaf.getProperties().set (cv::ui::vintageFinishProp, 1);
    EXPECT_EQ (&cv::ui::skinFor (leaf), &Skin::get (true));

    middle.getProperties().remove (cv::ui::vintageFinishProp);
    leaf.getProperties().remove (cv::ui::vintageFinishProp);
    // An explicit false on root is honoured, not treated as unset.
    root.getProperties().set (cv::ui::vintageFinishProp, false);
    EXPECT_EQ (&cv::ui::skinFor (leaf), &Skin::get (false));
}

TEST (PlateBackdrop, ShowsThePlateUnderTheWidget)
{
    for (const bool vintage : { false, true })
    {
        juce::Component surface, widget;
        surface.setBounds (0, 0, 1200, 800);
        surface.getProperties().set (cv::ui::vintageFinishProp, vintage);
        surface.addAndMakeVisible (widget);
        // The widget sits at 350, 500 on a surface carrying the finish, so the backdrop must take
        // both the finish and the offset from its ancestor.
        widget.setBounds (350, 500, 30, 20);

        // A canvas larger than the widget: nothing may land outside the widget's own area.
        juce::Image canvas (juce::Image::ARGB, 40, 30, true);
        {
            juce::Graphics g (canvas);
            cv::ui::drawPlateBackdrop (g, widget);
        }

        // The widget must line up with the surface's own plate at its place (the renderer's edge
        // pixels may differ by a rounding step) and be fully opaque.
        juce::Image face (juce::Image::ARGB, 1200, 800, true);
        {
            juce::Graphics g (face);
            // Reference image: the whole plate drawn over layout::window at surface size, whose
            // region at 350, 500 the widget must reproduce.
            Skin::drawPart (g, Skin::get (vintage).plate, cv::ui::layout::window, 1.0f);
        }
        int worst = 0, translucent = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
            {
                const auto a = canvas.getPixelAt (x, y), b = face.getPixelAt (350 + x, 500 + y);
                translucent += a.getAlpha() != 255 ? 1 : 0;
                // worst keeps the largest difference in any one channel over the 30 x 20 widget
                // area.
                worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                    std::abs (a.getBlue() - b.getBlue()) });
            }
        EXPECT_LE (worst, 2) << "vintage " << vintage;
        EXPECT_EQ (translucent, 0) << "vintage " << vintage;
        // (30, 10) lies just right of the widget and (10, 20) just below it on the 40 x 30 canvas.
        EXPECT_EQ (canvas.getPixelAt (30, 10).getAlpha(), 0);
        EXPECT_EQ (canvas.getPixelAt (10, 20).getAlpha(), 0);
    }
}
