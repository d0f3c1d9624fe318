#include "EditorFixture.h"

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

namespace
{
const juce::String dot = juce::String::charToString ((juce::juce_wchar) 0x00b7);
const juce::String sep = "  " + dot + "  ";
} // namespace

struct StatusLine : EditorFixture
{};

TEST_F (StatusLine, IdleSummaryFollowsTheSettings)
{
    openEditor();
    EXPECT_EQ (SurfaceTestAccess::idleHint (surface()),
               "MODERN" + cv::ui::dash() + "drive 35 %" + sep + "warmth 50 %" + sep + "wow 20 %");

    struct Case
    {
        float drive;
        bool vintage, autoGain, bypass;
        juce::String expected;
    };
    const Case cases[] = {
        { 36.5f, false, false, false, "MODERN" + cv::ui::dash() + "drive 36 %" + sep + "warmth 50 %" + sep + "wow 20 %" },
        { 35.5f, true, false, false, "VINTAGE" + cv::ui::dash() + "drive 36 %" + sep + "warmth 50 %" + sep + "wow 20 %" },
        { 10.0f, false, true, false,
          "MODERN" + cv::ui::dash() + "drive 10 %" + sep + "warmth 50 %" + sep + "wow 20 %" + sep + "auto gain" },
        { 10.0f, true, true, true, "BYPASS" + cv::ui::dash() + "the dry signal, matched for latency" },
    };
    for (const auto& c : cases)
    {
        setPlain (ParamIDs::drive, c.drive);
        setPlain (ParamIDs::character, c.vintage ? 1.0f : 0.0f);
        setPlain (ParamIDs::autoGain, c.autoGain ? 1.0f : 0.0f);
        setPlain (ParamIDs::bypass, c.bypass ? 1.0f : 0.0f);
        tick();
        EXPECT_EQ (SurfaceTestAccess::idleHint (surface()), c.expected);
    }
}

TEST_F (StatusLine, HoverShowsTheControlsHintAndLeavingRestoresTheSummary)
{
    openEditor();
    auto& drive = SurfaceTestAccess::knob (surface(), 0);
    Mouse::enter (drive);
    EXPECT_EQ (SurfaceTestAccess::hoverHint (surface()),
               "DRIVE" + cv::ui::dash() + "how hard the signal hits the tape, until the peaks flatten");
    Mouse::exit (drive);
    EXPECT_TRUE (SurfaceTestAccess::hoverHint (surface()).isEmpty());
}

/** Where a drawn hint put its ink (pixels brighter than 0.6), and how bright it is at most. */
struct Ink
{
    int left = 0, right = -1, top = 0, bottom = -1;
    float brightest = 0.0f;

    static Ink of (const juce::Image& image)
    {
        Ink ink;
        ink.left = image.getWidth();
        ink.top = image.getHeight();
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto b = image.getPixelAt (x, y).getBrightness();
                ink.brightest = juce::jmax (ink.brightest, b);
                if (b <= 0.6f)
                    continue;
                ink.left = juce::jmin (ink.left, x);
                ink.right = juce::jmax (ink.right, x);
                ink.top = juce::jmin (ink.top, y);
                ink.bottom = juce::jmax (ink.bottom, y);
            }
        return ink;
    }

    bool any() const { return right >= left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

/** The status line drawn at several pixels to a unit, so that a glyph's height resolves to a
    per cent or two. */
struct StatusLineDrawing : StatusLine
{
    float scale = 3.0f;
    const juce::Rectangle<int> area = cv::ui::layout::hint.toNearestInt();

    juce::Image draw (const juce::String& hint)
    {
        SurfaceTestAccess::publish (surface(), hint);
        return surface().createComponentSnapshot (area, true, scale);
    }

    /** The rows of one column that carry ink. */
    static std::pair<int, int> inkRows (const juce::Image& image, int x)
    {
        int top = image.getHeight(), bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.6f)
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        return { top, bottom };
    }
};

// Capitals only, so that the ink's height is the capitals' height whatever the words.
const juce::String longWords = juce::String::repeatedString ("VERY LONG WORDS ", 12);
const juce::String enDash = juce::String::charToString ((juce::juce_wchar) 0x2013);

TEST_F (StatusLineDrawing, ShortHintIsCentredAtTheDesignSize)
{
    openEditor();
    const auto ink = Ink::of (draw ("SAVE" + cv::ui::dash() + "SHORT"));
    ASSERT_TRUE (ink.any());
    EXPECT_NEAR ((ink.left + ink.right) / 2.0, area.getWidth() * scale / 2.0, 12.0 * scale);
}

TEST_F (StatusLineDrawing, LongHintShrinksToTheFloorThenIsCutInsideTheLine)
{
    openEditor();
    scale = 6.0f;
    const auto design = Ink::of (draw ("CAPTION" + cv::ui::dash() + "SHORT"));
    const auto squeezed = Ink::of (draw ("CAPTION" + cv::ui::dash() + longWords));
    ASSERT_TRUE (design.any());
    ASSERT_TRUE (squeezed.any());

    // Shrunk to 82 % of the design size and no further...
    EXPECT_NEAR ((double) squeezed.height() / design.height(), 0.82, 0.015)
        << design.height() << " px at the design size, " << squeezed.height() << " px squeezed";
    // ...so the rest is cut: the text fills the line to its 14-unit margins and stays inside them.
    EXPECT_NEAR (squeezed.left, 14.0 * scale, 3.0 * scale);
    EXPECT_NEAR (squeezed.right, (area.getWidth() - 14.0) * scale, 3.0 * scale);
    EXPECT_GE (squeezed.left, 10.0 * scale);
    EXPECT_LE (squeezed.right, (area.getWidth() - 10.0) * scale);
}

TEST_F (StatusLineDrawing, HintWithTheDashFirstIsDrawnWholeAsExplanation)
{
    openEditor();
    const auto explanation = Ink::of (draw ("WHOLE"));
    const auto captioned = Ink::of (draw ("WHOLE" + cv::ui::dash() + "WHOLE"));
    const auto dashFirstImage = draw (enDash + " WHOLE");
    const auto dashFirst = Ink::of (dashFirstImage);
    ASSERT_TRUE (explanation.any());
    ASSERT_TRUE (dashFirst.any());

    // The dash stays: the ink starts with a bar across the middle of the capitals, and is wider
    // than the word alone by the dash and a space.
    const auto [barTop, barBottom] = inkRows (dashFirstImage, dashFirst.left + 2);
    EXPECT_GT (barTop, dashFirst.top + dashFirst.height() / 4);
    EXPECT_LT (barBottom, dashFirst.bottom - dashFirst.height() / 4);
    EXPECT_GT (dashFirst.width(), explanation.width() + 8.0 * scale);
    EXPECT_NEAR ((dashFirst.left + dashFirst.right) / 2.0, area.getWidth() * scale / 2.0, 2.0 * scale);

    // Drawn as the explanation, dimmer than a caption.
    EXPECT_NEAR (dashFirst.brightest, explanation.brightest, 0.01f);
    EXPECT_LT (dashFirst.brightest, captioned.brightest - 0.05f);
}
