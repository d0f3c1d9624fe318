#include "PluginEditor.h"

// The processor's editor is made here, in the layer that draws it: the processor knows nothing of
// the face.
juce::AudioProcessorEditor* CarvelloAudioProcessor::createEditor() { return new CarvelloAudioProcessorEditor (*this); }

CarvelloAudioProcessorEditor::CarvelloAudioProcessorEditor (CarvelloAudioProcessor& p)
    : AudioProcessorEditor (p),
      processor (p),
      skinPrefetch (cv::ui::showsVintage (p)),
      surface (p)
{
    setLookAndFeel (&surface.getLookAndFeel());
    addAndMakeVisible (surface);
    setResizable (false, false);
    setWantsKeyboardFocus (false);
    surface.onScaleChanged = [this] { applyStoredScale(); };
    applyStoredScale();
}

CarvelloAudioProcessorEditor::~CarvelloAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
}

void CarvelloAudioProcessorEditor::applyStoredScale()
{
    const double stored = StateDocument::readWindowScale (processor.sharedState.get (uiScaleProp));
    const auto scale = juce::jlimit (0.75, 1.5, stored);
    setBounds (getX(), getY(), juce::roundToInt (1200.0 * scale), juce::roundToInt (800.0 * scale));
}

void CarvelloAudioProcessorEditor::resized()
{
    const auto s = (float) getWidth() / 1200.0f;
    surface.setBounds (0, 0, 1200, 800);
    surface.setTransform (std::abs (s - 1.0f) < 0.0001f ? juce::AffineTransform()
                                                        : juce::AffineTransform::scale (s));
}

void CarvelloAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (cv::ui::Palette::shell0);
}

void CarvelloAudioProcessorEditor::parentHierarchyChanged()
{
    // The software renderer draws the photographic face identically on every host.
    if (auto* peer = getPeer())
        peer->setCurrentRenderingEngine (0);
}
