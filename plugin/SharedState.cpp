#include "SharedState.h"
#include "StateDocument.h"

namespace
{
juce::ValueTree liveCopy (juce::AudioProcessorValueTreeState& parameters)
{
    auto tree = parameters.copyState();
    // A host may set values straight into the parameters from its audio thread, where nothing
    // may lock; those reach the tree a little later, so a copy takes the live values. Read under
    // the lock, they are never half of a program load or a restore.
    for (auto child : tree)
        if (const auto* value = parameters.getRawParameterValue (child.getProperty ("id").toString()))
            if ((float) child.getProperty ("value") != value->load())
                child.setProperty ("value", value->load(), nullptr);
    return tree;
}
} // namespace

SharedState::SharedState (juce::AudioProcessorValueTreeState& parameterTree) : parameters (parameterTree) {}

juce::ValueTree SharedState::copy() const
{
    const juce::ScopedLock hold (lock);
    return liveCopy (parameters);
}

SharedState::Snapshot SharedState::snapshot() const
{
    const juce::ScopedLock hold (lock);
    return { liveCopy (parameters), replacements };
}

juce::var SharedState::get (const juce::Identifier& property) const
{
    const juce::ScopedLock hold (lock);
    return parameters.state.getProperty (property);
}

void SharedState::set (const juce::Identifier& property, const juce::var& value)
{
    const juce::ScopedLock hold (lock);
    parameters.state.setProperty (property, value, nullptr);
}

bool SharedState::setIfStill (const Snapshot& taken, const juce::Identifier& property, const juce::var& value)
{
    const juce::ScopedLock hold (lock);
    if (taken.version != replacements)
        return false;
    parameters.state.setProperty (property, value, nullptr);
    return true;
}

bool SharedState::replace (juce::ValueTree document)
{
    if (! document.isValid()
        || ! document.getType().toString().equalsIgnoreCase (parameters.state.getType().toString()))
        return false;

    // A tree of our own: the caller's handle must not reach the live state afterwards.
    auto tree = document.createCopy();
    // Values come in limited to their ranges; parameters the document omits stay as they are.
    StateDocument::prepareForInstall (tree, parameters.processor);
    parameters.replaceState (tree);
    // The tree only tells a parameter whose plain value changes. A switch keeps whatever
    // normalised value a host last gave it (0.3 means off), so one left at a fraction would come
    // out of a restore that keeps its meaning still at that fraction: each one is set to exactly
    // its restored value, and the host told.
    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (const auto* value = parameters.getRawParameterValue (ranged->paramID))
                if (const float exact = ranged->convertTo0to1 (value->load()); ranged->getValue() != exact)
                    ranged->setValueNotifyingHost (exact);
    ++replacements;
    return true;
}

bool SharedState::install (juce::ValueTree document)
{
    const juce::ScopedLock hold (lock);
    return replace (document);
}

bool SharedState::installProgram (juce::ValueTree document, const juce::String& name)
{
    const juce::ScopedLock hold (lock);
    // The window scale belongs to this instance, not to the program: a program's own, even in an
    // instance that has none yet, would resize the window the user chose.
    const auto scale = parameters.state.getProperty (uiScaleProp);
    if (! replace (document))
        return false;
    if (scale.isVoid())
        parameters.state.removeProperty (uiScaleProp, nullptr);
    else
        parameters.state.setProperty (uiScaleProp, scale, nullptr);
    parameters.state.setProperty (presetNameProp, name, nullptr);
    return true;
}

void SharedState::resetParameters (const juce::String& name)
{
    // Under the lock, so that a host restore lands before or after the reset, never amid it.
    const juce::ScopedLock hold (lock);
    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
    parameters.state.setProperty (presetNameProp, name, nullptr);
}
