#include "TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // Every test run gets a HOME of its own: no test ever touches the user's real folders.
    const TemporaryHome home ("carvello-test-home");
    ::testing::InitGoogleTest (&argc, argv);

    // APVTS runs a timer and components need a message manager.
    const juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
