#include "CvAccessibility.h"

#include "CvWidgets.h"

namespace cv::ui
{
namespace
{
using juce::AccessibilityActions;
using juce::AccessibilityActionType;
using juce::AccessibilityHandler;
using juce::AccessibilityRole;

class KnobValue : public juce::AccessibilityValueInterface
{
public:
    explicit KnobValue (Knob& k) : knob (k) {}

    // A locked OUTPUT (auto gain) or a knob without a parameter cannot be changed from outside either.
    bool isReadOnly() const override { return knob.target() == nullptr; }
    double getCurrentValue() const override { return knob.plainValue(); }
    juce::String getCurrentValueAsString() const override { return knob.valueText(); }
    void setValue (double newValue) override { knob.setFromUser ((float) newValue); }
    // "-3.5 dB" and "50 %" read back as their numbers.
    void setValueAsString (const juce::String& text) override { setValue (text.getDoubleValue()); }

    AccessibleValueRange getRange() const override
    {
        if (knob.parameter == nullptr)
            return {};
        const auto& range = knob.parameter->getNormalisableRange();
        return { { range.start, range.end }, knob.stepSize() };
    }

private:
    Knob& knob;
};

class ReadOnlyText : public juce::AccessibilityTextValueInterface
{
public:
    explicit ReadOnlyText (std::function<juce::String()> source) : text (std::move (source)) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text(); }
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> text;
};

class KeyHandler : public AccessibilityHandler
{
public:
    explicit KeyHandler (Key& k)
        : AccessibilityHandler (k, k.latching ? AccessibilityRole::toggleButton : AccessibilityRole::button, actionsFor (k)),
          key (k)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = AccessibilityHandler::getCurrentState();
        if (! key.latching)
            return state;
        state = state.withCheckable();
        return key.latched ? state.withChecked() : state;
    }

private:
    static AccessibilityActions actionsFor (Key& k)
    {
        auto actions = AccessibilityActions().addAction (AccessibilityActionType::press, [&k] { k.activate(); });
        // Toggle patterns (UI Automation) call toggle rather than press on a toggle button.
        if (k.latching)
            actions.addAction (AccessibilityActionType::toggle, [&k] { k.activate(); });
        return actions;
    }

    Key& key;
};

class StatusLineHandler : public AccessibilityHandler
{
public:
    explicit StatusLineHandler (StatusLine& l)
        : AccessibilityHandler (l, AccessibilityRole::staticText, {},
                                Interfaces { std::make_unique<ReadOnlyText> ([&l] { return textOf (l); }) }),
          line (l)
    {
    }

    juce::String getTitle() const override { return textOf (line); }

private:
    static juce::String textOf (const StatusLine& l) { return l.shownText ? l.shownText() : juce::String(); }

    StatusLine& line;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> makeKnobHandler (Knob& knob)
{
    return std::make_unique<AccessibilityHandler> (knob, AccessibilityRole::slider, AccessibilityActions(),
                                                   AccessibilityHandler::Interfaces { std::make_unique<KnobValue> (knob) });
}

std::unique_ptr<juce::AccessibilityHandler> makeKeyHandler (Key& key)
{
    return std::make_unique<KeyHandler> (key);
}

std::unique_ptr<juce::AccessibilityHandler> makeSlotHandler (PresetSlot& slot)
{
    auto open = [&slot] { slot.activate(); };
    return std::make_unique<AccessibilityHandler> (
        slot, AccessibilityRole::comboBox,
        AccessibilityActions().addAction (AccessibilityActionType::press, open).addAction (AccessibilityActionType::showMenu, open),
        AccessibilityHandler::Interfaces { std::make_unique<ReadOnlyText> ([&slot] { return slot.programName; }) });
}

void announceValueChange (juce::Component& c)
{
    // The handler exists only once the component sits in a native window.
    if (auto* handler = c.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

StatusLine::StatusLine()
{
    setInterceptsMouseClicks (false, false);
    setMouseClickGrabsKeyboardFocus (false);
}

void StatusLine::textChanged()
{
    if (auto* handler = getAccessibilityHandler())
    {
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }
}

std::unique_ptr<juce::AccessibilityHandler> StatusLine::createAccessibilityHandler()
{
    return std::make_unique<StatusLineHandler> (*this);
}
} // namespace cv::ui
