#pragma once

// The one place where JUCE 7 and JUCE 8 differ for us: how a font is made from a typeface, and
// where the framework keeps its message thread for plug-ins.
namespace brindle::context
{
/** A font of the given typeface at a height in JUCE height units (ascent + descent). */
inline juce::Font fontFromTypeface (juce::Typeface::Ptr face, float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (face).withHeight (height));
#else
    return juce::Font (face).withHeight (height);
#endif
}

/** The framework's default sans-serif face at a height: the fallback when a face fails to load. */
inline juce::Font defaultFont (float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions().withHeight (height));
#else
    return juce::Font (height);
#endif
}

/** The width of a single line of text in a font, in the font's units. */
inline float stringWidth (const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::GlyphArrangement::getStringWidth (font, text);
#else
    return font.getStringWidthFloat (text);
#endif
}
} // namespace brindle::context

// The framework's message thread for plug-ins that bring their own format entry (Linux only):
// a target that defines BRINDLE_COMPAT_PLUGIN_MESSAGE_THREAD gets it as
// brindle::compat::PluginMessageThread, and the loop a host drives from its UI thread
// brindle::compat::HostDrivenEventLoop.
#if defined(BRINDLE_COMPAT_PLUGIN_MESSAGE_THREAD) && (JUCE_LINUX || JUCE_BSD)
#if JUCE_MAJOR_VERSION >= 8
#include <juce_audio_plugin_client/detail/juce_LinuxMessageThread.h>
namespace brindle::compat
{
using PluginMessageThread = juce::detail::MessageThread;
using HostDrivenEventLoop = juce::detail::HostDrivenEventLoop;
} // namespace brindle::compat
#else
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
namespace brindle::compat
{
using PluginMessageThread = juce::MessageThread;
using HostDrivenEventLoop = juce::HostDrivenEventLoop;
} // namespace brindle::compat
#endif
#endif
