#include "Measurements.h"

#include "Analysis.h"
#include "ProcessorRun.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace analysis;

namespace
{
constexpr double rate = measureRate;

size_t samples (double seconds)
{
    return (size_t) std::lround (seconds * rate);
}

/** Runs signals through the processor and keeps the first error. */
struct Session
{
    juce::String error;

    std::vector<float> run (const MeasureSettings& settings, const std::vector<float>& input)
    {
        std::vector<float> output;
        if (error.isEmpty())
            error = runProcessor (settings, input, output);
        output.resize (input.size(), 0.0f);
        return output;
    }
};

juce::String characterName (bool vintage)
{
    return vintage ? "vintage" : "modern";
}

//==============================================================================
// Stepped sines: each tone settles before the window that is measured.
struct Step
{
    double frequency;
    size_t start, length;
};

struct SteppedSines
{
    std::vector<float> signal;
    std::vector<Step> steps;
};

/** Tones of the frequencies and amplitudes; settling and measuring last at least the seconds
    given and at least the number of periods given. */
SteppedSines steppedSines (const std::vector<std::pair<double, double>>& tones, double settleSeconds,
                           double measureSeconds, double minimumPeriods)
{
    SteppedSines result;
    for (const auto& [frequency, amplitude] : tones)
    {
        const size_t settle = samples (std::max (settleSeconds, minimumPeriods / frequency));
        const size_t measure = samples (std::max (measureSeconds, minimumPeriods / frequency));
        result.steps.push_back ({ frequency, result.signal.size() + settle, measure });
        appendSine (result.signal, settle + measure, frequency, amplitude, rate);
    }
    return result;
}

/** Gain in dB at every frequency: 1/6 octave from 20 Hz to 20 kHz (brief: 2/3 octave). */
std::vector<double> frequencyResponse (Session& session, const MeasureSettings& settings, bool brief,
                                       std::vector<double>& frequencies)
{
    const double amplitude = fromDb (-30.0);
    std::vector<std::pair<double, double>> tones;
    frequencies.clear();
    // Centred on 1 kHz, so that 1 kHz and its octaves are measured exactly.
    for (int k = brief ? -32 : -34; k <= 26; k += brief ? 4 : 1)
    {
        frequencies.push_back (1000.0 * std::pow (2.0, k / 6.0));
        tones.emplace_back (frequencies.back(), amplitude);
    }

    const auto sines = steppedSines (tones, brief ? 0.03 : 0.1, brief ? 0.02 : 0.05, brief ? 3.0 : 8.0);
    const auto output = session.run (settings, sines.signal);
    std::vector<double> gains;
    for (const auto& step : sines.steps)
        gains.push_back (toDb (fitSine (output, step.start, step.length, step.frequency, rate).amplitude / amplitude));
    return gains;
}

/** A table with a frequency column and one gain column per setting. */
CsvTable responseTable (Session& session, const char* fileName, const std::vector<MeasureSettings>& settings,
                        const std::function<juce::String (const MeasureSettings&)>& label, bool brief)
{
    CsvTable table { fileName, { "frequency_hz" }, {} };
    std::vector<double> frequencies;
    std::vector<std::vector<double>> curves;
    for (const auto& s : settings)
    {
        curves.push_back (frequencyResponse (session, s, brief, frequencies));
        table.columns.add (label (s) + "_db");
    }
    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        std::vector<double> row { frequencies[i] };
        for (const auto& curve : curves)
            row.push_back (curve[i]);
        table.rows.push_back (row);
    }
    return table;
}

juce::String measureResponse (bool brief, std::vector<CsvTable>& tables)
{
    Session session;
    std::vector<MeasureSettings> drives, warmths;
    for (const bool vintage : { false, true })
    {
        // WARMTH 0 leaves out the head bump, so that these curves show what DRIVE does.
        for (const float drive : { 0.0f, 35.0f, 70.0f, 100.0f })
            drives.push_back ({ drive, 0.0f, 0.0f, 0.0f, vintage, false });
        for (const float warmth : { 0.0f, 50.0f, 100.0f })
            warmths.push_back ({ 35.0f, warmth, 0.0f, 0.0f, vintage, false });
    }

    // clang-format off
    tables.push_back (responseTable (session, "response.csv", drives, [] (const MeasureSettings& s)
        { return "drive" + juce::String ((int) s.drive) + "_" + characterName (s.vintage); }, brief));
    tables.push_back (responseTable (session, "warmth.csv", warmths, [] (const MeasureSettings& s)
        { return "warmth" + juce::String ((int) s.warmth) + "_" + characterName (s.vintage); }, brief));
    // clang-format on
    return session.error;
}

//==============================================================================
juce::String measureLevels (bool brief, std::vector<CsvTable>& tables)
{
    Session session;
    constexpr double frequency = 1000.0;
    std::vector<std::pair<double, double>> tones;
    std::vector<double> inputDb;
    for (int db = brief ? -36 : -40; db <= 6; db += brief ? 6 : 2)
    {
        inputDb.push_back (db);
        tones.emplace_back (frequency, fromDb (db));
    }
    const auto sines = steppedSines (tones, brief ? 0.05 : 0.1, brief ? 0.05 : 0.1, 0.0);

    CsvTable levels { "levels.csv", { "input_dbfs" }, {} };
    CsvTable thdn { "thdn.csv", { "input_dbfs" }, {} };
    for (const auto& level : inputDb)
    {
        levels.rows.push_back ({ level });
        thdn.rows.push_back ({ level });
    }

    for (const bool vintage : { false, true })
        for (const float drive : { 0.0f, 35.0f, 70.0f, 100.0f })
        {
            const auto label = "drive" + juce::String ((int) drive) + "_" + characterName (vintage);
            levels.columns.add (label + "_dbfs");
            thdn.columns.add (label + "_db");
            const auto output = session.run ({ drive, 50.0f, 0.0f, 0.0f, vintage, false }, sines.signal);
            for (size_t i = 0; i < sines.steps.size(); ++i)
            {
                const auto& step = sines.steps[i];
                const auto fit = fitSine (output, step.start, step.length, step.frequency, rate);
                levels.rows[i].push_back (toDb (fit.amplitude));
                // THD+N: everything but the tone, against the tone (both as RMS).
                thdn.rows[i].push_back (toDb (fit.residualRms / (fit.amplitude / std::sqrt (2.0))));
            }
        }

    tables.push_back (levels);
    tables.push_back (thdn);
    return session.error;
}

//==============================================================================
juce::String measureHarmonics (bool brief, std::vector<CsvTable>& tables)
{
    Session session;
    constexpr double frequency = 100.0;
    constexpr int numHarmonics = 10;
    const int order = brief ? 14 : 16;
    const size_t settle = samples (brief ? 0.2 : 0.5);
    const size_t length = (size_t) 1 << order;

    std::vector<float> input;
    appendSine (input, settle + length, frequency, fromDb (-6.0), rate);

    CsvTable spectrum { "harmonics.csv", { "frequency_hz" }, {} };
    CsvTable harmonics { "harmonic-levels.csv", { "harmonic", "frequency_hz" }, {} };
    for (size_t k = 0; k <= length / 2; ++k)
        spectrum.rows.push_back ({ (double) k * rate / (double) length });
    for (int n = 1; n <= numHarmonics; ++n)
        harmonics.rows.push_back ({ (double) n, n * frequency });

    for (const bool vintage : { false, true })
    {
        spectrum.columns.add (characterName (vintage) + "_dbfs");
        harmonics.columns.add (characterName (vintage) + "_dbc");
        const auto output = session.run ({ 70.0f, 50.0f, 0.0f, 0.0f, vintage, false }, input);

        const auto db = spectrumDb (output.data() + settle, order);
        for (size_t k = 0; k < db.size(); ++k)
            spectrum.rows[k].push_back (db[k]);

        const double fundamental = fitSine (output, settle, length, frequency, rate).amplitude;
        for (int n = 1; n <= numHarmonics; ++n)
            harmonics.rows[(size_t) n - 1].push_back (
                toDb (fitSine (output, settle, length, n * frequency, rate).amplitude / fundamental));
    }

    tables.push_back (spectrum);
    tables.push_back (harmonics);
    return session.error;
}

//==============================================================================
juce::String measureWow (bool brief, std::vector<CsvTable>& tables)
{
    Session session;
    // The customary test tone for speed variations, clean at DRIVE 0.
    constexpr double carrier = 3150.0;
    constexpr double trackRate = 1000.0;
    const double settleSeconds = brief ? 0.25 : 0.5;
    const double seconds = brief ? 1.0 : 5.0;
    const auto points = (size_t) (seconds * trackRate);

    // The tone outlasts the track by more than the wow line's widest swing (5 ms): where the read
    // head runs ahead of the centre, the last output samples come from after the track's end.
    std::vector<float> input;
    appendSine (input, samples (settleSeconds + seconds + 0.01) + 64, carrier, fromDb (-20.0), rate);

    CsvTable track { "wow.csv", { "time_s" }, {} };
    CsvTable spectrum { "wow-spectrum.csv", { "frequency_hz" }, {} };
    CsvTable summary { "wow-summary.csv", { "wow_percent", "vintage", "rms_cents", "peak_cents" }, {} };
    for (size_t i = 0; i < points; ++i)
        track.rows.push_back ({ (double) i / trackRate });

    // The spectrum of the deviation: Hann window, zero-padded to a power of two at least twice as long.
    int order = 1;
    while (((size_t) 1 << order) < 2 * points)
        ++order;
    const size_t fftSize = (size_t) 1 << order;
    const double binHz = trackRate / (double) fftSize;
    constexpr double highestHz = 50.0;
    for (size_t k = 1; k * binHz <= highestHz; ++k)
        spectrum.rows.push_back ({ (double) k * binHz });

    for (const float wow : { 20.0f, 100.0f })
        for (const bool vintage : { false, true })
        {
            const auto label = "wow" + juce::String ((int) wow) + "_" + characterName (vintage);
            track.columns.add (label + "_cents");
            spectrum.columns.add (label + "_cents");
            const auto output = session.run ({ 0.0f, 50.0f, wow, 0.0f, vintage, false }, input);
            const auto frequencies = zeroCrossingFrequency (output, samples (settleSeconds) - samples (0.01), rate);

            std::vector<double> cents (points);
            double mean = 0.0, squares = 0.0, peak = 0.0;
            for (size_t i = 0; i < points; ++i)
            {
                cents[i] = 1200.0 * std::log2 (interpolate (frequencies, settleSeconds + (double) i / trackRate) / carrier);
                track.rows[i].push_back (cents[i]);
                mean += cents[i] / (double) points;
                peak = std::max (peak, std::abs (cents[i]));
            }

            std::vector<float> windowed (2 * fftSize, 0.0f);
            double windowSum = 0.0;
            for (size_t i = 0; i < points; ++i)
            {
                squares += (cents[i] - mean) * (cents[i] - mean);
                const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) points);
                windowed[i] = (float) ((cents[i] - mean) * w);
                windowSum += w;
            }
            juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (windowed.data());
            for (size_t k = 0; k < spectrum.rows.size(); ++k)
                spectrum.rows[k].push_back (2.0 * windowed[k + 1] / windowSum);

            summary.rows.push_back ({ wow, vintage ? 1.0 : 0.0, std::sqrt (squares / (double) points), peak });
        }

    tables.push_back (track);
    tables.push_back (spectrum);
    tables.push_back (summary);
    return session.error;
}

//==============================================================================
juce::String measureAutoGain (bool brief, std::vector<CsvTable>& tables)
{
    Session session;
    // AUTO GAIN's meters and glide settle within about two seconds.
    const size_t settle = samples (brief ? 2.0 : 2.5);
    const size_t measure = samples (brief ? 0.5 : 1.0);
    const auto input = musicLikeNoise (settle + measure, -18.0, rate);
    const double inputDb = rmsDb (input, settle, measure);

    CsvTable table { "autogain.csv", { "drive_percent", "input_dbfs" }, {} };
    for (const bool vintage : { false, true })
        for (const bool autoGain : { false, true })
            table.columns.add (characterName (vintage) + (autoGain ? "_on" : "_off") + "_dbfs");

    for (int drive = 0; drive <= 100; drive += brief ? 100 : 10)
    {
        std::vector<double> row { (double) drive, inputDb };
        for (const bool vintage : { false, true })
            for (const bool autoGain : { false, true })
                row.push_back (rmsDb (session.run ({ (float) drive, 50.0f, 0.0f, 0.0f, vintage, autoGain }, input),
                                      settle, measure));
        table.rows.push_back (row);
    }

    tables.push_back (table);
    return session.error;
}

//==============================================================================
juce::String measureAliasing (bool brief, std::vector<CsvTable>& tables)
{
    Session session;
    constexpr int order = 11;
    constexpr size_t frame = (size_t) 1 << order;
    constexpr size_t hop = frame / 2;
    const auto input = linearSweep (samples (brief ? 0.5 : 4.0), 20.0, 22000.0, fromDb (-3.0), rate);

    for (const bool vintage : { false, true })
    {
        CsvTable table { "aliasing-" + characterName (vintage) + ".csv", { "time_s" }, {} };
        for (size_t k = 0; k <= frame / 2; ++k)
            table.columns.add (juce::String ((double) k * rate / (double) frame));

        const auto output = session.run ({ 100.0f, 50.0f, 0.0f, 0.0f, vintage, false }, input);
        for (size_t start = 0; start + frame <= output.size(); start += hop)
        {
            std::vector<double> row { ((double) start + 0.5 * frame) / rate };
            const auto db = spectrumDb (output.data() + start, order);
            row.insert (row.end(), db.begin(), db.end());
            table.rows.push_back (row);
        }
        tables.push_back (table);
    }
    return session.error;
}
} // namespace

const std::vector<MeasureKind>& measureKinds()
{
    static const std::vector<MeasureKind> kinds {
        { "response", "frequency response at -30 dBFS: DRIVE 0/35/70/100 and WARMTH 0/50/100, both characters",
          measureResponse },
        { "levels", "1 kHz level out and THD+N against level in, DRIVE 0/35/70/100, both characters", measureLevels },
        { "harmonics", "spectrum and harmonics of 100 Hz at -6 dBFS, DRIVE 70, both characters", measureHarmonics },
        { "wow", "pitch deviation of a 3150 Hz tone and its spectrum, WOW 20 and 100, both characters", measureWow },
        { "autogain", "output level against DRIVE with AUTO GAIN off and on, both characters", measureAutoGain },
        { "aliasing", "spectrogram of a -3 dBFS sweep to 22 kHz at DRIVE 100, both characters", measureAliasing },
    };
    return kinds;
}
