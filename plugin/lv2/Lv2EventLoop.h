#pragma once

#include <memory>

/** The framework's message thread inside a host that knows nothing of it (kept apart from the
    rest of the entry because the window system's headers it needs clash with the framework's). */
namespace carvello::lv2
{
/** While any of these lives, the framework's messages run on a thread of their own. */
class MessageThreadHold
{
public:
    MessageThreadHold();
    ~MessageThreadHold();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/** While any of these lives, the host's UI thread runs the framework's messages instead, in
    processPendingEvents, which the host calls when idle. */
class HostEventLoop
{
public:
    HostEventLoop();
    ~HostEventLoop();

    void processPendingEvents();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/** Gives the window (an X11 window) this one size as its minimum, maximum and natural size. The
    framework's own size hints keep none of these, so a host toolkit that embeds the window (suil)
    stretched it to its own larger window after the editor shrank, and never shrank that window. */
void holdWindowSize (void* window, int width, int height);
} // namespace carvello::lv2
