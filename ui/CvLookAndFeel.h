#pragma once

#include <brindle_context/brindle_context.h>

namespace cv::ui
{
/** The look-and-feel of everything the framework draws for the surface (menus, file and info
    panels): the panel library's style, unchanged. */
class CvLookAndFeel : public brindle::context::LookAndFeel
{
public:
    CvLookAndFeel() = default;
    ~CvLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CvLookAndFeel)
};
} // namespace cv::ui
