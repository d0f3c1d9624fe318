/*
 * Checks ProgramActions::saveProgramToFile: what it writes, where it may write, and what it
 * refuses. A save writes to a temporary file beside the target, given by
 * PresetFile::temporaryFileFor, and then moves it into place. The tests check that the temporary
 * never counts as a program and is never left behind, and that an earlier file survives a failed
 * write. A successful save names the state after the file and makes it the current list entry. A
 * refused or failed save returns a message and changes nothing.
 */
#include "PresetTestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using PresetSave = PresetFixture;

// Returns an empty string on success, otherwise the refusal or failure message.
juce::String save (CarvelloAudioProcessor& processor, const juce::File& file)
{
    return ProgramActions::saveProgramToFile (processor, file);
}

// Recursive and covering folders as well as files, so a leftover temporary file or folder anywhere
// below shows up. The names are relative and sorted with case significant, since sort (false) does
// not ignore case.
juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getRelativePathFrom (folder));
    names.sort (false);
    return names;
}

// A crash between writing and moving must not leave a second program in the list, and the longest
// name a file system takes (255 bytes with ".xml") must still leave room for the temporary file.
TEST_F (PresetSave, TemporaryFileIsNoProgramAndFitsBesideTheLongestName)
{
    // With ".xml" added, the second and third names reach 255 bytes, so the temporary name must
    // not be longer than the target's. The third is made of two-byte UTF-8 characters, so the
    // limit is checked in bytes, not characters.
    const juce::String names[] = {
        "Warm",
        juce::String::repeatedString ("a", 251),
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 125) + "x", // 251 bytes in UTF-8
    };

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.getNumBytesAsUTF8());
        const auto target = folder().getChildFile (name + ".xml");
        // Computing the temporary name must not create it, and it must land in the target's own
        // folder so the final move stays within one folder.
        const auto temporary = PresetFile::temporaryFileFor (target);
        EXPECT_EQ (temporary.getParentDirectory(), folder());
        EXPECT_FALSE (temporary.getFileName().endsWithIgnoreCase (".xml")) << temporary.getFileName();
        EXPECT_LE (temporary.getFileName().getNumBytesAsUTF8(), 255u);
        EXPECT_FALSE (temporary.exists());

        EXPECT_EQ (ProgramActions::saveProgramToFile (*processor, target), "");
        EXPECT_TRUE (target.existsAsFile());
        // Exactly one file remains, so the temporary was moved into place, not copied. Deleting
        // the target resets the folder for the next name.
        const auto left = folder().findChildFiles (juce::File::findFiles, false);
        EXPECT_EQ (left.size(), 1) << left.getLast().getFileName();
        EXPECT_TRUE (target.deleteFile());
    }
}

TEST_F (PresetSave, WritesThePresetLayoutWithoutTheWindowScale)
{
    setValue (ParamIDs::character, 1.0f);
    setValue (ParamIDs::autoGain, 1.0f);
    state().setProperty (uiScaleProp, 1.25, nullptr);
    state().setProperty ("note", "carried along", nullptr);

    ASSERT_EQ (save (*processor, folder().getChildFile ("Warm.xml")), "");

    // The window scale is left out while other state attributes such as "note" are kept, and
    // presetName comes from the file name. There is one PARAM per parameter, sorted by id, with
    // CRLF line ends and a blank line after the declaration.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<PARAMETERS note=\"carried along\" presetName=\"Warm\">\r\n"
        "  <PARAM id=\"autoGain\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"bypass\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"character\" value=\"1.0\"/>\r\n"
        "  <PARAM id=\"drive\" value=\"35.0\"/>\r\n"
        "  <PARAM id=\"outputDb\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"warmth\" value=\"50.0\"/>\r\n"
        "  <PARAM id=\"wowFlutter\" value=\"20.0\"/>\r\n"
        "</PARAMETERS>\r\n";
    EXPECT_EQ (folder().getChildFile ("Warm.xml").loadFileAsString(), expected);

    EXPECT_EQ (presetName(), "Warm");
    EXPECT_DOUBLE_EQ ((double) state().getProperty (uiScaleProp), 1.25) << "the live state keeps its scale";
}

TEST_F (PresetSave, HoldsValuesTheHostSetFromItsAudioThread)
{
    // An LV2 host's values reach the parameters without a change notification.
    processor->setParameterFromAudioThread (0, 80.0f);
    // Indices 0 and 3 appear in the file as drive and outputDb, so the save must read current
    // parameter values, not only those that reached it through change notifications.
    processor->setParameterFromAudioThread (3, -6.5f);
    ASSERT_EQ (save (*processor, folder().getChildFile ("Hosted.xml")), "");
    const auto text = folder().getChildFile ("Hosted.xml").loadFileAsString();
    EXPECT_TRUE (text.contains ("<PARAM id=\"drive\" value=\"80.0\"/>")) << text;
    EXPECT_TRUE (text.contains ("<PARAM id=\"outputDb\" value=\"-6.5\"/>")) << text;
}

TEST_F (PresetSave, LongAttributeListsWrapAfterSixtyCharacters)
{
    state().setProperty ("note", "a note that is long enough to push this attribute list past sixty characters", nullptr);
    ASSERT_EQ (save (*processor, folder().getChildFile ("Warm.xml")), "");
    // clang-format off
    EXPECT_TRUE (folder().getChildFile ("Warm.xml").loadFileAsString().contains (
        "<PARAMETERS note=\"a note that is long enough to push this attribute list past sixty characters\"\r\n"
        "            presetName=\"Warm\">\r\n"));
    // clang-format on
}

TEST_F (PresetSave, SavedProgramIsListedInSortedPlaceAndCurrent)
{
    writeFile ("alpha.xml", presetText ({}, {}));
    manager().rescanAll();
    writeFile ("Zulu.xml", presetText ({}, {}));
    // Zulu was written after the rescan and is still listed.
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Init|alpha|Zulu") << "the list follows the folder";

    // Saving trims the name: "  Spaced  .xml" is written as "Spaced.xml" and named "Spaced". The
    // final order fits a comparison of upper-cased text: 'L' sorts before '\', so alpha comes
    // before a\b, and '~' sorts after every letter.
    const std::vector<std::pair<const char*, const char*>> cases {
        { "Warm.xml", "Warm" },
        { "  Spaced  .xml", "Spaced" },
        { "~Tilde.xml", "~Tilde" },
        { "Initial.xml", "Initial" },
        { "Mix v1.5.xml", "Mix v1.5" },
        { "a\\b.xml", "a\\b" },
    };
    for (const auto& [fileName, name] : cases)
    {
        // Not getChildFile: it reads a leading "~" as the home folder.
        const juce::File file (folder().getFullPathName() + "/" + fileName);
        ASSERT_EQ (save (*processor, file), "") << fileName;
        EXPECT_TRUE (juce::File (folder().getFullPathName() + "/" + name + ".xml").existsAsFile()) << fileName;
        EXPECT_EQ (presetName(), name);
        ASSERT_GE (manager().getCurrentPresetIndex(), 0) << fileName;
        EXPECT_EQ (manager().entries()[(size_t) manager().getCurrentPresetIndex()].name, name);
    }
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Init|alpha|a\\b|Initial|Mix v1.5|Spaced|Warm|Zulu|~Tilde");
}

TEST_F (PresetSave, OverwritingReplacesTheContentAndListsItOnce)
{
    // Two saves to one path must leave one entry, one file and no temporary, and loading must give
    // 90, the second save's value.
    const auto file = folder().getChildFile ("Warm.xml");
    setValue (ParamIDs::drive, 20.0f);
    ASSERT_EQ (save (*processor, file), "");
    setValue (ParamIDs::drive, 90.0f);
    ASSERT_EQ (save (*processor, file), "");

    EXPECT_EQ (listedNames().joinIntoString ("|"), "Init|Warm");
    EXPECT_EQ (filesIn (folder()).joinIntoString ("|"), "Warm.xml") << "no temporary file left behind";

    setValue (ParamIDs::drive, 50.0f);
    manager().loadPresetAtIndex (1);
    EXPECT_FLOAT_EQ (value (ParamIDs::drive), 90.0f);
}

// Saving over a program keeps who may read it: a private program stays private, and (where the
// saver may give it) its owner and group stay as they were.
TEST_F (PresetSave, OverwritingKeepsTheFilesModeOwnerAndGroup)
{
    const auto file = folder().getChildFile ("Warm.xml");
    const auto fullPath = file.getFullPathName();
    const auto* path = fullPath.toRawUTF8();
    // Each pass saves, sets the case's mode, then saves again with a new drive value. The
    // replacement is a new file moved into place, so the mode must carry over from the old one.
    const std::pair<mode_t, const char*> cases[] = { { 0600, "20.0" }, { 0640, "30.0" }, { 0664, "40.0" } };
    for (const auto& [mode, drive] : cases)
    {
        SCOPED_TRACE (mode);
        ASSERT_EQ (save (*processor, file), "");
        ASSERT_EQ (::chmod (path, mode), 0);
        const bool root = ::geteuid() == 0;
        if (root)
        {
            // Only root may hand the file to other ids, so the test uses 1 and 2 to make keeping
            // them visible. Otherwise the file must stay owned by the saver's own user and group.
            ASSERT_EQ (::chown (path, 1, 2), 0);
        }

        setValue (ParamIDs::drive, juce::String (drive).getFloatValue());
        ASSERT_EQ (save (*processor, file), "");
        struct stat info = {};
        ASSERT_EQ (::stat (path, &info), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        EXPECT_EQ (info.st_mode & 07777, mode);
        EXPECT_EQ (info.st_uid, root ? 1u : ::geteuid());
        EXPECT_EQ (info.st_gid, root ? 2u : ::getegid());
        EXPECT_TRUE (file.loadFileAsString().contains ("<PARAM id=\"drive\" value=\"" + juce::String (drive) + "\"/>"))
            << "the new content";
        EXPECT_EQ (filesIn (folder()).joinIntoString ("|"), "Warm.xml");
    }
}

TEST_F (PresetSave, RefusedSavesWriteNothingAndChangeNothing)
{
    const auto elsewhere = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("elsewhere");
    const auto sibling = folder().getSiblingFile ("presets");
    const juce::String wrongFolder = "Save in the user preset folder shown above.";
    const juce::String reserved = "Choose a different preset name; Init is reserved.";
    const juce::String slash = "A preset name cannot contain \"/\".";
    const juce::String dots = "A preset name cannot be \".\" or \"..\".";
    // Joins by string so names like these reach the save unchanged.
    const auto inFolder = [] (const juce::String& name) { return juce::File (folder().getFullPathName() + "/" + name); };

    // The folder check runs before any name check, so "Init.xml" elsewhere gets the folder
    // message, not the reserved one. "  .xml" and ".XML" trim to an empty name. "..xml" and
    // "...xml" name "." and "..". 252 n's plus ".xml" make 256 bytes.
    std::vector<std::tuple<const char*, juce::File, juce::String>> cases {
        { "init", folder().getChildFile ("init.xml"), reserved },
        { "INIT", folder().getChildFile ("INIT.xml"), reserved },
        { "Init with spaces", folder().getChildFile ("  Init .xml"), reserved },
        { "blank", inFolder ("  .xml"), "A preset name cannot be empty." },
        { "nothing but the extension", inFolder (".XML"), "A preset name cannot be empty." },
        { "sub-folder", folder().getChildFile ("sub/Warm.xml"), slash },
        { "other folder", elsewhere.getChildFile ("Warm.xml"), wrongFolder },
        { "folder check comes first", elsewhere.getChildFile ("Init.xml"), wrongFolder },
        { "current folder name", inFolder ("..xml"), dots },
        { "parent name", inFolder ("...xml"), dots },
        { "control character", inFolder ("a\tb.xml"), "A preset name cannot contain control characters." },
        { "longer than a file name", inFolder (juce::String::repeatedString ("n", 252) + ".xml"), "This preset name is too long for a file name." },
        { "the folder itself", folder(), wrongFolder },
    };
    // On a case-sensitive file system the sibling is a separate folder, which must be refused like
    // any other.
    if (juce::File::areFileNamesCaseSensitive())
        cases.push_back ({ "sibling differing in case", sibling.getChildFile ("Warm.xml"), wrongFolder });

    writeFile ("Kept.xml", presetText ({}, {}));
    manager().rescanAll();
    state().setProperty (presetNameProp, "Kept", nullptr);
    const auto before = snapshot();
    const auto filesBefore = filesIn (folder());

    for (const auto& [what, file, message] : cases)
    {
        // Creating each parent first means a refusal cannot come merely from a missing folder. The
        // "sub" folder made here is deleted before the file lists are compared.
        file.getParentDirectory().createDirectory();
        EXPECT_EQ (save (*processor, file), message) << what;
        EXPECT_FALSE (file.existsAsFile()) << what;
        EXPECT_EQ (snapshot(), before) << what;
        EXPECT_EQ (listedNames().joinIntoString ("|"), "Init|Kept") << what;
    }
    folder().getChildFile ("sub").deleteRecursively();
    EXPECT_EQ (filesIn (folder()), filesBefore);
    EXPECT_TRUE (filesIn (elsewhere).isEmpty());
    EXPECT_TRUE (filesIn (sibling).isEmpty());
    elsewhere.deleteRecursively();
    sibling.deleteRecursively();
}

/** Makes the next write in the preset folder fail in one particular way while alive. */
struct WriteBlocker
{
    // A failure mode as a pair of actions; unblock runs straight after the save, before any
    // expectation, so a failing check never leaves the limit or the read-only folder in place.
    const char* what;
    std::function<void()> block, unblock;
};

TEST_F (PresetSave, FailedWriteIsReportedAndKeepsTheEarlierFile)
{
    // The current limits are kept so unlimit can restore them exactly, hard limit included.
    rlimit savedLimit {};
    ::getrlimit (RLIMIT_FSIZE, &savedLimit);

    // Builds a block action that caps new writes at bytes while keeping the hard limit. A cap of 0
    // fails the first write; a cap of 100 lets a write start and then cut it short.
    const auto limitFileSize = [savedLimit] (rlim_t bytes) {
        return [savedLimit, bytes] {
            std::signal (SIGXFSZ, SIG_IGN); // report EFBIG instead of ending the process
            rlimit limit { bytes, savedLimit.rlim_max };
            ::setrlimit (RLIMIT_FSIZE, &limit);
        };
    };
    const auto unlimit = [savedLimit] {
        ::setrlimit (RLIMIT_FSIZE, &savedLimit);
        std::signal (SIGXFSZ, SIG_DFL);
    };

    std::vector<WriteBlocker> blockers {
        { "no room at all", limitFileSize (0), unlimit },
        { "short write", limitFileSize (100), unlimit },
    };
    if (::geteuid() != 0) // root writes into read-only folders
        blockers.push_back ({ "read-only folder", [] { folder().setReadOnly (true); }, [] { folder().setReadOnly (false); } });

    for (const auto& blocker : blockers)
    {
        // Every pass recreates Warm.xml with drive 10 and sets the name "Before", so after the
        // failed save the file text, the name and the folder listing must all be unchanged.
        const auto file = writeFile ("Warm.xml", presetText ("presetName=\"Warm\"", { { "drive", "10.0" } }));
        manager().rescanAll();
        state().setProperty (presetNameProp, "Before", nullptr);
        const auto filesBefore = filesIn (folder());

        blocker.block();
        const auto result = save (*processor, file);
        blocker.unblock();

        EXPECT_EQ (result, "Could not write this preset.") << blocker.what;
        EXPECT_EQ (presetName(), "Before") << blocker.what;
        EXPECT_EQ (file.loadFileAsString(), presetText ("presetName=\"Warm\"", { { "drive", "10.0" } })) << blocker.what;
        EXPECT_EQ (filesIn (folder()), filesBefore) << blocker.what << ": no temporary file left behind";
    }
}

TEST_F (PresetSave, TargetThatIsAFolderIsReportedAndKept)
{
    // A folder sits at the target path, so the move cannot replace it. The save must fail without
    // touching its content, and the folder is not listed as a program.
    const auto target = folder().getChildFile ("Warm.xml");
    writeFile ("Warm.xml/inside.txt", "keep me");
    manager().rescanAll();

    EXPECT_EQ (save (*processor, target), "Could not write this preset.");
    EXPECT_EQ (target.getChildFile ("inside.txt").loadFileAsString(), "keep me");
    EXPECT_EQ (presetName(), "");
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Init");
}
} // namespace
