// Builds the whole face from the skins the way the surface and widgets do (plate, rings with the
// lit sector, caps, rotated pointers, keys, lamps) and checks that every part lands where the
// layout puts it. The faces are written to $CARVELLO_TEST_OUTPUT for review.
#include "CataloguePictures.h"
#include "CvSkin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace layout = cv::ui::layout;
using cv::ui::Skin;

namespace
{
struct KeyState { const char* name; juce::Rectangle<float> rect; const char* state; };

/** What one face shows: four knob values, each key's state and the lit lamps. */
struct Scene
{
    const char* title;
    std::array<float, 4> knobs;
    std::vector<KeyState> keys;
    bool autoGainLamp, autoGainHeld;
    int sizeLamp; // 0..3
    bool sizeHeld;
};

std::vector<KeyState> keysWith (std::initializer_list<std::pair<const char*, const char*>> states)
{
    std::vector<KeyState> keys { { "prev", layout::partKeyPrev, "up" },   { "next", layout::partKeyNext, "up" },
                                 { "save", layout::partKeySave, "up" },   { "load", layout::partKeyLoad, "up" },
                                 { "menu", layout::partKeyMenu, "up" },   { "autogain", layout::partKeyAutogain, "up" },
                                 { "bypass", layout::partKeyBypass, "up" }, { "modern", layout::partKeyModern, "up" },
                                 { "vintage", layout::partKeyVintage, "up" } };
    const char* sizes[] { "size75", "size100", "size125", "size150" };
    for (size_t k = 0; k < 4; ++k)
        keys.push_back ({ sizes[k], layout::sizeKeyParts[k], "up" });

    for (const auto& [name, state] : states)
        for (auto& key : keys)
            if (juce::String (key.name) == name)
                key.state = state;
    return keys;
}

juce::Rectangle<float> shifted (juce::Rectangle<float> r, int knob)
{
    return r.translated (layout::knobCentreX[(size_t) knob] - layout::knobCentreX[0], 0.0f);
}

/** Angle of a knob value, clockwise from twelve o'clock (-135 to +135 degrees). */
float knobAngle (float value) { return (value * 270.0f - 135.0f) * 0.017453292f; }

void drawKnob (juce::Graphics& g, const Skin& skin, int knob, float value)
{
    const auto ring = shifted (layout::partRingOn, knob);
    const auto cap = shifted (layout::partKnobcap, knob);
    const auto centre = cap.getCentre();
    const auto r = std::max (ring.getWidth(), ring.getHeight());
    const auto angle = knobAngle (value);

    Skin::drawPart (g, skin.ringOff, ring, 1.0f);
    {
        juce::Path sector;
        sector.addPieSegment (centre.x - r, centre.y - r, 2 * r, 2 * r, -2.4543693f, angle + 0.09817477f, 0.0f);
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (sector);
        Skin::drawPart (g, skin.ringOn, ring, 1.0f);
    }
    Skin::drawPart (g, skin.knobcap, cap, 1.0f);

    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
    Skin::drawPart (g, skin.knobPointer, shifted (layout::partKnobPointer, knob), 1.0f);
}

juce::Image bareFace (const Skin& skin)
{
    juce::Image face (juce::Image::ARGB, 1200, 800, true);
    juce::Graphics g (face);
    Skin::drawPart (g, skin.plate, layout::window, 1.0f);
    return face;
}

juce::Image composeFace (const Skin& skin, const Scene& scene)
{
    auto face = bareFace (skin);
    juce::Graphics g (face);
    for (int i = 0; i < 4; ++i)
        drawKnob (g, skin, i, scene.knobs[(size_t) i]);
    for (const auto& key : scene.keys)
        Skin::drawPart (g, skin.key (key.name, key.state), key.rect, 1.0f);

    // Lamps go over the keys.
    if (scene.autoGainLamp)
        Skin::drawPart (g, scene.autoGainHeld ? skin.ledAutogainDown : skin.ledAutogain,
                        scene.autoGainHeld ? layout::partLedAutogainDown : layout::partLedAutogain, 1.0f);
    const auto k = (size_t) scene.sizeLamp;
    Skin::drawPart (g, scene.sizeHeld ? skin.ledSizeDown[k] : skin.ledSize[k],
                    scene.sizeHeld ? layout::sizeLampDownParts[k] : layout::sizeLampParts[k], 1.0f);
    return face;
}

/** Every rectangle a scene may draw into. */
juce::RectangleList<int> drawnArea (const Scene& scene)
{
    juce::RectangleList<int> area;
    for (int i = 0; i < 4; ++i)
        area.add (shifted (layout::partRingOn, i).getUnion (shifted (layout::knobDrive, i)).getSmallestIntegerContainer());
    for (const auto& key : scene.keys)
        area.add (key.rect.getSmallestIntegerContainer());
    area.add (layout::partLedAutogain.getUnion (layout::partLedAutogainDown).getSmallestIntegerContainer());
    area.add (layout::sizeLampParts[(size_t) scene.sizeLamp].getUnion (layout::sizeLampDownParts[(size_t) scene.sizeLamp])
                  .getSmallestIntegerContainer());
    return area;
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

/** Pixels where two faces differ, split into inside and outside an area. */
struct Difference { int inside = 0, outside = 0; };

Difference difference (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& area)
{
    Difference d;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
        for (int x = 0; x < da.width; ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                ++(area.containsPoint ({ x, y }) ? d.inside : d.outside);
    return d;
}

void writeForReview (const juce::Image& face, const juce::String& fileName)
{
    const auto* dir = std::getenv ("CARVELLO_TEST_OUTPUT");
    if (dir == nullptr || *dir == 0)
        return;

    const auto file = juce::File (dir).getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (face, out));
}

const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> list {
        { "rest", { 0.0f, 0.5f, 0.75f, 1.0f },
          keysWith ({ { "autogain", "latched" }, { "modern", "latched" }, { "size100", "latched" }, { "prev", "down" } }),
          true, false, 1, false },
        { "pressed", { 1.0f, 0.25f, 0.1f, 0.6f },
          keysWith ({ { "autogain", "down" }, { "bypass", "latched" }, { "vintage", "latched" }, { "save", "down" },
                      { "size125", "down" }, { "menu", "down" } }),
          true, true, 2, true },
    };
    return list;
}
} // namespace

TEST (Composite, EveryPartChangesOnlyItsOwnRectangle)
{
    for (const bool vintage : { false, true })
    {
        const auto& skin = Skin::get (vintage);
        const auto plate = bareFace (skin);

        for (const auto& row : cv::ui::test::pictureTable())
        {
            if (juce::String (row.name) == "plate")
                continue;

            SCOPED_TRACE (cv::ui::test::resourceName (row, vintage).toStdString());
            auto face = plate.createCopy();
            {
                juce::Graphics g (face);
                Skin::drawPart (g, cv::ui::test::decodePicture (cv::ui::test::resourceName (row, vintage)), row.rect, 1.0f);
            }
            const auto d = difference (face, plate, juce::RectangleList<int> (row.rect.getSmallestIntegerContainer()));
            EXPECT_GT (d.inside, 0);
            EXPECT_EQ (d.outside, 0);
        }
    }
}

TEST (Composite, FacesChangeTheirPlateOnlyWherePartsSit)
{
    for (const bool vintage : { false, true })
        for (const auto& scene : scenes())
        {
            SCOPED_TRACE (juce::String (scene.title) + (vintage ? " vintage" : " modern"));
            const auto& skin = Skin::get (vintage);
            const auto face = composeFace (skin, scene);
            writeForReview (face, juce::String ("face-") + (vintage ? "vintage-" : "modern-") + scene.title + ".png");

            const auto d = difference (face, bareFace (skin), drawnArea (scene));
            EXPECT_EQ (d.outside, 0);
            EXPECT_GT (d.inside, 0);
        }
}

TEST (Composite, TheRingIsLitOnlyUpToThePointer)
{
    for (const bool vintage : { false, true })
    {
        SCOPED_TRACE (vintage ? "vintage" : "modern");
        const auto& skin = Skin::get (vintage);
        const auto& scene = scenes().front();
        const int knob = 1; // at 0.5: lit from the start of the scale up to twelve o'clock
        ASSERT_EQ (scene.knobs[(size_t) knob], 0.5f);

        const auto face = composeFace (skin, scene);
        auto unlit = bareFace (skin);
        auto lit = bareFace (skin);
        const auto ring = shifted (layout::partRingOn, knob);
        {
            juce::Graphics g (unlit);
            Skin::drawPart (g, skin.ringOff, ring, 1.0f);
        }
        {
            juce::Graphics g (lit);
            Skin::drawPart (g, skin.ringOff, ring, 1.0f);
            Skin::drawPart (g, skin.ringOn, ring, 1.0f);
        }

        // Compare only ring pixels clear of the cap and pointer and of the sector's edges,
        // where the lit and unlit rings actually differ.
        const auto cap = shifted (layout::partKnobcap, knob);
        const auto centre = cap.getCentre();
        int litChecked = 0, litWrong = 0, darkChecked = 0, darkWrong = 0;
        for (int y = (int) ring.getY(); y < (int) ring.getBottom(); ++y)
            for (int x = (int) ring.getX(); x < (int) ring.getRight(); ++x)
            {
                const juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
                if (cap.contains (p))
                    continue;
                const auto degrees = juce::radiansToDegrees (std::atan2 (p.x - centre.x, centre.y - p.y));
                const auto on = lit.getPixelAt (x, y), off = unlit.getPixelAt (x, y), got = face.getPixelAt (x, y);
                if (channelDistance (on, off) < 8)
                    continue;

                if (degrees > -128.0f && degrees < -12.0f)
                {
                    ++litChecked;
                    litWrong += channelDistance (got, on) > 2 ? 1 : 0;
                }
                else if (degrees > 15.0f && degrees < 165.0f)
                {
                    ++darkChecked;
                    darkWrong += channelDistance (got, off) > 2 ? 1 : 0;
                }
            }

        EXPECT_GT (litChecked, 100);
        EXPECT_GT (darkChecked, 100);
        EXPECT_EQ (litWrong, 0);
        EXPECT_EQ (darkWrong, 0);
    }
}
