#pragma once

#include "CvWidgets.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

/** A mouse event on component as the main mouse source would deliver it, in its own coordinates. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::Point<float> downPosition = {}, juce::ModifierKeys mods = {},
                                    int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &component, &component, now, downPosition, now, clicks, false);
}

/** Shift held with the left button, for fine drags and wheel steps. */
inline const juce::ModifierKeys shiftDown { juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier };
/** The left button alone. */
inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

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

/** Paints a component (and its children) as it would appear on screen, at a pixel scale. */
inline juce::Image render (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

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

/** Writes a picture for review into $CARVELLO_TEST_OUTPUT (nothing when the variable is unset). */
inline void writeSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto* folder = std::getenv ("CARVELLO_TEST_OUTPUT");
    if (folder == nullptr || *folder == 0)
        return;

    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** Lays pictures side by side on a dark sheet, for one review file per subject. */
inline juce::Image sheet (const std::vector<juce::Image>& pictures, int gap = 8)
{
    int width = gap, height = 0;
    for (const auto& p : pictures)
    {
        width += p.getWidth() + gap;
        height = juce::jmax (height, p.getHeight());
    }

    juce::Image out (juce::Image::ARGB, width, height + 2 * gap, true);
    juce::Graphics g (out);
    g.fillAll (juce::Colour (0xff404040));
    int x = gap;
    for (const auto& p : pictures)
    {
        g.drawImageAt (p, x, gap);
        x += p.getWidth() + gap;
    }
    return out;
}

/** Sum of the red, green and blue differences of two pixels. */
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
         + std::abs (a.getBlue() - b.getBlue());
}

/** Number of pixels whose colours differ between two pictures of the same size. */
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 12 ? 1 : 0;
    return count;
}
} // namespace carvello::test
