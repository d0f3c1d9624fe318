#pragma once

namespace brindle::context
{
/** The panel style shared by Brindle Audio products: dark glass, one accent colour, nine-sliced
    pictures behind panels, menus and buttons, and Space Grotesk Medium for every text. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override;

    /** The panel typeface at a height in units (the framework's face if the embedded one failed). */
    juce::Font font (float height) const;

    /** Scroll bar: a dark rounded track with a dim accent thumb. */
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    /** Button face: the up or down picture, nine-sliced. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** Button font: 18 units. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    /** Button text: accent (dimmed when disabled), underlined while focused, 1 unit lower when held. */
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** Alert window: the panel picture behind the window's text. */
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    /** Alert title font: 24 units. */
    juce::Font getAlertWindowTitleFont() override;
    /** Alert message font: 18 units. */
    juce::Font getAlertWindowMessageFont() override;
    /** Alert font for everything else: 18 units. */
    juce::Font getAlertWindowFont() override;
    /** Text field background: a dark rounded rectangle. */
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    /** Text field outline: accent while focused, dim otherwise. */
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    /** Menu background: the panel picture, nine-sliced. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    /** Menu background with options: as without. */
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                             const juce::PopupMenu::Options&) override;
    /** Menu item: a title line and, after a line break, a dim explanation of up to two lines. */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    /** Menu item with options: as without. */
    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;
    /** Menu section header: dim, 16 units. */
    void drawPopupMenuSectionHeaderWithOptions (juce::Graphics&, const juce::Rectangle<int>& area,
                                                const juce::String& sectionName,
                                                const juce::PopupMenu::Options&) override;
    /** Menu font: 18 units. */
    juce::Font getPopupMenuFont() override;
    /** Menu item size: at least 340 x 38 (580 x 74 for two-line items), separators 12 high. */
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    /** Menu item size with options: as without. */
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator,
                                               int standardMenuItemHeight, int& idealWidth, int& idealHeight,
                                               const juce::PopupMenu::Options&) override;
    /** Menu window flags: none, so the window system adds no shadow of its own. */
    int getMenuWindowFlags() override;
    /** Menu border: 12 units, the panel picture's corner. */
    int getPopupMenuBorderSize() override;

    /** The one accent colour of every text and mark. */
    const juce::Colour accent { 0xfffffc08 };
    /** The accent at 78 % brightness, for secondary text. */
    const juce::Colour accentDim;
    /** Panel background picture (800 x 640 pixels); invalid when missing. */
    const juce::Image panelImage;
    /** Released button face (480 x 112 pixels); invalid when missing. */
    const juce::Image buttonUpImage;
    /** Held button face (480 x 112 pixels); invalid when missing. */
    const juce::Image buttonDownImage;
    /** Space Grotesk Medium made from the embedded font; null when it could not be made. */
    const juce::Typeface::Ptr typeface;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

// The panels are drawn only in the panel style; with another look-and-feel they draw nothing.

/** The panel look-and-feel a component draws with, or nullptr (after an assertion) for any other. */
const LookAndFeel* findPanelLookAndFeel (const juce::Component&);
} // namespace brindle::context
