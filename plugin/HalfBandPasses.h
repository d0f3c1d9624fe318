#pragma once

#include <cstddef>
#include <type_traits>

// The sample loops of the engine's half-band stages, written once over a "lanes" type so the same
// code runs four outputs at a time (SSE2, the x86-64 baseline), eight (AVX2, chosen at run time)
// or one (other CPUs). Lanes run across consecutive outputs, never across the taps of one output:
// every output is summed tap by tap in the same order, with the same roundings, as a plain loop
// would, so each width gives the same bits. Internal to EngineOversampler.

/** One direction of one half-band stage. Of the equiripple design's order + 1 taps, only the
    even-numbered ones before the centre (the filter is symmetric and every other tap is zero)
    and the centre tap are used. */
struct HalfBandFilter
{
    int centre = 0;              // index of the centre tap: half the filter order, an odd number
    int numTaps = 0;             // (centre + 1) / 2 outer taps, pairs of symmetric samples
    const float* taps = nullptr; // tap 2j repeated tapStride times at taps + tapStride * j
    float centreTap = 0.0f;

    static constexpr int tapStride = 8; // the widest lanes' width, so every width loads a whole tap
};

/** Outputs are computed in groups of this many at most; buffers keep twice this much room past
    their valid samples, which the last group may read and write (an up stage's two outputs per
    input included). */
constexpr int halfBandMaxGroup = 16;

struct HalfBandPasses
{
    /** Two times up: history holds centre past inputs (already doubled) at [0, centre) and this
        call's doubled inputs at [centre, centre + numInputs); writes 2 numInputs interleaved
        outputs to out (each even one the symmetric sum, each odd one the centre tap's product),
        doubled when they go on into another up stage's history. */
    void (*up) (const HalfBandFilter&, const float* history, int numInputs, float* out, bool doubled);

    /** Two times down: splits 2 numOutputs interleaved samples into the even history (after its
        centre past samples) and the odd history (after its (centre + 1) / 2 past samples), then
        writes numOutputs outputs. */
    void (*down) (const HalfBandFilter&, const float* in, float* evenHistory, float* oddHistory, int numOutputs,
                  float* out);

    /** Four outputs at a time on x86-64 (SSE2), one elsewhere. */
    static const HalfBandPasses& baseline();
    /** Eight outputs at a time, or nullptr where the CPU or the compiler has no AVX2. */
    static const HalfBandPasses* avx2();
    /** The widest this CPU runs; the first call checks the CPU, so make it off the audio thread. */
    static const HalfBandPasses& best();
};

template <typename L>
struct HalfBandPassesOver
{
    using V = typename L::V;
    static constexpr int width = L::width;
    static constexpr size_t unroll = L::unroll; // independent sums in flight
    static constexpr int group = width * (int) unroll;
    static_assert (group <= halfBandMaxGroup, "the buffers' room must hold a whole group");

    /** The symmetric sums of the count vectors of outputs from first: zero, then for every outer
        tap j in order, + (older sample + newer sample) * tap. */
    template <size_t count>
    static void symmetricSums (const HalfBandFilter& filter, const float* history, int first, V* sums)
    {
        for (size_t u = 0; u < count; ++u)
            sums[u] = L::zero();
        const float* older = history + first;
        const float* newer = history + first + filter.centre;
        const auto addTap = [&] (int j) {
            const V tap = L::load (filter.taps + HalfBandFilter::tapStride * j);
            for (size_t u = 0; u < count; ++u)
                sums[u] = L::add (sums[u], L::mul (L::add (L::load (older + j + (int) u * width), L::load (newer - j + (int) u * width)), tap));
        };
        // Two taps per turn halve the loop's own instructions; each sum still takes them in order.
        int j = 0;
        for (; j + 1 < filter.numTaps; j += 2)
        {
            addTap (j);
            addTap (j + 1);
        }
        if (j < filter.numTaps)
            addTap (j);
    }

    /** Calls step<unroll> on whole groups of outputs, then step<1> on single vectors for the rest,
        so a short call computes few outputs past its end. */
    template <typename Step>
    static void inGroups (int numOutputs, Step&& step)
    {
        int first = 0;
        for (; first + group <= numOutputs; first += group)
            step (first, std::integral_constant<size_t, unroll>());
        for (; first < numOutputs; first += width)
            step (first, std::integral_constant<size_t, 1>());
    }

    static void up (const HalfBandFilter& filter, const float* history, int numInputs, float* out, bool doubled)
    {
        const V centreTap = L::broadcast (filter.centreTap);
        const V two = L::broadcast (2.0f);
        const float* centreSamples = history + (filter.centre + 1) / 2;
        inGroups (numInputs, [&] (int first, auto count) {
            V sums[count];
            symmetricSums<count> (filter, history, first, sums);
            for (size_t u = 0; u < count; ++u)
            {
                const int i = first + (int) u * width;
                const V odd = L::mul (L::load (centreSamples + i), centreTap);
                if (doubled)
                    L::storeInterleaved (out + 2 * i, L::mul (sums[u], two), L::mul (odd, two));
                else
                    L::storeInterleaved (out + 2 * i, sums[u], odd);
            }
        });
    }

    static void down (const HalfBandFilter& filter, const float* in, float* evenHistory, float* oddHistory,
                      int numOutputs, float* out)
    {
        float* evenIn = evenHistory + filter.centre;
        float* oddIn = oddHistory + (filter.centre + 1) / 2;
        for (int i = 0; i < numOutputs; i += width)
        {
            V even, odd;
            L::loadDeinterleaved (in + 2 * i, even, odd);
            L::store (evenIn + i, even);
            L::store (oddIn + i, odd);
        }

        const V centreTap = L::broadcast (filter.centreTap);
        inGroups (numOutputs, [&] (int first, auto count) {
            V sums[count];
            symmetricSums<count> (filter, evenHistory, first, sums);
            for (size_t u = 0; u < count; ++u)
            {
                const int i = first + (int) u * width;
                L::store (out + i, L::add (sums[u], L::mul (L::load (oddHistory + i), centreTap)));
            }
        });
    }

    static constexpr HalfBandPasses table() { return { &up, &down }; }
};

/** One output at a time, for CPUs without a lanes type of their own. */
struct ScalarLanes
{
    using V = float;
    static constexpr int width = 1;
    static constexpr size_t unroll = 8; // sums in flight
    static V zero() { return 0.0f; }
    static V load (const float* p) { return *p; }
    static V broadcast (float v) { return v; }
    static V add (V a, V b) { return a + b; }
    static V mul (V a, V b) { return a * b; }
    static void store (float* p, V v) { *p = v; }
    static void storeInterleaved (float* p, V even, V odd)
    {
        p[0] = even;
        p[1] = odd;
    }
    static void loadDeinterleaved (const float* p, V& even, V& odd)
    {
        even = p[0];
        odd = p[1];
    }
};
