#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

/** Points HOME at a fresh folder while it lives, so that nothing run under it reads or writes
    the user's real folders (the preset folder lives below HOME); the folder goes afterwards. */
class TemporaryHome
{
public:
    explicit TemporaryHome (const std::string& prefix)
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (const char* dir = ::mkdtemp (pattern.data()))
        {
            path = dir;
            ::setenv ("HOME", dir, 1);
        }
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
