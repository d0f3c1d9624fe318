// MENU → "Open program folder" starts the desktop's opener with the folder as one argument, never
// through a shell, and says where the folder is when there is no opener.
#include "EditorFixture.h"

#include <cstdlib>
#include <unistd.h>

using namespace carvello::test;

namespace
{
/** Sets an environment variable while alive. */
struct ScopedEnv
{
    // Reads the variable's current value, if there is one, before overwriting it, so the
    // destructor can bring back the exact earlier state instead of just removing the variable.
    ScopedEnv (const char* n, const juce::String& value) : name (n)
    {
        if (const char* old = std::getenv (n))
            saved = old;
        ::setenv (n, value.toRawUTF8(), 1);
    }
    // Puts back the recorded value, or removes the variable if it did not exist before. Only the
    // name pointer is kept, so the string it points to must outlive this object.
    ~ScopedEnv() { saved.has_value() ? ::setenv (name, saved->c_str(), 1) : ::unsetenv (name); }
    const char* name;
    std::optional<std::string> saved;
};

/** Runs in a folder while alive (a shell would make "$(touch x)" there). */
struct ScopedWorkingFolder
{
    // Changes the process working directory for as long as the object lives. The test requires
    // this folder to stay empty, so a file created by the command text in the path would show up
    // here.
    explicit ScopedWorkingFolder (const juce::File& f) : saved (juce::File::getCurrentWorkingDirectory()) { f.setAsCurrentWorkingDirectory(); }
    ~ScopedWorkingFolder() { saved.setAsCurrentWorkingDirectory(); }
    juce::File saved;
};

constexpr int openProgramFolder = 2;
} // namespace

struct FolderOpener : EditorFixture
{
    void SetUp() override
    {
        // The scratch area sits under the real home directory and is wiped first, so files left by
        // an earlier run cannot satisfy the checks.
        scratch = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("opener-test");
        scratch.deleteRecursively();
        ASSERT_TRUE (bin().createDirectory());
        ASSERT_TRUE (cwd().createDirectory());
    }

    void TearDown() override { scratch.deleteRecursively(); }

    juce::File bin() const { return scratch.getChildFile ("bin"); }
    juce::File cwd() const { return scratch.getChildFile ("cwd"); }
    juce::File record() const { return scratch.getChildFile ("argv.txt"); }

    /** A stand-in opener that writes each argument it gets on a line of its own. */
    void installFakeOpener()
    {
        // The script writes to a .part file and then renames it, so waitForRecord never reads a
        // half-written record. Each argument goes on its own line, so a path split into several
        // arguments would produce several lines and fail the comparison.
        const auto script = bin().getChildFile ("xdg-open");
        ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record().getFullPathName()
                                                 + ".part\"\nmv \"" + record().getFullPathName() + ".part\" \"" + record().getFullPathName() + "\"\n",
                                             false, false, "\n"));
        ASSERT_TRUE (script.setExecutePermission (true));
    }

    juce::String waitForRecord()
    {
        // Polls up to 500 times at 10 ms, about five seconds in all, because the opener runs as a
        // separate process. If no record ever appears, an empty string comes back and the
        // expectation fails.
        for (int i = 0; i < 500 && ! record().existsAsFile(); ++i)
            juce::Thread::sleep (10);
        return record().loadFileAsString();
    }

    juce::File scratch;
};

TEST_F (FolderOpener, StartsTheOpenerWithThePathAsOneArgumentWithoutAShell)
{
    installFakeOpener();
    // The first folder name contains command substitution, backquotes, a variable, both kinds of
    // quotes and a semicolon. A shell between the editor and the opener would run a touch in the
    // working folder or split the path.
    const juce::StringArray homes {
        "home $(touch x) `touch y` $HOME \"q\" 'r' ;touch z",
        "plain",
    };

    for (const auto& name : homes)
    {
        SCOPED_TRACE (name);
        record().deleteFile();
        const auto home = scratch.getChildFile (name);
        ASSERT_TRUE (home.createDirectory());
        // HOME is redirected so the presets folder ends up inside the odd-named folder. PATH puts
        // the scratch bin folder first, so the script is found before any system opener.
        const ScopedEnv homeVar ("HOME", home.getFullPathName());
        const ScopedEnv pathVar ("PATH", bin().getFullPathName() + ":/usr/bin:/bin");
        const ScopedWorkingFolder inside (cwd());

        // A new processor and editor are built for each name after the environment changes, so the
        // presets directory is worked out from the new HOME.
        processor = std::make_unique<CarvelloAudioProcessor>();
        openEditor();
        const auto folder = PresetManager::getPresetsDirectory();
        ASSERT_TRUE (folder.isAChildOf (home));

        surface().deferMenuChoice (openProgramFolder, &cv::ui::Surface::performMainMenuItem);
        pumpMessages();

        EXPECT_EQ (waitForRecord(), folder.getFullPathName() + "\n");
        EXPECT_TRUE (cwd().findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty()) << "a shell ran the path";
        // When an opener is present, the status line must not fall back to showing the path.
        EXPECT_FALSE (surface().statusText().contains (folder.getFullPathName()));
        editor.reset();
        processor.reset();
    }
}

TEST_F (FolderOpener, WithoutAnOpenerTheStatusLineShowsThePath)
{
    // PATH holds only the scratch bin folder, and no script is installed in this test, so starting
    // the opener fails and the path goes to the status line.
    const ScopedEnv pathVar ("PATH", bin().getFullPathName());
    openEditor();
    surface().deferMenuChoice (openProgramFolder, &cv::ui::Surface::performMainMenuItem);
    pumpMessages();

    const auto folder = PresetManager::getPresetsDirectory();
    EXPECT_EQ (surface().statusText(), "PROGRAM FOLDER" + cv::ui::dash() + folder.getFullPathName());
    // The folder must exist even though nothing opened it.
    EXPECT_TRUE (folder.isDirectory());
}
