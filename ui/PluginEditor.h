#pragma once

#include "CvSurface.h"
#include "plugin/PluginProcessor.h"

/** The editor window: shows the 1200 x 800 surface at the stored window scale. */
class CarvelloAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit CarvelloAudioProcessorEditor (CarvelloAudioProcessor&);
    ~CarvelloAudioProcessorEditor() override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Sizes the window from the stored "uiScale" (1.0 when missing, clamped to 0.75 - 1.5), or
        smaller where the screen cannot hold that size. */
    void applyStoredScale();

    /** Whether the window, with its frame, fits the usable area of its screen at this scale. */
    bool windowFits (double scale) const;

    /** The screen area the window may take: the usable area (panels left out) of the display it
        is on, or of the main display before it shows; empty, meaning no limit, without a display.
        Tests stand in a small screen here. */
    static std::function<juce::Rectangle<int> (const juce::Component&)> usableScreenArea;

    /** The control surface, the editor's only child. */
    cv::ui::Surface& getSurface() noexcept { return surface; }

private:
    CarvelloAudioProcessor& processor;
    // Started before the surface is built, so that the pictures decode while the fonts load.
    cv::ui::Skin::Prefetch skinPrefetch;
    cv::ui::Surface surface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CarvelloAudioProcessorEditor)
};
