// The panel look-and-feel: its assets and colours, menu metrics and items, buttons, scroll bars.
#include "ContextTestSupport.h"

#include "ui/CvLookAndFeel.h"

namespace contexttest
{
namespace
{
using brindle::context::LookAndFeel;

// A cleared ARGB image: only drawn pixels get alpha above zero, which inkBounds and
// longestOpaqueRun depend on.
juce::Image transparent (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true); }

// The colour of the most opaque pixel in an area: full-coverage text shows its true colour there.
juce::Colour strongestColour (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData px (image, juce::Image::BitmapData::readOnly);
    // Starts fully transparent, so an area with no ink returns transparentBlack. The strict
    // comparison keeps the first pixel found, scanning row by row, among equally opaque ones.
    juce::Colour best = juce::Colours::transparentBlack;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (px.getPixelColour (x, y).getAlpha() > best.getAlpha())
                best = px.getPixelColour (x, y);
    return best;
}

// Gives the smallest rectangle that holds every pixel with alpha above zero, or an empty rectangle
// when there is none.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    const juce::Image::BitmapData px (image, juce::Image::BitmapData::readOnly);
    juce::Rectangle<int> ink;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (px.getPixelColour (x, y).getAlpha() > 0)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    return ink;
}

// Finds the longest run of pixels with alpha above 128 within one row. The run restarts at each
// row and at each lighter pixel, so row alphas 255, 255, 0, 255 give 2. Glyphs give short runs,
// while an underline gives one long run.
int longestOpaqueRun (const juce::Image& image)
{
    const juce::Image::BitmapData px (image, juce::Image::BitmapData::readOnly);
    int longest = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0, run = 0; x < px.width; ++x)
        {
            run = px.getPixelColour (x, y).getAlpha() > 128 ? run + 1 : 0;
            longest = std::max (longest, run);
        }
    return longest;
}
} // namespace

// Checks the panel look-and-feel's two accent colours, the colour it sets for each listed colour
// id, its asset image sizes and its font sizes.
TEST (PanelLookAndFeel, ColoursAssetsAndFont)
{
    cv::ui::CvLookAndFeel laf;
    EXPECT_EQ (laf.accent, juce::Colour (0xfffffc08));
    EXPECT_EQ (laf.accentDim, juce::Colour (0xffc7c506));

    const std::pair<int, juce::Colour> colours[] = {
        { juce::PopupMenu::backgroundColourId, juce::Colour (0xff080e17) },
        { juce::PopupMenu::headerTextColourId, laf.accentDim },
        { juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0x1ffffc08) },
        { juce::TextEditor::backgroundColourId, juce::Colour (0xff101820) },
        { juce::TextEditor::highlightColourId, juce::Colour (0x47fffc08) },
        { juce::CaretComponent::caretColourId, laf.accent },
        { juce::AlertWindow::backgroundColourId, juce::Colour (0xff080e17) },
        { juce::TextButton::textColourOffId, laf.accent },
        { juce::ListBox::backgroundColourId, juce::Colour (0xff0b1119) },
        { juce::Label::textColourId, laf.accent },
    };
    // Prints the failing id in hex, so the message names which entry failed.
    for (const auto& [id, colour] : colours)
        EXPECT_EQ (laf.findColour (id), colour) << juce::String::toHexString (id);

    EXPECT_EQ (laf.panelImage.getBounds(), juce::Rectangle<int> (0, 0, 800, 640));
    EXPECT_EQ (laf.buttonUpImage.getBounds(), juce::Rectangle<int> (0, 0, 480, 112));
    EXPECT_EQ (laf.buttonDownImage.getBounds(), juce::Rectangle<int> (0, 0, 480, 112));
    ASSERT_NE (laf.typeface, nullptr);
    EXPECT_EQ (laf.typeface->getName(), "Space Grotesk");

    // The font helper keeps the height it is asked for and uses the loaded typeface. The menu and
    // alert title fonts come out at 18 and 24.
    const auto f = laf.font (19.0f);
    EXPECT_FLOAT_EQ (f.getHeight(), 19.0f);
    EXPECT_EQ (f.getTypefaceName(), "Space Grotesk");
    EXPECT_FLOAT_EQ (laf.getPopupMenuFont().getHeight(), 18.0f);
    EXPECT_FLOAT_EQ (laf.getAlertWindowTitleFont().getHeight(), 24.0f);
}

// A single line gives height 38 and a title with an explanation after a newline gives 74. A
// separator gives 12. The widths are at least 340, or 580 for the two-line item.
TEST (PanelLookAndFeel, MenuMetrics)
{
    LookAndFeel laf;
    struct Case
    {
        const char* text;
        bool separator;
        int minWidth, height;
    };
    const Case cases[] = {
        { "Open program folder", false, 340, 38 },
        { "Reset to Init", false, 340, 38 },
        { "Tape speed\nSlower tape gives a deeper head bump and more wow.", false, 580, 74 },
        { "", true, 340, 12 },
    };

    for (const auto& c : cases)
    {
        int w = 0, h = 0, wo = 0, ho = 0;
        // The standard height of 24 passed in does not decide the result: a single line still
        // comes out 38.
        laf.getIdealPopupMenuItemSize (c.text, c.separator, 24, w, h);
        laf.getIdealPopupMenuItemSizeWithOptions (c.text, c.separator, 24, wo, ho, juce::PopupMenu::Options());
        EXPECT_GE (w, c.minWidth) << c.text;
        EXPECT_EQ (h, c.height) << c.text;
        // The plain and the Options entry points must give the same size for every case.
        EXPECT_EQ (wo, w);
        EXPECT_EQ (ho, h);
    }

    // A long title widens the item beyond the minimum, by its own width plus 80.
    int longW = 0, longerW = 0, h = 0;
    // Both titles are wider than the 340 minimum, so each width follows its own text, and the
    // longer title must come out wider.
    laf.getIdealPopupMenuItemSize ("A menu item title long enough to need more room than usual", false, 24, longW, h);
    laf.getIdealPopupMenuItemSize ("A menu item title long enough to need more room than usual, and then some", false, 24, longerW, h);
    EXPECT_GT (longW, 340);
    EXPECT_GT (longerW, longW);

    // A 12-pixel menu border, and window flags of 0.
    EXPECT_EQ (laf.getPopupMenuBorderSize(), 12);
    EXPECT_EQ (laf.getMenuWindowFlags(), 0);
}

TEST (PanelLookAndFeel, MenuItemsDrawTitlesExplanationsTicksAndSeparators)
{
    LookAndFeel laf;
    // Draws one menu item into a fresh transparent image of its own size. The unused icon and
    // colour arguments are null.
    const auto drawItem = [&] (int w, int h, bool separator, bool active, bool highlighted, bool ticked,
                               const juce::String& text) {
        auto image = transparent (w, h);
        juce::Graphics g (image);
        laf.drawPopupMenuItem (g, { 0, 0, w, h }, separator, active, highlighted, ticked, false, text, {}, nullptr, nullptr);
        return image;
    };

    // With tolerance 6, an active item's most opaque pixel is accent and an inactive one's is
    // accentDim.
    EXPECT_TRUE (nearColour (strongestColour (drawItem (340, 38, false, true, false, false, "Open program folder"), { 0, 0, 340, 38 }), laf.accent, 6));
    EXPECT_TRUE (nearColour (strongestColour (drawItem (340, 38, false, false, false, false, "Open program folder"), { 0, 0, 340, 38 }), laf.accentDim, 6));

    // In a 74-high two-line item, the rows above y 31 hold the accent title and the rows from 31
    // down hold the dimmer explanation.
    const auto twoLine = drawItem (580, 74, false, true, false, false, "Title\nA dim explanation below the title");
    EXPECT_TRUE (nearColour (strongestColour (twoLine, { 0, 0, 580, 31 }), laf.accent, 6));
    EXPECT_TRUE (nearColour (strongestColour (twoLine, { 0, 31, 580, 43 }), laf.accentDim, 6));

    // A highlighted, ticked item: (19, 17) falls on the tick in accent, (12, 6) on the highlight
    // fill in accent at alpha 0x1f, and (5, 1) stays untouched, so the highlight does not reach
    // that corner.
    const auto ticked = drawItem (340, 38, false, true, true, true, "Init");
    const juce::Image::BitmapData px (ticked, juce::Image::BitmapData::readOnly);
    EXPECT_TRUE (nearColour (px.getPixelColour (19, 17), laf.accent, 6));
    EXPECT_TRUE (nearColour (px.getPixelColour (12, 6), laf.accent.withAlpha ((juce::uint8) 0x1f), 6));
    EXPECT_EQ (px.getPixelColour (5, 1).getAlpha(), 0);

    auto header = transparent (340, 30);
    {
        juce::Graphics g (header);
        laf.drawPopupMenuSectionHeaderWithOptions (g, { 0, 0, 340, 30 }, "PROGRAMS", juce::PopupMenu::Options());
    }
    // The section header is drawn in accentDim and its ink starts at x 24 or later.
    EXPECT_TRUE (nearColour (strongestColour (header, header.getBounds()), laf.accentDim, 6));
    EXPECT_GE (inkBounds (header).getX(), 24);

    // A separator in a 300 x 12 item is one line, 1 pixel high, at y 6, from x 12 to x 287. That
    // is 12 pixels in from each side, since 12 + 276 + 12 = 300.
    const auto separator = drawItem (300, 12, true, true, true, false, {});
    EXPECT_EQ (inkBounds (separator), juce::Rectangle<int> (12, 6, 276, 1));
    // The separator line is accentDim at alpha 0x40.
    EXPECT_TRUE (nearColour (strongestColour (separator, { 0, 0, 300, 12 }), laf.accentDim.withAlpha ((juce::uint8) 0x40), 6));
}

TEST (PanelLookAndFeel, ButtonTextColourPositionAndFocus)
{
    LookAndFeel laf;
    juce::Component parent;
    juce::TextButton button ("CLOSE");
    // The button gets the look-and-feel through its parent, and the parent also lets the test
    // disable the button indirectly.
    parent.setLookAndFeel (&laf);
    parent.setBounds (0, 0, 200, 56);
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 152, 56);

    const auto text = [&] (bool down) {
        auto image = transparent (152, 56);
        juce::Graphics g (image);
        laf.drawButtonText (g, button, false, down);
        return image;
    };

    const auto up = text (false);
    const auto held = text (true);
    ASSERT_FALSE (inkBounds (up).isEmpty());
    // Holding the button down moves the whole text exactly one pixel down.
    EXPECT_EQ (inkBounds (held), inkBounds (up).translated (0, 1));
    EXPECT_TRUE (nearColour (strongestColour (up, up.getBounds()), laf.accent, 6));

    // Disabled, by itself or through its parent: dim accent at alpha 0x8c.
    button.setEnabled (false);
    EXPECT_TRUE (nearColour (strongestColour (text (false), up.getBounds()), laf.accentDim.withAlpha ((juce::uint8) 0x8c), 6));
    button.setEnabled (true);
    parent.setEnabled (false);
    EXPECT_TRUE (nearColour (strongestColour (text (false), up.getBounds()), laf.accentDim.withAlpha ((juce::uint8) 0x8c), 6));
    parent.setEnabled (true);

    // The button can only take keyboard focus once its hierarchy sits on a peer, which the
    // headless window provides.
    const auto window = makeHeadlessWindow();

    // Focused: an underline runs under the whole word.
    window->addAndMakeVisible (parent);
    button.setWantsKeyboardFocus (true);
    button.grabKeyboardFocus();
    ASSERT_TRUE (button.hasKeyboardFocus (true));
    const auto focused = text (false);
    // The underline must run at least 80% of the unfocused text's ink width, while plain glyphs
    // stay under half of it. For an ink width of 60, the focused run must be at least 48 and the
    // unfocused run below 30.
    EXPECT_GE (longestOpaqueRun (focused), inkBounds (up).getWidth() * 8 / 10);
    EXPECT_LT (longestOpaqueRun (up), inkBounds (up).getWidth() / 2);
    // Clears the parent's pointer to the look-and-feel.
    parent.setLookAndFeel (nullptr);
}

TEST (PanelLookAndFeel, TextFieldOutlineFollowsFocus)
{
    LookAndFeel laf;
    juce::TextEditor field;
    field.setBounds (0, 0, 200, 40);
    const auto background = juce::Colour (0xff101820);
    // Paints the background and then the outline into a fresh 200 x 40 image and reads one pixel.
    // The look-and-feel methods are called directly, so the field needs no look-and-feel of its
    // own.
    const auto outlineAt = [&] (int x, int y) {
        auto image = transparent (200, 40);
        juce::Graphics g (image);
        laf.fillTextEditorBackground (g, 200, 40, field);
        laf.drawTextEditorOutline (g, 200, 40, field);
        return juce::Image::BitmapData (image, juce::Image::BitmapData::readOnly).getPixelColour (x, y);
    };

    // The centre shows only the background fill.
    EXPECT_TRUE (nearColour (outlineAt (100, 20), background, 1));
    // Without focus, the top edge is accentDim at alpha 0x73 over the background.
    EXPECT_TRUE (nearColour (outlineAt (100, 0), background.overlaidWith (laf.accentDim.withAlpha ((juce::uint8) 0x73)), 2));

    // A peer lets the field take focus. The focused top edge then turns full accent, while the
    // bottom-left corner pixel stays fully transparent.
    const auto window = makeHeadlessWindow();
    window->addAndMakeVisible (field);
    field.grabKeyboardFocus();
    ASSERT_TRUE (field.hasKeyboardFocus (true));
    EXPECT_TRUE (nearColour (outlineAt (100, 0), laf.accent, 2));
    EXPECT_TRUE (nearColour (outlineAt (0, 39), juce::Colours::transparentBlack, 0));
}

TEST (PanelLookAndFeel, ScrollBarThumbSitsInsideItsTrack)
{
    LookAndFeel laf;
    juce::ScrollBar bar (true);
    const auto track = juce::Colour (0xff0b1118);
    // The thumb is accentDim at alpha 0xb2 laid over the track colour.
    const auto thumb = track.overlaidWith (laf.accentDim.withAlpha ((juce::uint8) 0xb2));

    struct Case
    {
        bool vertical;
        juce::Point<int> inThumb, besideThumb, pastThumb;
    };
    // The track is 12 pixels across and 200 long, and the thumb starts at 50 with length 40, so it
    // covers 50 to 89 along the bar. (6, 70) lies in the thumb. (1, 70) lies beside it, showing
    // the thumb is narrower than the track. (6, 20) lies before it. The horizontal case swaps x
    // and y.
    const Case cases[] = {
        { true, { 6, 70 }, { 1, 70 }, { 6, 20 } },
        { false, { 70, 6 }, { 70, 1 }, { 20, 6 } },
    };
    for (const auto& c : cases)
    {
        auto image = transparent (200, 200);
        {
            juce::Graphics g (image);
            // The orientation is passed per call, so one bar object serves both cases. The
            // arguments after it are the thumb start of 50, thumb size 40, and the mouse over and
            // down.
            laf.drawScrollbar (g, bar, 0, 0, c.vertical ? 12 : 200, c.vertical ? 200 : 12, c.vertical, 50, 40, true, true);
        }
        const juce::Image::BitmapData px (image, juce::Image::BitmapData::readOnly);
        EXPECT_TRUE (nearColour (px.getPixelColour (c.inThumb.x, c.inThumb.y), thumb, 2)) << c.vertical;
        EXPECT_TRUE (nearColour (px.getPixelColour (c.besideThumb.x, c.besideThumb.y), track, 2)) << c.vertical;
        EXPECT_TRUE (nearColour (px.getPixelColour (c.pastThumb.x, c.pastThumb.y), track, 2)) << c.vertical;
    }
}
} // namespace contexttest
