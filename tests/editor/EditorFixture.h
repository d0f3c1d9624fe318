/*
 * Test support shared by the editor tests. `SurfaceTestAccess` reaches into a `Surface`.
 * `GestureCounter` is attached to the processor as a listener and tallies what a host would
 * receive. `commitFilePanel` drives the file overlay the way a keyboard user would.
 * `EditorFixture` first empties the preset folder and only then builds the processor, so the
 * processor starts with no preset files. The editor exists only after `openEditor`, so
 * `surface()`, `key()` and `tick()` must not be called before it. The destructor tears down the
 * editor before the processor.
 */
#pragma once

#include "ui/PluginEditor.h"
#include "plugin/ProcessorFixture.h"
#include "support/HeadlessWindow.h"
#include "support/Mouse.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

namespace cv::ui
{
/** Reaches the surface's private state the way its own refresh cycle sees it. */
struct SurfaceTestAccess
{
    // Finds the key by a linear search over the surface's direct `Key` children. If no key has the
    // name, it records a non-fatal failure and returns the menu key, so the caller still gets a
    // usable reference and the test goes on against that key.
    static Key& key (Surface& s, const juce::String& name)
    {
        for (auto* key : keys (s))
            if (key->name == name)
                return *key;
        ADD_FAILURE() << "no key " << name;
        return *s.menuKey;
    }

    // Collects only direct children that cast to `Key`, in child order. A key nested inside
    // another component is not found here, and so is not found by `key()` either.
    static std::vector<Key*> keys (Surface& s)
    {
        std::vector<Key*> result;
        for (auto* child : s.getChildren())
            if (auto* k = dynamic_cast<Key*> (child))
                result.push_back (k);
        return result;
    }

    // `i` must be below the number of knobs the surface holds, because it is used as a plain
    // subscript. The same holds for `legend` and `readout`.
    static Knob& knob (Surface& s, size_t i) { return *s.knobs[i]; }
    static Legend& legend (Surface& s, size_t i) { return *s.legends[i]; }
    static Legend& characterLegend (Surface& s) { return *s.characterLegend; }
    // `values` is indexed and returned directly rather than dereferenced through a pointer, unlike
    // the knob and legend accessors.
    static ValueText& readout (Surface& s, size_t i) { return s.values[i]; }
    static PresetSlot& slot (Surface& s) { return *s.presetSlot; }
    static StatusLine& statusLine (Surface& s) { return s.statusLine; }
    static juce::Component* markedControl (Surface& s) { return s.keyboardFocus.markedControl(); }
    static juce::Rectangle<int> markArea (Surface& s, juce::Component& c) { return s.keyboardFocus.markArea (c); }
    static const juce::String& hoverHint (Surface& s) { return s.hoverHint; }
    static const juce::String& idleHint (Surface& s) { return s.idleHint; }
    static const juce::String& toastText (Surface& s) { return s.toastText; }
    static int toastTicks (Surface& s) { return s.toastTicks; }
    // Feeds the hint straight into the surface's hint sink, as a hovered control would. Passing an
    // empty string is how the tests model leaving a control.
    static void publish (Surface& s, const juce::String& hint) { s.hintSink (hint); }
};
} // namespace cv::ui

namespace carvello::test
{
/** Counts the change gestures and value changes a host sees. */
struct GestureCounter : juce::AudioProcessorListener
{
    // Totals accumulate from the moment the counter is registered. Tests copy the whole struct
    // beforehand and subtract, so they see the effect of one step only.
    int begins = 0, ends = 0, changes = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    // Non-parameter changes are not counted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
};

/** Types a name or path into the open file panel and commits it, as a user pressing Return would. */
inline void commitFilePanel (brindle::context::FileOverlay& panel, const juce::String& text)
{
    // The text field is found by its component ID. If it is missing, the assertion returns from
    // this helper before any typing or commit happens.
    auto* field = dynamic_cast<juce::TextEditor*> (panel.findChildWithID ("contextFileName"));
    ASSERT_NE (field, nullptr);
    field->setText ({}, true); // with the change message, as typing sends it
    typeKeys (*field, text);
    // `perform` commits the panel, then pending messages are pumped before returning to the
    // caller.
    panel.perform();
    pumpMessages();
}

/** A processor with an open editor, and the preset folder emptied. */
struct EditorFixture : ::testing::Test
{
    // The folder is wiped and recreated before the processor is constructed, so nothing from an
    // earlier test is present when the processor starts.
    EditorFixture()
    {
        PresetManager::getPresetsDirectory().deleteRecursively();
        PresetManager::getPresetsDirectory().createDirectory();
        processor = std::make_unique<CarvelloAudioProcessor>();
    }

    // The editor is cast to the concrete type. A second call builds the new editor before `reset`
    // destroys the old one, which is why most tests reset the editor themselves before reopening.
    void openEditor()
    {
        editor.reset (dynamic_cast<CarvelloAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    cv::ui::Surface& surface() { return editor->getSurface(); }
    cv::ui::Key& key (const juce::String& name) { return cv::ui::SurfaceTestAccess::key (surface(), name); }
    // Calls the timer callback directly, so refresh work runs deterministically without a running
    // timer.
    void tick() { surface().timerCallback(); }

    void setPlain (const char* id, float value) { carvello::test::setPlain (*processor, id, value); }
    float plain (const char* id) { return carvello::test::plain (*processor, id); }

    ~EditorFixture() override
    {
        // The editor goes first because a JUCE processor editor refers to its processor.
        editor.reset();
        processor.reset();
    }

    std::unique_ptr<CarvelloAudioProcessor> processor;
    std::unique_ptr<CarvelloAudioProcessorEditor> editor;
};
} // namespace carvello::test
