namespace brindle::context
{
InfoOverlay::InfoOverlay()
{
    setVisible (false);
    addAndMakeVisible (closeButton);
    closeButton.onClick = [this] {
        giveAwayKeyboardFocus();
        setVisible (false);
    };
}

InfoOverlay::~InfoOverlay() = default;

void InfoOverlay::showOver (juce::Component& target)
{
    placeOver (*this, target);
    toFront (false);
    closeButton.grabKeyboardFocus();
}

void InfoOverlay::paint (juce::Graphics& g)
{
    const auto* laf = findPanelLookAndFeel (*this);
    if (laf == nullptr)
        return;

    const int cx = getWidth() / 2, cy = getHeight() / 2;
    dimBehind (g);
    nineSlice (g, laf->panelImage, { cx - 328, cy - 280, 656, 560 }, 12);

    g.setColour (laf->accent);
    g.setFont (laf->font (24.0f));
    g.drawText (title, juce::Rectangle<int> (cx - 288, cy - 242, 576, 40), juce::Justification::centredLeft, true);

    g.setFont (laf->font (20.0f));
    g.drawFittedText (body, juce::Rectangle<int> (cx - 288, cy - 180, 576, 356), juce::Justification::topLeft, 18);
}

bool InfoOverlay::keyPressed (const juce::KeyPress& key)
{
    if (! isPlainEscape (key))
        return false;

    // The same as clicking CLOSE, including whatever the owner made that click do.
    if (closeButton.onClick != nullptr)
        closeButton.onClick();
    return true;
}

void InfoOverlay::resized()
{
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    closeButton.setBounds (cx + 144, cy + 204, 144, 56);
}
} // namespace brindle::context
