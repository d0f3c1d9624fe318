// Writes the LV2 bundle data for the built plug-in, from the processor's own buses and parameters:
//   carvello-lv2-bundle FOLDER URI BINARY VERSION MAKER HOMEPAGE EMAIL
// The processor makes its preset folder below HOME: run it with a HOME of its own.

#include "Lv2Turtle.h"
#include "plugin/PluginProcessor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 8)
    {
        std::cerr << "usage: carvello-lv2-bundle FOLDER URI BINARY VERSION MAKER HOMEPAGE EMAIL" << std::endl;
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juceInit;
    CarvelloAudioProcessor processor;
    const carvello::lv2::BundleInfo info { argv[2], argv[3], argv[4], argv[5], argv[6], argv[7] };
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! carvello::lv2::writeBundleData (processor, info, folder))
    {
        std::cerr << "cannot write the bundle data into " << folder.getFullPathName() << std::endl;
        return 1;
    }
    return 0;
}
