#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace cv::ui
{
/** Space or Return without Ctrl, Alt or Command: the keys that press a face key. */
bool isPressKey (const juce::KeyPress&);

/** A key with Ctrl, Alt or Command held belongs to the host or the system, never to a control. */
bool isShortcut (const juce::KeyPress&);

/** Makes a control take keyboard focus, but never from a mouse click. */
void takeFocusFromKeyboardOnly (juce::Component&);

/** How the keyboard reaches the face. The face is a focus container whose controls take focus in
    the order they are added; the window around the face never passes a Tab into it by itself, so
    the face listens for one on that window and lets it in at the first (Shift: last) control. When
    a watched panel that the keyboard opened closes, focus goes back to the control that opened it;
    one opened by the mouse leaves no focus behind, so the host's keys reach the host again.

    The focused control wears a mark only while the keyboard is in use: a key on a control (or the
    Tab that enters the face) shows it, a mouse press anywhere on the face hides it. The first Tab
    after the mouse only shows where focus is, so the control it rests on is not skipped. */
class KeyboardFocus : private juce::KeyListener,
                      private juce::ComponentListener,
                      private juce::MouseListener,
                      private juce::FocusChangeListener
{
public:
    /** Makes face a focus container that a mouse click never gives focus to. */
    explicit KeyboardFocus (juce::Component& face);
    /** Lets go of the window and the panels. */
    ~KeyboardFocus() override;

    /** Appends control to the focus order; it takes focus from the keyboard only. mark is the
        outline it wears while focused, in the face's coordinates. */
    void add (juce::Component& control, juce::Path mark);
    /** Offered every key that reaches the window unused (Tab aside, which enters the face); true
        when it took the key. Empty: such keys stay unused. */
    std::function<bool (const juce::KeyPress&)> passToHost;

    /** The controls in focus order. */
    const std::vector<juce::Component*>& order() const noexcept { return controls; }

    /** Listens on the top-level component holding the face; call whenever its hierarchy changes. */
    void attachToWindow();

    /** While panel shows, no Tab enters the face; when it hides, focus returns to its opener. */
    void watchPanel (juce::Component& panel);
    /** Remembers the control that opened the panel being shown, unless the mouse opened it. */
    void panelOpenedBy (juce::Component& opener);
    /** Call once a panel is shown: the keyboard stays where the panel put it (or moved it since)
        while the panel shows, even if the window hands it back to a control of the face. */
    void panelShown();

    /** The control wearing the mark: the focused one while the keyboard is in use, else null. */
    juce::Component* markedControl() const;
    /** Draws the mark in the face's legend colour with its glow and shadow (the face calls this
        last, so the mark shows over the lamps as well). */
    void drawMark (juce::Graphics&) const;
    /** The face area a control's mark covers, glow included. */
    juce::Rectangle<int> markArea (const juce::Component& control) const;

private:
    bool keyPressed (const juce::KeyPress&, juce::Component* originator) override;
    void componentVisibilityChanged (juce::Component&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void globalFocusChanged (juce::Component*) override;
    bool panelShowing() const;
    bool inVisiblePanel (const juce::Component*) const;
    bool enterFace (const juce::KeyPress&);
    void setKeyboardInUse (bool);
    int indexOf (const juce::Component*) const;
    void repaintMarkOf (const juce::Component*);

    juce::Component& face;
    std::vector<juce::Component*> controls;
    std::vector<juce::Path> marks;
    bool keyboardInUse = false;
    bool mouseActedLast = false;
    juce::Component::SafePointer<juce::Component> lastMarked;
    std::vector<juce::Component*> panels;
    juce::Component::SafePointer<juce::Component> window, opener, panelFocus;

    JUCE_DECLARE_NON_COPYABLE (KeyboardFocus)
};
} // namespace cv::ui
