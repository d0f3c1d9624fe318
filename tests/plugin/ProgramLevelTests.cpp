// Every factory program keeps the loudness of what goes in: whole-clip RMS out against in, on the
// demo clip and on pink noise at -18 dBFS RMS, rendered through the real processor.

#include "tools/render/DemoClip.h"
#include "presets/FactoryPrograms.h"
#include "FrameHarness.h"
#include "presets/ProgramActions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace FactoryPrograms
{
void PrintTo (const Program& program, std::ostream* os) { *os << program.name; }
} // namespace FactoryPrograms

namespace
{
using namespace frame_test;

constexpr double sampleRate = DemoClip::sampleRate;
constexpr int blockSize = 512;
constexpr double toleranceDb = 1.5;

/** RMS over every channel of the first numSamples samples, in dBFS. */
double rmsDb (const Signal& signal, int numSamples)
{
    double sum = 0.0;
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        for (int i = 0; i < numSamples; ++i)
            sum += (double) signal.getSample (ch, i) * signal.getSample (ch, i);
    return 10.0 * std::log10 (sum / ((double) numSamples * signal.getNumChannels()));
}

/** Stereo pink noise (independent channels, -3 dB per octave from 20 Hz up) at the RMS level. */
Signal pinkNoise (int numSamples, double levelDb)
{
    Signal signal (2, numSamples);
    juce::Random random (8128);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Paul Kellet's sum of one-pole filters over white noise.
        double b[7] {};
        for (int i = 0; i < numSamples; ++i)
        {
            const double white = 2.0 * random.nextDouble() - 1.0;
            b[0] = 0.99886 * b[0] + white * 0.0555179;
            b[1] = 0.99332 * b[1] + white * 0.0750759;
            b[2] = 0.96900 * b[2] + white * 0.1538520;
            b[3] = 0.86650 * b[3] + white * 0.3104856;
            b[4] = 0.55000 * b[4] + white * 0.5329522;
            b[5] = -0.7616 * b[5] - white * 0.0168980;
            signal.setSample (ch, i, (float) (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362));
            b[6] = white * 0.115926;
        }
    }
    signal.applyGain ((float) juce::Decibels::decibelsToGain (levelDb - rmsDb (signal, numSamples)));
    return signal;
}

/** The program loaded as LOAD loads a file, then the material played through it; the output is
    lined up with the input by dropping the reported latency. */
Signal renderThrough (const FactoryPrograms::Program& program, const Signal& input)
{
    const auto file = juce::File::createTempFile (".xml");
    EXPECT_TRUE (file.replaceWithText (program.text, false, false, nullptr));
    CarvelloAudioProcessor processor;
    EXPECT_EQ (ProgramActions::loadProgramFromFile (processor, file), "") << program.name;
    file.deleteFile();

    EXPECT_TRUE (prepare (processor, sampleRate, blockSize));
    const int latency = processor.getLatencySamples();
    Signal padded (input.getNumChannels(), input.getNumSamples() + latency);
    padded.clear();
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        padded.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());

    const auto output = run (processor, padded, blockSize);
    Signal aligned (input.getNumChannels(), input.getNumSamples());
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        aligned.copyFrom (ch, 0, output, ch, latency, input.getNumSamples());
    return aligned;
}

struct Material
{
    const char* name;
    Signal signal;
};

class ProgramLevel : public ::testing::TestWithParam<FactoryPrograms::Program>
{
protected:
    static void SetUpTestSuite()
    {
        const auto demo = DemoClip::create();
        materials = { { "demo clip", demo }, { "pink noise at -18 dBFS", pinkNoise (demo.getNumSamples(), -18.0) } };
    }

    static void TearDownTestSuite() { materials.clear(); }

    static inline std::vector<Material> materials;
};

TEST_P (ProgramLevel, MatchesTheInputLoudness)
{
    const auto& program = GetParam();
    juce::String figures;
    for (const auto& material : materials)
    {
        const auto output = renderThrough (program, material.signal);
        const auto n = material.signal.getNumSamples();
        const auto differenceDb = rmsDb (output, n) - rmsDb (material.signal, n);
        EXPECT_NEAR (differenceDb, 0.0, toleranceDb) << program.name << " on the " << material.name;
        figures << material.name << " " << juce::String (differenceDb, 2) << " dB  ";
    }
    // The figures for the program table, where the test log keeps them.
    std::cout << "[ level    ] " << program.name << ": " << figures << std::endl;
}

std::string testName (const ::testing::TestParamInfo<FactoryPrograms::Program>& info)
{
    return juce::String (info.param.name).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789").toStdString();
}

INSTANTIATE_TEST_SUITE_P (Factory, ProgramLevel, ::testing::ValuesIn (FactoryPrograms::all()), testName);
} // namespace
