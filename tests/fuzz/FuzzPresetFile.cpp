// Preset files as a broken disk or a careless user would leave them, read the way LOAD reads them.

#include "FuzzSupport.h"
#include "presets/ProgramActions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Fuzzed.xml");
    if (! file.replaceWithData (data, size))
        fuzz::fail ("cannot write the input file");

    CarvelloAudioProcessor processor;
    ProgramActions::loadProgramFromFile (processor, file);

    fuzz::prepareStereo (processor, 48000.0, 512);
    fuzz::processOneBlockChecked (processor, 512);
    return 0;
}
