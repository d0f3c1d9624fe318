// The refresh tick runs thirty times a second while the editor is open: with nothing changing it
// must ask for no painting at all, and a change repaints only the controls that show it.
#include "EditorFixture.h"
#include "support/HeadlessWindow.h"

#include "plugin/PluginProcessor.h"

namespace carvello::test
{
namespace
{
using cv::ui::SurfaceTestAccess;

struct RefreshRepaints : EditorFixture
{
    // The editor is placed in a headless window sized to fit, so repaint requests are recorded in
    // the window's coordinates.
    void SetUp() override
    {
        openEditor();
        window = makeHeadlessWindow();
        window->addAndMakeVisible (*editor);
        fitWindow();
    }

    void TearDown() override
    {
        // This detaches the editor before the fixture destroys its members.
        window->removeChildComponent (editor.get());
    }

    // This must be called after each scale change, or the window would no longer match the editor.
    void fitWindow() { window->setSize (editor->getWidth(), editor->getHeight()); }

    /** What n ticks ask to repaint, after everything earlier was painted. */
    std::vector<juce::Rectangle<int>> repaintsOver (int n)
    {
        // The first call discards earlier requests, so the result holds only what the n ticks
        // asked for.
        takeRepaints (*window);
        for (int i = 0; i < n; ++i)
            tick();
        return takeRepaints (*window);
    }

    // Converting to window coordinates makes a control's area comparable with the recorded repaint
    // rectangles.
    juce::Rectangle<int> areaOf (juce::Component& c) { return window->getLocalArea (&c, c.getLocalBounds()); }

    std::unique_ptr<juce::Component> window;
};

TEST_F (RefreshRepaints, IdleTicksAskForNoPainting)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> values;
        double scale;
    };
    const Case cases[] = {
        { "defaults at 100 %", {}, 1.0 },
        { "everything turned up, VINTAGE, at 150 %",
          { { ParamIDs::drive, 100.0f }, { ParamIDs::warmth, 100.0f }, { ParamIDs::wowFlutter, 100.0f }, { ParamIDs::character, 1.0f } },
          1.5 },
        { "AUTO GAIN at 75 %", { { ParamIDs::autoGain, 1.0f } }, 0.75 },
        { "bypassed with AUTO GAIN", { { ParamIDs::autoGain, 1.0f }, { ParamIDs::bypass, 1.0f } }, 1.25 },
    };

    for (const auto& c : cases)
    {
        for (const auto& [id, value] : c.values)
            setPlain (id, value);
        processor->apvts.state.setProperty (uiScaleProp, c.scale, nullptr);
        editor->applyStoredScale();
        fitWindow();
        // The ten ticks absorb the repaint the setting change itself causes; only the following 30
        // ticks must be silent.
        repaintsOver (10); // let the change itself be painted

        const auto repaints = repaintsOver (30);
        EXPECT_TRUE (repaints.empty()) << c.what << ": " << repaints.size() << " repaints, first "
                                       << (repaints.empty() ? juce::String() : repaints.front().toString());
    }
}

TEST_F (RefreshRepaints, AChangeRepaintsOnlyTheControlsThatShowIt)
{
    auto& s = surface();
    const auto knobAndReadout = [&] (size_t i) {
        return areaOf (SurfaceTestAccess::knob (s, i)).getUnion (areaOf (SurfaceTestAccess::readout (s, i)));
    };
    // The status line's idle text names drive, warmth and wow, not the output level.
    const auto statusLine = window->getLocalArea (&s, cv::ui::layout::hint.toNearestInt());

    struct Case
    {
        const char* id;
        float value;
        std::vector<juce::Rectangle<int>> shownIn;
    };
    // The output level is not in the idle text, so a change to it may repaint only its own knob
    // and readout.
    const Case cases[] = {
        { ParamIDs::drive, 80.0f, { knobAndReadout (0), statusLine } },
        { ParamIDs::warmth, 10.0f, { knobAndReadout (1), statusLine } },
        { ParamIDs::wowFlutter, 90.0f, { knobAndReadout (2), statusLine } },
        { ParamIDs::outputDb, -7.5f, { knobAndReadout (3) } },
    };

    repaintsOver (10);
    for (const auto& c : cases)
    {
        setPlain (c.id, c.value);
        const auto repaints = repaintsOver (30);
        EXPECT_FALSE (repaints.empty()) << c.id << ": the change was never painted";

        for (const auto& area : repaints)
        {
            // Each repaint must fit wholly inside one allowed area; a rectangle that spans two
            // areas fails.
            const bool inside = std::any_of (c.shownIn.begin(), c.shownIn.end(),
                                             [&] (const auto& allowed) { return allowed.contains (area); });
            EXPECT_TRUE (inside) << c.id << ": repainted " << area.toString();
        }
    }
}
} // namespace
} // namespace carvello::test
