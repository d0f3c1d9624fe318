#include "plugin/PluginProcessor.h"
#include "SideBySide.h"

// The whole processBlock, stereo at 48 kHz, beside the oversampler alone (see SideBySide.h).
// Arguments: heaviest (0: the parameters' defaults; 1: VINTAGE, DRIVE, WARMTH and WOW & FLUTTER
// at 100 %, AUTO GAIN on) and the host's block size.

namespace
{
void setParameter (CarvelloAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void processBlock (benchmark::State& state)
{
    const bool heaviest = state.range (0) != 0;
    const int blockSize = static_cast<int> (state.range (1));

    CarvelloAudioProcessor processor;
    if (heaviest)
    {
        setParameter (processor, ParamIDs::character, 1.0f);
        setParameter (processor, ParamIDs::drive, 100.0f);
        setParameter (processor, ParamIDs::warmth, 100.0f);
        setParameter (processor, ParamIDs::wowFlutter, 100.0f);
        setParameter (processor, ParamIDs::autoGain, 1.0f);
    }
    processor.setRateAndBufferSizeDetails (bench::hostRate, blockSize);
    processor.prepareToPlay (bench::hostRate, blockSize);

    const auto source = bench::stereoMaterial();
    juce::AudioBuffer<float> buffer (bench::numChannels, bench::roundLength);
    bench::sideBySide (state, [&] { bench::processRound (processor, buffer, source, blockSize); });
}
} // namespace

BENCHMARK (processBlock)
    ->ArgNames ({ "heaviest", "block" })
    ->ArgsProduct ({ { 0, 1 }, benchmark::CreateRange (16, 4096, 2) })
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
