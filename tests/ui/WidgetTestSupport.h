#pragma once

#include "ui/CvWidgets.h"
#include "plugin/PluginProcessor.h"
#include "support/Mouse.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace carvello::test
{
/** Stands in for the surface: 1200 x 800 units, carries the finish property the widgets read. */
struct FakeSurface : juce::Component
{
    explicit FakeSurface (bool vintage = false)
    {
        setBounds (0, 0, 1200, 800);
        setVintage (vintage);
    }

    void setVintage (bool vintage) { getProperties().set (cv::ui::vintageFinishProp, vintage); }

    /** Adds a widget at its place on the face. */
    void place (juce::Component& widget, juce::Rectangle<float> bounds)
    {
        addAndMakeVisible (widget);
        widget.setBounds (bounds.toNearestInt());
    }
};

/** What a host sees of a processor's parameters: gestures and value changes, in order. */
struct HostLog : juce::AudioProcessorListener
{
    explicit HostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ("change " + std::to_string (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + std::to_string (index));
    }

    /** The events with consecutive value changes folded into one "change", so a whole drag reads
        as begin / change / end however many steps it took. */
    std::vector<std::string> folded() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (out.empty() || out.back() != e || e.rfind ("change", 0) != 0)
                out.push_back (e);
        return out;
    }

    juce::AudioProcessor& processor;
    std::vector<std::string> events;
};

/** The plate backdrop alone under a widget's place, at a pixel scale. */
inline juce::Image plateUnder (const juce::Component& widget, float scale = 1.0f)
{
    juce::Image out (juce::Image::ARGB, juce::roundToInt ((float) widget.getWidth() * scale),
                     juce::roundToInt ((float) widget.getHeight() * scale), true);
    juce::Graphics g (out);
    g.addTransform (juce::AffineTransform::scale (scale));
    cv::ui::drawPlateBackdrop (g, widget);
    return out;
}

} // namespace carvello::test
