// The program folder as users meet it through the editor: names saved as typed, programs that
// cannot be read, a folder changed from outside, names that are not UTF-8, and a program that
// carries a window size.
#include "EditorFixture.h"
#include "presets/PresetFile.h"
#include "tools/render/Render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

namespace
{
// Every helper and test here reads and writes this one directory.
juce::File folder() { return PresetManager::getPresetsDirectory(); }

// This builds a minimal program: a PARAMETERS root with optional extra attributes and one drive
// PARAM formatted to one decimal, so a drive of 15 gives value="15.0".
juce::String programText (float drive, const juce::String& rootAttributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS " + rootAttributes + ">\n  <PARAM id=\"drive\" value=\""
        + juce::String (drive, 1) + "\"/>\n</PARAMETERS>\n";
}

void writeProgram (const juce::String& fileName, float drive, const juce::String& rootAttributes = {})
{
    // A fatal assertion inside this void helper returns only from the helper, so callers keep
    // running after a failed write.
    ASSERT_TRUE (folder().getChildFile (fileName).replaceWithText (programText (drive, rootAttributes)));
}

/** The file names in the preset folder, sorted. */
juce::String filesOnDisk()
{
    juce::StringArray names;
    // Symlinks are not followed; only the folder's own files are listed.
    for (const auto& f : folder().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());
    // The sort is case-sensitive, and the names are joined with "|" so a whole folder compares as
    // one string.
    names.sort (false);
    return names.joinIntoString ("|");
}

/** Every program item of a menu and its sub-menus, in order. */
void collectPrograms (const juce::PopupMenu& menu, juce::StringArray& names, juce::Array<int>& ids)
{
    // This recurses into sub-menus and skips separators, so a program nested at any depth is still
    // collected in menu order.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            collectPrograms (*item.subMenu, names, ids);
        else if (! item.isSeparator)
        {
            names.add (item.text);
            ids.add (item.itemID);
        }
    }
}
} // namespace

struct ProgramFolder : EditorFixture
{
    juce::String slotName() { return SurfaceTestAccess::slot (surface()).programName; }
    juce::String statusLine() { return surface().statusText(); }

    // This flattens the program menu into one string such as "Init|A|New".
    juce::String menuNames()
    {
        juce::StringArray names;
        juce::Array<int> ids;
        collectPrograms (surface().createProgramMenu(), names, ids);
        return names.joinIntoString ("|");
    }

    /** Chooses the program menu's item for a list index, as the menu's deferred call does. */
    void choose (int index)
    {
        // A fresh menu is built first so that the chosen id matches the current list. Item ids are
        // the list index plus one, so index 1 becomes id 2, and pumpMessages then runs the
        // deferred call.
        surface().createProgramMenu();
        surface().deferMenuChoice (index + 1, &cv::ui::Surface::performProgramMenuItem);
        pumpMessages();
    }

    void save (const juce::String& typed)
    {
        Mouse::click (key ("save"));
        // This lets queued messages run after the overlay opens and before the name is committed.
        pumpMessages();
        commitFilePanel (surface().fileOverlay, typed);
    }
};

TEST_F (ProgramFolder, SavedNamesAreKeptAsTyped)
{
    struct Case
    {
        const char* typed;
        const char* file;  // what lands in the folder
        const char* shown; // the program's name in the slot and the list
    };
    // Only a trailing .xml, in any case, is stripped, and the surrounding spaces are trimmed. So "
    // Room .xml " becomes "Room", while "Warm.txt" keeps its dot and gains .xml.
    const Case cases[] = {
        { "Mix v1.5", "Mix v1.5.xml", "Mix v1.5" },
        { "Mix v1.6", "Mix v1.6.xml", "Mix v1.6" }, // not an overwrite of "Mix v1"
        { "Vocal 2.5 dB", "Vocal 2.5 dB.xml", "Vocal 2.5 dB" },
        { ".a", ".a.xml", ".a" },
        { ".b", ".b.xml", ".b" }, // not a silent replacement of ".a"
        { "Warm.txt", "Warm.txt.xml", "Warm.txt" },
        { "Tape.XML", "Tape.xml", "Tape" },
        { "  Room .xml ", "Room.xml", "Room" },
        { "a\\b", "a\\b.xml", "a\\b" }, // a legal file name here
    };
    openEditor();

    // shown starts with Init because that entry is listed before any save.
    juce::StringArray files, shown { "Init" };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        save (c.typed);
        auto& panel = surface().fileOverlay;
        EXPECT_FALSE (panel.isVisible()) << panel.getMessage().toStdString();
        files.add (c.file);
        shown.add (c.shown);
        EXPECT_TRUE (folder().getChildFile (c.file).existsAsFile());
        EXPECT_EQ (slotName(), c.shown);
        // The manager's current index must point at the entry just saved, not only at a matching
        // name.
        EXPECT_EQ (processor->presetManager.entries()[(size_t) processor->presetManager.getCurrentPresetIndex()].name, c.shown);
        panel.dismiss();
    }

    // Sorting case-sensitively matches filesOnDisk, so the two strings can be compared directly.
    files.sort (false);
    EXPECT_EQ (filesOnDisk(), files.joinIntoString ("|"));
    juce::StringArray listed;
    for (const auto& entry : processor->presetManager.entries())
        listed.add (entry.name);
    // The list is checked by count and membership, not by order.
    EXPECT_EQ (listed.size(), shown.size());
    for (const auto& name : shown)
        EXPECT_TRUE (listed.contains (name)) << name;
}

TEST_F (ProgramFolder, OverwriteNamesTheFileThatIsReplaced)
{
    // These are two neighbouring names; the test must replace only v1.5 and leave v1.6 untouched.
    writeProgram ("Mix v1.5.xml", 15.0f, "presetName=\"Mix v1.5\"");
    writeProgram ("Mix v1.6.xml", 16.0f, "presetName=\"Mix v1.6\"");
    const auto other = folder().getChildFile ("Mix v1.6.xml").loadFileAsString();
    openEditor();
    setPlain (ParamIDs::drive, 77.0f);

    save ("Mix v1.5");
    auto& panel = surface().fileOverlay;
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessage(), "This file already exists. Click OVERWRITE to replace it.");
    panel.perform();
    EXPECT_FALSE (panel.isVisible()) << panel.getMessage().toStdString();

    EXPECT_TRUE (folder().getChildFile ("Mix v1.5.xml").loadFileAsString().contains ("value=\"77.0\""));
    EXPECT_EQ (folder().getChildFile ("Mix v1.6.xml").loadFileAsString(), other);
    EXPECT_EQ (filesOnDisk(), "Mix v1.5.xml|Mix v1.6.xml");
    EXPECT_EQ (menuNames(), "Init|Mix v1.5|Mix v1.6");
}

TEST_F (ProgramFolder, NamesThatCannotBeFilesAreRefusedWithTheReason)
{
    // Stripping .xml from ".xml" leaves an empty name, "..xml" leaves ".", and "...XML" leaves
    // "..". Here 252 n's plus .xml makes 256 characters, one more than the 251 n's (255
    // characters) accepted at the end.
    const struct
    {
        juce::String typed, message;
    } cases[] = {
        { "a/b", "A preset name cannot contain \"/\"." },
        { ".xml", "A preset name cannot be empty." },
        { "..xml", "A preset name cannot be \".\" or \"..\"." },
        { "...XML", "A preset name cannot be \".\" or \"..\"." },
        { juce::String::repeatedString ("n", 252), "This preset name is too long for a file name." },
        { "init.xml", "Choose a different preset name; Init is reserved." },
    };
    openEditor();
    setPlain (ParamIDs::drive, 60.0f);
    // The whole state is captured so that each refusal can be shown to change nothing.
    const auto before = processor->apvts.copyState().toXmlString();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.substring (0, 20));
        save (c.typed);
        auto& panel = surface().fileOverlay;
        EXPECT_TRUE (panel.isVisible());
        EXPECT_EQ (panel.getMessage(), c.message);
        EXPECT_EQ (processor->apvts.copyState().toXmlString(), before);
        panel.dismiss();
    }
    // No file and no sub-folder remain, so "a/b" did not create a folder named a.
    EXPECT_EQ (filesOnDisk(), "");
    EXPECT_TRUE (folder().findChildFiles (juce::File::findDirectories, false).isEmpty());

    // The longest name that fits is taken.
    save (juce::String::repeatedString ("n", 251));
    EXPECT_FALSE (surface().fileOverlay.isVisible()) << surface().fileOverlay.getMessage().toStdString();
}

TEST_F (ProgramFolder, ProgramsThatCannotBeReadNeverBlock)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        // This marks the case where B exists when the menu is built but is deleted before it is
        // chosen.
        bool vanishesAfterListing = false;
    };
    const std::vector<Case> cases {
        { "not XML", [] (const juce::File& f) { f.replaceWithText ("just some notes"); } },
        { "0 bytes", [] (const juce::File& f) { f.create(); } },
        { "over the size limit", [] (const juce::File& f) {
             // The padding sits inside an XML comment, so the document stays well-formed but is
             // longer than maxFileBytes.
             f.replaceWithText (programText (50.0f) + "<!--" + juce::String::repeatedString ("x", (int) PresetFile::maxFileBytes) + "-->");
         } },
        { "deleted after the list was read", [] (const juce::File& f) { f.replaceWithText (programText (50.0f)); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an empty folder, so one case's B never affects the next.
        folder().deleteRecursively();
        folder().createDirectory();
        writeProgram ("A.xml", 10.0f);
        // B sits between A and C, at list index 2 and menu id 3.
        c.make (folder().getChildFile ("B.xml"));
        writeProgram ("C.xml", 30.0f);
        // The editor is reset at the end of each case, so each case opens a fresh one.
        openEditor();

        choose (1);
        ASSERT_EQ (slotName(), "A");
        EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 10.0f);

        // Chosen from the menu: a message, and nothing else changes.
        surface().createProgramMenu();
        if (c.vanishesAfterListing)
            folder().getChildFile ("B.xml").deleteFile();
        const auto before = processor->apvts.copyState().toXmlString();
        // Id 3 is the unreadable B.
        surface().deferMenuChoice (3, &cv::ui::Surface::performProgramMenuItem);
        pumpMessages();
        EXPECT_EQ (statusLine(), "Could not read this preset.");
        EXPECT_EQ (processor->apvts.copyState().toXmlString(), before);
        EXPECT_EQ (slotName(), "A");

        // The arrows pass over it both ways.
        Mouse::click (key ("next"));
        // The next arrow from A skips B and lands on C.
        EXPECT_EQ (slotName(), "C");
        EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 30.0f);
        Mouse::click (key ("prev"));
        EXPECT_EQ (slotName(), "A");
        EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 10.0f);

        // The message goes after its time; the status line shows the hints again.
        for (int i = 0; i < 90; ++i)
            tick();
        // After 90 ticks the status line no longer shows the error.
        EXPECT_NE (statusLine(), "Could not read this preset.");
        editor.reset();
    }
}

TEST_F (ProgramFolder, TheListFollowsTheFolderInEveryInstance)
{
    writeProgram ("A.xml", 10.0f);
    openEditor();
    EXPECT_EQ (menuNames(), "Init|A");

    writeProgram ("New.xml", 20.0f);
    // There is no rescanAll call here; building the menu alone picks up the outside change.
    EXPECT_EQ (menuNames(), "Init|A|New") << "copied in from outside";

    ASSERT_TRUE (folder().getChildFile ("A.xml").moveFileTo (folder().getChildFile ("Z.xml")));
    EXPECT_EQ (menuNames(), "Init|New|Z") << "renamed outside";

    ASSERT_TRUE (folder().getChildFile ("New.xml").deleteFile());
    EXPECT_EQ (menuNames(), "Init|Z") << "deleted outside";

    // The arrows see a change as well, without the menu being opened.
    writeProgram ("M.xml", 40.0f);
    Mouse::click (key ("next"));
    // The list is now Init|M|Z, so the next arrow from Init lands on M.
    EXPECT_EQ (slotName(), "M");
    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 40.0f);

    // A program saved in one instance is in the other's list.
    CarvelloAudioProcessor second;
    EXPECT_EQ (second.presetManager.entries().size(), 3u);
    save ("From the first");
    EXPECT_FALSE (surface().fileOverlay.isVisible());
    juce::StringArray names;
    for (const auto& entry : second.presetManager.entries())
        names.add (entry.name);
    // The second instance sees the first one's save without a rescan. "From the first" sorts
    // before M.
    EXPECT_EQ (names.joinIntoString ("|"), "Init|From the first|M|Z");
}

TEST_F (ProgramFolder, NamesThatAreNotUtf8ShowEscapedAndLoad)
{
    // This name contains bytes that are not valid UTF-8.
    const std::string rawName = "bad\xff\xfename.xml";
    const auto path = folder().getFullPathName().toStdString() + "/" + rawName;
    const auto text = programText (42.0f).toStdString();
    // The file is written with POSIX calls on the raw byte path rather than through juce::File.
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (::write (fd, text.data(), text.size()), (ssize_t) text.size());
    ::close (fd);
    writeProgram ("Zed.xml", 5.0f);
    openEditor();

    // The menu shows the invalid bytes as \xFF\xFE escapes.
    EXPECT_EQ (menuNames(), "Init|bad\\xFF\\xFEname|Zed");
    choose (1);
    EXPECT_EQ (slotName(), "bad\\xFF\\xFEname");
    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 42.0f);

    // Stepping away and back must find and reload the same file from its escaped name.
    Mouse::click (key ("next"));
    Mouse::click (key ("prev"));
    EXPECT_EQ (slotName(), "bad\\xFF\\xFEname");
    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 42.0f);
    ::unlink (path.c_str());
}

TEST_F (ProgramFolder, LoadingAProgramNeverChangesTheWindowSize)
{
    // This program carries its own uiScale, which no load path may apply.
    writeProgram ("Big.xml", 70.0f, "uiScale=\"1.5\"");
    const auto file = folder().getChildFile ("Big.xml");
    // A copy outside the folder serves the LOAD and renderer paths, which take a full path.
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Big.xml");
    ASSERT_TRUE (file.copyFileTo (outside));

    const std::vector<std::pair<const char*, std::function<void (ProgramFolder&)>>> paths {
        { "program menu", [] (ProgramFolder& t) { t.choose (1); } },
        { "arrow", [] (ProgramFolder& t) { Mouse::click (t.key ("next")); } },
        { "LOAD", [outside] (ProgramFolder& t) { Mouse::click (t.key ("load")); commitFilePanel (t.surface().fileOverlay, outside.getFullPathName()); } },
        { "renderer --preset", [outside] (ProgramFolder& t) {
             RenderOptions options;
             options.preset = outside;
             EXPECT_EQ (applyRenderSettings (*t.processor, options), "");
         } },
    };

    // Each load path is run both with no scale stored and with 125 % stored.
    for (const auto& stored : { juce::var(), juce::var (1.25) })
        for (const auto& [what, load] : paths)
        {
            SCOPED_TRACE (juce::String (what) + (stored.isVoid() ? ", no size stored" : ", 125 % stored"));
            // A fresh processor is made for each combination, so no scale carries over from the
            // one before.
            processor = std::make_unique<CarvelloAudioProcessor>();
            if (! stored.isVoid())
                processor->apvts.state.setProperty (uiScaleProp, stored, nullptr);
            openEditor();
            const auto size = editor->getBounds();

            load (*this);
            pumpMessages();
            EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 70.0f);
            // A void stays void, and 1.25 stays 1.25.
            EXPECT_EQ (processor->apvts.state.getProperty (uiScaleProp), stored);
            EXPECT_FALSE (key ("size150").latched);
            EXPECT_EQ (editor->getBounds(), size);

            // Nor the next editor.
            editor.reset();
            // A reopened editor takes the same size, so the load did not store a scale for later.
            openEditor();
            EXPECT_EQ (editor->getBounds(), size);
            editor.reset();
        }
    outside.deleteFile();
}
