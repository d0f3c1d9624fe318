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
    // window that does not exist, and Xlib ends the process).
#ifndef _WIN32
    ::unsetenv ("DISPLAY");
#endif
    ::testing::InitGoogleTest (&argc, argv);

    // APVTS runs a timer and components need a message manager.
    const juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
