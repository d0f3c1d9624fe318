#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The parameter values of one measurement, in their plain units. Wow & flutter defaults to 0
    so that everything but the wow measurement sees a steady tape. */
struct MeasureSettings
{
    float drive = 35.0f;
    float warmth = 50.0f;
    float wowFlutter = 0.0f;
    float outputDb = 0.0f;
    bool vintage = false;
    bool autoGain = false;
};

/** The sample rate of every measurement, in Hz. */
inline constexpr double measureRate = 48000.0;

/** Runs a mono signal through a freshly prepared processor, block by block as a host would, and
    returns the output lined up with the input (the reported latency removed). The error text is
    empty on success. */
juce::String runProcessor (const MeasureSettings& settings, const std::vector<float>& input,
                           std::vector<float>& output);
