/*
 * Sets up the editor window at 1200 by 800 pixels, keeps a reference to its processor and fills
 * the whole area with one dark colour.
 */
#include "PluginEditor.h"

CarvelloAudioProcessorEditor::CarvelloAudioProcessorEditor (CarvelloAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p)
{
    setSize (1200, 800);
}

CarvelloAudioProcessorEditor::~CarvelloAudioProcessorEditor() = default;

void CarvelloAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1a19));
}
