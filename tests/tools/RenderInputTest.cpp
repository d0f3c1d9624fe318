// carvello-render with inputs that are not what they seem, and interrupted in the middle.

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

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

// A header can claim any sample rate; the renderer would run the processor and the half-second
// tail at it (a 19 KB file claiming 2^31 - 1 Hz heads for gigabytes). Rates the processor is not
// made for are refused before anything is written; the edges of its range render.
TEST (RenderHeaderRate, OutsideTheProcessorsRangeIsRefused)
{
    const struct
    {
        juce::uint32 rate;
        bool renders;
    } cases[] = {
        { 10000000u, false },
        { 100000000u, false },
        { 1000000000u, false },
        { 2147483647u, false },
        { 999u, false },
        { 768001u, false },
        { 768000u, true },
        { 1000u, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        ScratchFolder scratch;
        ASSERT_TRUE (writeWavClaimingRate (scratch.file ("in.wav"), c.rate, 2, 4800)); // 19 KB
        // Capped, so that a renderer that takes such a rate fails here instead of filling the disk.
        const auto result = runBytes ({ renderPath.toStdString(), "in.wav", "out.wav" },
                                      scratch.folder.getFullPathName().toStdString(), rlim_t { 64 << 20 });
        if (c.renders)
        {
            ASSERT_EQ (result.exitCode, 0) << result.text;
            const auto out = readWav (scratch.file ("out.wav"));
            ASSERT_TRUE (out);
            EXPECT_EQ (out->sampleRate, (double) c.rate);
            EXPECT_EQ (out->samples.getNumSamples(), 4800 + (int) std::ceil (0.5 * c.rate));
        }
        else
        {
            EXPECT_EQ (result.exitCode, 1);
            EXPECT_TRUE (result.text.startsWith ("carvello-render: error: ") && result.text.contains ("sample rate"))
                << result.text;
            EXPECT_TRUE (result.text.contains ("1000 to 768000 Hz")) << result.text;
            EXPECT_EQ (scratch.fileNames(), juce::StringArray { "in.wav" });
        }
    }
}

// A FLAC decoder skips frames it cannot find again and plays on, so everything after a damaged
// stretch comes early and the end is cut. The renderer refuses such a file, naming the samples lost.
TEST (RenderDamagedFlac, IsRefusedNamingTheLostSamples)
{
    ScratchFolder scratch;
    const auto whole = scratch.file ("whole.flac");
    // Both channels alike for a second, then the right one silent for a second: the encoder codes
    // the first frames as mid and side, the next as left and right, and every frame header says which.
    auto signal = testSignal (2, 3 * (int) rate, rate);
    signal.copyFrom (1, 0, signal, 0, 0, (int) rate);
    signal.clear (1, (int) rate, (int) rate);
    ASSERT_TRUE (writeWav (whole, signal, rate, 24));
    const auto bytes = bytesOf (whole);
    const auto size = bytes.getSize();
    ASSERT_GT (size, (size_t) 200000);

    const auto damaged = [&] (const char* name, std::function<void (juce::MemoryBlock&)> damage) {
        juce::MemoryBlock copy (bytes);
        damage (copy);
        const auto file = scratch.file (name);
        EXPECT_TRUE (file.replaceWithData (copy.getData(), copy.getSize()));
        return file;
    };
    const juce::File files[] = {
        damaged ("overwritten.flac",
                 [&] (juce::MemoryBlock& b) {
                     juce::Random random (7);
                     for (size_t i = size / 3; i < size / 3 + 20000; ++i)
                         b[i] = (char) random.nextInt (256);
                 }),
        damaged ("zeroed.flac", [&] (juce::MemoryBlock& b) { std::memset (static_cast<char*> (b.getData()) + size / 2, 0, 5000); }),
        damaged ("cut-out.flac", [&] (juce::MemoryBlock& b) { b.removeSection (size / 3, 30000); }),
        damaged ("one-bit.flac", [&] (juce::MemoryBlock& b) { b[size / 2] = (char) (b[size / 2] ^ 0x10); }),
    };

    ASSERT_EQ (renderIn (scratch, { "whole.flac", "whole.wav" }).exitCode, 0) << "the undamaged file renders";
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        const auto result = renderIn (scratch, { file.getFileName(), "out.wav" });
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_TRUE (result.text.startsWith ("carvello-render: error: ") && result.text.contains ("damaged"))
            << result.text;
        EXPECT_TRUE (result.text.contains (" to ")) << "names the samples lost: " << result.text;
        EXPECT_FALSE (scratch.file ("out.wav").exists());
    }
}

// File names are bytes: one that is not UTF-8 text is rendered, and shown escaped in messages.
TEST (RenderFileNames, NeedNotBeUtf8)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeWav (scratch.file ("plain.wav"), testSignal (1, 4800, rate), rate, 24));
    const std::string folder = scratch.folder.getFullPathName().toStdString();
    const std::string input = "caf\xe9.wav", output = "out\xff\x80.wav";
    ASSERT_EQ (::rename ((folder + "/plain.wav").c_str(), (folder + "/" + input).c_str()), 0);

    const auto rendered = runBytes ({ renderPath.toStdString(), input, output }, folder);
    ASSERT_EQ (rendered.exitCode, 0) << rendered.text;
    // Read back under a plain name: the test's own reader takes text paths.
    ASSERT_EQ (::rename ((folder + "/" + output).c_str(), (folder + "/check.wav").c_str()), 0);
    const auto out = readWav (scratch.file ("check.wav"));
    ASSERT_TRUE (out);
    EXPECT_EQ (out->samples.getNumSamples(), 4800 + tail);

    const auto missing = runBytes ({ renderPath.toStdString(), "caf\xe9-missing.wav", "x.wav" }, folder);
    EXPECT_EQ (missing.exitCode, 1);
    EXPECT_TRUE (missing.text.contains ("caf\\xe9-missing.wav") && missing.text.contains ("no such file")) << missing.text;
}

// Ctrl-C, SIGTERM or a closed terminal in the middle of a long render: no output and no temporary
// file is left. kill -9 (or the kernel's out-of-memory killer) cannot be answered: what it leaves
// is a hidden temporary file that no "*.wav" and no browser of audio files picks up.
TEST (RenderInterrupted, LeavesNoFileBehind)
{
    for (const char* signal : { "INT", "TERM", "HUP", "KILL" })
    {
        SCOPED_TRACE (signal);
        const bool answered = juce::String (signal) != "KILL";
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
        if (answered)
        {
            EXPECT_TRUE (result.text.contains ("interrupted")) << result.text;
            EXPECT_EQ (scratch.fileNames(), juce::StringArray { "long.wav" });
            continue;
        }
        auto left = scratch.fileNames();
        left.removeString ("long.wav");
        ASSERT_EQ (left.size(), 1) << left.joinIntoString (" ");
        EXPECT_TRUE (left[0].startsWith (".out.wav.") && left[0].endsWith (".tmp")) << left[0];
    }
}
