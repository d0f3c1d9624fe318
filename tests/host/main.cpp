// Runs the hosting tests against one built plug-in:
//   carvello_host_tests --plugin PATH --render PATH [gtest options]
// or writes a saved LV2 state folder, as jalv -l reads it, for the jalv test:
//   carvello_host_tests --write-lv2-state DIR --uri PLUGIN_URI [--old]

#include "HostTestSetup.h"
#include "Lv2SavedState.h"
#include "../TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
juce::File plugin;
juce::String render;

// A saved state folder for jalv -l: drive 80, OUTPUT -3.5 dB and VINTAGE; the other parameters
// keep the values they have when the state arrives. As an LV2 host saves the plug-in (its control
// port values and the plug-in's own state), or with --old as a host saved earlier builds (no port
// values, the state in JUCE's wrapper's key and text).
int writeLv2State (const juce::File& folder, const juce::String& uri, bool old)
{
    const std::map<juce::String, double> values { { "drive", 80.0 }, { "outputDb", -3.5 }, { "character", 1.0 } };
    const juce::String prefixes = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";
    juce::String body;
    if (old)
    {
        body << "\tstate:state [\n\t\t<" << uri << ":StateString> \"" << hosttest::lv2StateNaming (values) << "\"\n\t] .\n";
    }
    else
    {
        juce::StringArray ports;
        for (const auto& [symbol, value] : values)
            ports.add ("[ lv2:symbol \"" + symbol + "\" ; pset:value " + juce::String (value, 1) + " ]");
        const auto block = hosttest::stateBlockNaming (values);
        body << "\tlv2:port " << ports.joinIntoString (" , ") << " ;\n"
             << "\tstate:state [\n\t\t<" << uri << "#state> \""
             << juce::Base64::toBase64 (block.getData(), block.getSize()) << "\"^^xsd:base64Binary\n\t] .\n";
    }
    const bool written = folder.createDirectory()
        // clang-format off
        && folder.getChildFile ("manifest.ttl").replaceWithText (
               prefixes + "<state.ttl> a pset:Preset ;\n\tlv2:appliesTo <" + uri + "> ;\n\trdfs:seeAlso <state.ttl> .\n")
        && folder.getChildFile ("state.ttl").replaceWithText (
               prefixes + "<> a pset:Preset ;\n\tlv2:appliesTo <" + uri + "> ;\n" + body);
    // clang-format on
    return written ? 0 : 1;
}
} // namespace

namespace hosttest
{
juce::File pluginPath() { return plugin; }
juce::String renderPath() { return render; }
} // namespace hosttest

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    if ((argc == 5 || (argc == 6 && juce::String (argv[5]) == "--old")) && juce::String (argv[1]) == "--write-lv2-state"
        && juce::String (argv[3]) == "--uri")
        return writeLv2State (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), argv[4], argc == 6);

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
