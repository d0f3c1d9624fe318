namespace brindle::context
{
void placeOver (juce::Component& panel, juce::Component& target)
{
    jassert (&panel != &target);

    auto* parent = target.getParentComponent();
    if (parent == nullptr)
        parent = &target;

    panel.setVisible (true);
    if (panel.getParentComponent() != parent)
        parent->addAndMakeVisible (panel);

    panel.setBounds (0, 0, target.getWidth(), target.getHeight());
    panel.setTransform (target.getTransform());
}

bool isPlainEscape (const juce::KeyPress& key)
{
    return key.isKeyCode (juce::KeyPress::escapeKey) && ! key.getModifiers().isAnyModifierKeyDown();
}

void dimBehind (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
}
} // namespace brindle::context
