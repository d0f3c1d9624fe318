#include "PlainFile.h"

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#endif

juce::String PlainFile::whyNot (const juce::File& file)
{
#if JUCE_WINDOWS
    if (file.isDirectory())
        return "it is a folder";
    return file.existsAsFile() ? juce::String() : juce::String ("no such file");
#else
    // juce::File counts pipes, devices and sockets as files, so the type comes from stat.
    struct stat info = {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? juce::String ("no such file") : juce::String (std::strerror (errno));

    if (S_ISREG (info.st_mode))
        return {};
    if (S_ISDIR (info.st_mode))
        return "it is a folder";
    if (S_ISFIFO (info.st_mode))
        return "it is a named pipe, not a regular file";
    if (S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK (info.st_mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
#endif
}
