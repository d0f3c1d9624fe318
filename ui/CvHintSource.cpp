#include "CvHintSource.h"

namespace cv::ui
{
void HintSource::publishHint() const
{
    if (publish)
        publish (hint);
}

void HintSource::withdrawHint() const
{
    if (publish)
        publish ({});
}
} // namespace cv::ui
