#include "CvLookAndFeel.h"

namespace cv::ui
{
CvLookAndFeel::~CvLookAndFeel() = default;
} // namespace cv::ui
