#include "CvFolderOpener.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>
#endif

namespace cv::ui
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
/** The opener's full path from PATH, or empty when there is none that may run. */
std::string findOpener()
{
    const char* path = std::getenv ("PATH");
    const std::string folders (path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
    size_t start = 0;
    for (;;)
    {
        const auto end = folders.find (':', start);
        auto folder = folders.substr (start, end == std::string::npos ? std::string::npos : end - start);
        if (folder.empty())
            folder = ".";
        const auto candidate = folder + "/xdg-open";
        struct stat info = {};
        if (::stat (candidate.c_str(), &info) == 0 && S_ISREG (info.st_mode) && ::access (candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            return {};
        start = end + 1;
    }
}

/** Starts the program with the arguments, detached: a child that forks the program and ends at
    once, so the program is nobody's zombie. False when the program could not be started. */
bool startDetached (const std::string& program, const std::vector<std::string>& arguments)
{
    // Everything the children need is made before the fork: after it only calls that are safe
    // in a copy of a process with threads are made.
    std::vector<char*> argv;
    argv.push_back (const_cast<char*> (program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    // The program's child writes errno here when exec fails; a successful exec closes it unwritten.
    int report[2];
    if (::pipe2 (report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close (report[0]);
        if (::fork() == 0)
        {
            ::setsid();
            ::execv (program.c_str(), argv.data());
            const int error = errno;
            [[maybe_unused]] const auto written = ::write (report[1], &error, sizeof (error));
            ::_exit (127);
        }
        ::_exit (0);
    }

    ::close (report[1]);
    bool started = false;
    if (child > 0)
    {
        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
        {
        }
        int error = 0;
        ssize_t got = 0;
        while ((got = ::read (report[0], &error, sizeof (error))) < 0 && errno == EINTR)
        {
        }
        started = got == 0 && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }
    ::close (report[0]);
    return started;
}
} // namespace

bool openInFileBrowser (const juce::File& folder)
{
    const auto opener = findOpener();
    return ! opener.empty() && startDetached (opener, { folder.getFullPathName().toStdString() });
}
#else
bool openInFileBrowser (const juce::File& folder)
{
    // The system's own calls there take the path as one value, never through a shell.
    folder.revealToUser();
    return true;
}
#endif
} // namespace cv::ui
