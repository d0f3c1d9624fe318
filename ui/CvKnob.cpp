#include "CvKnob.h"

#include "CvAccessibility.h"
#include "CvKeyboardFocus.h"
#include "CvSkin.h"
#include "CvTheme.h"
#include "CvWidgets.h"

#include <cmath>

namespace cv::ui
{
namespace
{
constexpr float degreesToRadians = 0.017453292f;
// The lit sector reaches a little past the pointer, and starts the same margin before the scale.
constexpr float sectorMargin = 0.09817477f; // pi / 32
constexpr float sectorStart = -2.4543693f;  // -3 pi / 4 - pi / 32
constexpr float dimmedOpacity = 0.34f;
constexpr float reportThreshold = 0.0001f;

// The knob's bounds are the union of its area and its ring, so every part rectangle (given for
// the DRIVE knob) sits at its surface position minus that union's corner.
juce::Point<float> partOrigin()
{
    if (layout::partRingOn.isEmpty())
        return layout::knobDrive.getPosition();
    return layout::knobDrive.getUnion (layout::partRingOn).getPosition();
}
} // namespace

Knob::Knob (juce::AudioProcessorValueTreeState&, ParamKind valueKind, juce::RangedAudioParameter* param)
    : kind (valueKind), parameter (param)
{
    setOpaque (true);
}

Knob::~Knob() = default;

void Knob::mouseEnter (const juce::MouseEvent&) { publishHint(); }
void Knob::mouseExit (const juce::MouseEvent&) { withdrawHint(); }

juce::RangedAudioParameter* Knob::target() { return locked ? nullptr : parameter; }
void Knob::valueChanged() { refresh(); }

void Knob::refresh()
{
    const auto x = plainValue();
    if (std::abs (x - lastValue) < reportThreshold)
        return;

    lastValue = x;
    reportValue (x);
    repaint();
    announceValueChange (*this);
}

void Knob::setDimmed (bool shouldBeDimmed)
{
    if (shouldBeDimmed == dimmed)
        return;

    dimmed = shouldBeDimmed;
    reportValue (plainValue());
    repaint();
}

float Knob::plainValue() const
{
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

float Knob::stepSize() const
{
    return kind == ParamKind::outputDb ? 0.5f : 1.0f;
}

void Knob::setFromUser (float plain)
{
    auto* p = target();
    if (p == nullptr || dragging)
        return;

    const auto& range = p->getNormalisableRange();
    setInOwnGesture (*p, p->convertTo0to1 (juce::jlimit (range.start, range.end, plain)));
}

void Knob::stepBy (float steps)
{
    setFromUser (plainValue() + steps * stepSize());
}

bool Knob::keyPressed (const juce::KeyPress& key)
{
    if (isShortcut (key))
        return false;

    using K = juce::KeyPress;
    const auto code = key.getKeyCode();
    const auto fine = key.getModifiers().isShiftDown() ? 0.1f : 1.0f;
    if (code == K::upKey || code == K::rightKey)
        stepBy (fine);
    else if (code == K::downKey || code == K::leftKey)
        stepBy (-fine);
    else if (code == K::pageUpKey)
        stepBy (10.0f * fine);
    else if (code == K::pageDownKey)
        stepBy (-10.0f * fine);
    else if ((code == K::homeKey || code == K::endKey) && parameter != nullptr)
        setFromUser (code == K::homeKey ? parameter->getNormalisableRange().start : parameter->getNormalisableRange().end);
    else
        return code == K::homeKey || code == K::endKey;
    return true;
}

juce::String Knob::valueText() const
{
    if (readout != nullptr && readout->text.isNotEmpty())
        return readout->text;
    return formatValue (kind, plainValue());
}

std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    return makeKnobHandler (*this);
}

float Knob::normalisedValue() const
{
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void Knob::reportValue (float plain)
{
    if (onValueText)
        onValueText (formatValue (kind, plain), locked || dimmed);
}

void Knob::paint (juce::Graphics& g)
{
    const auto& skin = skinFor (*this);
    const auto o = partOrigin();
    const auto ring = layout::partRingOn - o;
    const auto cap = layout::partKnobcap - o;
    const auto angle = (normalisedValue() * 270.0f - 135.0f) * degreesToRadians;
    const auto alpha = (locked || dimmed) ? dimmedOpacity : 1.0f;

    drawPlateBackdrop (g, *this);
    Skin::drawPart (g, skin.ringOff, ring, 1.0f);

    {
        // Angles run clockwise from twelve o'clock; the sector is cut from a circle larger than the ring.
        const auto centre = cap.getCentre();
        const auto r = juce::jmax (layout::partRingOn.getWidth(), layout::partRingOn.getHeight());
        juce::Path sector;
        sector.addPieSegment (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r, sectorStart, angle + sectorMargin, 0.0f);

        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (sector);
        Skin::drawPart (g, skin.ringOn, ring, alpha);
    }

    Skin::drawPart (g, skin.knobcap, cap, 1.0f);

    if (locked || dimmed)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x57));
        g.fillEllipse (cap.getX() + 2.0f, cap.getY() + 2.0f,
                       juce::jmax (cap.getWidth() - 4.0f, 0.0f), juce::jmax (cap.getHeight() - 4.0f, 0.0f));
    }

    if (skin.knobPointer.isValid())
    {
        const auto pointer = layout::partKnobPointer - o;
        const juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (angle, pointer.getCentreX(), pointer.getCentreY()));
        Skin::drawPart (g, skin.knobPointer, pointer, alpha);
    }
}
} // namespace cv::ui
