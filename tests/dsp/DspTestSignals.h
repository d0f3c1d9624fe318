#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dsptest
{
constexpr double pi = 3.14159265358979323846;

/** A figure as printed in a table, with the tolerance its last printed digit implies. */
struct PrintedFigure
{
    double value;
    double tolerance;
};

/** "13.6" -> 13.6 +/- 0.05; "33" -> 33 +/- 0.5. */
inline PrintedFigure printed (const std::string& text)
{
    const auto dot = text.find ('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int> (text.size() - dot - 1);
    return { std::stod (text), 0.5 * std::pow (10.0, -decimals) };
}

/** Deterministic white noise in [-amplitude, amplitude). */
inline std::vector<double> noise (size_t length, double amplitude, std::uint32_t seed = 1)
{
    std::vector<double> out (length);
    std::uint32_t state = seed;
    for (auto& v : out)
    {
        state = state * 1664525u + 1013904223u;
        v = amplitude * (2.0 * (state >> 8) / 16777216.0 - 1.0);
    }
    return out;
}

/** FNV-1a digest of the values' bit patterns: two runs share a digest only if they are bit-identical. */
template <typename Value>
std::uint64_t digest (const std::vector<Value>& values, std::uint64_t hash = 14695981039346656037ull)
{
    for (const Value v : values)
    {
        unsigned char bytes[sizeof (Value)];
        std::memcpy (bytes, &v, sizeof (Value));
        for (const unsigned char b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

/** A sine of the given frequency and amplitude. */
inline std::vector<double> sine (size_t length, double frequency, double sampleRate, double amplitude)
{
    std::vector<double> out (length);
    for (size_t i = 0; i < length; ++i)
        out[i] = amplitude * std::sin (2.0 * pi * frequency * static_cast<double> (i) / sampleRate);
    return out;
}

/** Amplitude of the component at the given frequency (single-bin correlation over whole cycles). */
inline double amplitudeAt (const std::vector<double>& signal, size_t start, double frequency, double sampleRate)
{
    const double cycles = std::floor ((signal.size() - start) * frequency / sampleRate);
    const auto length = static_cast<size_t> (cycles * sampleRate / frequency);
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double phase = 2.0 * pi * frequency * static_cast<double> (i) / sampleRate;
        re += signal[start + i] * std::cos (phase);
        im += signal[start + i] * std::sin (phase);
    }
    return 2.0 * std::hypot (re, im) / static_cast<double> (length);
}
} // namespace dsptest
