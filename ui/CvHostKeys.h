#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cv::ui
{
/** Hands a key that nothing in the plug-in used to the host's window that the plug-in's window
    sits in, as the keyboard would have sent it there (press and release). A click on the face
    gives the plug-in's window the keyboard, and from then on the host's own keys (Space for its
    transport) would end in the plug-in.

    Only while the plug-in's window holds the keyboard itself: a host that keeps the keyboard and
    forwards keys to the plug-in (suil does) has already seen them, and handing them back would
    send them round in a circle; a key that comes back within 300 ms of being passed is taken as
    that echo and dropped. Returns whether the key went to the host: false for a window of
    its own (no host window around it) and off X11. */
bool passKeyToHost (juce::ComponentPeer&, const juce::KeyPress&);
} // namespace cv::ui
