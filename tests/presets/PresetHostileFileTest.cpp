/*
 * Feeds preset loading a set of hostile files and checks that each one is refused with the same
 * message, in under a second and with under 32 MiB of extra peak memory, leaving parameters and
 * state as they were. hostileCases builds each file on demand inside a given folder. The same list
 * therefore serves both the direct-load test and the test that drops the files into the preset
 * folder and loads them by index. Two more tests pin the accepting side: a document exactly at
 * StateDocument::maxNestingDepth and a UTF-16 preset both still load.
 */
#include "PresetTestSupport.h"
#include "plugin/StateDocument.h"

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
using HostilePresetFile = PresetFixture;

// ru_maxrss only ever grows, so the difference between two calls measures how far a load raised
// the process's peak. It reads zero when the load stayed below an earlier peak. On Linux getrusage
// reports this field in kilobytes.
long peakResidentKiB()
{
    rusage usage {};
    ::getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Builds the whole text with one reservation and converts it once, e.g. repeated ("<x>", 3) is
// "<x><x><x>".
juce::String repeated (const std::string& piece, int times)
{
    std::string text; // juce::String appends measure the whole string each time
    text.reserve ((size_t) times * piece.size());
    for (int i = 0; i < times; ++i)
        text += piece;
    return juce::String (text);
}

// depth counts the root as a level: nestedDocument (3) is
// "<PARAMETERS><x><x></x></x></PARAMETERS>". Each extra level costs seven bytes, so a million
// levels is about 7 MB and 100,000 about 0.7 MB.
juce::String nestedDocument (int depth)
{
    return "<PARAMETERS>" + repeated ("<x>", depth - 1) + repeated ("</x>", depth - 1) + "</PARAMETERS>";
}

// One hostile input: a label printed with every failed expectation, and a factory that creates the
// file inside the given folder and returns the path to load.
struct HostileCase
{
    const char* what;
    std::function<juce::File (const juce::File& folder)> make;
};

// The two false arguments write the text as UTF-8 without a byte-order mark. Returning the same
// file lets a case create and return it in one expression.
juce::File withText (const juce::File& file, const juce::String& text)
{
    file.replaceWithText (text, false, false, nullptr);
    return file;
}

// Files are created only when a factory runs, so each caller chooses where they land. Some of them
// are FIFOs or sparse 50 MiB files, which must not be left in a shared place.
std::vector<HostileCase> hostileCases()
{
    return {
        // clang-format off
        { "DOCTYPE reading /dev/zero", [] (const juce::File& f) {
              return withText (f.getChildFile ("zero.xml"),
                               "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAMETERS SYSTEM \"/dev/zero\">\n<PARAMETERS/>"); } },
        // clang-format on
        { "DOCTYPE reading another local file", [] (const juce::File& f) {
              // The referenced file is itself a valid PARAM element, so a loader that resolved the
              // external entity would set drive to 99 and the snapshot comparison would catch it.
              withText (f.getChildFile ("secret.txt"), "<PARAM id=\"drive\" value=\"99.0\"/>");
              return withText (f.getChildFile ("entity.xml"),
                               "<!DOCTYPE PARAMETERS [<!ENTITY secret SYSTEM \"" + f.getChildFile ("secret.txt").getFullPathName()
                                   + "\">]>\n<PARAMETERS>&secret;</PARAMETERS>"); } },
        { "nested entity declarations", [] (const juce::File& f) {
              // Each entity e1..e9 holds ten references to the one before it, so expanding e9
              // would yield 10^9 copies of e0.
              juce::String text = "<!DOCTYPE PARAMETERS [\n<!ENTITY e0 \"lol\">\n";
              for (int i = 1; i < 10; ++i)
                  text << "<!ENTITY e" << i << " \"" << repeated ("&e" + std::to_string (i - 1) + ";", 10) << "\">\n";
              return withText (f.getChildFile ("laughs.xml"), text + "]>\n<PARAMETERS presetName=\"&e9;\"/>"); } },
        // clang-format off
        { "1,000,000 nested elements", [] (const juce::File& f) {
              return withText (f.getChildFile ("deep.xml"), nestedDocument (1000000)); } },
        { "100,000 nested elements within the size limit", [] (const juce::File& f) {
              return withText (f.getChildFile ("deep-small.xml"), nestedDocument (100000)); } },
        { "one level deeper than the state block allows", [] (const juce::File& f) {
              // One level over the limit, while NestingUpToTheLimitStillLoads loads the same shape
              // at exactly the limit, so the boundary is pinned from both sides.
              return withText (f.getChildFile ("deep-65.xml"), nestedDocument (StateDocument::maxNestingDepth + 1)); } },
        // clang-format on
        { "50 MB file", [] (const juce::File& f) {
              // The presetName attribute opens at the start and closes only at the last byte.
              // Reading the file whole would by itself exceed the 32 MiB memory bound checked
              // below.
              const auto file = f.getChildFile ("huge.xml");
              juce::FileOutputStream out (file);
              out << "<PARAMETERS presetName=\"";
              out.setPosition (50 * 1024 * 1024 - 1); // the rest is a hole: no need to fill the disk
              out << "\"";
              return file; } },
        { "binary garbage", [] (const juce::File& f) {
              juce::MemoryBlock bytes (64 * 1024);
              // A fixed seed makes the garbage identical on every run, so a failure reproduces.
              juce::Random random (20261212);
              random.fillBitsRandomly (bytes.getData(), bytes.getSize());
              const auto file = f.getChildFile ("garbage.xml");
              file.replaceWithData (bytes.getData(), bytes.getSize());
              return file; } },
        { "the zero device", [] (const juce::File&) { return juce::File ("/dev/zero"); } },
        { "a pipe nobody writes to", [] (const juce::File& f) {
              // No process ever opens the FIFO for writing. Opening it for reading without
              // O_NONBLOCK blocks until a writer appears, so a loader that opens it blindly would
              // hang.
              const auto file = f.getChildFile ("pipe.xml");
              ::mkfifo (file.getFullPathName().toRawUTF8(), 0600);
              return file; } },
    };
}

TEST_F (HostilePresetFile, IsRefusedQuicklyWithinBoundedMemoryAndChangesNothing)
{
    // A sibling of the preset folder keeps these files out of the preset list during this test.
    const auto scratch = folder().getSiblingFile ("hostile");
    scratch.createDirectory();
    // Parameters are moved off their defaults and a name is set first, so a load that reset or
    // partly applied anything would differ from the snapshot.
    moveAllParameters();
    state().setProperty (presetNameProp, "Before", nullptr);
    const auto before = snapshot();

    for (const auto& c : hostileCases())
    {
        const auto file = c.make (scratch);
        // The peak is read right before each load, so each case is measured against what the
        // earlier cases already pushed the peak to.
        const auto peakBefore = peakResidentKiB();
        const auto start = juce::Time::getMillisecondCounterHiRes();

        EXPECT_EQ (ProgramActions::loadProgramFromFile (*processor, file), "Could not read this preset.") << c.what;

        // Guards against reading or expanding the input whole, not a speed target.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0) << c.what;
        // 32 * 1024 KiB is 32 MiB.
        EXPECT_LT (peakResidentKiB() - peakBefore, 32 * 1024) << c.what;
        EXPECT_EQ (snapshot(), before) << c.what;
    }
    scratch.deleteRecursively();
}

// Every case except the zero device is created in the preset folder; that factory creates nothing
// and returns a path outside it. Whatever rescanAll then lists must load without changing
// anything. The loop starts at index 1 because index 0 is Init, which resets every parameter by
// design.
TEST_F (HostilePresetFile, InThePresetFolderIsSkippedByIndex)
{
    for (const auto& c : hostileCases())
        if (juce::String (c.what) != "the zero device")
            c.make (folder());
    manager().rescanAll();
    moveAllParameters();
    const auto before = snapshot();

    for (int i = 1; i < (int) manager().entries().size(); ++i)
    {
        manager().loadPresetAtIndex (i);
        EXPECT_EQ (snapshot(), before) << manager().entries()[(size_t) i].name;
    }
}

TEST_F (HostilePresetFile, NestingUpToTheLimitStillLoads)
{
    // Loading must succeed and take the name "Deep" from the file name.
    const auto file = writeFile ("Deep.xml", nestedDocument (StateDocument::maxNestingDepth));
    EXPECT_EQ (ProgramActions::loadProgramFromFile (*processor, file), "");
    EXPECT_EQ (presetName(), "Deep");
}

TEST_F (HostilePresetFile, Utf16PresetLoads)
{
    const auto file = folder().getChildFile ("Wide.xml");
    // The two true arguments write UTF-16 with a byte-order mark, which the loader must recognise
    // to read drive as 90.
    file.replaceWithText (presetText ({}, { { "drive", "90.0" } }), true, true, nullptr);
    EXPECT_EQ (ProgramActions::loadProgramFromFile (*processor, file), "");
    EXPECT_FLOAT_EQ (value (ParamIDs::drive), 90.0f);
}
} // namespace
