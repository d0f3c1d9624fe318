#include "PluginProcessor.h"

// Placeholder engine: passes audio through until the block frame lands.

void CarvelloAudioProcessor::prepareToPlay (double, int)
{
    preparedChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
}

void CarvelloAudioProcessor::releaseResources() {}

void CarvelloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, false);
}

void CarvelloAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, true);
}

void CarvelloAudioProcessor::processHostBlock (juce::AudioBuffer<float>& buffer, bool)
{
    for (int ch = preparedChannels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}
