// The surface's refresh cycle, its own painting, the lamps and the message box.
#include "CvSurface.h"

#include "plugin/PluginProcessor.h"

namespace cv::ui
{
namespace
{

// Unites the held and unheld pictures of one lamp, rounds to pixels and clips to the surface, so
// one repaint covers whichever picture was drawn before and whichever is drawn next.
juce::Rectangle<int> repaintArea (juce::Rectangle<float> a, juce::Rectangle<float> b, juce::Rectangle<int> surface)
{
    return a.getUnion (b).toNearestInt().getIntersection (surface);
}

// Assigns and repaints only when the value differs, so the timer can call this on every tick and a
// control that has not changed is never repainted.
template <typename Widget, typename Value>
void setFlag (Widget& widget, Value& flag, Value value)
{
    if (flag != value)
    {
        flag = value;
        widget.repaint();
    }
}
} // namespace

// Each tick pulls every shown value from the processor and the shared state, so changes made by
// the host or by automation reach the face without any notification.
void Surface::timerCallback()
{
    for (auto& knob : knobs)
        knob->refresh();
    applyState();
    // A host restore names its own program without the surface's doing; the slot follows the
    // stored name like every control follows its value, so it never shows another program's.
    showProgramName();
    updateIdleHint();
    refreshLamps();

    // The decrement runs only while the counter is positive, so it stops at zero; the repaint on
    // the tick it reaches zero removes the message box, which paintOverChildren draws only while
    // toastTicks > 0 (45 ticks after Reset to Init).
    if (toastTicks > 0 && --toastTicks == 0)
        repaint();
    if (noticeTicks > 0 && --noticeTicks == 0)
        showNotice ({}, 0);

    // Flushes the areas invalidated during this tick now, rather than leaving them for a later
    // paint.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

// Runs the same steps as the timer but without the countdowns or the flush; callers use it right
// after loading or saving a program.
void Surface::refreshAll()
{
    for (auto& knob : knobs)
        knob->refresh();
    applyState();
    showProgramName();
    updateIdleHint();
    refreshLamps();
}

void Surface::showProgramName()
{
    auto name = processor.sharedState.get (presetNameProp).toString();
    // An empty stored name shows the factory name.
    if (name.isEmpty())
        name = PresetManager::factoryName;
    setFlag (*presetSlot, presetSlot->programName, name);
}

void Surface::applyState()
{
    const auto percent = shownScalePercent();
    for (size_t k = 0; k < sizeKeys.size(); ++k)
        setFlag (*sizeKeys[k], sizeKeys[k]->latched, layout::scalePercent[k] == percent);
    updateSizeHints();

    const bool vintage = isVintage();
    const auto& props = getProperties();
    // Also fires when the property is missing, so the first pass always stores it; every child
    // repaints because skinFor reads this property from the nearest ancestor.
    if (! props.contains (vintageFinishProp) || (bool) props[vintageFinishProp] != vintage)
    {
        getProperties().set (vintageFinishProp, vintage);
        repaint();
        for (auto* child : getChildren())
            child->repaint();
    }

    const bool autoGainOn = parameterOn (ParamIDs::autoGain);
    const bool bypassed = parameterOn (ParamIDs::bypass);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i]->setDimmed (bypassed);
        // Index 3 is OUTPUT, whose caption also dims while auto gain drives the output level.
        setFlag (*legends[i], legends[i]->dimmed, i == 3 ? (autoGainOn || bypassed) : bypassed);
    }

    // Locking or unlocking OUTPUT re-sends its own text, so turning auto gain off shows the
    // OUTPUT value again at once.
    auto& output = *knobs[3];
    if (output.locked != autoGainOn)
    {
        output.locked = autoGainOn;
        if (output.onValueText)
        {
            // Converts the normalised parameter value to its real range; without a parameter it
            // shows 0.
            const auto value = output.parameter != nullptr ? output.parameter->convertFrom0to1 (output.parameter->getValue()) : 0.0f;
            output.onValueText (formatValue (ParamKind::outputDb, value), output.locked || output.dimmed);
        }
        output.repaint();
    }

    // While auto gain is on, the OUTPUT readout shows the processor's current gain as "AUTO" plus
    // decibels, rewritten only when the text or the dimming changes.
    if (autoGainOn)
    {
        const auto text = "AUTO " + formatDecibels (processor.outputGainDb.load (std::memory_order_relaxed));
        auto& readout = values[3];
        if (readout.text != text || readout.dim != bypassed)
        {
            readout.text = text;
            readout.dim = bypassed;
            readout.repaint();
        }
    }

    setFlag (*characterLegend, characterLegend->dimmed, bypassed);
    for (auto* key : { modernKey.get(), vintageKey.get(), autoGainKey.get() })
        setFlag (*key, key->dimmed, bypassed);
    setFlag (*autoGainKey, autoGainKey->latched, autoGainOn);
    setFlag (*bypassKey, bypassKey->latched, bypassed);
    setFlag (*modernKey, modernKey->latched, ! vintage);
    setFlag (*vintageKey, vintageKey->latched, vintage);
}

void Surface::refreshLamps()
{
    // Lit only with auto gain on and bypass off, the same test paintOverChildren draws by.
    const bool lit = parameterOn (ParamIDs::autoGain) && ! parameterOn (ParamIDs::bypass);
    const bool held = autoGainKey->pressed;
    if (lit != autoGainLampLit || held != autoGainKeyWasDown)
    {
        autoGainLampLit = lit;
        autoGainKeyWasDown = held;
        repaint (repaintArea (layout::partLedAutogainDown, layout::partLedAutogain, getLocalBounds()));
    }

    const auto percent = shownScalePercent();
    // Bit k is set while size key k is held: holding the 75 % and 125 % keys gives mask 5.
    int mask = 0;
    for (size_t k = 0; k < sizeKeys.size(); ++k)
        if (sizeKeys[k]->pressed)
            mask |= 1 << k;
    // Nothing to repaint when neither the shown size nor any held key changed.
    if (percent == lampScalePercent && mask == sizeKeysDownMask)
        return;

    const auto old = lampScalePercent;
    const auto changed = mask ^ sizeKeysDownMask;
    lampScalePercent = percent;
    sizeKeysDownMask = mask;
    for (size_t i = 0; i < 4; ++i)
    {
        const auto p = layout::scalePercent[i];
        // Repaints only the lamps that can look different: the old size's, the new size's and any
        // whose key changed state. Going from 100 % to 125 % with no key held repaints entries 1
        // and 2.
        if (old == p || percent == p || (changed & (1 << i)) != 0)
            repaint (repaintArea (layout::sizeLampDownParts[i], layout::sizeLampParts[i], getLocalBounds()));
    }
}

void Surface::paint (juce::Graphics& g)
{
    const auto& skin = Skin::get (isVintage());
    // The flat colour first: the resampled plate leaves its last row and column slightly
    // transparent, and the surface must stay opaque.
    g.fillAll (layout::plate);
    if (skin.plate.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (skin.plate, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

    drawStatusLine (g);

    // The version is drawn twice, a translucent black copy one unit lower as a shadow, then the
    // legend colour on top.
    g.setFont (Fonts::tracked (Fonts::medium (16.41f), 0.039f));
    const auto version = juce::String ("VER. ") + CARVELLO_VERSION_STRING;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x6b));
    g.drawText (version, layout::version.translated (0, 1), juce::Justification::centredRight, false);
    g.setColour (Palette::legend);
    g.drawText (version, layout::version, juce::Justification::centredRight, false);
}

void Surface::paintOverChildren (juce::Graphics& g)
{
    const auto& skin = Skin::get (isVintage());

    if (parameterOn (ParamIDs::autoGain) && ! parameterOn (ParamIDs::bypass))
    {
        if (autoGainKey->pressed)
            Skin::drawPart (g, skin.ledAutogainDown, layout::partLedAutogainDown, 1.0f);
        else
            Skin::drawPart (g, skin.ledAutogain, layout::partLedAutogain, 1.0f);
    }

    const auto percent = shownScalePercent();
    for (size_t i = 0; i < 4; ++i)
    {
        // Only the lamp of the shown size is drawn, in its held picture while its key is pressed.
        if (layout::scalePercent[i] != percent)
            continue;
        if (sizeKeys[i]->pressed)
            Skin::drawPart (g, skin.ledSizeDown[i], layout::sizeLampDownParts[i], 1.0f);
        else
            Skin::drawPart (g, skin.ledSize[i], layout::sizeLampParts[i], 1.0f);
    }

    keyboardFocus.drawMark (g);

    if (toastTicks > 0 && toastText.isNotEmpty())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        // The box is centred on the 1200 x 800 surface: 356 + 488 / 2 = 600 and 369 + 62 / 2 =
        // 400; the dark rim is 4 units wider on each side than the glass body.
        g.fillRoundedRectangle ({ 356.0f, 369.0f, 488.0f, 62.0f }, 5.0f);
        g.setColour (Palette::glass);
        g.fillRoundedRectangle ({ 360.0f, 373.0f, 480.0f, 54.0f }, 4.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xbf));
        g.fillRect (juce::Rectangle<float> (360.0f, 373.0f, 480.0f, 2.0f));
        g.setColour (Palette::lit.withAlpha ((juce::uint8) 0x1a));
        // A faint highlight on the body's last row, since 373 + 54 - 1 = 426.
        g.fillRect (juce::Rectangle<float> (360.0f, 426.0f, 480.0f, 1.0f));

        g.setFont (Fonts::tracked (Fonts::medium (17.77f), 0.01f));
        legendText (g, toastText, { 360.0f, 373.0f, 480.0f, 54.0f }, juce::Justification::centred, Palette::lcd, true);
    }
}
} // namespace cv::ui
