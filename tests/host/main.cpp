// Runs the hosting tests against one built plug-in:
//   carvello_host_tests --plugin PATH --render PATH [gtest options]

#include "HostTestSetup.h"
#include "../TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
juce::File plugin;
juce::String render;
} // namespace

namespace hosttest
{
juce::File pluginPath() { return plugin; }
juce::String renderPath() { return render; }
} // namespace hosttest

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String name (argv[i]), value (argv[i + 1]);
        if (name == "--plugin")
            plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (name == "--render")
            render = juce::File::getCurrentWorkingDirectory().getChildFile (value).getFullPathName();
    }
    if (! plugin.exists() || ! juce::File (render).existsAsFile())
    {
        std::cerr << "usage: carvello_host_tests --plugin PATH --render PATH (both must exist)" << std::endl;
        return 2;
    }

    // The plug-in creates its preset folder below HOME when it loads: give it a HOME of its own.
    const TemporaryHome home ("carvello-host-home");

    // Plug-ins are created and driven from the message thread, as a host's UI thread would.
    const juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
