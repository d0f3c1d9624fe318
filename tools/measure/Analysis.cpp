/*
 * Generates test signals and measures them. toDb and fromDb convert between gain and decibels.
 * appendSine, linearSweep and musicLikeNoise build signals. rmsDb, fitSine, spectrumDb and
 * zeroCrossingFrequency measure a span of samples, and interpolate reads a frequency track between
 * its points. Callers must keep each start and length inside the signal.
 */
#include "Analysis.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace analysis
{
double toDb (double gain)
{
    // Clamping the gain to 1e-10 sets a floor of -200 dB, so zero or negative gain gives -200 dB
    // rather than minus infinity.
    return 20.0 * std::log10 (std::max (gain, 1.0e-10));
}

double fromDb (double db)
{
    return std::pow (10.0, db / 20.0);
}

// The phase restarts at zero on each call, so appended tones are not phase-continuous with each
// other.
void appendSine (std::vector<float>& signal, size_t length, double frequency, double amplitude, double sampleRate)
{
    const double step = 2.0 * pi * frequency / sampleRate;
    for (size_t i = 0; i < length; ++i)
        signal.push_back ((float) (amplitude * std::sin (step * (double) i)));
}

std::vector<float> linearSweep (size_t length, double f0, double f1, double amplitude, double sampleRate)
{
    std::vector<float> signal (length);
    const double seconds = (double) length / sampleRate;
    for (size_t i = 0; i < length; ++i)
    {
        // Phase is the integral of f0 + (f1 - f0) t / T.
        const double t = (double) i / sampleRate;
        // The instantaneous frequency is f0 at t = 0 and reaches f1 at t = T, the full length.
        const double phase = 2.0 * pi * (f0 * t + 0.5 * (f1 - f0) * t * t / seconds);
        signal[i] = (float) (amplitude * std::sin (phase));
    }
    return signal;
}

std::vector<float> musicLikeNoise (size_t length, double rmsDb, double sampleRate)
{
    // The fixed seed makes every call produce the same noise.
    juce::Random random (2024);
    std::vector<float> signal (length);
    // White noise under a 1 kHz one-pole low-pass, with a little of the white left in.
    const double coeff = 1.0 - std::exp (-2.0 * pi * 1000.0 / sampleRate);
    double state = 0.0;
    for (auto& v : signal)
    {
        const double white = 2.0 * random.nextDouble() - 1.0;
        state += coeff * (white - state);
        v = (float) (state + 0.1 * white);
    }
    // The signal is scaled so its measured RMS equals the requested level. The function is named
    // with analysis:: because the parameter rmsDb hides it.
    const double scale = fromDb (rmsDb - analysis::rmsDb (signal, 0, length));
    for (auto& v : signal)
        v = (float) (v * scale);
    return signal;
}

double rmsDb (const std::vector<float>& signal, size_t start, size_t length)
{
    double sum = 0.0;
    for (size_t i = start; i < start + length; ++i)
        sum += (double) signal[i] * signal[i];
    // This is 10 log10 of the mean square. A length of 0 divides by 1 instead of 0, and silence
    // hits the 1e-20 floor, which is -200 dB.
    return 10.0 * std::log10 (std::max (sum / (double) std::max<size_t> (length, 1), 1.0e-20));
}

SineFit fitSine (const std::vector<float>& signal, size_t start, size_t length, double frequency, double sampleRate)
{
    // Normal equations of x ~ a sin + b cos + c, solved by Cramer's rule.
    const double step = 2.0 * pi * frequency / sampleRate;
    double ss = 0, sc = 0, s1 = 0, cc = 0, c1 = 0, xs = 0, xc = 0, x1 = 0;
    for (size_t i = 0; i < length; ++i)
    {
        // Sample i of the span is taken at phase step times i, so the fitted phase is measured
        // from start.
        const double s = std::sin (step * (double) i), c = std::cos (step * (double) i), x = signal[start + i];
        ss += s * s;
        sc += s * c;
        s1 += s;
        cc += c * c;
        c1 += c;
        xs += x * s;
        xc += x * c;
        x1 += x;
    }
    const double n = (double) length;
    // clang-format off
    const auto det3 = [] (double a, double b, double c, double d, double e, double f, double g, double h, double k)
    { return a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g); };
    // clang-format on
    const double det = det3 (ss, sc, s1, sc, cc, c1, s1, c1, n);
    // A singular system, such as a zero length or frequency 0 where every sine term is 0, returns
    // a default-constructed fit.
    if (std::abs (det) < 1.0e-12)
        return {};
    // By Cramer's rule, each unknown's determinant replaces its column with the sums (xs, xc, x1).
    const double a = det3 (xs, sc, s1, xc, cc, c1, x1, c1, n) / det;
    const double b = det3 (ss, xs, s1, sc, xc, c1, s1, x1, n) / det;
    const double c = det3 (ss, sc, xs, sc, cc, xc, s1, c1, x1) / det;

    double residual = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double e = signal[start + i] - (a * std::sin (step * (double) i) + b * std::cos (step * (double) i) + c);
        residual += e * e;
    }
    // The first value is the amplitude, sqrt(a squared plus b squared). The second is the RMS of
    // what the fitted sine and offset leave over.
    return { std::hypot (a, b), std::sqrt (residual / n) };
}

std::vector<double> spectrumDb (const float* frame, int order)
{
    const size_t size = (size_t) 1 << order;
    std::vector<float> data (2 * size, 0.0f);
    double windowSum = 0.0;
    for (size_t i = 0; i < size; ++i)
    {
        const double x = 2.0 * pi * (double) i / (double) size;
        // These are the four-term Blackman-Harris window coefficients.
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        data[i] = (float) (frame[i] * w);
        windowSum += w;
    }
    // JUCE's frequency-only transform needs a buffer of twice the transform size. It leaves
    // magnitudes in the first half.
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());

    std::vector<double> db (size / 2 + 1);
    for (size_t k = 0; k < db.size(); ++k)
        db[k] = toDb (2.0 * data[k] / windowSum);
    return db;
}

std::vector<std::pair<double, double>> zeroCrossingFrequency (const std::vector<float>& signal, size_t start,
                                                              double sampleRate)
{
    // Crossings interpolated linearly: near zero a sine is straight to third order.
    std::vector<double> crossings;
    // Only rising crossings count, and i starts at 1 or more so that i - 1 exists. With -0.2
    // followed by 0.6, the crossing lands at i - 1 + 0.25.
    for (size_t i = std::max<size_t> (start, 1); i < signal.size(); ++i)
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
            crossings.push_back ((double) (i - 1) + signal[i - 1] / (double) (signal[i - 1] - signal[i]));

    std::vector<std::pair<double, double>> track;
    // Each pair of neighbouring crossings spans one period. The result holds its midpoint in
    // seconds and sampleRate divided by its length in samples. Fewer than two crossings give an
    // empty track.
    for (size_t k = 1; k < crossings.size(); ++k)
        track.emplace_back (0.5 * (crossings[k] + crossings[k - 1]) / sampleRate,
                            sampleRate / (crossings[k] - crossings[k - 1]));
    return track;
}

double interpolate (const std::vector<std::pair<double, double>>& points, double x)
{
    if (points.empty())
        return 0.0;
    // The points must be sorted by x. Pairing x with -HUGE_VAL makes a point at exactly x count as
    // the upper one. That keeps lower->first below x, so the division further on never divides by
    // zero.
    const auto upper = std::lower_bound (points.begin(), points.end(), std::make_pair (x, -HUGE_VAL));
    // Outside the points' range, the value of the nearest end is returned.
    if (upper == points.begin())
        return upper->second;
    if (upper == points.end())
        return points.back().second;
    const auto lower = upper - 1;
    const double t = (x - lower->first) / (upper->first - lower->first);
    return lower->second + t * (upper->second - lower->second);
}
} // namespace analysis
