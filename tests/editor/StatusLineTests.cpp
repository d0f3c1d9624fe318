#include "EditorFixture.h"

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

namespace
{
const juce::String dot = juce::String::charToString ((juce::juce_wchar) 0x00b7);
const juce::String sep = "  " + dot + "  ";
} // namespace

struct StatusLine : EditorFixture {};

TEST_F (StatusLine, IdleSummaryFollowsTheSettings)
{
    openEditor();
    EXPECT_EQ (SurfaceTestAccess::idleHint (surface()),
               "MODERN" + cv::ui::dash() + "drive 35 %" + sep + "warmth 50 %" + sep + "wow 20 %");

    struct Case { float drive; bool vintage, autoGain, bypass; juce::String expected; };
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

TEST_F (StatusLine, DrawsCaptionAndExplanationInsideTheLine)
{
    openEditor();
    const auto area = cv::ui::layout::hint.toNearestInt();
    auto render = [&] (const juce::String& hint)
    {
        SurfaceTestAccess::publish (surface(), hint);
        return surface().createComponentSnapshot (area, true, 1.0f);
    };
    auto litColumns = [] (const juce::Image& img)
    {
        int first = img.getWidth(), last = -1;
        for (int x = 0; x < img.getWidth(); ++x)
            for (int y = 0; y < img.getHeight(); ++y)
                if (img.getPixelAt (x, y).getBrightness() > 0.6f)
                {
                    first = juce::jmin (first, x);
                    last = juce::jmax (last, x);
                }
        return std::make_pair (first, last);
    };

    // A short hint is centred; a very long one is squeezed and cut but stays inside the line.
    const auto shortHint = litColumns (render ("SAVE" + cv::ui::dash() + "short"));
    ASSERT_GE (shortHint.second, 0);
    EXPECT_NEAR ((shortHint.first + shortHint.second) / 2.0, area.getWidth() / 2.0, 12.0);

    const auto longHint = litColumns (render ("CAPTION" + cv::ui::dash() + juce::String::repeatedString ("very long words ", 12)));
    EXPECT_GE (longHint.first, 10);
    EXPECT_LE (longHint.second, area.getWidth() - 10);

    // A hint whose dash comes first is drawn whole, as explanation only.
    const auto dashFirst = litColumns (render (juce::String::charToString ((juce::juce_wchar) 0x2013) + " whole"));
    EXPECT_GE (dashFirst.second, dashFirst.first);
}
