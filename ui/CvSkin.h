#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>
#include <thread>

namespace cv::ui
{
/** One finish of the face's pictures (modern or aged), decoded once and then only read. */
class Skin
{
public:
    /** Loads the aged ("vintage_") pictures when vintage is true, the modern ones otherwise. */
    explicit Skin (bool vintage);

    /** The program-wide skin of a finish, decoded by the first call that asks for it. */
    static const Skin& get (bool vintage);

    /** Draws a whole picture stretched into area (no aspect kept); nothing when opacity <= 0 or the picture is invalid. */
    static void drawPart (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area, float opacity);

    /** Decodes a finish on a thread of its own while the caller builds the rest of the editor, and
        joins it when destroyed. Does nothing when the finish is already decoded or no thread can
        be had; get() then decodes, or waits for the decoding under way. */
    class Prefetch
    {
    public:
        explicit Prefetch (bool vintage);
        ~Prefetch();

    private:
        std::thread thread;

        JUCE_DECLARE_NON_COPYABLE (Prefetch)
    };

    /** Bytes of decoded pixels this finish holds. */
    size_t decodedBytes() const;

    /** The key picture for name and state ("up", "down", "latched"), else the key's up picture, else missing. */
    const juce::Image& key (const juce::String& name, const juce::String& state) const;

    /** The whole panel, 2400 x 1600 pixels. */
    juce::Image plate;
    /** Knob cap. */
    juce::Image knobcap;
    /** Knob pointer, drawn rotated about the cap's centre. */
    juce::Image knobPointer;
    /** Lit lamp ring. */
    juce::Image ringOn;
    /** Unlit lamp ring. */
    juce::Image ringOff;
    /** AUTO GAIN lamp while its key is not held. */
    juce::Image ledAutogain;
    /** AUTO GAIN lamp while its key is held. */
    juce::Image ledAutogainDown;
    /** Always invalid: what lookups return when they find nothing. */
    juce::Image missing;
    /** Size lamps 75, 100, 125, 150 while their key is not held. */
    std::array<juce::Image, 4> ledSize;
    /** Size lamps 75, 100, 125, 150 while their key is held. */
    std::array<juce::Image, 4> ledSizeDown;
    /** Key pictures by "name/state"; states without a picture have no entry. */
    std::map<juce::String, juce::Image> keys;

private:
    JUCE_DECLARE_NON_COPYABLE (Skin)
};
} // namespace cv::ui
