#pragma once

#include "CvAccessibility.h"
#include "CvKeyboardFocus.h"
#include "CvLookAndFeel.h"
#include "CvWidgets.h"

#include <array>
#include <functional>
#include <memory>

class CarvelloAudioProcessor;

namespace cv::ui
{
/** The separator between a hint's caption and its explanation: space, en dash, space. */
juce::String dash();

/** True when the processor's CHARACTER is VINTAGE: the face then shows the aged finish. */
bool showsVintage (const CarvelloAudioProcessor&);

/** The whole face: every key, knob, readout and caption in the fixed 1200 x 800 unit space.
    It polls the parameters on a 33 ms timer instead of listening to them. */
class Surface : public juce::Component,
                public juce::Timer
{
public:
    explicit Surface (CarvelloAudioProcessor&);
    ~Surface() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    /** Lets a Tab on the window around the face into it. */
    void parentHierarchyChanged() override;
    void timerCallback() override;

    /** Full refresh: knobs, flags, program name, idle hint and lamps. */
    void refreshAll();
    /** Mirrors the parameters and the window scale onto the widgets' flags. */
    void applyState();
    /** Repaints a lamp's area only when that lamp's state changed. */
    void refreshLamps();
    /** Rebuilds the status line's summary of the current settings. */
    void updateIdleHint();
    /** The stored window scale as a whole percentage, unclamped. */
    int currentScalePercent() const;
    /** The scale the window shows: the stored one (clamped to 0.75 - 1.5) where it fits the
        screen, else the largest offered size below it that fits, else the smallest. */
    double shownScale() const;
    /** The shown scale as a whole percentage; the stored one, unclamped, while it fits. */
    int shownScalePercent() const;

    void showMainMenu();
    void showProgramMenu();
    void saveProgram();
    void loadProgram();

    using MenuAction = void (Surface::*) (int);
    /** Posts a menu's result to run later on the message thread; nothing happens for a dismissed
        menu or if the surface is gone by then. */
    void deferMenuChoice (int result, MenuAction perform);
    /** Runs a main-menu choice (what the menu's deferred call does). */
    void performMainMenuItem (int itemId);
    /** Runs a program-menu choice (what the menu's deferred call does). */
    void performProgramMenuItem (int itemId);
    /** Builds the main menu (items, look-and-feel). */
    juce::PopupMenu createMainMenu();
    /** Builds the program menu from the program list, brought up to date with the folder first:
        the programs themselves, or, for a long list, the part of it that is open (see
        CvProgramMenu.h). */
    juce::PopupMenu createProgramMenu();

    /** Shows a message in the status line for a few seconds, over the hints. */
    void showNotice (const juce::String& text, int ticks);
    /** What the status line shows now: a notice, the hovered control's hint, or the summary. */
    juce::String statusText() const;

    /** Fired after a size key stored a new scale; the editor resizes the window. */
    std::function<void()> onScaleChanged;
    /** Takes a key that nothing on the face used, for the host; set by the editor. */
    std::function<bool (const juce::KeyPress&)> passKeyToHost;
    /** Whether a window at this scale fits the screen; set by the editor. Empty: every size fits. */
    std::function<bool (double scale)> windowFits;

    brindle::context::FileOverlay fileOverlay;
    brindle::context::InfoOverlay infoOverlay;

private:
    friend struct SurfaceTestAccess;

    void buildHeader();
    void buildControls();
    void buildKeyboardAccess();
    void addKey (std::unique_ptr<Key>& slot, Key::Spec spec, const juce::String& hint,
                 std::function<void()> action, juce::Rectangle<float> extra = {});
    /** Shows the stored program name in the program slot ("Init" when unset). */
    void showProgramName();
    void stepProgram (int delta);
    void setWindowScale (int percent);
    /** The size keys' hints say which sizes the screen cannot hold. */
    void updateSizeHints();
    void toggleParameter (const char* id);
    void setCharacter (bool vintage);
    void openFilePanel (const juce::String& title, bool saveMode,
                        juce::String (*commit) (CarvelloAudioProcessor&, const juce::File&));
    void showMenu (juce::PopupMenu menu, juce::Rectangle<float> anchor, int minimumWidth, MenuAction perform);
    void drawStatusLine (juce::Graphics&) const;
    bool parameterOn (const char* id) const;
    float plainValue (const char* id) const;
    bool isVintage() const;

    CarvelloAudioProcessor& processor;
    std::function<void (const juce::String&)> hintSink;
    CvLookAndFeel lookAndFeel;

    std::array<std::unique_ptr<Knob>, 4> knobs;
    std::array<std::unique_ptr<Legend>, 4> legends;
    std::array<ValueText, 4> values;
    StatusLine statusLine;
    std::unique_ptr<Legend> characterLegend;
    std::unique_ptr<PresetSlot> presetSlot;
    std::unique_ptr<Key> prevKey, nextKey, saveKey, loadKey, menuKey;
    std::unique_ptr<Key> autoGainKey, bypassKey;
    std::unique_ptr<Key> modernKey, vintageKey;
    std::array<std::unique_ptr<Key>, 4> sizeKeys;

    juce::String hoverHint, idleHint, toastText, noticeText;
    int toastTicks = 0, noticeTicks = 0;
    /** The part of a long program list the program menu opens on: its first entry and its size
        (0 for the whole list). */
    int programMenuFirst = 0, programMenuSize = 0;
    bool autoGainLampLit = false, autoGainKeyWasDown = false;
    int lampScalePercent = -1;
    int sizeKeysDownMask = 0;

    KeyboardFocus keyboardFocus { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Surface)
};
} // namespace cv::ui
