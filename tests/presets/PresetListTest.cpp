/*
 * Checks how the preset manager builds its list. Init always comes first as the factory entry,
 * followed by the top-level .xml files of the preset folder, sorted ignoring case and shown under
 * their file names without the extension. The table-driven test rebuilds the folder and calls
 * rescanAll for every case. Other tests cover special files, folders that are missing or unusable,
 * where the preset folder lives, and how getCurrentPresetIndex maps the state's presetName to a
 * list index.
 */
#include "PresetTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using PresetList = PresetFixture;

// A folder layout, as paths relative to the preset folder, and the names the list must show, in
// order.
struct ListingCase
{
    const char* what;
    std::vector<const char*> files;
    std::vector<const char*> expected;
};

TEST_F (PresetList, ListsFactoryEntryThenXmlFilesSortedIgnoringCase)
{
    // The comparison against Init trims and ignores case, so " Init .xml" is dropped while
    // "Initial" stays, yet the displayed names are untrimmed (" Spaced "). Only a final .xml in
    // any case is stripped: "a.b.XML" shows as "a.b" and "c.xml.txt" is not listed.
    const std::vector<ListingCase> cases {
        { "xml files only", { "b.xml", "A.xml", "notes.txt" }, { "Init", "A", "b" } },
        { "Init in any spelling is skipped", { "init.xml", "INIT.xml", " Init .xml", "Initial.xml" }, { "Init", "Initial" } },
        { "sub-folders are not searched", { "sub/Deep.xml", "Top.xml" }, { "Init", "Top" } },
        { "hidden files are listed", { ".hidden.xml", "zed.xml" }, { "Init", ".hidden", "zed" } },
        { "names are not trimmed", { " Spaced .xml", "plain.xml" }, { "Init", " Spaced ", "plain" } },
        { "only .xml is an extension", { "Mix v1.5.xml", "a.b.XML", "c.xml.txt" }, { "Init", "a.b", "Mix v1.5" } },
        { "a file named only .xml has no name to show", { ".xml", "x.xml" }, { "Init", "x" } },
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty folder so files from the previous case cannot leak into
        // its list.
        folder().deleteRecursively();
        folder().createDirectory();
        for (const auto* path : c.files)
            writeFile (path, presetText ({}, {}));

        manager().rescanAll();

        juce::StringArray expected;
        for (const auto* name : c.expected)
            expected.add (name);
        // Joining both lists with "|" checks order and content in one comparison and prints both
        // on failure.
        EXPECT_EQ (listedNames().joinIntoString ("|"), expected.joinIntoString ("|")) << c.what;
    }
}

// A pipe or socket named like a program would block or fail LOAD: it is no program.
TEST_F (PresetList, SpecialFilesNamedLikeProgramsAreNotListed)
{
    writeFile ("Warm.xml", presetText ({}, {}));
    // The FIFO is left out, while the symlink to a regular file is listed under its own name,
    // "Linked", not its target's.
    ASSERT_EQ (::mkfifo (folder().getChildFile ("Pipe.xml").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("Warm.xml", folder().getChildFile ("Linked.xml").getFullPathName().toRawUTF8()), 0);

    manager().rescanAll();

    EXPECT_EQ (listedNames().joinIntoString ("|"), "Init|Linked|Warm");
}

// Init is marked isFactory and has a default File; a scanned entry carries the exact file it was
// found as.
TEST_F (PresetList, EntriesCarryTheirKindAndFile)
{
    const auto file = writeFile ("Warm.xml", presetText ({}, {}));
    manager().rescanAll();

    ASSERT_EQ (manager().entries().size(), 2u);
    EXPECT_TRUE (manager().entries()[0].isFactory);
    EXPECT_EQ (manager().entries()[0].file, juce::File());
    EXPECT_FALSE (manager().entries()[1].isFactory);
    EXPECT_EQ (manager().entries()[1].file, file);
}

TEST_F (PresetList, MissingOrUnusableFolderLeavesOnlyInit)
{
    writeFile ("Warm.xml", presetText ({}, {}));
    // Each of the three unusable states must leave only Init. The mode is restored to 0755 before
    // the folder is deleted, because deleteRecursively needs to enter it.
    const auto onlyInit = [this] { manager().rescanAll(); return listedNames().joinIntoString ("|"); };

    if (::geteuid() != 0) // root reads folders whatever their permissions
    {
        ::chmod (folder().getFullPathName().toRawUTF8(), 0);
        EXPECT_EQ (onlyInit(), "Init") << "unreadable folder";
        ::chmod (folder().getFullPathName().toRawUTF8(), 0755);
    }

    folder().deleteRecursively();
    EXPECT_EQ (onlyInit(), "Init") << "missing folder";

    // A plain file at the folder's path: the scan must treat it as no folder rather than fail.
    ASSERT_TRUE (folder().replaceWithText ("a file where the folder should be"));
    EXPECT_EQ (onlyInit(), "Init") << "folder is a file";
    folder().deleteFile();
}

TEST_F (PresetList, PresetsDirectoryIsAPurePathBelowHome)
{
    folder().deleteRecursively();
    // The path is derived from the user application data folder without creating anything. After
    // the folder is deleted, two calls agree and neither makes it exist.
    const auto first = PresetManager::getPresetsDirectory();
    EXPECT_EQ (first, PresetManager::getPresetsDirectory());
    EXPECT_FALSE (first.exists());
#if JUCE_MAC
    const juce::String expected ("Application Support/Brindle Audio/Carvello/Presets");
#else
    const juce::String expected ("Brindle Audio/Carvello/Presets");
#endif
    // replaceCharacter turns the '/' in the expected path into the platform separator, so the
    // comparison holds on every platform.
    EXPECT_EQ (first.getRelativePathFrom (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)),
               expected.replaceCharacter ('/', juce::File::getSeparatorChar()));
}

// A missing or empty presetName counts as Init (index 0), and an exact match gives that entry's
// index. Anything else gives -1, including a case-only difference such as "warm", unlike the
// case-blind Init rule used when listing.
TEST_F (PresetList, CurrentIndexMatchesProgramNameExactly)
{
    writeFile ("Warm.xml", presetText ({}, {}));
    manager().rescanAll();

    const std::vector<std::pair<juce::var, int>> cases {
        { juce::var(), 0 },
        { "", 0 },
        { "Init", 0 },
        { "Warm", 1 },
        { "warm", -1 },
        { "Cold", -1 },
    };
    for (const auto& [name, expected] : cases)
    {
        if (name.isVoid())
            state().removeProperty (presetNameProp, nullptr);
        else
            state().setProperty (presetNameProp, name, nullptr);
        EXPECT_EQ (manager().getCurrentPresetIndex(), expected) << name.toString();
    }
}
} // namespace
