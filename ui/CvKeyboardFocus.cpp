#include "CvKeyboardFocus.h"

namespace cv::ui
{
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
}

KeyboardFocus::~KeyboardFocus()
{
    if (window != nullptr)
        window->removeKeyListener (this);
    for (auto* panel : panels)
        panel->removeComponentListener (this);
}

void KeyboardFocus::add (juce::Component& control)
{
    takeFocusFromKeyboardOnly (control);
    controls.push_back (&control);
    control.setExplicitFocusOrder ((int) controls.size());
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
    opener = &control;
}

bool KeyboardFocus::panelShowing() const
{
    for (auto* panel : panels)
        if (panel->isVisible())
            return true;
    return false;
}

bool KeyboardFocus::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! key.isKeyCode (juce::KeyPress::tabKey) || isShortcut (key) || ! face.isShowing() || panelShowing())
        return false;

    // Only a Tab that nothing inside the window could use: with focus on a control or in a panel
    // the framework moves it on by itself.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && ! focused->isParentOf (&face))
        return false;

    const auto forwards = ! key.getModifiers().isShiftDown();
    auto reachable = juce::KeyboardFocusTraverser().getAllComponents (&face);
    if (reachable.empty())
        return false;

    (forwards ? reachable.front() : reachable.back())->grabKeyboardFocus();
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
} // namespace cv::ui
