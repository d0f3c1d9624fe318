#include "CvWidgets.h"

namespace cv::ui
{
const Skin& skinFor (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (const auto* finish = c->getProperties().getVarPointer (vintageFinishProp))
            return Skin::get (static_cast<bool> (*finish));

    return Skin::get (false);
}

void drawPlateBackdrop (juce::Graphics& g, const juce::Component& widget)
{
    const auto& plate = skinFor (widget).plate;
    const auto bounds = widget.getBounds();

    // The flat colour goes down first either way: the resampled plate's last row and column come
    // out a little translucent, and the widget must stay fully opaque.
    g.setColour (layout::plate);
    g.fillRect (widget.getLocalBounds());

    if (! plate.isValid())
        return;

    // The plate is made at twice the surface resolution. Drawing the whole plate shifted and
    // clipped, rather than a cut-out of it, samples it exactly as the surface does, so the widget
    // shows no seam against the plate around it.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (widget.getLocalBounds());
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (plate, juce::AffineTransform::scale (0.5f).translated ((float) -bounds.getX(), (float) -bounds.getY()));
}
} // namespace cv::ui
