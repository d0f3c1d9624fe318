#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What the host tests were told on their command line. */
namespace hosttest
{
/** The plug-in under test: a .vst3 bundle or an .lv2 bundle folder. */
juce::File pluginPath();

/** The carvello-render executable, which gives the processor's own answers. */
juce::String renderPath();
} // namespace hosttest
