/*
 * Backs the two holders declared in the header with shared resources. Each Impl owns a
 * SharedResourcePointer, so the first live holder of a kind creates the shared message-thread or
 * host-driven loop object and the last one to go destroys it. HostEventLoop::processPendingEvents
 * forwards to that shared loop. holdWindowSize writes fixed X11 size hints while holding the
 * window system's lock.
 */
#include "Lv2EventLoop.h"

#include <brindle_context/brindle_context.h>

namespace carvello::lv2
{
struct MessageThreadHold::Impl
{
    juce::SharedResourcePointer<brindle::compat::PluginMessageThread> thread;
};

MessageThreadHold::MessageThreadHold() : impl (std::make_unique<Impl>()) {}
MessageThreadHold::~MessageThreadHold() = default;

struct HostEventLoop::Impl
{
    juce::SharedResourcePointer<brindle::compat::HostDrivenEventLoop> loop;
};

HostEventLoop::HostEventLoop() : impl (std::make_unique<Impl>()) {}
HostEventLoop::~HostEventLoop() = default;

void HostEventLoop::processPendingEvents() { impl->loop->processPendingEvents(); }

void holdWindowSize (void* window, int width, int height)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr || window == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // xAllocSizeHints may return null, and then no hints are set. Hints it does return belong to
    // the X library, so they are freed with xFree once sent.
    if (auto* hints = x11->xAllocSizeHints())
    {
        hints->flags = USPosition | USSize | PMinSize | PMaxSize | PBaseSize;
        // Equal minimum, maximum and base values pin the window to exactly width by height.
        hints->width = hints->min_width = hints->max_width = hints->base_width = width;
        hints->height = hints->min_height = hints->max_height = hints->base_height = height;
        // The window arrives as a void pointer holding the X11 window id; it is turned back into
        // ::Window through a pointer-sized integer.
        x11->xSetWMNormalHints (display, (::Window) reinterpret_cast<juce::pointer_sized_uint> (window), hints);
        x11->xFree (hints);
    }
}
} // namespace carvello::lv2
