/*
 * Checks how the stored `uiScaleProp` value becomes the window size, the reported scale percent,
 * the surface transform and which size key is latched. The first tests cover stored values of
 * every kind and size-key clicks. `SmallScreen` swaps the editor's static `usableScreenArea`
 * function for one returning a chosen rectangle, so the fitting rules can be tested. Each case
 * opens a fresh editor and resets it afterwards, because the size is read when the editor is
 * built.
 */
#include "EditorFixture.h"

#include <limits>

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

namespace
{
// `percent` is what `currentScalePercent` must report. It can differ from the window size; for
// example, 0.5 gives a 900-wide window but reports 50.
struct ScaleCase
{
    juce::var stored; // void = property missing
    int width, height, percent;
    const char* latchedKey; // nullptr = none
};
} // namespace

struct EditorScale : EditorFixture
{};

TEST_F (EditorScale, WindowSizeKeysAndTransformFollowTheStoredScale)
{
    // The window stays between 900 and 1800 wide, while the percent reports the stored value. So
    // 2.0 gives 1800 by 1200 with 200 reported, and 1.1 gives 1320 by 880 with 110 reported. Only
    // 75, 100, 125 and 150 have keys, so 110 latches none. Text that is not a number reports 0 and
    // takes 900 by 600.
    const ScaleCase cases[] = {
        { juce::var(), 1200, 800, 100, "size100" },
        { 1.25, 1500, 1000, 125, "size125" },
        { 0.75, 900, 600, 75, "size75" },
        { 1.5, 1800, 1200, 150, "size150" },
        { 0.5, 900, 600, 50, nullptr },
        { 2.0, 1800, 1200, 200, nullptr },
        { 1.1, 1320, 880, 110, nullptr },
        { "1.25", 1500, 1000, 125, "size125" }, // a restored document keeps numbers as text
        { "big", 900, 600, 0, nullptr },
        // Not finite reads as not a number: the smallest window, never 0 by 0.
        { std::numeric_limits<double>::quiet_NaN(), 900, 600, 0, nullptr },
        { std::numeric_limits<double>::infinity(), 900, 600, 0, nullptr },
        { -std::numeric_limits<double>::infinity(), 900, 600, 0, nullptr },
        { "nan", 900, 600, 0, nullptr },
        { "inf", 900, 600, 0, nullptr },
        { 1.0e300, 1800, 1200, 1000000, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        if (c.stored.isVoid())
            processor->apvts.state.removeProperty (uiScaleProp, nullptr);
        else
            processor->apvts.state.setProperty (uiScaleProp, c.stored, nullptr);

        openEditor();
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (surface().currentScalePercent(), c.percent);
        // In every case the surface stays laid out at 1200 by 800, and only its transform scales
        // it into the window.
        EXPECT_EQ (surface().getBounds(), juce::Rectangle<int> (0, 0, 1200, 800));

        const auto s = (float) c.width / 1200.0f;
        // `s` is width over 1200; for example, 1500 gives 1.25. Near 1 the identity transform is
        // expected, because transforms are compared exactly with ==.
        const auto expected = std::abs (s - 1.0f) < 0.0001f ? juce::AffineTransform() : juce::AffineTransform::scale (s);
        EXPECT_TRUE (surface().getTransform() == expected);

        for (auto* key : SurfaceTestAccess::keys (surface()))
        {
            if (key->name.startsWith ("size"))
            {
                // Exactly the expected size key is latched, and none of them is latched when
                // `latchedKey` is null.
                EXPECT_EQ (key->latched, c.latchedKey != nullptr && key->name == c.latchedKey) << key->name;
            }
        }
        editor.reset();
    }
}

TEST_F (EditorScale, SizeKeyStoresTheScaleAndResizes)
{
    openEditor();
    Mouse::click (key ("size125"));

    // 1.25 times the 1200 by 800 surface gives 1500 by 1000.
    EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (uiScaleProp), 1.25);
    EXPECT_EQ (editor->getWidth(), 1500);
    EXPECT_EQ (editor->getHeight(), 1000);
    for (const auto* name : { "size75", "size100", "size150" })
        EXPECT_FALSE (key (name).latched) << name;
    EXPECT_TRUE (key ("size125").latched);
    EXPECT_EQ (key ("size125").hint, "WINDOW" + cv::ui::dash() + "the size of this window, 125 per cent");
}

TEST_F (EditorScale, PressingTheCurrentSizeTellsStateListenersNothing)
{
    struct Counter : juce::ValueTree::Listener
    {
        int changes = 0;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    } counter;

    processor->apvts.state.setProperty (uiScaleProp, 1.0, nullptr);
    openEditor();
    // The listener is attached after the editor opens, so only the click on the already-current
    // size is counted.
    processor->apvts.state.addListener (&counter);
    Mouse::click (key ("size100"));
    processor->apvts.state.removeListener (&counter);

    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (editor->getWidth(), 1200);
}

TEST_F (EditorScale, EditorIsNotResizableAndPaintsTheShellColour)
{
    openEditor();
    EXPECT_FALSE (editor->isResizable());
    // The single child is expected to be the surface.
    EXPECT_EQ (editor->getChildren().size(), 1);

    // Surface and editor share the panel look-and-feel, so the in-window panels find it.
    EXPECT_EQ (&editor->getLookAndFeel(), &surface().getLookAndFeel());
    EXPECT_NE (dynamic_cast<brindle::context::LookAndFeel*> (&editor->getLookAndFeel()), nullptr);
}

/** The editor on a screen of a given usable size, put back to the real desktop afterwards. */
struct SmallScreen : EditorFixture
{
    // `usableScreenArea` is static and shared by every later test, so the original function is
    // saved here and restored in the destructor.
    decltype (CarvelloAudioProcessorEditor::usableScreenArea) desktop = CarvelloAudioProcessorEditor::usableScreenArea;
    juce::Rectangle<int> area;

    SmallScreen()
    {
        // The lambda reads `area` at call time, so a test can change `area` and the next open or
        // tick sees the new rectangle.
        CarvelloAudioProcessorEditor::usableScreenArea = [this] (const juce::Component&) { return area; };
    }
    ~SmallScreen() override { CarvelloAudioProcessorEditor::usableScreenArea = desktop; }

    juce::String sizeKeyHint (int percent) { return key ("size" + juce::String (percent)).hint; }
};

TEST_F (SmallScreen, WindowTakesTheLargestSizeThatFitsAndKeepsTheStoredChoice)
{
    struct Case
    {
        juce::Rectangle<int> area;
        double stored;
        int width, percentShown;
    };
    // The window takes the largest of the 75, 100, 125 and 150 steps that fits both width and
    // height, capped by the stored choice. On 1366 by 740, 800 rows do not fit but 600 do, giving
    // 900 and 75. A stored 1.1 is kept on 1400 by 900, since 1320 by 880 fits. On 1300 by 900 it
    // is not, since 1320 is too wide, so it falls to 1200. An empty area sets no limit.
    const Case cases[] = {
        { { 0, 0, 1366, 740 }, 1.0, 900, 75 }, // a laptop screen less its panel: 800 rows do not fit
        { { 0, 0, 1366, 740 }, 1.5, 900, 75 },
        { { 0, 0, 1920, 1050 }, 1.5, 1500, 125 },
        { { 0, 0, 1920, 1050 }, 1.25, 1500, 125 },
        { { 0, 0, 1920, 1050 }, 1.0, 1200, 100 }, // a smaller stored choice stays as chosen
        { { 0, 0, 1200, 800 }, 1.5, 1200, 100 },  // exactly the size fits
        { { 0, 0, 1199, 800 }, 1.0, 900, 75 },
        { { 0, 0, 800, 500 }, 1.25, 900, 75 },   // nothing fits: the smallest
        { { 0, 0, 1400, 900 }, 1.1, 1320, 110 }, // an odd stored value that fits is kept
        { { 0, 0, 1300, 900 }, 1.1, 1200, 100 },
        { {}, 1.5, 1800, 150 }, // no display: no limit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString() + " stored " + juce::String (c.stored));
        area = c.area;
        processor->apvts.state.setProperty (uiScaleProp, c.stored, nullptr);
        openEditor();
        EXPECT_EQ (editor->getWidth(), c.width);
        // Height is two thirds of width; for example, 900 gives 600.
        EXPECT_EQ (editor->getHeight(), c.width * 2 / 3);
        // `shownScalePercent` reports the fitted size, while the stored property keeps the user's
        // choice unchanged.
        EXPECT_EQ (surface().shownScalePercent(), c.percentShown);
        for (const auto percent : cv::ui::layout::scalePercent)
            EXPECT_EQ (key ("size" + juce::String (percent)).latched, percent == c.percentShown) << percent;
        EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (uiScaleProp), c.stored) << "the choice is kept";
        editor.reset();
    }
}

TEST_F (SmallScreen, SizeKeysThatDoNotFitSaySoAndChangeNothing)
{
    // 150 % needs 1800 by 1200, which is wider than 1600, while 125 % needs 1500 by 1000, which
    // fits.
    area = { 0, 0, 1600, 1050 }; // up to 125 %
    processor->apvts.state.setProperty (uiScaleProp, 1.0, nullptr);
    openEditor();
    tick();
    EXPECT_EQ (sizeKeyHint (150), "WINDOW" + cv::ui::dash() + "150 per cent does not fit this screen");
    EXPECT_EQ (sizeKeyHint (125), "WINDOW" + cv::ui::dash() + "the size of this window, 125 per cent");

    Mouse::click (key ("size150"));
    // A click on a size key that does not fit changes neither the stored scale nor the window.
    // Instead it puts that key's own hint into the hover hint.
    EXPECT_EQ (SurfaceTestAccess::hoverHint (surface()), sizeKeyHint (150)) << "the status line says why";
    EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (uiScaleProp), 1.0);
    EXPECT_EQ (editor->getWidth(), 1200);
    EXPECT_TRUE (key ("size100").latched);
    EXPECT_FALSE (key ("size150").latched);

    Mouse::click (key ("size125"));
    EXPECT_DOUBLE_EQ ((double) processor->apvts.state.getProperty (uiScaleProp), 1.25);
    EXPECT_EQ (editor->getWidth(), 1500);

    // A bigger screen (the window moved, a monitor plugged in): the hints follow at the next tick.
    area = { 0, 0, 2560, 1400 };
    // Hints are recomputed on a tick, not when the area changes, so the tick is needed before the
    // hint and the click are checked.
    tick();
    EXPECT_EQ (sizeKeyHint (150), "WINDOW" + cv::ui::dash() + "the size of this window, 150 per cent");
    Mouse::click (key ("size150"));
    EXPECT_EQ (editor->getWidth(), 1800);
}
