// carvello-render with inputs that are not what they seem, and interrupted in the middle.

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace rendertest;

const juce::String renderPath = CARVELLO_RENDER_PATH;
constexpr double rate = 48000.0;
constexpr int tail = 24000; // half a second at 48 kHz

RunResult renderIn (const ScratchFolder& scratch, const juce::StringArray& args)
{
    juce::StringArray absolute;
    for (const auto& arg : args)
        absolute.add (arg.startsWith ("-") ? arg : scratch.file (arg).getFullPathName());
    return runRender (renderPath, absolute);
}

/** A 16-bit stereo WAV of silence whose samples are a hole in the file: long, yet no disk used. */
bool writeSparseSilence (const juce::File& file, juce::int64 frames)
{
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    const auto dataBytes = frames * 4;
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (2);
    out.writeInt ((int) rate);
    out.writeInt ((int) rate * 4);
    out.writeShort (4);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    out.setPosition (44 + dataBytes - 1);
    return out.writeByte (0);
}
} // namespace

// A recorder that crashed leaves a header that promises more audio than the file holds; the
// render covers what is there (and says so), never the promise filled up with silence.
TEST (RenderCutShortInput, RendersWhatTheFileHoldsAndNamesBothLengths)
{
    constexpr int declared = 96000;
    const auto signal = testSignal (2, declared, rate);

    for (const char* extension : { ".wav", ".aiff", ".flac" })
    {
        SCOPED_TRACE (extension);
        ScratchFolder scratch;
        const auto full = scratch.file (juce::String ("full") + extension);
        ASSERT_TRUE (writeWav (full, signal, rate, 24));
        ASSERT_EQ (renderIn (scratch, { full.getFileName(), "whole.wav" }).exitCode, 0);

        // The first 40 % of the file and one stray byte, as a crash mid-write leaves it.
        const auto bytes = bytesOf (full);
        const auto cut = scratch.file (juce::String ("cut") + extension);
        ASSERT_TRUE (cut.replaceWithData (bytes.getData(), bytes.getSize() * 2 / 5 + 1));

        const auto result = renderIn (scratch, { cut.getFileName(), "out.wav" });
        ASSERT_EQ (result.exitCode, 0) << result.text;
        const auto out = readWav (scratch.file ("out.wav"));
        const auto whole = readWav (scratch.file ("whole.wav"));
        ASSERT_TRUE (out && whole);

        const int held = out->samples.getNumSamples() - tail;
        EXPECT_GT (held, declared / 5);
        EXPECT_LT (held, declared / 2);
        EXPECT_TRUE (result.text.contains ("warning")) << result.text;
        EXPECT_TRUE (result.text.contains (juce::String (declared))) << result.text;
        EXPECT_TRUE (result.text.contains (juce::String (held))) << result.text;

        // What it holds renders exactly as the same stretch of the whole file does, up to where
        // the aligned output starts to hear what follows (the latency, and the wow swing within it).
        const int latency = printedLatency (renderPath, rate);
        ASSERT_GT (latency, 0);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < held - 2 * latency; ++i)
                ASSERT_EQ (out->samples.getSample (ch, i), whole->samples.getSample (ch, i)) << "channel " << ch << ", sample " << i;
    }
}

TEST (RenderCutShortInput, RefusesAFileThatHoldsNoAudioAtAll)
{
    ScratchFolder scratch;
    const auto full = scratch.file ("full.wav");
    ASSERT_TRUE (writeWav (full, testSignal (2, 4800, rate), rate, 24));
    const auto bytes = bytesOf (full);
    ASSERT_TRUE (scratch.file ("header.wav").replaceWithData (bytes.getData(), bytes.getSize() - 4800 * 6));

    const auto result = renderIn (scratch, { "header.wav", "out.wav" });
    EXPECT_NE (result.exitCode, 0);
    EXPECT_TRUE (result.text.startsWith ("carvello-render: error: ")) << result.text;
    EXPECT_FALSE (scratch.file ("out.wav").exists());
}

// Ctrl-C or a SIGTERM in the middle of a long render: no output and no temporary file is left.
TEST (RenderInterrupted, LeavesNoFileBehind)
{
    for (const char* signal : { "INT", "TERM" })
    {
        SCOPED_TRACE (signal);
        ScratchFolder scratch;
        ASSERT_TRUE (writeSparseSilence (scratch.file ("long.wav"), (juce::int64) rate * 1800));

        // The signal comes once the unfinished output exists beside the input, so it always finds
        // the render under way, however slowly a loaded machine starts the program.
        const juce::String script = "\"$1\" \"$2\" \"$3\" & pid=$!; n=0; "
                                    "while [ \"$(ls -A \"$4\" | wc -l)\" -lt 2 ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n + 1)); done; "
                                    "kill -s \"$5\" $pid; wait $pid";
        const auto result = run ({ "sh", "-c", script, "sh", renderPath, scratch.file ("long.wav").getFullPathName(),
                                   scratch.file ("out.wav").getFullPathName(), scratch.folder.getFullPathName(), signal },
                                 juce::ChildProcess::wantStdErr);
        EXPECT_NE (result.exitCode, 0) << result.text;
        EXPECT_TRUE (result.text.contains ("interrupted")) << result.text;
        EXPECT_EQ (scratch.fileNames(), juce::StringArray { "long.wav" });
    }
}
