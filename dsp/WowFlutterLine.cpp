#include "WowFlutterLine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int centreTap = 15;         // tap that carries a whole-sample delay
constexpr double wowMix = 0.78;       // share of the slow generator
constexpr double flutterMix = 0.22;   // share of the fast one
constexpr double flutterSpeed = 8.0;  // flutter rate relative to wow
constexpr double silentDepth = 1e-12; // below this swing the generators rest
} // namespace

void WowFlutterLine::prepare (double sampleRate, int numChannels)
{
    wowSampleRate = sampleRate;

    const int needed = static_cast<int> (std::ceil (0.01 * sampleRate)) + 64;
    wowBufferSize = 1;
    while (wowBufferSize < needed)
        wowBufferSize *= 2;
    wowBufferMask = wowBufferSize - 1;
    wowBuffers.assign (static_cast<size_t> (std::max (numChannels, 0)),
                       std::vector<float> (static_cast<size_t> (wowBufferSize), 0.0f));

    wowBaseDelay = static_cast<int> (std::ceil (0.005 * sampleRate)) + 16;
    wowSmoothingCoeff = std::exp (-1.0 / (0.02 * sampleRate));

    if (sincTable.empty())
        buildSincTable();

    reset();
}

void WowFlutterLine::buildSincTable()
{
    sincTable.resize (numPhases + 1);
    for (int m = 0; m <= numPhases; ++m)
    {
        auto& row = sincTable[static_cast<size_t> (m)];
        double sum = 0.0;
        for (int t = 0; t < numTaps; ++t)
        {
            const double x = (t - centreTap) - static_cast<double> (m) / numPhases;
            const double window = 0.42 + 0.5 * std::cos (pi * x / 16.0) + 0.08 * std::cos (2.0 * pi * x / 16.0);
            const double sinc = std::abs (x) < 1e-12 ? 1.0 : std::sin (pi * x) / (pi * x);
            const double tap = window * sinc;
            row[static_cast<size_t> (t)] = static_cast<float> (tap);
            sum += tap;
        }
        // Unity gain at DC for every phase.
        const auto rowSum = static_cast<float> (sum);
        for (auto& tap : row)
            tap /= rowSum;
    }
}

void WowFlutterLine::reset()
{
    for (auto& ring : wowBuffers)
        std::fill (ring.begin(), ring.end(), 0.0f);
    wowWritePos = 0;
    noiseState = noiseSeed;
    smoothedWowDepth = 0.0;
    smoothedWowRate = 0.4;
    wowDepthTarget = 0.0f;
    wowNoise = Generator {};
    flutterNoise = Generator {};
}

void WowFlutterLine::clearChannel (int channel)
{
    if (channel >= 0 && channel < static_cast<int> (wowBuffers.size()))
        std::fill (wowBuffers[static_cast<size_t> (channel)].begin(), wowBuffers[static_cast<size_t> (channel)].end(), 0.0f);
}

void WowFlutterLine::updateTargets (float wowFlutter, float character)
{
    // NaN reads as 0; an amount outside 0 to 1 has no meaning (a negative one no square root).
    const float w = std::isnan (wowFlutter) ? 0.0f : std::clamp (wowFlutter, 0.0f, 1.0f);
    const float a = std::isnan (character) ? 0.0f : character;

    // Rate and depth in single precision; deeper and slower towards VINTAGE.
    wowRateTarget = (0.25f + 1.1f * w) * (1.0f - 0.2f * a);
    const float t = std::clamp ((w - 0.5f) * 2.0f, 0.0f, 1.0f);
    const float shape = w * std::sqrt (w) * (1.0f + 0.7f * t * t * (3.0f - 2.0f * t));
    const float cents = shape * (8.0f + 6.0f * a);
    const float ratio = std::pow (2.0f, cents / 1200.0f);

    // The swing whose rate of change gives about the requested pitch deviation.
    const double f = wowRateTarget / wowSampleRate;
    const double g = wowMix * f + flutterMix * (flutterSpeed * f);
    const double swing = g > 1e-12 ? (ratio - 1.0) / g / 1.4 : 0.0;

    // Keep all 32 taps inside the written part of the ring.
    const double limit = std::min ({ 0.005 * wowSampleRate,
                                     static_cast<double> (wowBaseDelay - 17),
                                     static_cast<double> (wowBufferSize - wowBaseDelay - 17) });
    wowDepthTarget = std::isnan (swing) ? 0.0f : static_cast<float> (std::clamp (swing, 0.0, limit));
}

double WowFlutterLine::readDelay (double swing) const
{
    // The targets already keep the swing in range; this bounds the read position even if the
    // smoothed state was ever corrupted, so no tap and no kernel row is read outside its table.
    const double shortest = centreTap + 2.0;
    const double longest = wowBufferSize - (centreTap + 1.0 + groupSize);
    const double delay = wowBaseDelay + swing;
    return std::isfinite (delay) ? std::clamp (delay, shortest, longest) : static_cast<double> (wowBaseDelay);
}

double WowFlutterLine::nextRandom()
{
    // 48-bit linear congruential generator of the drand48 family; bits 16 to 47 as [0, 1).
    constexpr std::uint64_t mask48 = (std::uint64_t { 1 } << 48) - 1;
    noiseState = (noiseState * 25214903917ULL + 11ULL) & mask48;
    return static_cast<double> (noiseState >> 16) / 4294967296.0;
}

double WowFlutterLine::advance (Generator& gen, double cyclesPerSample)
{
    gen.phase += gen.increment;
    if (gen.phase >= 1.0)
    {
        gen.phase -= 1.0;
        gen.previous = gen.next;
        gen.next = 2.0 * nextRandom() - 1.0;
        // Segments last 1/f samples give or take 40 %; never a standstill.
        gen.increment = std::max (cyclesPerSample * (1.0 + 0.4 * (2.0 * nextRandom() - 1.0)), 1e-9);
    }
    const double ph = gen.phase;
    return gen.previous + (gen.next - gen.previous) * ph * ph * (3.0 - 2.0 * ph);
}

double WowFlutterLine::nextModulation()
{
    smoothedWowDepth = wowDepthTarget + wowSmoothingCoeff * (smoothedWowDepth - wowDepthTarget);
    smoothedWowRate = wowRateTarget + wowSmoothingCoeff * (smoothedWowRate - wowRateTarget);
    if (! (smoothedWowDepth > silentDepth))
        return 0.0;

    const double f = smoothedWowRate / wowSampleRate;
    const double slow = advance (wowNoise, f);
    const double fast = advance (flutterNoise, flutterSpeed * f);
    return wowMix * slow + flutterMix * fast;
}

void WowFlutterLine::process (float* const* channels, int numChannels, int numSamples)
{
    numChannels = std::min (numChannels, static_cast<int> (wowBuffers.size()));

    for (int start = 0; start < numSamples; start += groupSize)
    {
        const int n = std::min (groupSize, numSamples - start);

        // Every sample of the group gets its kernel first; the modulation runs sample by sample.
        alignas (16) float kernels[groupSize][numTaps];
        std::array<int, groupSize> firsts {};
        std::array<int, groupSize> writes {};
        for (int s = 0; s < n; ++s)
        {
            const double m = nextModulation();
            const double delay = readDelay (m * smoothedWowDepth);

            double r = wowWritePos - delay;
            if (r < 0.0)
                r += wowBufferSize;
            const int i0 = static_cast<int> (r);
            const double frac = r - i0;

            const int p = std::min (static_cast<int> (frac * numPhases), numPhases - 1);
            const auto q = static_cast<float> (frac * numPhases - p);
            const auto& lo = sincTable[static_cast<size_t> (p)];
            const auto& hi = sincTable[static_cast<size_t> (p + 1)];
            for (size_t t = 0; t < numTaps; ++t)
                kernels[s][t] = lo[t] + (hi[t] - lo[t]) * q;

            firsts[static_cast<size_t> (s)] = i0 - centreTap;
            writes[static_cast<size_t> (s)] = wowWritePos;
            wowWritePos = (wowWritePos + 1) & wowBufferMask;
        }

        // Usually the group's reads start one sample apart without wrapping: then sample s's taps
        // are the ring from firsts[0] + s on.
        bool sideBySide = n == groupSize && firsts[0] >= 0 && firsts[0] + groupSize - 1 + numTaps <= wowBufferSize;
        for (int s = 1; s < n; ++s)
            sideBySide = sideBySide && firsts[static_cast<size_t> (s)] == firsts[0] + s;

        // The whole group is written before it is read: no tap reaches a sample written later
        // in the group (readDelay keeps the read at least 17 and at most size - 16 - group back).
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* ring = wowBuffers[static_cast<size_t> (ch)].data();
            float* io = channels[ch] + start;
            for (int s = 0; s < n; ++s)
                ring[writes[static_cast<size_t> (s)]] = io[s];

            // Each sample's sum runs tap by tap in the same order as a lone sample's would; only
            // the eight sums run side by side, so none waits on another's additions.
            if (sideBySide)
            {
                static_assert (groupSize == 8);
                const float* r = ring + firsts[0];
                double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0, s5 = 0.0, s6 = 0.0, s7 = 0.0;
                for (size_t t = 0; t < numTaps; ++t)
                {
                    s0 += r[t] * kernels[0][t];
                    s1 += r[t + 1] * kernels[1][t];
                    s2 += r[t + 2] * kernels[2][t];
                    s3 += r[t + 3] * kernels[3][t];
                    s4 += r[t + 4] * kernels[4][t];
                    s5 += r[t + 5] * kernels[5][t];
                    s6 += r[t + 6] * kernels[6][t];
                    s7 += r[t + 7] * kernels[7][t];
                }
                const double sums[] = { s0, s1, s2, s3, s4, s5, s6, s7 };
                for (size_t s = 0; s < groupSize; ++s)
                    io[s] = static_cast<float> (sums[s]);
                continue;
            }

            for (int s = 0; s < n; ++s)
            {
                double sum = 0.0;
                for (int t = 0; t < numTaps; ++t)
                    sum += ring[(firsts[static_cast<size_t> (s)] + t) & wowBufferMask] * kernels[s][t];
                io[s] = static_cast<float> (sum);
            }
        }
    }
}
