// Host state blocks as a hostile host or a damaged project file would hand them over.

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    CarvelloAudioProcessor processor;
    processor.setStateInformation (data, (int) size);

    // Whatever was taken in must write out and read back again.
    juce::MemoryBlock written;
    processor.getStateInformation (written);
    CarvelloAudioProcessor restored;
    restored.setStateInformation (written.getData(), (int) written.getSize());

    fuzz::prepareStereo (processor, 48000.0, 512);
    fuzz::processOneBlockChecked (processor, 512);
    return 0;
}
