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

    // The plate is made at twice the surface resolution.
    if (plate.isValid())
        g.drawImage (plate, 0, 0, bounds.getWidth(), bounds.getHeight(),
                     2 * bounds.getX(), 2 * bounds.getY(), 2 * bounds.getWidth(), 2 * bounds.getHeight());
    else
    {
        g.setColour (layout::plate);
        g.fillRect (widget.getLocalBounds());
    }
}
} // namespace cv::ui
