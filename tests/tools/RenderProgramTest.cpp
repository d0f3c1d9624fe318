// carvello-render with the factory programs: listing them, rendering with one by name, and the
// error that names them all.

#include "presets/FactoryPrograms.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace rendertest;

// Every run below starts the executable at this path, taken from the CARVELLO_RENDER_PATH
// definition.
const juce::String renderPath = CARVELLO_RENDER_PATH;

// Names in FactoryPrograms::all() order; the listing test compares arrays element by element, so
// the tool must print programs in this same order.
juce::StringArray shippedNames()
{
    juce::StringArray names;
    for (const auto& program : FactoryPrograms::all())
        names.add (program.name);
    return names;
}

TEST (RenderPrograms, ListsEveryShippedProgramOneALine)
{
    const auto result = run ({ renderPath, "--list-programs" }, juce::ChildProcess::wantStdOut);
    EXPECT_EQ (result.exitCode, 0);
    // trimEnd drops the final newline so fromLines yields no trailing empty entry.
    EXPECT_EQ (juce::StringArray::fromLines (result.text.trimEnd()), shippedNames());
}

TEST (RenderPrograms, UnknownNameIsRefusedWithEveryName)
{
    // Each of the three names, the empty one included, must be refused with exit code 2.
    for (const auto* name : { "No Such Program", "Init", "" })
    {
        const auto result = runRender (renderPath, { "--program", name, "--demo", "/nonexistent-carvello-folder/out.wav" });
        EXPECT_EQ (result.exitCode, 2) << name;
        EXPECT_TRUE (result.text.startsWith ("carvello-render: error: ")) << result.text;
        for (const auto& program : shippedNames())
            EXPECT_TRUE (result.text.contains (program)) << name << " lacks " << program << ": " << result.text;
    }
}

// A program renders exactly as its shipped document does when given as a preset file, whatever
// the letter case of its name, and options given beside it still override it.
TEST (RenderPrograms, RenderAsTheirDocumentsDo)
{
    ScratchFolder scratch;
    const auto input = scratch.file ("in.wav");
    // Two channels of 9600 frames at 48 kHz, written as a 32-bit float WAV.
    ASSERT_TRUE (writeWav (input, testSignal (2, 9600, 48000.0), 48000.0, 32));

    // Each call appends --float and the input and output paths, runs the tool, and returns the
    // output file's bytes, so every comparison below is byte-exact.
    const auto renderTo = [&] (const juce::String& name, juce::StringArray args) {
        args.addArray (juce::StringArray { "--float", input.getFullPathName(), scratch.file (name).getFullPathName() });
        const auto result = runRender (renderPath, args);
        EXPECT_EQ (result.exitCode, 0) << result.text;
        return bytesOf (scratch.file (name));
    };

    // The render with no program serves as the baseline that every program must change.
    const auto defaults = renderTo ("defaults.wav", {});
    const auto document = scratch.file ("program.xml");
    std::vector<juce::MemoryBlock> renders;
    for (const auto& program : FactoryPrograms::all())
    {
        // The document is rewritten with each program's text, so --preset and --program read the
        // same settings.
        ASSERT_TRUE (document.replaceWithText (program.text, false, false, nullptr));
        const auto byName = renderTo ("name.wav", { "--program", program.name });
        EXPECT_EQ (byName, renderTo ("preset.wav", { "--preset", document.getFullPathName() })) << program.name;
        EXPECT_NE (byName, defaults) << program.name << " changed nothing";
        // Renders accumulate, so each program is compared against every earlier one.
        for (const auto& other : renders)
            EXPECT_NE (byName, other) << program.name << " sounds like an earlier program";
        renders.push_back (byName);
    }

    const auto& first = FactoryPrograms::all().front();
    ASSERT_TRUE (document.replaceWithText (first.text, false, false, nullptr));
    // The upper-cased name must give the same bytes as the first render, so name lookup ignores
    // letter case.
    EXPECT_EQ (renderTo ("upper.wav", { "--program", first.name.toUpperCase() }), renders.front());
    const auto overridden = renderTo ("overridden.wav", { "--program", first.name, "--drive", "97", "--character", "vintage" });
    EXPECT_EQ (overridden, renderTo ("preset.wav", { "--preset", document.getFullPathName(), "--drive", "97", "--character", "vintage" }));
    // The same overrides must match on both paths and must differ from the plain program.
    EXPECT_NE (overridden, renders.front()) << "options given beside a program win over it";
}
} // namespace
