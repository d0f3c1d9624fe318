#include "dsp/LoudnessMatch.h"
#include "SideBySide.h"
#include "dsp/TapeChannelDSP.h"
#include "dsp/WowFlutterLine.h"

// Each engine stage alone, stereo at 48 kHz in sub-blocks of 16 host samples, called as the
// engine calls it, beside the oversampler alone (see SideBySide.h).

namespace
{
constexpr int factor = 8;

// The tape stage at the up-sampled rate; arguments: the character (0 MODERN, 1 VINTAGE) and
// drive = warmth in per cent. A drive update per channel every 16 host samples and both channels
// through one call per sub-block, as in the engine.
void tapeStage (benchmark::State& state)
{
    const auto character = static_cast<double> (state.range (0));
    const float amount = static_cast<float> (state.range (1)) / 100.0f;
    std::vector<TapeChannelDSP> channels (bench::numChannels);
    std::vector<std::vector<float>> signal;
    for (int ch = 0; ch < bench::numChannels; ++ch)
    {
        auto& stage = channels[static_cast<size_t> (ch)];
        stage.prepare (bench::hostRate * factor);
        stage.setCharacter (character);
        stage.setWarmth (amount);
        signal.push_back (bench::material (bench::roundLength * factor, bench::hostRate * factor, static_cast<unsigned> (ch + 1)));
    }
    auto output = signal;
    TapeChannelDSP* stages[] = { &channels[0], &channels[1] };

    bench::sideBySide (state, [&] {
        for (int start = 0; start < bench::roundLength * factor; start += bench::subBlock * factor)
        {
            float* data[bench::numChannels];
            for (size_t c = 0; c < channels.size(); ++c)
            {
                channels[c].setDrive (amount);
                std::copy_n (signal[c].data() + start, bench::subBlock * factor, output[c].data() + start);
                data[c] = output[c].data() + start;
            }
            TapeChannelDSP::processChannels (stages, data, bench::numChannels, bench::subBlock * factor);
        }
        benchmark::ClobberMemory();
    });
}

// The wow-and-flutter line at the host rate; arguments as for the tape stage.
void wowLine (benchmark::State& state)
{
    const auto character = static_cast<float> (state.range (0));
    const float amount = static_cast<float> (state.range (1)) / 100.0f;
    WowFlutterLine line;
    line.prepare (bench::hostRate, bench::numChannels);
    auto signal = bench::stereoMaterial();

    bench::sideBySide (state, [&] {
        for (int start = 0; start < bench::roundLength; start += bench::subBlock)
        {
            line.updateTargets (amount, character);
            float* channels[] = { signal.getWritePointer (0, start), signal.getWritePointer (1, start) };
            line.process (channels, bench::numChannels, bench::subBlock);
        }
        benchmark::ClobberMemory();
    });
}

// The engine's own oversampler, stereo, up and down over every sub-block as JUCE's is timed; the
// round's copy of the material is part of its time.
void engineOversampler (benchmark::State& state)
{
    EngineOversampler oversampler (bench::numChannels, bench::subBlock);
    const auto source = bench::stereoMaterial();
    juce::AudioBuffer<float> buffer (bench::numChannels, bench::roundLength);

    bench::sideBySide (state, [&] {
        for (int ch = 0; ch < bench::numChannels; ++ch)
            buffer.copyFrom (ch, 0, source, ch, 0, bench::roundLength);
        bench::oversampleRound (oversampler, buffer);
    });
}

// The loudness match as the engine feeds it: the aligned input per sub-block, both meters per
// sample, an estimate and an update per 512-sample chunk.
void loudnessMatch (benchmark::State& state)
{
    LoudnessMatch match;
    match.prepare (bench::hostRate, bench::numChannels, 300, bench::subBlock);
    const auto signal = bench::stereoMaterial();

    bench::sideBySide (state, [&] {
        for (int start = 0; start < bench::roundLength; start += bench::subBlock)
        {
            const float* channels[] = { signal.getReadPointer (0, start), signal.getReadPointer (1, start) };
            match.captureAlignedInput (channels, bench::numChannels, bench::subBlock);
            for (int i = 0; i < bench::subBlock; ++i)
                match.accumulate (i, channels, bench::numChannels);
            if ((start + bench::subBlock) % 512 == 0)
            {
                match.estimate();
                match.update (512);
            }
        }
        benchmark::DoNotOptimize (match.autoGainDb);
    });
}
} // namespace

BENCHMARK (tapeStage)->ArgNames ({ "vintage", "amount" })->Args ({ 0, 35 })->Args ({ 1, 100 })->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (wowLine)->ArgNames ({ "vintage", "amount" })->Args ({ 0, 20 })->Args ({ 1, 100 })->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (engineOversampler)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (loudnessMatch)->UseManualTime()->Unit (benchmark::kMillisecond);
