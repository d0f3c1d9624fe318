#pragma once

#include "plugin/PluginProcessor.h"
#include "TemporaryHome.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

/** What every fuzz target shares: a HOME of its own, the message manager the parameter tree's
    timer needs, and one processed block whose output must be finite. A finding aborts, which
    libFuzzer records as a crash together with the input that caused it. */
namespace fuzz
{
/** Call once, from LLVMFuzzerInitialize. Inputs never reach the user's real folders. */
inline void initialise()
{
    static const TemporaryHome home ("carvello-fuzz-home");
    // Never shut down: libFuzzer ends the process with exit(), and JUCE's own statics may be gone
    // by the time a static initialiser's destructor would run.
    static const auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInit);
}

/** Stops the run with a message; libFuzzer saves the input. */
[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "fuzz finding: %s\n", what);
    std::abort();
}

/** Prepares a stereo processor the way a host does. */
inline void prepareStereo (CarvelloAudioProcessor& processor, double sampleRate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! processor.setBusesLayout (layout))
        fail ("stereo layout refused");
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** Runs one block of a full-scale tone through the prepared processor; every output sample must be finite. */
inline void processOneBlockChecked (CarvelloAudioProcessor& processor, int blockSize)
{
    const int numChannels = processor.getTotalNumOutputChannels();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, std::sin (0.0577f * (float) i + (float) ch));

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                fail ("non-finite output sample after this input");
}
} // namespace fuzz
