#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

/** Points HOME at a fresh folder while it lives, so that nothing run under it reads or writes
    the user's real folders (the preset folder lives below HOME); the folder goes afterwards. */
class TemporaryHome
{
public:
    explicit TemporaryHome (const std::string& prefix)
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        const char* dir = ::mkdtemp (pattern.data());

        // Going on with the real HOME would let tests write presets into the user's own folder.
        if (dir == nullptr || ::setenv ("HOME", dir, 1) != 0)
        {
            std::fprintf (stderr, "Cannot make a temporary HOME from %s: %s\n", pattern.c_str(), std::strerror (errno));
            std::exit (EXIT_FAILURE);
        }
        path = dir;
    }

    ~TemporaryHome()
    {
        if (! path.empty())
            juce::File (path).deleteRecursively();
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    std::string path;
};
