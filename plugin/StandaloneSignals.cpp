#include "StandaloneSignals.h"

#include <juce_events/juce_events.h>

#if ! JUCE_WINDOWS
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#endif

namespace StandaloneSignals
{
#if JUCE_WINDOWS
void quitLikeACloseOnSignals()
{}
#else
namespace
{
constexpr int endingSignals[] = { SIGTERM, SIGHUP, SIGINT };

// Written by the handler: nothing else may be done inside a signal handler.
int wakeFd = -1;

void onEndingSignal (int signal)
{
    // The next one ends the process at once, should quitting hang.
    ::signal (signal, SIG_DFL);
    const auto saved = errno;
    const char byte = (char) signal;
    [[maybe_unused]] const auto written = ::write (wakeFd, &byte, 1);
    errno = saved;
}

/** Waits for the handler's byte, then asks the application on the message thread to quit as a
    close of its window would (the Standalone writes its state there). */
void waitForSignal (int readFd)
{
    char byte = 0;
    while (::read (readFd, &byte, 1) < 0 && errno == EINTR)
    {
    }
    juce::MessageManager::callAsync ([] {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    });
}
} // namespace

void quitLikeACloseOnSignals()
{
    static std::once_flag once;
    std::call_once (once, [] {
        int fds[2];
        if (::pipe (fds) != 0)
            return;
        for (const auto fd : fds)
            ::fcntl (fd, F_SETFD, FD_CLOEXEC);
        wakeFd = fds[1];
        // Lives as long as the process; a process that ends without a signal just leaves it waiting.
        std::thread (waitForSignal, fds[0]).detach();

        struct sigaction action = {};
        action.sa_handler = onEndingSignal;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const auto signal : endingSignals)
            ::sigaction (signal, &action, nullptr);
    });
}
#endif
} // namespace StandaloneSignals
