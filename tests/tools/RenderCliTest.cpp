// carvello-render, run as a user would run it: refused command lines and rendered files.

#include "presets/FactoryPrograms.h"
#include "support/Parameters.h"
#include "tools/render/Render.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace
{
using namespace rendertest;

// Path to the renderer executable, fixed when the tests are built.
const juce::String renderPath = CARVELLO_RENDER_PATH;
// Two steps of 24 bits: JUCE writes with a scale of 2^23 - 1 but reads with 2^23, so a round
// trip may move a sample by one step besides the rounding.
constexpr double quantisation24 = 2.0 / 8388608.0;

// Runs the renderer and waits for its result, with the scratch folder as the working directory
// meanwhile.
RunResult render (const ScratchFolder& scratch, const juce::StringArray& args)
{
    // Relative paths in the arguments resolve against the scratch folder.
    const juce::File previous = juce::File::getCurrentWorkingDirectory();
    // The working directory belongs to the whole test process, so it is changed only around this
    // one run and then restored.
    scratch.folder.setAsCurrentWorkingDirectory();
    auto result = runRender (renderPath, args);
    // Restoring it keeps later tests, which may use relative paths of their own, unaffected.
    previous.setAsCurrentWorkingDirectory();
    return result;
}

//==============================================================================
struct BadCommandLine
{
    // Used by PrintTo and as the generated test name, so each must be unique and valid as a gtest
    // name.
    const char* name;
    juce::StringArray args;
    // When null, any one-line message with the error prefix passes.
    const char* says = nullptr; // a part of the message, where the reason matters
};

// Lets gtest print the case's name instead of the raw bytes of the struct.
void PrintTo (const BadCommandLine& c, std::ostream* os) { *os << c.name; }

class RenderRefuses : public ::testing::TestWithParam<BadCommandLine>
{
protected:
    // Each test builds the files its command lines refer to: a valid stereo 24-bit WAV, a
    // three-channel WAV, text posing as audio, a preset with a foreign root, a preset with a
    // DOCTYPE, a folder, a symbolic link to in.wav and two named pipes.
    void SetUp() override
    {
        ASSERT_TRUE (writeWav (scratch.file ("in.wav"), testSignal (2, 4800, 48000.0), 48000.0, 24));
        ASSERT_TRUE (writeWav (scratch.file ("three.wav"), testSignal (3, 4800, 48000.0), 48000.0, 24));
        scratch.file ("notaudio.wav").replaceWithText ("These are not samples.\n");
        scratch.file ("root.xml").replaceWithText ("<PRESET><PARAM id=\"drive\" value=\"80\"/></PRESET>");
        scratch.file ("doctype.xml").replaceWithText ("<!DOCTYPE PARAMETERS SYSTEM \"/etc/passwd\"><PARAMETERS/>");
        scratch.file ("sub").createDirectory();
        // This makes link.wav a symbolic link pointing at in.wav, so writing through it would
        // overwrite the input.
        scratch.file ("in.wav").createSymbolicLink (scratch.file ("link.wav"), true);
        for (const char* pipe : { "pipe.wav", "pipe.xml" })
            ASSERT_EQ (::mkfifo (scratch.file (pipe).getFullPathName().toRawUTF8(), 0600), 0);
    }

    // gtest makes a new fixture for each parameter, so every case starts from the same untouched
    // folder.
    ScratchFolder scratch;
};

TEST_P (RenderRefuses, WithOneErrorLineAndWritesNothing)
{
    // Both snapshots are taken before the run, so any added file (output or temporary) or altered
    // input shows up afterwards.
    const auto before = scratch.fileNames();
    const auto inputBefore = bytesOf (scratch.file ("in.wav"));

    const auto result = render (scratch, GetParam().args);

    EXPECT_NE (result.exitCode, 0);
    // Only the final newline is trimmed, so any CR or LF left over means the message took more
    // than one line.
    const auto message = result.text.trimEnd();
    EXPECT_TRUE (message.startsWith ("carvello-render: error: ")) << message;
    EXPECT_FALSE (message.containsAnyOf ("\r\n")) << "one line only: " << message;
    if (GetParam().says != nullptr)
    {
        EXPECT_TRUE (message.contains (GetParam().says)) << message;
    }
    EXPECT_EQ (scratch.fileNames(), before) << "no output and no temporary file may be left";
    EXPECT_EQ (bytesOf (scratch.file ("in.wav")), inputBefore);
    // Checked after every case, so no refused command line may create the absent output folder.
    EXPECT_FALSE (juce::File ("/nonexistent-carvello-folder").exists());
}

// Relative names resolve against the scratch folder prepared in SetUp. ProgramAndPreset uses a
// real factory program name, so only the combination is at fault.
const BadCommandLine badCommandLines[] = {
    { "MissingInput", { "missing.wav", "out.wav" } },
    { "InputIsAFolder", { "sub", "out.wav" } },
    { "InputIsNotAudio", { "notaudio.wav", "out.wav" } },
    { "InputHasThreeChannels", { "three.wav", "out.wav" } },
    { "UnknownOption", { "--frobnicate", "in.wav", "out.wav" } },
    { "DriveAboveRange", { "--drive", "100.5", "in.wav", "out.wav" } },
    { "WarmthBelowRange", { "--warmth=-1", "in.wav", "out.wav" } },
    { "OutputBelowRange", { "--output", "-12.5", "in.wav", "out.wav" } },
    { "WowNotANumber", { "--wow", "lots", "in.wav", "out.wav" } },
    { "DriveWithTrailingText", { "--drive", "40%", "in.wav", "out.wav" } },
    { "UnknownCharacter", { "--character", "retro", "in.wav", "out.wav" } },
    { "BlockOfZero", { "--block", "0", "in.wav", "out.wav" } },
    { "FractionalBlock", { "--block", "64.5", "in.wav", "out.wav" } },
    { "SwitchWithValue", { "--bypass=1", "in.wav", "out.wav" } },
    { "OptionWithoutValue", { "in.wav", "out.wav", "--warmth" } },
    { "PresetMissing", { "--preset", "nope.xml", "in.wav", "out.wav" } },
    { "PresetNotXml", { "--preset", "notaudio.wav", "in.wav", "out.wav" } },
    { "PresetWithOtherRoot", { "--preset", "root.xml", "in.wav", "out.wav" } },
    { "PresetWithDoctype", { "--preset", "doctype.xml", "in.wav", "out.wav" } },
    // Special files: refused before they are opened, as opening a pipe waits for a writer.
    { "InputIsAPipe", { "pipe.wav", "out.wav" }, "named pipe" },
    { "InputIsADevice", { "/dev/zero", "out.wav" }, "device" },
    { "PresetIsAPipe", { "--preset", "pipe.xml", "in.wav", "out.wav" }, "named pipe" },
    { "PresetIsADevice", { "--preset", "/dev/zero", "in.wav", "out.wav" }, "device" },
    { "PresetIsAFolder", { "--preset", "sub", "in.wav", "out.wav" }, "folder" },
    { "OutputIsInput", { "in.wav", "in.wav" } },
    { "OutputIsInputThroughDotDot", { "in.wav", "sub/../in.wav" } },
    { "OutputIsInputThroughLink", { "in.wav", "link.wav" } },
    { "OutputFolderMissing", { "in.wav", "/nonexistent-carvello-folder/out.wav" } },
    { "OutputIsAFolder", { "in.wav", "sub" } },
    { "OnlyOneFile", { "in.wav" } },
    { "DemoWithTwoFiles", { "--demo", "in.wav", "out.wav" } },
    { "LatencyWithFiles", { "--print-latency", "48000", "out.wav" } },
    { "UnknownProgram", { "--program", "No Such Program", "in.wav", "out.wav" } },
    { "ProgramWithoutName", { "in.wav", "out.wav", "--program" } },
    { "ProgramAndPreset", { "--program", FactoryPrograms::all().front().name, "--preset", "root.xml", "in.wav", "out.wav" } },
    { "ListProgramsWithFiles", { "--list-programs", "out.wav" } },
    { "ListProgramsWithValue", { "--list-programs=all" } },
};

INSTANTIATE_TEST_SUITE_P (CommandLines, RenderRefuses, ::testing::ValuesIn (badCommandLines),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST (RenderDemo, IsAlignedStereo48kWithItsTailAndRepeatable)
{
    // Two plain renders prove that rendering is repeatable. The third keeps the latency and writes
    // floats, so it is the unaligned, unclipped reference.
    ScratchFolder scratch;
    ASSERT_EQ (render (scratch, { "--demo", "a.wav" }).exitCode, 0);
    ASSERT_EQ (render (scratch, { "--demo", "b.wav" }).exitCode, 0);
    ASSERT_EQ (render (scratch, { "--demo", "--keep-latency", "--float", "raw.wav" }).exitCode, 0);
    // The renderer is asked for its latency at 48 kHz; a negative value fails the test.
    const int latency = printedLatency (renderPath, 48000.0);
    ASSERT_GE (latency, 0);

    const auto aligned = readWav (scratch.file ("a.wav"));
    const auto raw = readWav (scratch.file ("raw.wav"));
    ASSERT_TRUE (aligned && raw);

    EXPECT_EQ (aligned->sampleRate, 48000.0);
    EXPECT_EQ (aligned->samples.getNumChannels(), 2);
    EXPECT_EQ (aligned->bitsPerSample, 24u);
    EXPECT_FALSE (aligned->isFloat);
    // Six seconds of clip plus the half-second tail.
    EXPECT_EQ (aligned->samples.getNumSamples(), 6 * 48000 + 24000);
    // The raw file is longer by exactly the latency: with a latency of 64 it would hold 312064
    // samples against 312000.
    EXPECT_EQ (raw->samples.getNumSamples(), aligned->samples.getNumSamples() + latency);
    EXPECT_TRUE (raw->isFloat);
    EXPECT_EQ (raw->bitsPerSample, 32u);

    // Only the six seconds of clip are checked for level, not the half-second tail.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_GT (aligned->samples.getMagnitude (ch, 0, 6 * 48000), 0.3f) << "channel " << ch << " is silent";

    // The aligned file is the raw one without its first `latency` samples (clipped to full
    // scale, as 24-bit integers must be).
    double worst = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < aligned->samples.getNumSamples(); ++i)
        {
            // Raw float samples may exceed full scale; the 24-bit aligned file holds them clipped,
            // so the reference is clipped the same way.
            const float expected = juce::jlimit (-1.0f, 1.0f, raw->samples.getSample (ch, i + latency));
            worst = std::max (worst, (double) std::abs (aligned->samples.getSample (ch, i) - expected));
        }
    EXPECT_LE (worst, quantisation24);

    // Two renders of the same demo must be byte-identical, headers included.
    EXPECT_EQ (bytesOf (scratch.file ("a.wav")), bytesOf (scratch.file ("b.wav")));
}

//==============================================================================
struct BypassCase
{
    const char* name;
    // Its extension picks the format the test writes the input in.
    const char* inputName;
    int channels;
    double sampleRate;
    // Placed before the latency and float switches and the file names.
    juce::StringArray extraArgs;
    bool keepLatency, floatOutput;
};

void PrintTo (const BypassCase& c, std::ostream* os) { *os << c.name; }

class RenderBypassed : public ::testing::TestWithParam<BypassCase>
{
};

// With bypass on from the start, the processor hands back its input delayed by its latency,
// so the file shows exactly where the renderer puts the latency and the tail.
TEST_P (RenderBypassed, GivesBackTheInputInPlace)
{
    // Each case writes its input, renders it with bypass on, and compares the output sample by
    // sample with where the input should sit.
    const auto& param = GetParam();
    ScratchFolder scratch;
    // At 48 kHz this is 12037 samples, at 44.1 kHz 11062.
    const int length = (int) (0.25 * param.sampleRate) + 37;
    // Every format holds the 24-bit test signal exactly, so the WAV copy is the reference.
    const auto signal = testSignal (param.channels, length, param.sampleRate);
    ASSERT_TRUE (writeWav (scratch.file (param.inputName), signal, param.sampleRate, 24));
    ASSERT_TRUE (writeWav (scratch.file ("reference.wav"), signal, param.sampleRate, 24));
    // The reference is read back, so the expected values carry the same 24-bit quantisation as
    // what the renderer read.
    const auto inputFile = readWav (scratch.file ("reference.wav"));
    ASSERT_TRUE (inputFile);
    const auto& input = inputFile->samples;
    // Only the BypassFromPreset case loads this preset.
    scratch.file ("bypass.xml").replaceWithText ("<PARAMETERS><PARAM id=\"bypass\" value=\"1\"/></PARAMETERS>");

    juce::StringArray args (param.extraArgs);
    if (param.keepLatency)
        args.add ("--keep-latency");
    if (param.floatOutput)
        args.add ("--float");
    // The input and output names always come last, after every option.
    args.addArray (juce::StringArray { param.inputName, "out.wav" });
    const auto result = render (scratch, args);
    ASSERT_EQ (result.exitCode, 0) << result.text;

    const int latency = printedLatency (renderPath, param.sampleRate);
    ASSERT_GE (latency, 0);
    const auto output = readWav (scratch.file ("out.wav"));
    ASSERT_TRUE (output);
    EXPECT_EQ (output->sampleRate, param.sampleRate);
    EXPECT_EQ (output->isFloat, param.floatOutput);
    ASSERT_EQ (output->samples.getNumChannels(), param.channels);

    // Without --keep-latency the renderer trims the latency, so the input starts at sample 0 of
    // the output.
    const int offset = param.keepLatency ? latency : 0;
    // Half a second rounded up: 22050 samples at 44.1 kHz, 11025 at 22.05 kHz. At 48 kHz with
    // latency trimmed, the output is 12037 + 24000 = 36037 samples.
    const int tail = (int) std::ceil (0.5 * param.sampleRate);
    ASSERT_EQ (output->samples.getNumSamples(), length + tail + offset);

    // Float output keeps samples almost exactly; 24-bit output may move each sample by up to two
    // steps.
    const double tolerance = param.floatOutput ? 1.0e-6 : quantisation24;
    for (int ch = 0; ch < param.channels; ++ch)
    {
        double worst = 0.0;
        for (int i = 0; i < output->samples.getNumSamples(); ++i)
        {
            const int source = i - offset;
            // Outside the input's span (the kept latency in front and the tail behind) the output
            // must be silent.
            const float expected = source >= 0 && source < length ? input.getSample (ch, source) : 0.0f;
            worst = std::max (worst, (double) std::abs (output->samples.getSample (ch, i) - expected));
        }
        EXPECT_LE (worst, tolerance) << "channel " << ch;
    }
}

// The cases vary block size (default, 100, 1, 333), sample rate, channel count, and input format.
// BypassFromPreset also sets drive, which must not undo the preset's bypass.
const BypassCase bypassCases[] = {
    { "StereoDefaultBlock", "in.wav", 2, 48000.0, { "--bypass" }, false, false },
    { "MonoOddBlock", "in.wav", 1, 44100.0, { "--bypass", "--block", "100" }, false, false },
    { "StereoSingleSampleBlocks", "in.wav", 2, 22050.0, { "--bypass", "--block=1" }, false, true },
    { "StereoKeepLatency", "in.wav", 2, 96000.0, { "--bypass", "--block", "333" }, true, false },
    { "BypassFromPreset", "in.wav", 2, 48000.0, { "--preset", "bypass.xml", "--drive", "90" }, false, true },
    { "AiffInput", "in.aiff", 2, 44100.0, { "--bypass" }, false, false },
    { "FlacInput", "in.flac", 1, 48000.0, { "--bypass" }, false, true },
};

// The case names become the test names.
INSTANTIATE_TEST_SUITE_P (Layouts, RenderBypassed, ::testing::ValuesIn (bypassCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A preset sets the parameters as the options do, and options given beside it win.
TEST (RenderPreset, SetsParametersAndOptionsOverrideIt)
{
    ScratchFolder scratch;
    // The input is written as 32-bit data.
    ASSERT_TRUE (writeWav (scratch.file ("in.wav"), testSignal (2, 9600, 48000.0), 48000.0, 32));
    // The root spelling here differs from the one bypass.xml uses, and both renders are expected
    // to succeed. Its character value of 1.0 must render the same as --character vintage.
    scratch.file ("hot.xml").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                              "<Parameters presetName=\"Hot\">\n"
                                              "  <PARAM id=\"drive\" value=\"90.0\"/>\n"
                                              "  <PARAM id=\"character\" value=\"1.0\"/>\n"
                                              "</Parameters>\n");

    // The lambda appends --float and the file names and returns the output's bytes, so each
    // comparison is byte-exact.
    const auto renderTo = [&] (const juce::String& name, juce::StringArray args) {
        args.addArray (juce::StringArray { "--float", "in.wav", name });
        const auto result = render (scratch, args);
        EXPECT_EQ (result.exitCode, 0) << result.text;
        return bytesOf (scratch.file (name));
    };

    const auto fromPreset = renderTo ("preset.wav", { "--preset", "hot.xml" });
    const auto fromOptions = renderTo ("options.wav", { "--drive", "90", "--character", "vintage" });
    const auto defaults = renderTo ("defaults.wav", {});
    const auto overridden = renderTo ("overridden.wav", { "--preset", "hot.xml", "--drive", "35", "--character", "modern" });

    EXPECT_EQ (fromPreset, fromOptions);
    EXPECT_NE (fromPreset, defaults) << "the preset changed nothing";
    // Overriding the preset with drive 35 and modern reproduces the default render, which holds
    // only while those are the default drive and character.
    EXPECT_EQ (overridden, defaults);
}

TEST (RenderClipping, IsReportedForIntegerOutputOnly)
{
    ScratchFolder scratch;
    // A one-channel 0.9-peak sine with a period of about 125.7 samples, roughly 382 Hz at 48 kHz.
    juce::AudioBuffer<float> loud (1, 4800);
    for (int i = 0; i < loud.getNumSamples(); ++i)
        loud.setSample (0, i, 0.9f * (float) std::sin (0.05 * i));
    ASSERT_TRUE (writeWav (scratch.file ("loud.wav"), loud, 48000.0, 24));

    // Adding 12 dB of output, about four times the amplitude, pushes the peaks well past full
    // scale.
    const auto integer = render (scratch, { "--output", "12", "loud.wav", "int.wav" });
    EXPECT_EQ (integer.exitCode, 0);
    // Clipping is a warning, not an error: the exit code stays 0 and the file is still written.
    EXPECT_TRUE (integer.text.startsWith ("carvello-render: warning: ") && integer.text.contains ("clipped")) << integer.text;
    EXPECT_TRUE (scratch.file ("int.wav").existsAsFile());

    const auto floats = render (scratch, { "--output", "12", "--float", "loud.wav", "float.wav" });
    EXPECT_EQ (floats.exitCode, 0);
    // Float output can hold values above full scale, so nothing is printed, and the samples stay
    // above 1.
    EXPECT_EQ (floats.text, juce::String());
    const auto output = readWav (scratch.file ("float.wav"));
    ASSERT_TRUE (output);
    EXPECT_GT (output->samples.getMagnitude (0, output->samples.getNumSamples()), 1.0f);
}

TEST (RenderHelp, NamesEveryOptionAndSucceeds)
{
    const auto result = run ({ renderPath, "--help" }, juce::ChildProcess::wantStdOut);
    EXPECT_EQ (result.exitCode, 0);
    // Every option the renderer accepts must appear in the help text.
    for (auto* option : { "--drive", "--warmth", "--wow", "--output", "--character", "--auto-gain", "--bypass",
                          "--preset", "--program", "--list-programs", "--block", "--float", "--keep-latency", "--demo",
                          "--print-latency" })
        EXPECT_TRUE (result.text.contains (option)) << option;
}

// The renderer reads and writes in chunks of its own but hands the processor exactly the host
// blocks it was told: AUTO GAIN's estimate follows the blocks, so a render with blocks of 3 must
// equal the processor run here in blocks of 3, over more than one chunk and an odd length.
TEST (RenderBlocks, TheProcessorGetsTheGivenHostBlocks)
{
    ScratchFolder scratch;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 3;
    const auto input = testSignal (2, 9001, rate);
    // Written as 32-bit data and rendered with --float, so the input and output round trips can be
    // compared for exact equality.
    ASSERT_TRUE (writeWav (scratch.file ("in.wav"), input, rate, 32));
    const auto result = render (scratch, { "--float", "--keep-latency", "--auto-gain", "--drive", "100", "--block", "3", "in.wav", "out.wav" });
    ASSERT_EQ (result.exitCode, 0) << result.text;
    const auto output = readWav (scratch.file ("out.wav"));
    ASSERT_TRUE (output.has_value());

    using carvello::test::setPlain;
    CarvelloAudioProcessor processor;
    // The processor is set up the way the command line sets it up; every other parameter stays at
    // its default.
    setPlain (processor, ParamIDs::autoGain, 1.0f);
    setPlain (processor, ParamIDs::drive, 100.0f);
    // An empty string from prepareProcessor means preparation succeeded.
    ASSERT_TRUE (prepareProcessor (processor, 2, rate, blockSize).isEmpty());
    // The buffer is as long as the rendered file, which keeps the latency and includes the tail.
    // Everything past the 9001 input samples stays zero, so the tail is processed from silence
    // just as the renderer does.
    juce::AudioBuffer<float> expected (2, output->samples.getNumSamples());
    expected.clear();
    for (int ch = 0; ch < 2; ++ch)
        expected.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());
    juce::MidiBuffer midi;
    for (int start = 0; start < expected.getNumSamples(); start += blockSize)
    {
        // Each block refers into the expected buffer in place, starting at start. When the length
        // is not a multiple of 3, the last block holds the remaining one or two samples.
        juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, start,
                                        juce::jmin (blockSize, expected.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    // Exact equality is required: the float output keeps the processor's samples without rounding,
    // so any difference in block boundaries shows up.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (output->samples.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
}
} // namespace
