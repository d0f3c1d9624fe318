#include "CvDragTarget.h"

#include <cmath>

namespace cv::ui
{
namespace
{
constexpr float fineFactor = 0.25f;
constexpr float wheelStep = 0.01f;
constexpr float fineWheelStep = 0.0025f;
constexpr float wheelDeadZone = 0.0001f;
} // namespace

DragTarget::~DragTarget()
{
    // A control destroyed mid-drag (editor closed) must not leave the host in a touch.
    endDragGesture();
}

juce::RangedAudioParameter* DragTarget::target() { return nullptr; }
void DragTarget::valueChanged() {}
float DragTarget::travelPixels() const { return 260.0f; }

void DragTarget::mouseDown (const juce::MouseEvent&)
{
    auto* p = target();
    if (p == nullptr)
        return;

    // A second press without a release in between must not nest gestures.
    endDragGesture();

    startValue = p->getValue();
    p->beginChangeGesture();
    gestureParameter = p;
    dragging = true;
}

void DragTarget::mouseDrag (const juce::MouseEvent& e)
{
    auto* p = target();
    if (p == nullptr || ! dragging)
        return;

    // Whole units, ties to even (the default rounding mode), in the component's own space, so the
    // travel is in surface units whatever the window scale.
    const auto dy = std::nearbyint (e.position.y - e.mouseDownPosition.y);
    const auto factor = e.mods.isShiftDown() ? fineFactor : 1.0f;
    const auto v = juce::jlimit (0.0f, 1.0f, startValue - dy / travelPixels() * factor);
    p->setValueNotifyingHost (v);
    valueChanged();
}

void DragTarget::mouseUp (const juce::MouseEvent&)
{
    endDragGesture();
}

void DragTarget::mouseDoubleClick (const juce::MouseEvent&)
{
    if (auto* p = target())
        setInOwnGesture (*p, p->getDefaultValue());
}

void DragTarget::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // While a drag is open the drag owns the value (and its gesture): a wheel step would open a
    // nested gesture and be overwritten by the next drag move anyway.
    auto* p = target();
    if (p == nullptr || dragging || std::abs (wheel.deltaY) < wheelDeadZone)
        return;

    // Only the sign counts: wheels and track pads report wildly different magnitudes.
    const auto step = e.mods.isShiftDown() ? fineWheelStep : wheelStep;
    const auto v = p->getValue() + (wheel.deltaY > 0.0f ? step : -step);
    setInOwnGesture (*p, juce::jlimit (0.0f, 1.0f, v));
}

void DragTarget::endDragGesture()
{
    if (dragging && gestureParameter != nullptr)
        gestureParameter->endChangeGesture();

    gestureParameter = nullptr;
    dragging = false;
}

void DragTarget::setInOwnGesture (juce::RangedAudioParameter& p, float normalisedValue)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost (normalisedValue);
    p.endChangeGesture();
    valueChanged();
}
} // namespace cv::ui
