#pragma once

#include "ContextTestSupport.h"

#include "ui/CvLookAndFeel.h"

namespace contexttest
{
/** A 1200 x 800 surface inside an editor that carries the plug-in's look-and-feel, the way the
    plug-in hosts its panels; the editor is a display-less window where one can be made, so that
    focus and keys work. */
class PanelHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = makeHeadlessWindow();
        editor = window.get();
        editor->setSize (1200, 800);
        editor->setLookAndFeel (&lookAndFeel);
        surface.setSize (1200, 800);
        editor->addAndMakeVisible (surface);
    }

    void TearDown() override
    {
        editor->removeAllChildren();
        editor->setLookAndFeel (nullptr);
    }

    cv::ui::CvLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Component> window;
    juce::Component* editor = nullptr;
    juce::Component surface;
};
} // namespace contexttest
