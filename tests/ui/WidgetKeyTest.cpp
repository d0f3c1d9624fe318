/*
 * Checks the key widget's behaviour and pictures, and the preset slot's. Each key test builds a
 * KeyOnSurface, which places a Key on a FakeSurface and counts both its action calls and its
 * pressChanged notifications. The tests then drive the key through mouseDown, mouseUp, mouseEnter
 * and mouseExit, or set its latched, pressed and dimmed flags directly. They check the face state,
 * the legend style and rendered snapshots. The preset slot is checked the same way, except that it
 * acts on the press rather than on the release.
 */
#include "WidgetTestSupport.h"

using namespace carvello::test;
using cv::ui::Key;
namespace layout = cv::ui::layout;
namespace Palette = cv::ui::Palette;

namespace
{
// The tests rely on the final flag: the autogain key latches and the save key does not.
Key::Spec autogainSpec() { return { "autogain", layout::partKeyAutogain, layout::autogain, "AUTOGAIN", 19.14f, 0.049f, true }; }
Key::Spec saveSpec() { return { "save", layout::partKeySave, layout::save, "SAVE", 17.77f, 0.029f, false }; }

// A key on a stand-in surface, counting its actions and press notifications.
struct KeyOnSurface
{
    // The counters are declared before the key, so they exist before the key could call back into
    // them. The key is declared last, so it is destroyed first, while its parent surface still
    // exists.
    explicit KeyOnSurface (const Key::Spec& keySpec, bool vintage = false)
        : surface (vintage), key (keySpec, [this] { ++clicks; })
    {
        key.pressChanged = [this] { ++pressNotes; };
        surface.place (key, keySpec.partRect);
    }

    // Every press lands at (5, 5), and every release uses that same down position with its own end
    // point, so only the release point decides whether the key acts.
    void press() { key.mouseDown (mouseEvent (key, { 5, 5 }, { 5, 5 }, leftButton)); }
    void release (juce::Point<float> at) { key.mouseUp (mouseEvent (key, at, { 5, 5 }, leftButton)); }

    FakeSurface surface;
    int clicks = 0, pressNotes = 0;
    Key key;
};
} // namespace

TEST (Key, ActsOnlyOnAReleaseInside)
{
    KeyOnSurface k (autogainSpec());
    const auto w = (float) k.key.getWidth(), h = (float) k.key.getHeight();

    struct Case
    {
        juce::Point<float> at;
        bool acts;
    };
    // A release point counts as inside only if it rounds into [0, w) by [0, h). For a key 100
    // wide, w - 0.4 = 99.6 rounds to 100 and falls outside.
    const Case cases[] = {
        { { 10, 10 }, true },
        { { 0, 0 }, true },
        { { w - 1, h - 1 }, true },
        { { w - 0.4f, 3 }, false }, // rounds onto the right edge
        { { w, 3 }, false },        // exactly on the right edge
        { { 3, h }, false },        // exactly on the bottom edge
        { { -1, 3 }, false },
        { { 3, h + 40 }, false },
    };

    // One key serves every case, so each press and release must leave the pressed flag and the
    // face back at "up" for the next case.
    for (const auto& c : cases)
    {
        const auto before = k.clicks;
        k.press();
        EXPECT_TRUE (k.key.pressed);
        EXPECT_EQ (k.key.faceState(), "down");
        k.release (c.at);
        EXPECT_EQ (k.clicks - before, c.acts ? 1 : 0) << c.at.toString();
        EXPECT_FALSE (k.key.pressed);
        EXPECT_EQ (k.key.faceState(), "up");
    }
    // Every press and every release notifies, whether or not the release acts, so each case adds
    // exactly 2.
    EXPECT_EQ (k.pressNotes, 2 * (int) std::size (cases));
}

TEST (Key, LeavingWithTheButtonHeldCancels)
{
    KeyOnSurface k (autogainSpec());
    std::vector<juce::String> hints;
    // The hint is published on enter and withdrawn as an empty string on exit, and the exit
    // happens while the button is still held.
    k.key.hint = "AUTO GAIN - holds";
    k.key.publish = [&] (const juce::String& t) { hints.push_back (t); };

    k.key.mouseEnter (mouseEvent (k.key, { 5, 5 }));
    k.press();
    k.key.mouseExit (mouseEvent (k.key, { -5, 5 }));
    EXPECT_FALSE (k.key.pressed);
    EXPECT_EQ (k.key.faceState(), "up");
    // The release after the exit must neither act nor bring the pressed state back.
    k.release ({ -5, 5 });

    EXPECT_EQ (k.clicks, 0);
    EXPECT_EQ (hints, (std::vector<juce::String> { "AUTO GAIN - holds", "" }));
    EXPECT_EQ (k.pressNotes, 3) << "press, exit, release";
}

TEST (Key, FaceAndLegendFollowTheFlags)
{
    const auto lit = Palette::legend, dim = Palette::legendDim;
    struct Case
    {
        bool latching, latched, pressed, dimmed;
        const char* face;
        juce::Colour colour;
        bool glow, lower;
    };
    // The rows show the rules: the face is "down" whenever the key is pressed, and "latched" only
    // for a latching key that is latched and not held. The legend glows only when the key is not
    // dimmed and is either held or latched on a latching key. It moves down exactly when the key
    // is pressed.
    const Case cases[] = {
        { true, false, false, false, "up", dim, false, false },
        { true, true, false, false, "latched", lit, true, false },
        { true, true, true, false, "down", lit, true, true }, // a held key always shows down
        { true, false, true, false, "down", lit, true, true },
        { true, true, false, true, "latched", dim, false, false },
        { true, true, true, true, "down", dim, false, true },   // dimmed and held: no glow
        { false, true, false, false, "up", lit, false, false }, // the save key never latches
        { false, false, true, false, "down", lit, true, true },
    };

    for (const auto& c : cases)
    {
        auto keySpec = c.latching ? autogainSpec() : saveSpec();
        // The key gets an empty action and no parent, because faceState and legendStyle read only
        // the flags.
        Key key (keySpec, {});
        key.latched = c.latched;
        key.pressed = c.pressed;
        key.dimmed = c.dimmed;
        const auto style = key.legendStyle();
        const auto where = juce::String (keySpec.name) + " latched " + juce::String ((int) c.latched) + " pressed "
            + juce::String ((int) c.pressed) + " dimmed " + juce::String ((int) c.dimmed);

        EXPECT_EQ (key.faceState(), c.face) << where;
        EXPECT_EQ (style.colour, c.colour) << where;
        EXPECT_EQ (style.lit, c.glow) << where;
        EXPECT_EQ (style.movedDown, c.lower) << where;
    }
}

// The state builds up from one picture to the next: "down" is taken while the key is still
// latched, and "dimmedDown" while it is both latched and held.
TEST (KeyPaint, SnapshotsAndPictureChoice)
{
    for (const bool vintage : { false, true })
    {
        KeyOnSurface k (autogainSpec(), vintage);
        const auto up = render (k.key, 2.0f);
        k.key.latched = true;
        const auto latched = render (k.key, 2.0f);
        k.press();
        const auto down = render (k.key, 2.0f);
        k.key.dimmed = true;
        const auto dimmedDown = render (k.key, 2.0f);
        writeSnapshot (sheet ({ up, latched, down, dimmedDown }),
                       vintage ? "widget_keys_autogain_vintage.png" : "widget_keys_autogain_modern.png");

        const auto whole = up.getBounds();
        EXPECT_GT (differingPixels (up, latched, whole), 100);
        EXPECT_GT (differingPixels (latched, down, whole), 100);
        EXPECT_GT (differingPixels (down, dimmedDown, whole), 20) << "the legend dims";
        // The test asks for an opaque corner pixel, so the key must draw its own backdrop.
        EXPECT_EQ (up.getPixelAt (1, 1).getAlpha(), 255) << "opaque";
    }
}

TEST (KeyPaint, SaveKeyLooksTheSameLatchedOrNot)
{
    KeyOnSurface k (saveSpec());
    const auto up = render (k.key, 2.0f);
    k.key.latched = true;
    const auto latched = render (k.key, 2.0f);
    k.press();
    const auto down = render (k.key, 2.0f);
    writeSnapshot (sheet ({ up, down }), "widget_keys_save.png");

    // Because save does not latch, setting latched must change no pixel at all.
    EXPECT_EQ (differingPixels (up, latched, up.getBounds()), 0);
    EXPECT_GT (differingPixels (up, down, up.getBounds()), 100);
}

TEST (KeyPaint, FinishPropertySwitchesThePictures)
{
    // A key without a legend is exactly its plate and its face picture of the surface's finish.
    KeyOnSurface k ({ "prev", layout::partKeyPrev, layout::presetPrev, {}, 17.77f, 0.029f, false });

    // The finish goes to vintage, then modern, then vintage again, so a switch back must take
    // effect too.
    for (const bool vintage : { true, false, true })
    {
        k.surface.setVintage (vintage);
        for (const auto pressed : { false, true })
        {
            k.key.pressed = pressed;
            // The expected picture is the plate with the skin's face part drawn over it, at the
            // same 2x scale as the render.
            auto expected = plateUnder (k.key, 2.0f);
            {
                juce::Graphics g (expected);
                g.addTransform (juce::AffineTransform::scale (2.0f));
                // Subtracting the key's position moves the part's rectangle from surface
                // coordinates into the key's own coordinates.
                cv::ui::Skin::drawPart (g, cv::ui::Skin::get (vintage).key ("prev", pressed ? "down" : "up"),
                                        layout::partKeyPrev - k.key.getPosition().toFloat(), 1.0f);
            }
            const auto painted = render (k.key, 2.0f);
            EXPECT_EQ (differingPixels (painted, expected, painted.getBounds()), 0)
                << "vintage " << vintage << " pressed " << pressed;
        }
    }
}

TEST (PresetSlot, ActsOnPressAndShowsTheName)
{
    FakeSurface surface;
    cv::ui::PresetSlot slot;
    int clicks = 0;
    slot.onClick = [&] { ++clicks; };
    surface.place (slot, layout::presetName);

    const auto empty = render (slot, 2.0f);
    // The slot acts on the press itself, and a release far outside neither cancels that nor acts a
    // second time.
    slot.mouseDown (mouseEvent (slot, { 10, 10 }, { 10, 10 }, leftButton));
    EXPECT_EQ (clicks, 1) << "on press, before any release";
    slot.mouseUp (mouseEvent (slot, { -50, 10 }, { 10, 10 }, leftButton));
    EXPECT_EQ (clicks, 1);

    slot.programName = "Warm Tape";
    const auto named = render (slot, 2.0f);
    writeSnapshot (sheet ({ empty, named }), "widget_preset_slot.png");

    // Only the plate when empty.
    EXPECT_EQ (differingPixels (empty, plateUnder (slot, 2.0f), empty.getBounds()), 0);
    EXPECT_GT (differingPixels (empty, named, empty.getBounds()), 100);
}
