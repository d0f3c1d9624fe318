/*
 * Gives the tests a window with no display on framework version 7, so the framework's own focus,
 * mouse and key dispatch can run. HeadlessWindow creates a HeadlessPeer when it is added to the
 * desktop. pressKey and clickAt feed events into that peer's dispatch, and takeRepaints drains the
 * areas the peer recorded instead of painting. The peer always reports itself focused and
 * unminimised, and it keeps its own bounds, which it shifts by when converting points. On other
 * framework versions makeHeadlessWindow returns null and takeRepaints returns nothing. pressKey
 * and clickAt pump messages afterwards, so queued work finishes before the test looks.
 */
#include "ContextTestSupport.h"

namespace contexttest
{
namespace
{
#if JUCE_MAJOR_VERSION == 7
// A window peer with no window behind it: always focused, never minimised, paints nowhere. It
// lets the framework's own focus and key dispatch run without a display.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    // Takes its starting bounds from the component, so getBounds agrees with the window before the
    // first setBounds call.
    HeadlessPeer (juce::Component& c, int flags) : ComponentPeer (c, flags), bounds (c.getBounds()) {}

    void* getNativeHandle() const override                              { return nullptr; }
    void setVisible (bool) override                                     {}
    void setTitle (const juce::String&) override                        {}
    // Stores the new bounds, then tells the peer's component about the move or resize, as a native
    // window would.
    void setBounds (const juce::Rectangle<int>& b, bool) override       { bounds = b; handleMovedOrResized(); }
    juce::Rectangle<int> getBounds() const override                     { return bounds; }
    // Converts only by the peer's position, with no scaling. The using declarations bring back the
    // base-class overloads that these overrides would otherwise hide.
    juce::Point<float> localToGlobal (juce::Point<float> p) override    { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override    { return p - bounds.getPosition().toFloat(); }
    using ComponentPeer::localToGlobal;
    using ComponentPeer::globalToLocal;
    void setMinimised (bool) override                                   {}
    bool isMinimised() const override                                   { return false; }
    void setFullScreen (bool) override                                  {}
    bool isFullScreen() const override                                  { return false; }
    void setIcon (const juce::Image&) override                          {}
    // Tests a point in peer-local coordinates against the zero-origin bounds and ignores the
    // child-window flag.
    bool contains (juce::Point<int> p, bool) const override             { return bounds.withZeroOrigin().contains (p); }
    juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override                 { return {}; }
    bool setAlwaysOnTop (bool) override                                 { return false; }
    void toFront (bool) override                                        {}
    void toBehind (juce::ComponentPeer*) override                       {}
    // Always focused, so focus checks that ask the peer succeed without a real active window.
    bool isFocused() const override                                     { return true; }
    void grabFocus() override                                           {}
    // Records each requested area instead of painting. takeRepaints hands them to the test.
    void repaint (const juce::Rectangle<int>& area) override            { repaints.push_back (area); }
    void performAnyPendingRepaintsNow() override                        {}
    void setAlpha (float) override                                      {}
    juce::StringArray getAvailableRenderingEngines() override           { return { "Software" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    // Public so takeRepaints can swap it out. It grows until it is drained.
    std::vector<juce::Rectangle<int>> repaints;

private:
    juce::Rectangle<int> bounds;
};

// Overrides peer creation, so addToDesktop gets a HeadlessPeer rather than a native window. The
// flags are passed on and the native parent handle is ignored.
class HeadlessWindow : public juce::Component
{
public:
    juce::ComponentPeer* createNewPeer (int flags, void*) override { return new HeadlessPeer (*this, flags); }
};
#endif
} // namespace

// Bounds and visibility are set before addToDesktop, so the peer copies the 1200 x 800 bounds in
// its constructor.
std::unique_ptr<juce::Component> makeHeadlessWindow()
{
   #if JUCE_MAJOR_VERSION == 7
    auto window = std::make_unique<HeadlessWindow>();
    window->setBounds (0, 0, 1200, 800);
    window->setVisible (true);
    window->addToDesktop (0);
    return window;
   #else
    return nullptr; // the peer interface differs between framework versions
   #endif
}

// Returns the areas recorded since the last call and leaves the peer's list empty. It returns an
// empty list when the window's peer is not a HeadlessPeer.
std::vector<juce::Rectangle<int>> takeRepaints (juce::Component& window)
{
    std::vector<juce::Rectangle<int>> taken;
   #if JUCE_MAJOR_VERSION == 7
    if (auto* peer = dynamic_cast<HeadlessPeer*> (window.getPeer()))
        std::swap (taken, peer->repaints);
   #else
    juce::ignoreUnused (window);
   #endif
    return taken;
}

// Hands the key to the peer's key dispatch, which offers it to the focused component first. It
// returns false when the window has no peer.
bool pressKey (juce::Component& window, const juce::KeyPress& key)
{
    auto* peer = window.getPeer();
    const bool used = peer != nullptr && peer->handleKeyPress (key);
    pumpMessages();
    return used;
}

// position is in the window's own coordinates.
void clickAt (juce::Component& window, juce::Point<int> position)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // Clicks a second apart never join into a double-click.
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 1000;

    const auto at = position.toFloat();
    const auto send = [&] (juce::ModifierKeys buttons, juce::int64 when)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, when);
    };
    // A move with no buttons comes first, so the mouse is over the target before the press at +1
    // ms and the release at +2 ms.
    send ({}, time);
    send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), time + 1);
    send ({}, time + 2);
    pumpMessages();
}
} // namespace contexttest
