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
} // namespace carvello::lv2
