#pragma once

#include "CvTheme.h"

#include <vector>

// The face's picture catalogue: every picture of a finish, named as its resource is named, with
// the rectangle it is drawn into. Pictures are made at twice the size of their rectangle. The art
// tools read these tables (and the rectangles in CvTheme.h) from this file, so it keeps to plain
// one-line rows.
namespace cv::ui::catalogue
{
/** A key: the stem of its picture names, its face picture, its legend, whether it latches. */
struct KeyRow
{
    const char* name;
    layout::Rect part;
    layout::Rect legend;
    bool latching;
};

/** Every key, header first; a latching key also has a "latched" picture. */
inline const std::array<KeyRow, 13> keys { {
    { "prev", layout::partKeyPrev, layout::presetPrev, false },
    { "next", layout::partKeyNext, layout::presetNext, false },
    { "save", layout::partKeySave, layout::save, false },
    { "load", layout::partKeyLoad, layout::load, false },
    { "menu", layout::partKeyMenu, layout::menu, false },
    { "autogain", layout::partKeyAutogain, layout::autogain, true },
    { "bypass", layout::partKeyBypass, layout::bypass, true },
    { "modern", layout::partKeyModern, layout::modern, true },
    { "vintage", layout::partKeyVintage, layout::vintage, true },
    { "size75", layout::partKeySize75, layout::size75, true },
    { "size100", layout::partKeySize100, layout::size100, true },
    { "size125", layout::partKeySize125, layout::size125, true },
    { "size150", layout::partKeySize150, layout::size150, true },
} };

/** A picture outside the key table. */
struct PartRow
{
    const char* name;
    layout::Rect rect;
};

/** The plate, the knob's parts and the lamps. */
inline const std::array<PartRow, 15> parts { {
    { "plate", layout::window },
    { "knobcap", layout::partKnobcap },
    { "knob_pointer", layout::partKnobPointer },
    { "ring_on", layout::partRingOn },
    { "ring_off", layout::partRingOn },
    { "led_autogain", layout::partLedAutogain },
    { "led_autogain_down", layout::partLedAutogainDown },
    { "led_size75", layout::partLedSize75 },
    { "led_size75_down", layout::partLedSize75Down },
    { "led_size100", layout::partLedSize100 },
    { "led_size100_down", layout::partLedSize100Down },
    { "led_size125", layout::partLedSize125 },
    { "led_size125_down", layout::partLedSize125Down },
    { "led_size150", layout::partLedSize150 },
    { "led_size150_down", layout::partLedSize150Down },
} };

/** One picture of a finish: its name without finish prefix and the rectangle it fills. */
struct Picture
{
    juce::String name;
    layout::Rect rect;

    /** The picture's size in pixels: twice its rectangle. */
    int width() const { return juce::roundToInt (rect.getWidth() * 2.0f); }
    int height() const { return juce::roundToInt (rect.getHeight() * 2.0f); }
};

/** The key states that have pictures: every key has "up" and "down", latching keys "latched". */
inline std::vector<const char*> keyStates (const KeyRow& key)
{
    if (key.latching)
        return { "up", "down", "latched" };
    return { "up", "down" };
}

/** Every picture of one finish: the parts, then each key in each of its states. */
inline std::vector<Picture> pictures()
{
    std::vector<Picture> out;
    for (const auto& part : parts)
        out.push_back ({ part.name, part.rect });
    for (const auto& key : keys)
        for (const auto* state : keyStates (key))
            out.push_back ({ juce::String ("key_") + key.name + "_" + state, key.part });
    return out;
}
} // namespace cv::ui::catalogue
