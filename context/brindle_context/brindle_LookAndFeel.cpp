namespace brindle::context
{
namespace
{
const char* assetData (const char* name, int& size)
{
    size = 0;
    return BrindleContextAssets::getNamedResource (name, size);
}

// Decoded straight from the embedded bytes: the image cache would keep the pictures alive after
// the last look-and-feel is gone.
juce::Image decodePicture (const char* name)
{
    int size = 0;
    if (const auto* data = assetData (name, size); data != nullptr && size > 0)
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    return {};
}

juce::Typeface::Ptr makeTypeface (const char* name)
{
    int size = 0;
    if (const auto* data = assetData (name, size); data != nullptr && size > 0)
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    return nullptr;
}
} // namespace

LookAndFeel::LookAndFeel()
    : accentDim (accent.withMultipliedBrightness (0.78f)),
      panelImage (decodePicture ("context_png")),
      buttonUpImage (decodePicture ("context_button_up_png")),
      buttonDownImage (decodePicture ("context_button_down_png")),
      typeface (makeTypeface ("SpaceGroteskMedium_ttf"))
{
    using namespace juce;
    const Colour glass (0xff080e17);

    setColour (PopupMenu::backgroundColourId, glass);
    setColour (PopupMenu::textColourId, accent);
    setColour (PopupMenu::headerTextColourId, accentDim);
    setColour (PopupMenu::highlightedBackgroundColourId, accent.withAlpha ((uint8) 0x1f));
    setColour (PopupMenu::highlightedTextColourId, accent);
    setColour (TextEditor::backgroundColourId, Colour (0xff101820));
    setColour (TextEditor::textColourId, accent);
    setColour (TextEditor::highlightColourId, accent.withAlpha ((uint8) 0x47));
    setColour (TextEditor::highlightedTextColourId, accent);
    setColour (CaretComponent::caretColourId, accent);
    setColour (AlertWindow::textColourId, accent);
    setColour (AlertWindow::backgroundColourId, glass);
    setColour (TextButton::textColourOffId, accent);
    setColour (TextButton::textColourOnId, accent);
    setColour (ListBox::backgroundColourId, Colour (0xff0b1119));
    setColour (ListBox::textColourId, accent);
    setColour (Label::textColourId, accent);
}

LookAndFeel::~LookAndFeel() = default;

juce::Font LookAndFeel::font (float height) const
{
    return typeface != nullptr ? fontFromTypeface (typeface, height) : defaultFont (height);
}

void LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                 bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    const juce::Rectangle<int> track (x, y, width, height);
    if (! track.isEmpty())
    {
        g.setColour (juce::Colour (0xff0b1118));
        g.fillRoundedRectangle (track.toFloat(), 3.0f);
    }

    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x + 3, thumbStartPosition, width - 6, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y + 3, thumbSize, height - 6);
    if (! thumb.isEmpty())
    {
        g.setColour (accentDim.withAlpha ((juce::uint8) 0xb2));
        g.fillRoundedRectangle (thumb.toFloat(), 3.0f);
    }
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool, bool shouldDrawButtonAsDown)
{
    nineSlice (g, shouldDrawButtonAsDown ? buttonDownImage : buttonUpImage, button.getLocalBounds(), 16);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return font (18.0f);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    auto f = font (19.0f);
    f.setUnderline (button.hasKeyboardFocus (true));
    g.setFont (f);
    // isEnabled() is false as soon as any parent is disabled.
    g.setColour (button.isEnabled() ? accent : accentDim.withAlpha ((juce::uint8) 0x8c));

    const juce::Rectangle<float> area (12.0f, shouldDrawButtonAsDown ? 7.0f : 6.0f,
                                       (float) juce::jmax (button.getWidth() - 24, 0),
                                       (float) juce::jmax (button.getHeight() - 12, 0));
    g.drawText (button.getButtonText(), area, juce::Justification::centred, true);
}

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                juce::TextLayout& textLayout)
{
    nineSlice (g, panelImage, alert.getLocalBounds(), 12);
    textLayout.draw (g, textArea.toFloat());
}

juce::Font LookAndFeel::getAlertWindowTitleFont() { return font (24.0f); }
juce::Font LookAndFeel::getAlertWindowMessageFont() { return font (18.0f); }
juce::Font LookAndFeel::getAlertWindowFont() { return font (18.0f); }

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    if (width <= 0 || height <= 0)
        return;

    g.setColour (juce::Colour (0xff101820));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (width <= 1 || height <= 1)
        return;

    g.setColour (editor.hasKeyboardFocus (true) ? accent : accentDim.withAlpha ((juce::uint8) 0x73));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 4.0f, 1.0f);
}

const LookAndFeel* findPanelLookAndFeel (const juce::Component& component)
{
    const auto* laf = dynamic_cast<const LookAndFeel*> (&component.getLookAndFeel());
    jassert (laf != nullptr); // the panels are drawn only in the panel style: set it on them or an ancestor
    return laf;
}
} // namespace brindle::context
