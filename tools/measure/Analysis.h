#pragma once

#include <cstddef>
#include <utility>
#include <vector>

/** Signal generators and the analyses the measurements share. Levels in dB are relative to a
    sine of peak 1 (dBFS) unless said otherwise. */
namespace analysis
{
inline constexpr double pi = 3.14159265358979323846;

/** Gain to dB, with a floor for silence. */
double toDb (double gain);

/** Peak amplitude of a level in dBFS. */
double fromDb (double db);

/** Appends a sine to the signal. */
void appendSine (std::vector<float>& signal, size_t length, double frequency, double amplitude, double sampleRate);

/** A sine whose frequency rises linearly from f0 to f1 over the length. */
std::vector<float> linearSweep (size_t length, double f0, double f1, double amplitude, double sampleRate);

/** Deterministic noise with more energy low than high, like most music, at the given RMS level. */
std::vector<float> musicLikeNoise (size_t length, double rmsDb, double sampleRate);

/** RMS level in dB over [start, start + length). */
double rmsDb (const std::vector<float>& signal, size_t start, size_t length);

/** A least-squares fit of a sine of known frequency plus an offset. */
struct SineFit
{
    double amplitude = 0.0;
    /** RMS of what the fit leaves: noise, harmonics, everything but the tone and the offset. */
    double residualRms = 0.0;
};

/** Fits a sine of the frequency to [start, start + length) of the signal. */
SineFit fitSine (const std::vector<float>& signal, size_t start, size_t length, double frequency, double sampleRate);

/** Magnitude spectrum in dB of a 4-term Blackman-Harris-windowed frame of 2^order samples,
    bins 0 to 2^(order-1); a sine centred on a bin reads its level in dBFS. */
std::vector<double> spectrumDb (const float* frame, int order);

/** The frequency of a steady tone from its rising zero crossings, one estimate per period:
    (time in seconds of the period's middle, frequency in Hz). */
std::vector<std::pair<double, double>> zeroCrossingFrequency (const std::vector<float>& signal, size_t start,
                                                              double sampleRate);

/** Linear interpolation of (x, y) points sorted by x, at x. */
double interpolate (const std::vector<std::pair<double, double>>& points, double x);
} // namespace analysis
