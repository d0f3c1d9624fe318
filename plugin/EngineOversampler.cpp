#include "EngineOversampler.h"

namespace
{
// One 2x half-band stage of the 8x oversampler: transition widths (normalised) and stop-band levels (dB).
struct HalfBandStage
{
    float upWidth, upStopDb, downWidth, downStopDb;
};

constexpr HalfBandStage oversamplingStages[] = {
    { 0.05f, -90.0f, 0.06f, -75.0f },
    { 0.10f, -80.0f, 0.12f, -65.0f },
    { 0.10f, -70.0f, 0.12f, -55.0f },
};
} // namespace

std::unique_ptr<juce::dsp::Oversampling<float>> createEngineOversampler (int numChannels, int maxSubBlock)
{
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) numChannels);
    oversampler->setUsingIntegerLatency (true);
    for (const auto& stage : oversamplingStages)
        oversampler->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                           stage.upWidth, stage.upStopDb, stage.downWidth, stage.downStopDb);
    oversampler->initProcessing ((size_t) maxSubBlock);
    oversampler->reset();
    return oversampler;
}
