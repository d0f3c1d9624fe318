#pragma once

#include <juce_core/juce_core.h>

namespace cv::ui
{
/** Shows a folder in the desktop's file browser. On Linux and the BSDs this starts the desktop's
    opener, "xdg-open" found on PATH, with the folder's path as its one argument: no shell ever
    reads the path, so quotes, "$(...)", backticks or "$VAR" in it stay plain text. The opener
    runs on its own (it is not waited for). Elsewhere the system's own call shows the folder.
    Returns false when no opener could be started (none installed, or it would not run). */
bool openInFileBrowser (const juce::File& folder);
} // namespace cv::ui
