#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

/** Points HOME at a fresh folder while it lives, so that nothing run under it reads or writes
    the user's real folders (the preset folder lives below HOME); the folder goes afterwards. */
class TemporaryHome
{
public:
#ifdef _WIN32
    // Windows finds the per-user folders through the shell, not HOME, and a process cannot point
    // them elsewhere: the Windows runs go in a Wine prefix made for the run (tools/windows-checks.sh),
    // whose user profile is the temporary home. Anywhere else the run stops.
    explicit TemporaryHome (const std::string&)
    {
        if (std::getenv ("WINEPREFIX") == nullptr)
        {
            std::fprintf (stderr, "The Windows tests run only in a private Wine prefix (WINEPREFIX)\n");
            std::exit (EXIT_FAILURE);
        }
    }

    /** The folder that every per-user folder of a test run lies below. */
    static juce::File root() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }
#else
    explicit TemporaryHome (const std::string& prefix)
    {
        // A process started by a run under such a folder (a death test runs the binary again)
        // shares its parent's folder, which the parent removes: a child killed on purpose
        // would otherwise leave a folder of its own behind on every run.
        if (const char* inherited = std::getenv ("HOME"); inherited != nullptr && isFolderOf (prefix, inherited))
            return;

        std::string pattern = folderStart (prefix) + std::string (uniquePart);
        const char* dir = ::mkdtemp (pattern.data());

        // Going on with the real HOME would let tests write presets into the user's own folder.
        if (dir == nullptr || ::setenv ("HOME", dir, 1) != 0)
        {
            std::fprintf (stderr, "Cannot make a temporary HOME from %s: %s\n", pattern.c_str(), std::strerror (errno));
            std::exit (EXIT_FAILURE);
        }
        path = dir;
    }

    /** The folder that every per-user folder of a test run lies below. */
    static juce::File root() { return juce::File ("/tmp"); }
#endif

    ~TemporaryHome()
    {
        if (! path.empty())
            juce::File (path).deleteRecursively();
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    /** What mkdtemp replaces with a unique name. */
    static constexpr std::string_view uniquePart = "XXXXXX";

    static std::string folderStart (const std::string& prefix) { return "/tmp/" + prefix + "-"; }

    static bool isFolderOf (const std::string& prefix, const std::string& home)
    {
        const auto start = folderStart (prefix);
        return home.size() == start.size() + uniquePart.size() && home.compare (0, start.size(), start) == 0
            && juce::File (home).isDirectory();
    }

    std::string path;
};
