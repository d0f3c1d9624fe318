namespace brindle::context
{
namespace
{
/** How many source pixels past its own edge a cell may borrow so that it reaches reachUnits on
    under the next cells, without passing the picture's edge or the area's. */
int borrowedPixels (float reachUnits, float unitsPerPixel, int sourceRoom, int areaRoom)
{
    const int wanted = (int) std::ceil (reachUnits / unitsPerPixel);
    const int fitting = (int) std::floor ((float) areaRoom / unitsPerPixel);
    return juce::jmax (0, juce::jmin (wanted, sourceRoom, fitting));
}
} // namespace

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

    // Scaled, two cells can meet inside a device pixel; each would cover it only in part and leave
    // a row darker than both. So each cell runs on under the cells drawn after it (right and below)
    // for two device pixels, with the picture's own continuation, and the later cell's smoothed
    // edge then blends over a covered pixel.
    const float reach = 2.0f / juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());

    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            const int sw = srcX[col + 1] - srcX[col], sh = srcY[row + 1] - srcY[row];
            const int dw = dstX[col + 1] - dstX[col], dh = dstY[row + 1] - dstY[row];

            // A cell that collapsed (cut 0, or a picture smaller than its corners) has nothing to show.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
                continue;

            const float scaleX = (float) dw / (float) sw, scaleY = (float) dh / (float) sh;
            const int moreX = borrowedPixels (reach, scaleX, srcX[3] - srcX[col + 1], dstX[3] - dstX[col + 1]);
            const int moreY = borrowedPixels (reach, scaleY, srcY[3] - srcY[row + 1], dstY[3] - dstY[row + 1]);

            g.drawImageTransformed (image.getClippedImage ({ srcX[col], srcY[row], sw + moreX, sh + moreY }),
                                    juce::AffineTransform::scale (scaleX, scaleY)
                                        .translated ((float) dstX[col], (float) dstY[row]));
        }
    }
}
} // namespace brindle::context
