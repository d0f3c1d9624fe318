/*
 * Builds the plugin's face and runs its actions. The constructor places the header keys, the four
 * knobs with their captions and readouts, the character keys and the size keys. It then fixes the
 * keyboard focus order, syncs every widget with refreshAll and starts a 33 ms poll. Every key and
 * knob reports hover text through the one shared hintSink. Key actions write a parameter or the
 * shared window scale on the processor, then refresh the widgets. Scale queries read the stored
 * value and step down to smaller offered sizes when the editor's windowFits rejects it.
 */
#include "CvSurface.h"

#include "CvCatalogue.h"

#include "plugin/PluginProcessor.h"

#include <algorithm>

namespace cv::ui
{
namespace
{
// A parameter reads as on when its normalised 0..1 value is above the midpoint. An id the tree
// does not hold reads as off rather than failing.
bool isOn (const CarvelloAudioProcessor& processor, const char* id)
{
    if (auto* param = processor.apvts.getParameter (id))
        return param->getValue() > 0.5f;
    return false;
}
} // namespace

namespace
{
// The stored window scale as the window may take it.
double clampedScale (const CarvelloAudioProcessor& processor)
{
    // For example, a stored 2.0 comes out as 1.5 and a stored 0.5 as 0.75.
    return juce::jlimit (0.75, 1.5, StateDocument::readWindowScale (processor.sharedState.get (uiScaleProp)));
}
} // namespace

bool showsVintage (const CarvelloAudioProcessor& processor)
{
    // setCharacter writes 1 for VINTAGE and 0 for MODERN, so this reads the same midpoint test
    // back.
    return isOn (processor, ParamIDs::character);
}

juce::String dash()
{
    // 0x2013 is the en dash. describe() and the status line split hints on this exact sequence, so
    // every hint must be built with dash().
    return " " + juce::String::charToString ((juce::juce_wchar) 0x2013) + " ";
}

namespace
{
// A key's picture, place and latching come from the face's key table; its legend's text and
// type are the surface's own.
Key::Spec keyFromTable (const juce::String& name, const juce::String& legend, float fontSize, float tracking)
{
    // Linear search of the catalogue's key table; the first row whose name matches wins.
    for (const auto& row : catalogue::keys)
        if (name == row.name)
            return { row.name, row.part, row.legend, legend, fontSize, tracking, row.latching };
    // An unknown name asserts in debug builds. Release builds get a key with empty rectangles and
    // no latching, which stays zero-sized unless addKey's extra rectangle gives it bounds.
    jassertfalse;
    return { name, {}, {}, legend, fontSize, tracking, false };
}

juce::Rectangle<int> rounded (juce::Rectangle<float> r)
{
    return r.toNearestInt();
}

// The fixed description of one knob: its parameter, caption, spoken explanation, and where its
// caption and readout sit.
struct KnobRow
{
    const char* id;
    ParamKind kind;
    const char* caption;
    const char* explanation;
    juce::Rectangle<float> legend, readout;
};

const std::array<KnobRow, 4>& knobRows()
{
    // Built once. The row order sets each knob's index i, which also indexes knobCentreX, values,
    // legends and the knob focus order.
    static const std::array<KnobRow, 4> rows { {
        { ParamIDs::drive, ParamKind::drive, "DRIVE", "how hard the signal hits the tape, until the peaks flatten",
          layout::labelDrive, layout::valueDrive },
        { ParamIDs::warmth, ParamKind::warmth, "WARMTH", "head bump and high-frequency loss of the tape path",
          layout::labelWarmth, layout::valueWarmth },
        { ParamIDs::wowFlutter, ParamKind::wowFlutter, "WOW & FLUTTER", "tape speed instability: slow wow and fast flutter",
          layout::labelWow, layout::valueWow },
        { ParamIDs::outputDb, ParamKind::outputDb, "OUTPUT", "level trim after the tape stage, unless Auto Gain runs it",
          layout::labelOutput, layout::valueOutput },
    } };
    return rows;
}

// A control's hint doubles as its accessible title (the caption) and description (the explanation).
void describe (juce::Component& control, const juce::String& hint)
{
    // For "DRIVE – how hard…", the title is "DRIVE" and the description is the rest. A hint
    // without the dash becomes the whole title and an empty description.
    control.setTitle (hint.upToFirstOccurrenceOf (dash(), false, false));
    control.setDescription (hint.fromFirstOccurrenceOf (dash(), false, false));
}

juce::String sizeHint (int percent, bool fits)
{
    const auto p = juce::String (percent);
    // sizeHint(125, true) gives "WINDOW – the size of this window, 125 per cent". With fits false
    // it gives "WINDOW – 125 per cent does not fit this screen".
    return "WINDOW" + dash() + (fits ? "the size of this window, " + p + " per cent" : p + " per cent does not fit this screen");
}

juce::Rectangle<float> knobBounds()
{
    // The knob component must cover both the knob and its lamp ring. Each empty case hands back
    // the other rectangle as it stands.
    if (layout::partRingOn.isEmpty())
        return layout::knobDrive;
    if (layout::knobDrive.isEmpty())
        return layout::partRingOn;
    return layout::knobDrive.getUnion (layout::partRingOn);
}
} // namespace

Surface::Surface (CarvelloAudioProcessor& p) : processor (p)
{
    // Opaque tells the framework the surface paints all of its bounds, so nothing behind it is
    // redrawn.
    setOpaque (true);
    // 1200 x 800 is the design unit space that every layout rectangle is measured in.
    setSize (1200, 800);
    setLookAndFeel (&lookAndFeel);

    // The same text arriving again does nothing, so a mouse moving within one control does not
    // repaint the strip each time.
    hintSink = [this] (const juce::String& text) {
        if (text == hoverHint)
            return;
        hoverHint = text;
        repaint (rounded (layout::hint).getIntersection (getLocalBounds()));
        statusLine.textChanged();
    };

    statusLine.shownText = [this] { return statusText(); };
    statusLine.setBounds (rounded (layout::hint));
    addAndMakeVisible (statusLine);

    // The order matters. buildKeyboardAccess reads the keys, knobs and child list the two builders
    // create. refreshAll then syncs them before the first paint.
    buildHeader();
    buildControls();
    buildKeyboardAccess();
    refreshAll();
    startTimer (33);
}

Surface::~Surface()
{
    // Stops the poll before any member is torn down, so no timer callback reaches a half-destroyed
    // surface.
    stopTimer();
    // Each key's pressChanged captures this. Clearing it keeps a key being destroyed from calling
    // back into the surface.
    for (auto* child : getChildren())
        if (auto* key = dynamic_cast<Key*> (child))
            key->pressChanged = nullptr;
    // Detaches the member look-and-feel while the surface is still attached to it.
    setLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    juce::ImageCache::releaseUnusedImages();
}

void Surface::addKey (std::unique_ptr<Key>& slot, Key::Spec keySpec, const juce::String& hint,
                      std::function<void()> action, juce::Rectangle<float> extra)
{
    auto bounds = keySpec.partRect;
    // Extra only counts when both its sides are positive. A size key then covers its lamp bar as
    // well as its face.
    if (extra.getWidth() > 0.0f && extra.getHeight() > 0.0f)
        bounds = keySpec.partRect.isEmpty() ? extra : keySpec.partRect.getUnion (extra);

    slot = std::make_unique<Key> (std::move (keySpec), std::move (action));
    slot->setOpaque (true);
    slot->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    slot->hint = hint;
    describe (*slot, hint);
    slot->publish = hintSink;
    // A press or release changes lamps, so each key asks for the lamp refresh.
    slot->pressChanged = [this] { refreshLamps(); };
    slot->setBounds (rounded (bounds));
    addAndMakeVisible (*slot);
}

void Surface::buildHeader()
{
    presetSlot = std::make_unique<PresetSlot>();
    presetSlot->setOpaque (true);
    presetSlot->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetSlot->hint = "PROGRAM" + dash() + "the loaded program, click for the list";
    describe (*presetSlot, presetSlot->hint);
    presetSlot->publish = hintSink;
    presetSlot->onClick = [this] { showProgramMenu(); };
    presetSlot->setBounds (rounded (layout::presetName));
    addAndMakeVisible (*presetSlot);

    // The size and tracking shared by the header legends. The arrow keys pass an empty legend.
    const float headerFont = 17.77f, headerTracking = 0.029f;
    addKey (prevKey, keyFromTable ("prev", {}, headerFont, headerTracking),
            "PROGRAM" + dash() + "one program back", [this] { stepProgram (-1); });
    addKey (nextKey, keyFromTable ("next", {}, headerFont, headerTracking),
            "PROGRAM" + dash() + "one program on", [this] { stepProgram (1); });
    // The two arrows share the caption PROGRAM; a reader needs them told apart.
    prevKey->setTitle ("PREVIOUS PROGRAM");
    nextKey->setTitle ("NEXT PROGRAM");
    addKey (saveKey, keyFromTable ("save", "SAVE", headerFont, headerTracking),
            "SAVE" + dash() + "writes these settings to your program folder", [this] { saveProgram(); });
    addKey (loadKey, keyFromTable ("load", "LOAD", headerFont, headerTracking),
            "LOAD" + dash() + "opens a program file from anywhere on disk", [this] { loadProgram(); });
    addKey (menuKey, keyFromTable ("menu", "MENU", headerFont, headerTracking),
            "MENU" + dash() + "program folder, factory state, version", [this] { showMainMenu(); });

    // One size key per scalePercent entry, named "size" plus the percent. Each lambda keeps its
    // own percent by value.
    for (int k = 0; k < 4; ++k)
    {
        const auto percent = layout::scalePercent[(size_t) k];
        const auto p = juce::String (percent);
        addKey (
            sizeKeys[(size_t) k],
            keyFromTable ("size" + p, p, 15.04f, 0.02f),
            sizeHint (percent, true),
            [this, percent] { setWindowScale (percent); },
            layout::sizeLampBars[(size_t) k]);
        sizeKeys[(size_t) k]->setTitle ("WINDOW " + p + " %");
    }
}

void Surface::buildControls()
{
    addKey (autoGainKey, keyFromTable ("autogain", "AUTOGAIN", 19.14f, 0.049f),
            "AUTO GAIN" + dash() + "holds the loudness steady while you drive", [this] { toggleParameter (ParamIDs::autoGain); });
    addKey (bypassKey, keyFromTable ("bypass", "BYPASS", 19.14f, 0.049f),
            "BYPASS" + dash() + "the dry signal, delayed to match the latency", [this] { toggleParameter (ParamIDs::bypass); });

    const auto& rows = knobRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        // The knob is given the parameter and the state tree as they are looked up here.
        auto* parameter = processor.apvts.getParameter (row.id);
        auto knob = std::make_unique<Knob> (processor.apvts, row.kind, parameter);
        knob->setOpaque (true);
        knob->hint = row.caption + dash() + row.explanation;
        describe (*knob, knob->hint);
        // values is a fixed array member, so this pointer stays valid as long as the surface.
        knob->readout = &values[i];
        knob->publish = hintSink;
        // Repaints readout i only when its text or dim flag really changed.
        knob->onValueText = [this, i] (const juce::String& text, bool dim) {
            auto& readout = values[i];
            if (readout.text != text || readout.dim != dim)
            {
                readout.text = text;
                readout.dim = dim;
                readout.repaint();
            }
        };
        // The knob rectangle is measured around x = 177. Shifting it by knobCentreX[i] - 177
        // centres the same shape on knob i.
        knob->setBounds (rounded (knobBounds().translated (layout::knobCentreX[i] - 177.0f, 0.0f)));
        addAndMakeVisible (*knob);
        knobs[i] = std::move (knob);

        legends[i] = std::make_unique<Legend> (row.caption, 20.51f, 0.049f);
        legends[i]->setOpaque (true);
        // Captions ignore the mouse, so clicks on them reach the surface beneath.
        legends[i]->setInterceptsMouseClicks (false, false);
        legends[i]->setBounds (rounded (row.legend));
        addAndMakeVisible (*legends[i]);

        values[i].setBounds (rounded (row.readout));
        addAndMakeVisible (values[i]);
    }

    characterLegend = std::make_unique<Legend> ("CHARACTER", 19.14f, 0.059f);
    characterLegend->setOpaque (true);
    characterLegend->setInterceptsMouseClicks (false, false);
    characterLegend->setBounds (rounded (layout::labelCharacter));
    addAndMakeVisible (*characterLegend);

    addKey (modernKey, keyFromTable ("modern", "MODERN", 20.51f, 0.049f),
            "MODERN" + dash() + "a tight head bump, open highs, the least drift", [this] { setCharacter (false); });
    addKey (vintageKey, keyFromTable ("vintage", "VINTAGE", 20.51f, 0.049f),
            "VINTAGE" + dash() + "saturates earlier, deeper bump, darker at zero", [this] { setCharacter (true); });
}

void Surface::buildKeyboardAccess()
{
    // The mark rings a knob's cap and outlines a key's face or the program display.
    const auto rim = [] (juce::Rectangle<float> r, bool round) {
        juce::Path p;
        if (round)
            p.addEllipse (r.expanded (4.5f));
        else
            p.addRoundedRectangle (r.expanded (2.5f), 6.0f);
        return p;
    };
    // Keys are ringed by partRect, their face alone, not by the bounds that may include a lamp
    // bar.
    const auto addKeyToOrder = [&] (Key* key) { keyboardFocus.add (*key, rim (key->partRect, false)); };

    // Focus follows the face: knobs, the keys under and over them, then the header left to right.
    for (size_t i = 0; i < knobs.size(); ++i)
        keyboardFocus.add (*knobs[i], rim (layout::partKnobcap.translated (layout::knobCentreX[i] - 177.0f, 0.0f), true));
    for (auto* key : { autoGainKey.get(), bypassKey.get(), modernKey.get(), vintageKey.get() })
        addKeyToOrder (key);
    keyboardFocus.add (*presetSlot, rim (layout::presetName, false));
    for (auto* key : { prevKey.get(), nextKey.get(), saveKey.get(), loadKey.get(), menuKey.get() })
        addKeyToOrder (key);
    for (auto& key : sizeKeys)
        addKeyToOrder (key.get());

    // A click on a readout or caption would otherwise pass focus on to the first control. The
    // captions and readouts are already the knobs' titles and values: a reader skips them.
    const auto& controls = keyboardFocus.order();
    // No child takes focus on a click. Children outside the focus order, except the status line,
    // are hidden from accessibility.
    for (auto* child : getChildren())
    {
        child->setMouseClickGrabsKeyboardFocus (false);
        if (child != &statusLine && std::find (controls.begin(), controls.end(), child) == controls.end())
            child->setAccessible (false);
    }

    keyboardFocus.watchPanel (fileOverlay);
    keyboardFocus.watchPanel (infoOverlay);
    // Yields false while the editor has not set passKeyToHost.
    keyboardFocus.passToHost = [this] (const juce::KeyPress& key) { return passKeyToHost && passKeyToHost (key); };
}

void Surface::parentHierarchyChanged()
{
    // Runs on every parent change, since at construction there is no window to attach to.
    keyboardFocus.attachToWindow();
}

//==============================================================================
void Surface::stepProgram (int delta)
{
    auto& presets = processor.presetManager;
    // Only the sign matters: zero or a negative delta steps back.
    if (delta > 0)
        presets.loadNextPreset();
    else
        presets.loadPreviousPreset();
    refreshAll();
}

void Surface::setWindowScale (int percent)
{
    // A size the screen cannot hold changes nothing; the status line says why.
    if (windowFits && ! windowFits (percent / 100.0))
    {
        hintSink (sizeHint (percent, false));
        return;
    }
    // Stored as a fraction: 125 becomes 1.25.
    processor.sharedState.set (uiScaleProp, percent / 100.0);
    for (size_t k = 0; k < sizeKeys.size(); ++k)
    {
        // Exactly the key whose percent matches latches; only keys whose latch flips repaint.
        const bool latch = layout::scalePercent[k] == percent;
        if (sizeKeys[k]->latched != latch)
        {
            sizeKeys[k]->latched = latch;
            sizeKeys[k]->repaint();
        }
    }
    refreshLamps();
    if (onScaleChanged)
        onScaleChanged();
}

void Surface::toggleParameter (const char* id)
{
    if (auto* param = processor.apvts.getParameter (id))
    {
        const auto wasOn = param->getValue() > 0.5f;
        // The gesture brackets the single write, so the host records it as one change.
        param->beginChangeGesture();
        // Flips through the midpoint: a value above 0.5 becomes 0, any other becomes 1.
        param->setValueNotifyingHost (wasOn ? 0.0f : 1.0f);
        param->endChangeGesture();
    }
    // Refreshes even when the id is unknown.
    refreshAll();
}

void Surface::setCharacter (bool vintage)
{
    if (auto* param = processor.apvts.getParameter (ParamIDs::character))
    {
        param->beginChangeGesture();
        param->setValueNotifyingHost (vintage ? 1.0f : 0.0f);
        param->endChangeGesture();
    }
    refreshAll();
}

float Surface::plainValue (const char* id) const
{
    // Converts the normalised value into the parameter's own range. An unknown id gives 0.
    if (auto* param = processor.apvts.getParameter (id))
        return param->convertFrom0to1 (param->getValue());
    return 0.0f;
}

bool Surface::parameterOn (const char* id) const
{
    return isOn (processor, id);
}

bool Surface::isVintage() const
{
    return showsVintage (processor);
}

int Surface::currentScalePercent() const
{
    // Far-out values only need to stay representable: no size key matches them either way.
    const double percent = StateDocument::readWindowScale (processor.sharedState.get (uiScaleProp)) * 100.0;
    // Clamping before roundToInt keeps huge stored values from overflowing int. A stored 1.25
    // gives 125.
    return juce::roundToInt (juce::jlimit (-1.0e6, 1.0e6, percent));
}

double Surface::shownScale() const
{
    const auto stored = clampedScale (processor);
    // Walks the offered sizes from the last entry back. For example, stored 1.5 that does not fit,
    // with 1.25 fitting, returns 1.25.
    if (! windowFits || windowFits (stored))
        return stored;
    // The stored choice stays as it is, for a screen it fits on.
    for (auto it = layout::scalePercent.rbegin(); it != layout::scalePercent.rend(); ++it)
        if (const auto scale = *it / 100.0; scale < stored && windowFits (scale))
            return scale;
    // When no smaller size fits, the first entry is returned without testing it.
    return layout::scalePercent.front() / 100.0;
}

int Surface::shownScalePercent() const
{
    const auto shown = shownScale();
    // A stored 2.0 clamps to 1.5. If that fits, this returns the unclamped 200; otherwise it
    // returns the rounded fallback.
    return shown == clampedScale (processor) ? currentScalePercent() : juce::roundToInt (shown * 100.0);
}

void Surface::updateSizeHints()
{
    for (size_t k = 0; k < sizeKeys.size(); ++k)
    {
        const auto percent = layout::scalePercent[k];
        // Sizes the screen cannot hold get the "does not fit" wording.
        sizeKeys[k]->hint = sizeHint (percent, ! windowFits || windowFits (percent / 100.0));
    }
}
} // namespace cv::ui
