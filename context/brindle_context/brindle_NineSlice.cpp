namespace brindle::context
{
void nineSlice (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, int corner)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0 || ! image.isValid())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The corner shrinks to half the smaller side, so small areas still show whole corners.
    const int cut = juce::jmax (0, juce::jmin (corner, area.getWidth() / 2, area.getHeight() / 2));

    // The pictures are made at twice the drawn resolution: a corner of cut units is 2 x cut pixels.
    const int srcX[] = { 0, 2 * cut, image.getWidth() - 2 * cut, image.getWidth() };
    const int srcY[] = { 0, 2 * cut, image.getHeight() - 2 * cut, image.getHeight() };
    const int dstX[] = { area.getX(), area.getX() + cut, area.getRight() - cut, area.getRight() };
    const int dstY[] = { area.getY(), area.getY() + cut, area.getBottom() - cut, area.getBottom() };

    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            const int sw = srcX[col + 1] - srcX[col], sh = srcY[row + 1] - srcY[row];
            const int dw = dstX[col + 1] - dstX[col], dh = dstY[row + 1] - dstY[row];

            // A cell that collapsed (cut 0, or a picture smaller than its corners) has nothing to show.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
                continue;

            g.drawImage (image, dstX[col], dstY[row], dw, dh, srcX[col], srcY[row], sw, sh);
        }
    }
}
} // namespace brindle::context
