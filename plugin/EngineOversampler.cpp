#include "EngineOversampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** The AVX2 passes (EngineOversamplerAvx2.cpp), or nullptr where the compiler could not build them. */
const HalfBandPasses* avx2HalfBandPasses();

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

#if defined(__SSE2__)
/** Four consecutive outputs: the x86-64 baseline. */
struct SseLanes
{
    using V = __m128;
    static constexpr int width = 4;
    static constexpr size_t unroll = 4; // sums in flight, to cover the adder's latency
    static V zero() { return _mm_setzero_ps(); }
    static V load (const float* p) { return _mm_loadu_ps (p); }
    static V broadcast (float v) { return _mm_set1_ps (v); }
    static V add (V a, V b) { return _mm_add_ps (a, b); }
    static V mul (V a, V b) { return _mm_mul_ps (a, b); }
    static void store (float* p, V v) { _mm_storeu_ps (p, v); }
    static void storeInterleaved (float* p, V even, V odd)
    {
        _mm_storeu_ps (p, _mm_unpacklo_ps (even, odd));
        _mm_storeu_ps (p + 4, _mm_unpackhi_ps (even, odd));
    }
    static void loadDeinterleaved (const float* p, V& even, V& odd)
    {
        const V low = _mm_loadu_ps (p), high = _mm_loadu_ps (p + 4);
        even = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
        odd = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
    }
};
constexpr HalfBandPasses baselinePasses = HalfBandPassesOver<SseLanes>::table();
#else
constexpr HalfBandPasses baselinePasses = HalfBandPassesOver<ScalarLanes>::table();
#endif

bool cpuHasAvx2()
{
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}

/** The used taps of one half-band design, each repeated for the widest lanes. */
HalfBandFilter designHalfBand (float transitionWidth, float stopBandDb, std::vector<float>& taps, int& order)
{
    const auto design = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopBandDb);
    const float* coefficients = design->getRawCoefficients();
    order = (int) design->getFilterOrder();

    HalfBandFilter filter;
    filter.centre = order / 2;
    filter.numTaps = (filter.centre + 1) / 2;
    filter.centreTap = coefficients[filter.centre];
    taps.assign ((size_t) (HalfBandFilter::tapStride * filter.numTaps), 0.0f);
    for (int j = 0; j < filter.numTaps; ++j)
        std::fill_n (taps.begin() + HalfBandFilter::tapStride * j, HalfBandFilter::tapStride, coefficients[2 * j]);
    filter.taps = taps.data();
    return filter;
}
} // namespace

const HalfBandPasses& HalfBandPasses::baseline() { return baselinePasses; }

const HalfBandPasses* HalfBandPasses::avx2()
{
    static const HalfBandPasses* const passes = cpuHasAvx2() ? avx2HalfBandPasses() : nullptr;
    return passes;
}

const HalfBandPasses& HalfBandPasses::best() { return avx2() != nullptr ? *avx2() : baselinePasses; }

std::unique_ptr<juce::dsp::Oversampling<float>> createReferenceOversampler (int numChannels, int maxSubBlock)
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

EngineOversampler::EngineOversampler (int numChannels, int maxSubBlockToUse, const HalfBandPasses& passesToUse)
    : passes (passesToUse), maxSubBlock (maxSubBlockToUse)
{
    // The latency adds up as JUCE's does, in float: each stage's (up order + down order) / 2
    // divided by its rate, then a Thiran fractional delay rounds it up to a whole sample.
    latency = 0.0f;
    for (int s = 0; s < numStages; ++s)
    {
        const auto& table = oversamplingStages[s];
        int upOrder = 0, downOrder = 0;
        stages[s].up = designHalfBand (table.upWidth, table.upStopDb, stages[s].upTaps, upOrder);
        stages[s].down = designHalfBand (table.downWidth, table.downStopDb, stages[s].downTaps, downOrder);
        const float stageLatency = static_cast<float> (upOrder + downOrder) * 0.5f;
        latency += stageLatency / static_cast<float> (2 << s);
    }
    fractionalDelay = 1.0f - (latency - std::floor (latency));
    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;
    latency += fractionalDelay;

    // JUCE's Thiran delay line moves a fraction below 0.618 up by a whole sample; a delay between
    // 0.618 and 1.618 thus reads the newest sample and the one before it, through this coefficient.
    int wholeDelay = (int) std::floor (fractionalDelay);
    float fraction = fractionalDelay - (float) wholeDelay;
    if (fraction < 0.618f && wholeDelay >= 1)
    {
        ++fraction;
        --wholeDelay;
    }
    jassert (wholeDelay == 0 || fractionalDelay == 0.0f);
    delayCoefficient = (1 - fraction) / (1 + fraction);

    // Lays a channel's lines and buffers out from base, or only counts their length without one.
    const auto layOut = [this] (Channel& channel, float* base) {
        size_t used = 0;
        const auto take = [&] (int length) {
            float* start = base == nullptr ? nullptr : base + used;
            used += (size_t) length;
            return start;
        };
        constexpr int room = 2 * halfBandMaxGroup;
        for (int s = 0; s < numStages; ++s)
        {
            const int length = maxSubBlock << s;
            channel.upHistory[s] = take (stages[s].up.centre + length + room);
            channel.downEvenHistory[s] = take (stages[s].down.centre + length + room);
            channel.downOddHistory[s] = take ((stages[s].down.centre + 1) / 2 + length + room);
        }
        for (int k = 0; k <= numStages; ++k)
            channel.rateBuffer[k] = take ((maxSubBlock << k) + room);
        return used;
    };

    channels.resize ((size_t) numChannels);
    for (auto& channel : channels)
    {
        channel.storage.assign (layOut (channel, nullptr), 0.0f);
        layOut (channel, channel.storage.data());
        upsampledChannels.push_back (channel.rateBuffer[numStages]);
    }

    reset();
}

void EngineOversampler::reset() noexcept
{
    for (auto& channel : channels)
    {
        std::fill (channel.storage.begin(), channel.storage.end(), 0.0f);
        channel.delayInput = channel.delayOutput = 0.0f;
    }
}

void EngineOversampler::processChannelUp (Channel& channel, const float* input, int numSamples) const noexcept
{
    // Each up stage takes its input doubled; the first doubles the host's samples here, the
    // others receive their predecessor's outputs already doubled, straight into their history.
    float* first = channel.upHistory[0] + stages[0].up.centre;
    for (int i = 0; i < numSamples; ++i)
        first[i] = 2 * input[i];

    int n = numSamples;
    for (int s = 0; s < numStages; ++s)
    {
        const HalfBandFilter& filter = stages[s].up;
        float* history = channel.upHistory[s];
        const bool last = s == numStages - 1;
        float* out = last ? channel.rateBuffer[numStages] : channel.upHistory[s + 1] + stages[s + 1].up.centre;
        passes.up (filter, history, n, out, ! last);
        std::memmove (history, history + n, sizeof (float) * (size_t) filter.centre);
        n *= 2;
    }
}

void EngineOversampler::processChannelDown (Channel& channel, float* output, int numSamples) const noexcept
{
    for (int s = numStages - 1; s >= 0; --s)
    {
        const HalfBandFilter& filter = stages[s].down;
        const int n = numSamples << s;
        float* even = channel.downEvenHistory[s];
        float* odd = channel.downOddHistory[s];
        passes.down (filter, channel.rateBuffer[s + 1], even, odd, n, channel.rateBuffer[s]);
        std::memmove (even, even + n, sizeof (float) * (size_t) filter.centre);
        std::memmove (odd, odd + n, sizeof (float) * (size_t) ((filter.centre + 1) / 2));
    }

    const float* result = channel.rateBuffer[0];
    if (fractionalDelay <= 0.0f)
    {
        std::copy_n (result, numSamples, output);
        return;
    }
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = result[i];
        channel.delayOutput = channel.delayInput + delayCoefficient * (x - channel.delayOutput);
        channel.delayInput = x;
        output[i] = channel.delayOutput;
    }
}

juce::dsp::AudioBlock<float> EngineOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    const int numSamples = (int) input.getNumSamples();
    jassert (numSamples <= maxSubBlock);
    const size_t numChannels = std::min (input.getNumChannels(), channels.size());
    for (size_t ch = 0; ch < numChannels; ++ch)
        processChannelUp (channels[ch], input.getChannelPointer (ch), numSamples);
    return { upsampledChannels.data(), upsampledChannels.size(), (size_t) numSamples * factor };
}

void EngineOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    const int numSamples = (int) output.getNumSamples();
    const size_t numChannels = std::min (output.getNumChannels(), channels.size());
    for (size_t ch = 0; ch < numChannels; ++ch)
        processChannelDown (channels[ch], output.getChannelPointer (ch), numSamples);
}
