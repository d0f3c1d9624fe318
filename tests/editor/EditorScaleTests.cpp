#include "EditorFixture.h"

#include <limits>

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

namespace
{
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
        EXPECT_EQ (surface().getBounds(), juce::Rectangle<int> (0, 0, 1200, 800));

        const auto s = (float) c.width / 1200.0f;
        const auto expected = std::abs (s - 1.0f) < 0.0001f ? juce::AffineTransform() : juce::AffineTransform::scale (s);
        EXPECT_TRUE (surface().getTransform() == expected);

        for (auto* key : SurfaceTestAccess::keys (surface()))
        {
            if (key->name.startsWith ("size"))
            {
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
    EXPECT_EQ (editor->getChildren().size(), 1);

    // Surface and editor share the panel look-and-feel, so the in-window panels find it.
    EXPECT_EQ (&editor->getLookAndFeel(), &surface().getLookAndFeel());
    EXPECT_NE (dynamic_cast<brindle::context::LookAndFeel*> (&editor->getLookAndFeel()), nullptr);
}
