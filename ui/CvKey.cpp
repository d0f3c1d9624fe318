#include "CvKey.h"

#include "CvAccessibility.h"
#include "CvFonts.h"
#include "CvKeyboardFocus.h"
#include "CvLegend.h"
#include "CvSkin.h"
#include "CvTheme.h"
#include "CvWidgets.h"

namespace cv::ui
{
Key::Key (const Spec& keySpec, std::function<void()> action)
    : name (keySpec.name),
      partRect (keySpec.partRect),
      legendRect (keySpec.legendRect),
      legend (keySpec.legend),
      fontSize (keySpec.fontSize),
      tracking (keySpec.tracking),
      latching (keySpec.latching),
      onClick (std::move (action))
{
    setOpaque (true);
}

Key::~Key() = default;

void Key::mouseEnter (const juce::MouseEvent&) { publishHint(); }

void Key::mouseExit (const juce::MouseEvent&)
{
    pressed = false;
    if (pressChanged)
        pressChanged();
    withdrawHint();
    repaint();
}

void Key::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
    if (pressChanged)
        pressChanged();
}

void Key::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    if (pressChanged)
        pressChanged();
    repaint();

    // Releasing off the key (the right and bottom edges are outside) cancels the press.
    if (getLocalBounds().contains (e.getPosition()))
        activate();
}

void Key::activate()
{
    if (onClick)
        onClick();
}

bool Key::keyPressed (const juce::KeyPress& key)
{
    if (! isPressKey (key))
        return false;
    activate();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> Key::createAccessibilityHandler()
{
    return makeKeyHandler (*this);
}

juce::String Key::faceState() const
{
    if (pressed)
        return "down";
    return latching && latched ? "latched" : "up";
}

Key::LegendStyle Key::legendStyle() const
{
    if (dimmed)
        return { Palette::legendDim, false, pressed };
    if (pressed)
        return { Palette::legend, true, true };
    if (latching)
        return latched ? LegendStyle { Palette::legend, true, false } : LegendStyle { Palette::legendDim, false, false };
    return { Palette::legend, false, false };
}

void Key::paint (juce::Graphics& g)
{
    // Part rectangles are in surface units; the key sits at its integer place on the surface.
    const auto position = getPosition().toFloat();

    drawPlateBackdrop (g, *this);
    Skin::drawPart (g, skinFor (*this).key (name, faceState()), partRect - position, 1.0f);

    if (legend.isEmpty())
        return;

    const auto style = legendStyle();
    g.setFont (Fonts::tracked (Fonts::medium (fontSize), tracking));
    legendText (g, legend, (legendRect - position).translated (0.0f, style.movedDown ? 1.0f : 0.0f),
                juce::Justification::centred, style.colour, style.lit);
}

PresetSlot::PresetSlot() { setOpaque (true); }
PresetSlot::~PresetSlot() = default;

void PresetSlot::mouseEnter (const juce::MouseEvent&) { publishHint(); }
void PresetSlot::mouseExit (const juce::MouseEvent&) { withdrawHint(); }

void PresetSlot::mouseDown (const juce::MouseEvent&)
{
    activate();
}

void PresetSlot::activate()
{
    if (onClick)
        onClick();
}

bool PresetSlot::keyPressed (const juce::KeyPress& key)
{
    if (! isPressKey (key))
        return false;
    activate();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> PresetSlot::createAccessibilityHandler()
{
    return makeSlotHandler (*this);
}

void PresetSlot::paint (juce::Graphics& g)
{
    drawPlateBackdrop (g, *this);
    g.setFont (Fonts::tracked (Fonts::medium (20.51f), 0.01f));
    const juce::Rectangle<float> area (14.0f, 0.0f, (float) juce::jmax (getWidth() - 28, 0), (float) juce::jmax (getHeight(), 0));
    legendText (g, programName, area, juce::Justification::centred, Palette::lcd, true);
}
} // namespace cv::ui
