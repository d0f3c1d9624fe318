#include "TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Every test run gets a HOME of its own: no test ever touches the user's real folders.
    const TemporaryHome home ("carvello-test-home");

    // The same run with or without a display: windows here are display-less peers, and with a
    // display the framework would send X requests for them (JUCE 8 sets a mouse cursor on a
    // window that does not exist, and Xlib ends the process). Without DISPLAY the framework falls
    // back to ":0", which another program's virtual display may hold, so it names one that cannot
    // exist instead.
#ifndef _WIN32
    ::setenv ("DISPLAY", ":65535", 1);
#endif
    ::testing::InitGoogleTest (&argc, argv);

    // APVTS runs a timer and components need a message manager.
    const juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
