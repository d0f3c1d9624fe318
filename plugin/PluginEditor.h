#pragma once

#include "PluginProcessor.h"

/** The editor window: shows the control surface at the stored window scale. */
class CarvelloAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit CarvelloAudioProcessorEditor (CarvelloAudioProcessor&);
    ~CarvelloAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    CarvelloAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CarvelloAudioProcessorEditor)
};
