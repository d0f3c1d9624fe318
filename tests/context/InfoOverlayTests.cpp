// The information panel: where it sits over the surface, and how it closes.
#include "PanelHostFixture.h"

namespace contexttest
{
// Sets both texts before each test, so every showing has a title and a body to draw.
class InfoPanel : public PanelHost
{
protected:
    void SetUp() override
    {
        PanelHost::SetUp();
        panel.title = "CARVELLO / ABOUT";
        panel.body = juce::String ("Carvello 1.9.7  ") + juce::String::charToString (0x00b7) + "  Brindle Audio";
    }

    brindle::context::InfoOverlay panel;
};

TEST_F (InfoPanel, CoversTheSurfaceWithTheBodyAndCloseInPlace)
{
    panel.showOver (surface);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getParentComponent(), editor);
    EXPECT_EQ (editor->getChildren().getLast(), &panel);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1200, 800));
    EXPECT_EQ (panel.closeButton.getBounds(), juce::Rectangle<int> (744, 604, 144, 56));
    EXPECT_EQ (panel.closeButton.getButtonText(), "CLOSE");
    // Focus starts on the close button. The test through the window's key dispatch relies on this.
    EXPECT_TRUE (panel.closeButton.hasKeyboardFocus (false));

    // The body (272, 120, 656, 560) shows the panel picture; around it only the dimmed backdrop.
    auto image = filledImage (1200, 800, juce::Colours::white);
    {
        juce::Graphics g (image);
        panel.paint (g);
    }
    const juce::Image::BitmapData px (image, juce::Image::BitmapData::readOnly);
    // White under black at alpha 0x8c is exactly what the backdrop fill leaves on the white test
    // image.
    const auto dimmed = juce::Colours::white.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    // The body spans x 272 to 927 and y 120 to 679. Each outside point lies two or three pixels
    // past an edge, for example (930, 400) is three pixels right of 927, and (5, 5) is far off in
    // the corner.
    const juce::Point<int> outside[] = { { 270, 400 }, { 930, 400 }, { 600, 118 }, { 600, 682 }, { 5, 5 } };
    // Inside points keep clear of the picture's own rim, whatever the artwork does there.
    const juce::Point<int> inside[] = { { 282, 400 }, { 918, 400 }, { 600, 130 }, { 600, 670 }, { 600, 400 } };
    for (auto p : outside)
        EXPECT_TRUE (nearColour (px.getPixelColour (p.x, p.y), dimmed, 1)) << p.toString();
    for (auto p : inside)
        EXPECT_FALSE (nearColour (px.getPixelColour (p.x, p.y), dimmed, 1)) << p.toString();

    // Without texts the panel is exactly the dimmed backdrop with the body picture at its place.
    panel.title = {};
    panel.body = {};
    auto bare = filledImage (1200, 800, juce::Colours::white);
    auto expected = filledImage (1200, 800, juce::Colours::white);
    {
        juce::Graphics g (bare);
        panel.paint (g);
        juce::Graphics e (expected);
        e.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        brindle::context::nineSlice (e, lookAndFeel.panelImage, { 272, 120, 656, 560 }, 12);
    }
    EXPECT_TRUE (samePixels (bare, expected));
}

// The panel must copy the surface's transform. With a scale of 0.75, its 1200 x 800 local bounds
// map to 0, 0, 900, 600 in the editor.
TEST_F (InfoPanel, FollowsTheSurfacesScale)
{
    surface.setTransform (juce::AffineTransform::scale (0.75f));
    panel.showOver (surface);
    EXPECT_EQ (panel.getTransform(), juce::AffineTransform::scale (0.75f));
    EXPECT_EQ (editor->getLocalArea (&panel, panel.getLocalBounds()), juce::Rectangle<int> (0, 0, 900, 600));
}

// keyPressed is called directly here. Shifted Escape returns false and leaves the panel open.
// Plain Escape returns true and hides it.
TEST_F (InfoPanel, EscapeClosesButShiftEscapeDoesNot)
{
    panel.showOver (surface);
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (panel.title, "CARVELLO / ABOUT"); // the texts stay for the next showing

    panel.showOver (surface);
    panel.closeButton.triggerClick();
    pumpMessages();
    EXPECT_FALSE (panel.isVisible());
}

// The key starts at the focused close button and must reach the panel through the dispatch chain.
// true means some component used plain Escape.
TEST_F (InfoPanel, EscapeReachesThePanelFromTheFocusedCloseButton)
{
    panel.showOver (surface);
    pressKey (*window, juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (pressKey (*window, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());
}

// A host with a stock look-and-feel must make both overlays, and the file list's row painting,
// leave the white image passing isBlank.
TEST (PanelLookAndFeel, PanelsWithAForeignLookAndFeelDrawNothing)
{
    juce::LookAndFeel_V4 foreign;
    juce::Component host;
    host.setSize (1200, 800);
    host.setLookAndFeel (&foreign);

    brindle::context::InfoOverlay info;
    info.title = "TITLE";
    info.body = "Body";
    brindle::context::FileOverlay files;
    info.showOver (host);
    const auto folder = makeFixtureFolder ("foreign");
    folder.getChildFile ("A.xml").replaceWithText ("<PARAMETERS/>");
    files.open (host, "TITLE", folder, "*.xml", false, nullptr);
    // Row 0 must exist before paintListBoxItem paints it below.
    ASSERT_EQ (files.getNumRows(), 1);

    for (juce::Component* panel : { (juce::Component*) &info, (juce::Component*) &files })
    {
        auto image = filledImage (1200, 800, juce::Colours::white);
        {
            juce::Graphics g (image);
            panel->paint (g);
            // Paints row 0, selected, at 560 x 36, into the same image as the panel, so the row
            // must also draw nothing.
            files.paintListBoxItem (0, g, 560, 36, true);
        }
        EXPECT_TRUE (isBlank (image));
    }
    // Clears the host's pointer to the foreign look-and-feel.
    host.setLookAndFeel (nullptr);
}
} // namespace contexttest
