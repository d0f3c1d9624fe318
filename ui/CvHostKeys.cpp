// Compiled with the window system's headers (see Plugin.cmake): they clash with the rest of the
// framework, so nothing else lives here.
#include "CvHostKeys.h"

namespace cv::ui
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The framework's key codes on X11: special keys carry this flag and the low byte of their keysym.
constexpr int extendedKey = 0x10000000;
// X.h's KeyPress and KeyRelease event types, names the framework's headers take back.
constexpr int xKeyPress = 2, xKeyRelease = 3;

KeySym keysymOf (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if ((code & extendedKey) != 0)
        return (KeySym) (0xff00 | (code & 0xff));
    for (const auto special : { XK_Tab, XK_Return, XK_Escape, XK_BackSpace })
        if (code == (special & 0xff))
            return (KeySym) special;
    return (KeySym) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);
}

unsigned int stateOf (const juce::ModifierKeys& mods)
{
    return (mods.isShiftDown() ? ShiftMask : 0u) | (mods.isCtrlDown() ? ControlMask : 0u)
        | (mods.isAltDown() ? Mod1Mask : 0u);
}
} // namespace

bool passKeyToHost (juce::ComponentPeer& peer, const juce::KeyPress& key)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle());
    if (display == nullptr || window == 0 || ! peer.isFocused())
        return false;

    // A host that forwards the keys its window gets to the plug-in (suil does, whichever window
    // holds the keyboard) sends a passed key straight back; passing it again would go round for
    // ever. The echo comes within a few of the host's idle calls.
    static juce::KeyPress echo;
    static juce::uint32 passedAt = 0;
    const auto now = juce::Time::getMillisecondCounter();
    if (key == echo && now - passedAt < 300)
    {
        echo = {};
        return true;
    }

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (x11->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return false;
    if (children != nullptr)
        x11->xFree (children);
    // A window of its own (with a title bar and borders, or on the root) has no host around it.
    if (parent == 0 || parent == root || peer.getStyleFlags() != 0)
        return false;

    const auto keycode = x11->xKeysymToKeycode (display, keysymOf (key));
    if (keycode == 0)
        return false;

    XKeyEvent event {};
    event.display = display;
    event.window = parent;
    event.root = root;
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = keycode;
    event.state = stateOf (key.getModifiers());
    for (const auto type : { xKeyPress, xKeyRelease })
    {
        event.type = type;
        x11->xSendEvent (display, parent, False, NoEventMask, reinterpret_cast<XEvent*> (&event));
    }
    x11->xFlush (display);
    echo = key;
    passedAt = now;
    return true;
}
#else
bool passKeyToHost (juce::ComponentPeer&, const juce::KeyPress&)
{
    return false;
}
#endif
} // namespace cv::ui
