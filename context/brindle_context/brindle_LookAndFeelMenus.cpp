// The pop-up menu part of the panel look-and-feel.
namespace brindle::context
{
namespace
{
juce::String firstLine (const juce::String& text) { return text.upToFirstOccurrenceOf ("\n", false, false); }
bool isTwoLine (const juce::String& text) { return text.containsChar ('\n'); }
} // namespace

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    nineSlice (g, panelImage, { 0, 0, width, height }, 12);
}

void LookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                      const juce::PopupMenu::Options&)
{
    drawPopupMenuBackground (g, width, height);
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                     bool hasSubMenu, const juce::String& text, const juce::String&,
                                     const juce::Drawable*, const juce::Colour*)
{
    using juce::Rectangle;

    if (isSeparator)
    {
        g.setColour (accentDim.withAlpha ((juce::uint8) 0x40));
        const int x1 = area.getX() + 12, x2 = area.getRight() - 12;
        if (x2 > x1)
            g.fillRect (x1, area.getY() + area.getHeight() / 2, x2 - x1, 1);
        return;
    }

    const Rectangle<int> inner (area.getX() + 10, area.getY() + 3,
                                juce::jmax (area.getWidth() - 20, 0), juce::jmax (area.getHeight() - 6, 0));

    if (isActive && isHighlighted)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x1f));
        g.fillRoundedRectangle (inner.toFloat(), 4.0f);
    }

    g.setColour (isActive ? accent : accentDim);
    g.setFont (font (18.0f));
    g.drawText (firstLine (text), Rectangle<int> (area.getX() + 34, area.getY() + 5, juce::jmax (inner.getWidth() - 48, 0), 26),
                juce::Justification::centredLeft, true);

    if (isTwoLine (text))
    {
        g.setColour (accentDim);
        g.setFont (font (16.0f));
        g.drawFittedText (text.fromFirstOccurrenceOf ("\n", false, false),
                          Rectangle<int> (area.getX() + 34, area.getY() + 31, juce::jmax (inner.getWidth() - 42, 0), 38),
                          juce::Justification::topLeft, 2);
    }

    if (isTicked)
    {
        g.setColour (accent);
        g.fillEllipse ((float) area.getX() + 16.0f, (float) area.getY() + 14.0f, 6.0f, 6.0f);
    }

    if (hasSubMenu)
    {
        const auto xr = (float) (inner.getRight() - 8);
        const auto yc = (float) (inner.getY() + inner.getHeight() / 2);
        juce::Path arrow;
        arrow.startNewSubPath (xr - 3.0f, yc - 4.0f);
        arrow.lineTo (xr + 3.0f, yc);
        arrow.lineTo (xr - 3.0f, yc + 4.0f);
        g.setColour (accent);
        g.strokePath (arrow, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void LookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                                const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&)
{
    drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, isHighlighted, item.isTicked,
                       item.subMenu != nullptr, item.text, item.shortcutKeyDescription, item.image.get(), nullptr);
}

void LookAndFeel::drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                         const juce::String& sectionName,
                                                         const juce::PopupMenu::Options&)
{
    g.setColour (accentDim);
    g.setFont (font (16.0f));
    g.drawText (sectionName,
                juce::Rectangle<int> (area.getX() + 24, area.getY(), juce::jmax (area.getWidth() - 48, 0), juce::jmax (area.getHeight(), 0)),
                juce::Justification::centredLeft, true);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return font (18.0f);
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                             int& idealWidth, int& idealHeight)
{
    const bool twoLine = isTwoLine (text);

    // Measured through a glyph arrangement: Font's own width calls are deprecated in JUCE 8.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font (18.0f), firstLine (text), 0.0f, 0.0f);
    const int textWidth = juce::roundToInt (glyphs.getBoundingBox (0, -1, true).getWidth());

    idealWidth = juce::jmax (twoLine ? 580 : 340, textWidth + 80);
    idealHeight = isSeparator ? 12 : (twoLine ? 74 : 38);
}

void LookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth, int& idealHeight,
                                                        const juce::PopupMenu::Options&)
{
    getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
}

int LookAndFeel::getMenuWindowFlags() { return 0; }
int LookAndFeel::getPopupMenuBorderSize() { return 12; }
} // namespace brindle::context
