#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace
{
// Every test run gets a HOME of its own, so no test ever reads or writes the user's real
// folders (the preset folder lives below HOME).
std::string useTemporaryHome()
{
    std::string pattern = "/tmp/carvello-test-home-XXXXXX";
    if (const char* dir = ::mkdtemp (pattern.data()))
    {
        ::setenv ("HOME", dir, 1);
        return dir;
    }
    return {};
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = useTemporaryHome();
    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        // APVTS runs a timer and components need a message manager.
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
    }
    if (! home.empty())
        juce::File (home).deleteRecursively();
    return result;
}
