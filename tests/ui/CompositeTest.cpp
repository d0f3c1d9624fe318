// Builds the whole face from the skins (plate, the real knob widgets, keys, lamps) and checks that
// every part lands where the layout puts it, and that the knobs light their rings exactly up to
// the pointer. The faces are written to $CARVELLO_TEST_OUTPUT for review.
#include "CataloguePictures.h"
#include "ui/CvKnob.h"
#include "ui/CvSkin.h"
#include "WidgetTestSupport.h"

#include <cmath>
#include <vector>

namespace layout = cv::ui::layout;
using cv::ui::Skin;

namespace
{
struct KeyState
{
    const char* name;
    juce::Rectangle<float> rect;
    const char* state;
};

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
    std::vector<KeyState> keys;
    for (const auto& key : cv::ui::catalogue::keys)
        keys.push_back ({ key.name, key.part, "up" });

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

/** The four knobs of the face, real widgets on the processor's own parameters. */
struct KnobRow
{
    explicit KnobRow (bool vintage) : surface (vintage)
    {
        const char* ids[] { ParamIDs::drive, ParamIDs::warmth, ParamIDs::wowFlutter, ParamIDs::outputDb };
        const cv::ui::ParamKind kinds[] { cv::ui::ParamKind::drive, cv::ui::ParamKind::warmth,
                                          cv::ui::ParamKind::wowFlutter, cv::ui::ParamKind::outputDb };
        for (size_t i = 0; i < 4; ++i)
        {
            auto* param = processor.apvts.getParameter (ids[i]);
            knobs[i] = std::make_unique<cv::ui::Knob> (processor.apvts, kinds[i], param);
            surface.place (*knobs[i], shifted (layout::knobDrive.getUnion (layout::partRingOn), (int) i));
        }
    }

    /** Sets knob i to a normalised value and draws it, as the surface would, into g at its place. */
    void draw (juce::Graphics& g, size_t i, float value, bool dimmed = false)
    {
        auto& knob = *knobs[i];
        knob.parameter->setValueNotifyingHost (value);
        knob.refresh();
        knob.setDimmed (dimmed);
        g.drawImageAt (carvello::test::render (knob), knob.getX(), knob.getY());
    }

    CarvelloAudioProcessor processor;
    carvello::test::FakeSurface surface;
    std::array<std::unique_ptr<cv::ui::Knob>, 4> knobs;
};

juce::Image bareFace (const Skin& skin)
{
    juce::Image face (juce::Image::ARGB, 1200, 800, true);
    juce::Graphics g (face);
    Skin::drawPart (g, skin.plate, layout::window, 1.0f);
    return face;
}

juce::Image composeFace (bool vintage, const Scene& scene)
{
    const auto& skin = Skin::get (vintage);
    auto face = bareFace (skin);
    juce::Graphics g (face);
    KnobRow knobs (vintage);
    for (size_t i = 0; i < 4; ++i)
        knobs.draw (g, i, scene.knobs[i]);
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
    // clang-format off
    area.add (layout::sizeLampParts[(size_t) scene.sizeLamp].getUnion (layout::sizeLampDownParts[(size_t) scene.sizeLamp])
                  .getSmallestIntegerContainer());
    // clang-format on
    return area;
}

/** Pixels where two faces differ, split into inside and outside an area. */
struct Difference
{
    int inside = 0, outside = 0;
};

Difference difference (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& area)
{
    // The list keeps its rectangles apart, so each changed pixel inside is counted once.
    Difference d;
    for (const auto& r : area)
        d.inside += carvello::test::changedPixels (a, b, r);
    d.outside = carvello::test::changedPixels (a, b, a.getBounds()) - d.inside;
    return d;
}

const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> list {
        // clang-format off
        { "rest", { 0.0f, 0.5f, 0.75f, 1.0f },
          keysWith ({ { "autogain", "latched" }, { "modern", "latched" }, { "size100", "latched" }, { "prev", "down" } }),
          true, false, 1, false },
        { "pressed", { 1.0f, 0.25f, 0.1f, 0.6f },
          keysWith ({ { "autogain", "down" }, { "bypass", "latched" }, { "vintage", "latched" }, { "save", "down" },
                      { "size125", "down" }, { "menu", "down" } }),
          true, true, 2, true },
        // clang-format on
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
            const auto face = composeFace (vintage, scene);
            carvello::test::writeSnapshot (face, juce::String ("face-") + (vintage ? "vintage-" : "modern-") + scene.title + ".png");

            const auto d = difference (face, bareFace (skin), drawnArea (scene));
            EXPECT_EQ (d.outside, 0);
            EXPECT_GT (d.inside, 0);
        }
}

TEST (Composite, KnobRingsAreLitFromTheScaleStartToJustPastThePointer)
{
    // The lit sector starts this far before the scale's start (-135 degrees) and reaches this far
    // past the pointer; a dimmed or locked knob shows it at a third of its strength.
    constexpr float margin = 180.0f / 32.0f;
    constexpr float dimmedOpacity = 0.34f;

    for (const bool vintage : { false, true })
    {
        SCOPED_TRACE (vintage ? "vintage" : "modern");
        const auto& skin = Skin::get (vintage);
        KnobRow knobs (vintage);
        const size_t knob = 1;
        const auto bounds = knobs.knobs[knob]->getBounds();
        const auto ring = shifted (layout::partRingOn, (int) knob);
        const auto cap = shifted (layout::partKnobcap, (int) knob);
        const auto centre = cap.getCentre();

        // The ring's two looks, straight from the pictures, under the knob's own plate backdrop.
        auto unlit = bareFace (skin), lit = bareFace (skin);
        for (auto* image : { &unlit, &lit })
        {
            juce::Graphics g (*image);
            Skin::drawPart (g, skin.ringOff, ring, 1.0f);
            if (image == &lit)
                Skin::drawPart (g, skin.ringOn, ring, 1.0f);
        }

        struct Band
        {
            int checked = 0, wrong = 0;
        };
        Band beforeTheScale, onTheScale, justPastThePointer, dark, dimmedLit;
        for (float step = 0.0f; step <= 20.0f; step += 1.0f)
        {
            auto face = bareFace (skin), dimmed = bareFace (skin);
            {
                juce::Graphics g (face);
                knobs.draw (g, knob, step / 20.0f);
            }
            {
                juce::Graphics g (dimmed);
                knobs.draw (g, knob, step / 20.0f, true);
            }

            // The value as the parameter holds it, after its own rounding.
            const auto start = -135.0f - margin;
            const auto end = knobs.knobs[knob]->parameter->getValue() * 270.0f - 135.0f + margin;
            for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
                for (int x = bounds.getX(); x < bounds.getRight(); ++x)
                {
                    const juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
                    const auto on = lit.getPixelAt (x, y), off = unlit.getPixelAt (x, y);
                    if (cap.contains (p) || carvello::test::channelDistance (on, off) < 40)
                        continue;

                    // Clockwise from twelve o'clock, -180 to 180; a degree of slack at every edge.
                    const auto degrees = juce::radiansToDegrees (std::atan2 (p.x - centre.x, centre.y - p.y));
                    const auto got = face.getPixelAt (x, y);
                    Band* band = nullptr;
                    if (degrees > start + 1.0f && degrees < end - 1.0f)
                        band = degrees < -135.0f ? &beforeTheScale : (degrees > end - margin ? &justPastThePointer : &onTheScale);
                    else if (degrees > end + 1.0f || degrees < start - 1.0f)
                        band = &dark;
                    if (band == nullptr)
                        continue;

                    ++band->checked;
                    band->wrong += carvello::test::channelDistance (got, band == &dark ? off : on) > 2 ? 1 : 0;

                    if (band != &dark)
                    {
                        ++dimmedLit.checked;
                        const auto expected = off.interpolatedWith (on, dimmedOpacity);
                        dimmedLit.wrong += carvello::test::channelDistance (dimmed.getPixelAt (x, y), expected) > 3 ? 1 : 0;
                    }
                }
        }

        // clang-format off
        const std::pair<const char*, const Band*> bands[] = { { "before the scale", &beforeTheScale }, { "on the scale", &onTheScale },
                                                               { "just past the pointer", &justPastThePointer },
                                                               { "dark", &dark }, { "dimmed", &dimmedLit } };
        // clang-format on
        for (const auto& [name, band] : bands)
        {
            EXPECT_GT (band->checked, 20) << name;
            EXPECT_EQ (band->wrong, 0) << name;
        }
    }
}
