#include "CvKeyboardFocus.h"

#include "CvTheme.h"

#include <algorithm>

namespace cv::ui
{
namespace
{
constexpr float markLine = 1.5f;
constexpr float markGlow = 5.0f;
} // namespace

bool isShortcut (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();
}

bool isPressKey (const juce::KeyPress& key)
{
    return ! isShortcut (key)
        && (key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey));
}

void takeFocusFromKeyboardOnly (juce::Component& control)
{
    control.setWantsKeyboardFocus (true);
    control.setMouseClickGrabsKeyboardFocus (false);
}

KeyboardFocus::KeyboardFocus (juce::Component& f) : face (f)
{
    face.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    // A click on the plate would otherwise hand focus to the first control.
    face.setMouseClickGrabsKeyboardFocus (false);
    face.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocus::~KeyboardFocus()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    face.removeMouseListener (this);
    if (window != nullptr)
        window->removeKeyListener (this);
    for (auto* panel : panels)
        panel->removeComponentListener (this);
    for (auto* control : controls)
        control->removeKeyListener (this);
}

void KeyboardFocus::add (juce::Component& control, juce::Path mark)
{
    takeFocusFromKeyboardOnly (control);
    controls.push_back (&control);
    marks.push_back (std::move (mark));
    control.setExplicitFocusOrder ((int) controls.size());
    control.addKeyListener (this);
}

void KeyboardFocus::attachToWindow()
{
    auto* top = face.getTopLevelComponent();
    if (top == &face)
        top = nullptr;
    if (top == window.getComponent())
        return;

    if (window != nullptr)
        window->removeKeyListener (this);
    window = top;
    if (window != nullptr)
        window->addKeyListener (this);
}

void KeyboardFocus::watchPanel (juce::Component& panel)
{
    panels.push_back (&panel);
    panel.addComponentListener (this);
}

void KeyboardFocus::panelOpenedBy (juce::Component& control)
{
    opener = mouseActedLast ? nullptr : &control;
}

void KeyboardFocus::panelShown()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    panelFocus = inVisiblePanel (focused) ? focused : nullptr;
}

bool KeyboardFocus::inVisiblePanel (const juce::Component* c) const
{
    return c != nullptr && std::any_of (panels.begin(), panels.end(), [c] (juce::Component* panel) {
               return panel->isVisible() && (panel == c || panel->isParentOf (c));
           });
}

bool KeyboardFocus::panelShowing() const
{
    for (auto* panel : panels)
        if (panel->isVisible())
            return true;
    return false;
}

bool KeyboardFocus::keyPressed (const juce::KeyPress& key, juce::Component* originator)
{
    if (indexOf (originator) < 0)
    {
        // Nothing inside the window used the key: the host's keys go back to the host.
        if (! isShortcut (key))
        {
            mouseActedLast = false;
            if (enterFace (key))
                return true;
        }
        return passToHost != nullptr && passToHost (key);
    }
    if (isShortcut (key))
        return false;
    mouseActedLast = false;

    // A control sees its keys after this listener: the first Tab after the mouse only shows the mark.
    const bool revealOnly = ! keyboardInUse && key.isKeyCode (juce::KeyPress::tabKey);
    setKeyboardInUse (true);
    return revealOnly;
}

bool KeyboardFocus::enterFace (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::tabKey) || ! face.isShowing() || panelShowing())
        return false;

    // Only a Tab that nothing inside the window could use: with focus on a control or in a panel
    // the framework moves it on by itself.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && ! focused->isParentOf (&face))
        return false;

    auto reachable = juce::KeyboardFocusTraverser().getAllComponents (&face);
    if (reachable.empty())
        return false;

    setKeyboardInUse (true);
    (key.getModifiers().isShiftDown() ? reachable.back() : reachable.front())->grabKeyboardFocus();
    return true;
}

void KeyboardFocus::componentVisibilityChanged (juce::Component& panel)
{
    if (panel.isVisible() || opener == nullptr)
        return;

    auto* control = opener.getComponent();
    opener = nullptr;
    if (control->isShowing() && ! panelShowing())
        control->grabKeyboardFocus();
}

void KeyboardFocus::mouseDown (const juce::MouseEvent&)
{
    mouseActedLast = true;
    setKeyboardInUse (false);
}

void KeyboardFocus::setKeyboardInUse (bool inUse)
{
    if (inUse == keyboardInUse)
        return;
    keyboardInUse = inUse;
    repaintMarkOf (juce::Component::getCurrentlyFocusedComponent());
}

void KeyboardFocus::globalFocusChanged (juce::Component* focused)
{
    // The framework reports focus changes a message later; the mark is drawn from the focus of
    // the moment, so this only clears the old place and paints the new one.
    repaintMarkOf (lastMarked.getComponent());
    repaintMarkOf (focused);
    lastMarked = indexOf (focused) >= 0 ? focused : nullptr;

    // While a panel covers the face the keyboard stays in it. A window that gets the focus back
    // hands it to the control that had it when the window lost it (a host's toolkit moves the
    // focus away and back around a click), which would take the typing away from the panel.
    if (focused != nullptr && panelShowing())
    {
        if (inVisiblePanel (focused))
            panelFocus = focused;
        else if (indexOf (focused) >= 0)
            if (auto* inPanel = panelFocus.getComponent(); inPanel != nullptr && inPanel->isShowing())
                inPanel->grabKeyboardFocus();
    }
}

int KeyboardFocus::indexOf (const juce::Component* control) const
{
    const auto it = std::find (controls.begin(), controls.end(), control);
    return it == controls.end() ? -1 : (int) std::distance (controls.begin(), it);
}

juce::Component* KeyboardFocus::markedControl() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return keyboardInUse && indexOf (focused) >= 0 ? focused : nullptr;
}

juce::Rectangle<int> KeyboardFocus::markArea (const juce::Component& control) const
{
    const auto i = indexOf (&control);
    if (i < 0)
        return {};
    return marks[(size_t) i].getBounds().expanded (markGlow).getSmallestIntegerContainer();
}

void KeyboardFocus::repaintMarkOf (const juce::Component* control)
{
    if (control != nullptr)
        face.repaint (markArea (*control).getIntersection (face.getLocalBounds()));
}

void KeyboardFocus::drawMark (juce::Graphics& g) const
{
    const auto* control = markedControl();
    if (control == nullptr || ! control->isShowing())
        return;

    // Drawn like the lit legends: a faint wide glow, a shadow one unit down, then the thin line.
    const auto& mark = marks[(size_t) indexOf (control)];
    g.setColour (Palette::legend.withAlpha ((juce::uint8) 0x1c));
    g.strokePath (mark, juce::PathStrokeType (markGlow));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x6b));
    g.strokePath (mark, juce::PathStrokeType (markLine), juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (Palette::legend);
    g.strokePath (mark, juce::PathStrokeType (markLine));
}
} // namespace cv::ui
