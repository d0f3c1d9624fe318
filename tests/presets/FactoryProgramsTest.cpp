// The shipped programs: valid documents in the layout SAVE writes, loaded as LOAD loads them, and
// written into a preset folder only when the processor has just created it.

#include "presets/FactoryPrograms.h"
#include "PresetTestSupport.h"

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace
{
using FactoryProgramFiles = PresetFixture;

/** The seven settings a document names, by parameter identifier. */
std::map<juce::String, float> settingsOf (const juce::XmlElement& document)
{
    // If an id appears twice, the later PARAM overwrites it in the map. The value is read as a
    // double and narrowed to float.
    std::map<juce::String, float> settings;
    for (const auto* param : document.getChildWithTagNameIterator ("PARAM"))
        settings[param->getStringAttribute ("id")] = (float) param->getDoubleAttribute ("value");
    return settings;
}

/** Every file below the folder, by relative path, with its text. */
std::map<juce::String, juce::String> contentsOf (const juce::File& folder)
{
    std::map<juce::String, juce::String> files;
    // The search is recursive and includes folders, so a stray subfolder or leftover temporary
    // file shows up as an extra key.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        files[entry.getFile().getRelativePathFrom (folder)] = entry.getFile().loadFileAsString();
    return files;
}

/** What a freshly seeded folder holds: every program under its name, exactly as shipped. */
std::map<juce::String, juce::String> seededContents()
{
    // Keys are the program name plus ".xml" and values are the shipped text, the same shape
    // contentsOf gives for a seeded folder.
    std::map<juce::String, juce::String> files;
    for (const auto& program : FactoryPrograms::all())
        files[program.name + ".xml"] = program.text;
    return files;
}

TEST (FactoryPrograms, AreEnoughDistinctProgramsWithUsableNames)
{
    const auto& programs = FactoryPrograms::all();
    EXPECT_GE (programs.size(), 14u);

    juce::StringArray seen;
    for (const auto& program : programs)
    {
        // No program may be named "Init", with case and surrounding spaces ignored.
        EXPECT_FALSE (program.name.trim().equalsIgnoreCase ("Init")) << "the factory reset keeps that name";
        EXPECT_EQ (program.name, program.name.trim());
        EXPECT_EQ (juce::File::createLegalFileName (program.name), program.name) << "every system can store it";
        // Names are compared ignoring case, because find ignores case and two such names would
        // collide on case-insensitive file systems.
        EXPECT_FALSE (seen.contains (program.name, true)) << program.name << " twice, ignoring case";
        seen.add (program.name);

        // find ignores case and returns the address of the very entry in all().
        EXPECT_EQ (FactoryPrograms::find (program.name.toUpperCase()), &program);
        EXPECT_EQ (FactoryPrograms::find (program.name.toLowerCase()), &program);
    }
    EXPECT_EQ (FactoryPrograms::find ("Init"), nullptr);
    EXPECT_EQ (FactoryPrograms::find (""), nullptr);
}

TEST (FactoryPrograms, AreCompleteStateDocumentsWithinRange)
{
    CarvelloAudioProcessor processor;
    for (const auto& program : FactoryPrograms::all())
    {
        // The shipped text must parse with the preset root tag and its own name as presetName. It
        // must carry no window size and have exactly one child per parameter.
        const auto document = FactoryPrograms::document (program);
        ASSERT_NE (document, nullptr) << program.name;
        EXPECT_EQ (document->getTagName(), PresetFile::rootTag) << program.name;
        EXPECT_EQ (document->getStringAttribute (presetNameProp), program.name);
        EXPECT_FALSE (document->hasAttribute (uiScaleProp.toString())) << program.name;
        EXPECT_EQ (document->getNumChildElements(), (int) carvello::test::parameterIds.size()) << program.name;

        const auto settings = settingsOf (*document);
        for (const auto* id : carvello::test::parameterIds)
        {
            ASSERT_EQ (settings.count (id), 1u) << program.name << " lacks " << id;
            const auto& range = processor.apvts.getParameterRange (id);
            const auto value = settings.at (id);
            // snapToLegalValue returns the value unchanged only if the parameter can hold it, so
            // an out-of-range or off-step setting fails here.
            EXPECT_EQ (range.snapToLegalValue (value), value) << program.name << " " << id << " is no value the control can take";
        }
        EXPECT_EQ (settings.at (ParamIDs::bypass), 0.0f) << program.name << " would be silent colouring";
    }
}

// The shipped text is what SAVE writes for the same settings, so a seeded folder looks exactly as
// if the user had saved each program.
TEST_F (FactoryProgramFiles, AreWrittenInTheLayoutSaveWrites)
{
    for (const auto& program : FactoryPrograms::all())
    {
        // Each program gets a fresh processor, so no setting carries over from the previous one.
        processor = std::make_unique<CarvelloAudioProcessor>();
        const auto document = FactoryPrograms::document (program);
        ASSERT_NE (document, nullptr);
        for (const auto& [id, value] : settingsOf (*document))
            setValue (id.toRawUTF8(), value);

        const auto target = folder().getChildFile (program.name + ".xml");
        // saveProgramToFile returns an empty string on success and the error text otherwise.
        ASSERT_EQ (ProgramActions::saveProgramToFile (*processor, target), "") << program.name;
        // The saved file must match the shipped text byte for byte.
        EXPECT_EQ (target.loadFileAsString(), program.text) << program.name;
    }
}

TEST_F (FactoryProgramFiles, LoadThroughLoadWithEverySetting)
{
    // The files are loaded from a temporary folder outside the preset folder, so loading does not
    // rely on the preset list.
    const auto elsewhere = juce::File::createTempFile ("factory-programs");
    ASSERT_TRUE (elsewhere.createDirectory());

    for (const auto& program : FactoryPrograms::all())
    {
        // Every parameter is moved and the window size set to 1.5 first, so each expected value
        // must come from the file. The window size must survive the load.
        moveAllParameters();
        state().setProperty (uiScaleProp, 1.5, nullptr);
        const auto file = elsewhere.getChildFile (program.name + ".xml");
        ASSERT_TRUE (file.replaceWithText (program.text, false, false, nullptr));

        ASSERT_EQ (ProgramActions::loadProgramFromFile (*processor, file), "") << program.name;

        for (const auto& [id, expected] : settingsOf (*FactoryPrograms::document (program)))
            EXPECT_EQ (value (id.toRawUTF8()), expected) << program.name << " " << id;
        EXPECT_EQ (presetName(), program.name);
        EXPECT_EQ ((double) state().getProperty (uiScaleProp), 1.5) << "a program never carries a window size";
    }
    elsewhere.deleteRecursively();
}

//==============================================================================
using FactorySeeding = PresetFixture;

TEST_F (FactorySeeding, NewFolderHoldsEveryProgramAsShippedAndListsThem)
{
    processor.reset();
    // The grandparent of the preset folder is deleted with the processor gone, so the new
    // processor has to create the folder itself.
    folder().getParentDirectory().getParentDirectory().deleteRecursively();

    processor = std::make_unique<CarvelloAudioProcessor>();

    EXPECT_EQ (contentsOf (folder()), seededContents()) << "no other file, no temporary file";
    // The list shows "Init" first, then every program in the order all() gives.
    juce::StringArray expected { "Init" };
    for (const auto& program : FactoryPrograms::all())
        expected.add (program.name);
    EXPECT_EQ (listedNames().joinIntoString ("|"), expected.joinIntoString ("|"));
}

struct ExistingFolder
{
    const char* what;
    std::function<void (const juce::File& folder)> prepare;
};

TEST_F (FactorySeeding, ExistingFolderIsNeverTouched)
{
    const auto& first = FactoryPrograms::all().front();
    const auto& second = FactoryPrograms::all().back();
    // In each case the folder already exists. A deleted program is not restored and a changed one
    // is not overwritten, and an empty folder stays empty.
    const std::vector<ExistingFolder> cases {
        { "empty", [] (const juce::File&) {} },
        // clang-format off
        { "a factory program deleted", [&] (const juce::File& f)
          {
              FactoryPrograms::writeInto (f);
              f.getChildFile (first.name + ".xml").deleteFile();
          } },
        { "a factory program changed", [&] (const juce::File& f)
          {
              FactoryPrograms::writeInto (f);
              f.getChildFile (second.name + ".xml").replaceWithText (presetText ("presetName=\"Mine\"", { { "drive", "1.0" } }));
          } },
        { "only the user's own programs", [] (const juce::File& f)
          { f.getChildFile ("Mine.xml").replaceWithText (presetText ({}, { { "warmth", "5.0" } })); } },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        processor.reset();
        folder().deleteRecursively();
        ASSERT_TRUE (folder().createDirectory());
        c.prepare (folder());
        const auto before = contentsOf (folder());

        processor = std::make_unique<CarvelloAudioProcessor>();

        EXPECT_EQ (contentsOf (folder()), before) << c.what;
        // One listed entry per file, plus "Init".
        EXPECT_EQ (manager().entries().size(), before.size() + 1) << c.what;
    }
}

// File-size limits are POSIX: Windows has no such thing to make a write fail half-way.
#ifndef _WIN32
TEST_F (FactorySeeding, FailedWritesAreIgnoredAndLeaveNoPartialFiles)
{
    // The current limits are kept so they can be restored once the processor is built.
    rlimit savedLimit {};
    ::getrlimit (RLIMIT_FSIZE, &savedLimit);

    // Room for no file at all, and room for the start of one: neither may leave a broken program.
    for (const rlim_t bytes : { (rlim_t) 0, (rlim_t) 100 })
    {
        processor.reset();
        folder().deleteRecursively();

        // The process ignores SIGXFSZ, so a write past the limit fails with EFBIG instead of the
        // signal ending the process.
        std::signal (SIGXFSZ, SIG_IGN); // report EFBIG instead of ending the process
        // Only the soft limit changes; the hard limit stays as it was, so the saved limits can be
        // put back.
        rlimit limit { bytes, savedLimit.rlim_max };
        ::setrlimit (RLIMIT_FSIZE, &limit);
        // Only building the processor runs under the limit, and the saved limits are restored
        // straight after.
        processor = std::make_unique<CarvelloAudioProcessor>();
        ::setrlimit (RLIMIT_FSIZE, &savedLimit);
        std::signal (SIGXFSZ, SIG_DFL);

        // Creating the folder writes no file bytes, so the folder still appears. No file may be
        // left in it, even where 100 bytes would allow the start of one.
        EXPECT_TRUE (folder().isDirectory()) << bytes;
        EXPECT_TRUE (contentsOf (folder()).empty()) << bytes;
        EXPECT_EQ (listedNames().joinIntoString ("|"), "Init") << bytes;
    }
}
#endif

TEST_F (FactorySeeding, FolderThatCannotBeCreatedLeavesOnlyInit)
{
    processor.reset();
    const auto parent = folder().getParentDirectory();
    parent.deleteRecursively();
    // A file sits where the preset folder's parent should be, so the folder cannot be created. The
    // processor must still build and list only "Init".
    ASSERT_TRUE (parent.replaceWithText ("a file where the folder's parent should be"));

    processor = std::make_unique<CarvelloAudioProcessor>();

    EXPECT_TRUE (parent.existsAsFile());
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Init");
    // The blocking file is removed so later tests can create the folder again.
    parent.deleteFile();
}
} // namespace
