#include "HeadlessWindow.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_BSD || JUCE_WINDOWS
// The framework's own "deliver the next message" step; tests have no modal loop to call.
// JUCE 8 moved it into its detail namespace.
#if JUCE_MAJOR_VERSION >= 8
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
namespace carvello::test
{
using juce::detail::dispatchNextMessageOnSystemQueue;
}
#else
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
namespace carvello::test
{
using juce::dispatchNextMessageOnSystemQueue;
}
#endif
#endif

namespace carvello::test
{
namespace
{
// A window peer with no window behind it: always focused and showing, never minimised, paints
// nowhere. It lets the framework's own focus and key dispatch run without a display.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& c, int peerStyle) : ComponentPeer (c, peerStyle), bounds (c.getBounds()) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& b, bool) override
    {
        bounds = b;
        handleMovedOrResized();
    }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using ComponentPeer::globalToLocal;
    using ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
#if JUCE_MAJOR_VERSION >= 8
    bool isShowing() const override
    {
        return true;
    }
#endif
    void setFullScreen (bool) override
    {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>& area) override { repaints.push_back (area); }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    std::vector<juce::Rectangle<int>> repaints;

private:
    juce::Rectangle<int> bounds;
};

class HeadlessWindow : public juce::Component
{
public:
    juce::ComponentPeer* createNewPeer (int peerStyle, void*) override { return new HeadlessPeer (*this, peerStyle); }
};
} // namespace

void pumpMessages()
{
#if JUCE_LINUX || JUCE_BSD || JUCE_WINDOWS
    for (int i = 0; i < 10000 && dispatchNextMessageOnSystemQueue (true); ++i)
    {}
#else
    FAIL() << "no way to deliver posted messages on this platform";
#endif
}

std::unique_ptr<juce::Component> makeHeadlessWindow()
{
    auto window = std::make_unique<HeadlessWindow>();
    window->setBounds (0, 0, 1200, 800);
    window->setVisible (true);
    window->addToDesktop (0);
    return window;
}

std::vector<juce::Rectangle<int>> takeRepaints (juce::Component& window)
{
    std::vector<juce::Rectangle<int>> taken;
    if (auto* peer = dynamic_cast<HeadlessPeer*> (window.getPeer()))
        std::swap (taken, peer->repaints);
    return taken;
}

bool pressKey (juce::Component& window, const juce::KeyPress& key)
{
    auto* peer = window.getPeer();
    const bool used = peer != nullptr && peer->handleKeyPress (key);
    pumpMessages();
    return used;
}

void clickAt (juce::Component& window, juce::Point<int> position)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // Clicks a second apart never join into a double-click.
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 1000;

    const auto at = position.toFloat();
    const auto send = [&] (juce::ModifierKeys buttons, juce::int64 when) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, when);
    };
    send ({}, time);
    send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), time + 1);
    send ({}, time + 2);
    pumpMessages();
}

void typeKeys (juce::TextEditor& editor, const juce::String& text)
{
    for (auto c : text)
        editor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    pumpMessages();
}
} // namespace carvello::test
