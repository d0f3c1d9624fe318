#pragma once

#include "CvTheme.h"

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace cv::ui::test
{
/** One picture of a finish: its name, its pixel size and the rectangle it is drawn into. */
struct PictureRow
{
    const char* name;
    int width;
    int height;
    juce::Rectangle<float> rect;
};

/** The 49 pictures of one finish. */
inline const std::vector<PictureRow>& pictureTable()
{
    namespace L = cv::ui::layout;
    static const std::vector<PictureRow> rows {
        { "plate", 2400, 1600, L::window },
        { "knobcap", 288, 288, L::partKnobcap },
        { "knob_pointer", 16, 272, L::partKnobPointer },
        { "ring_on", 456, 392, L::partRingOn },
        { "ring_off", 456, 392, L::partRingOn },
        { "key_prev_up", 124, 164, L::partKeyPrev },
        { "key_prev_down", 124, 164, L::partKeyPrev },
        { "key_next_up", 124, 164, L::partKeyNext },
        { "key_next_down", 124, 164, L::partKeyNext },
        { "key_save_up", 164, 140, L::partKeySave },
        { "key_save_down", 164, 140, L::partKeySave },
        { "key_load_up", 164, 142, L::partKeyLoad },
        { "key_load_down", 164, 142, L::partKeyLoad },
        { "key_menu_up", 172, 144, L::partKeyMenu },
        { "key_menu_down", 172, 144, L::partKeyMenu },
        { "key_autogain_up", 542, 142, L::partKeyAutogain },
        { "key_autogain_down", 542, 142, L::partKeyAutogain },
        { "key_autogain_latched", 542, 142, L::partKeyAutogain },
        { "key_bypass_up", 556, 140, L::partKeyBypass },
        { "key_bypass_down", 556, 140, L::partKeyBypass },
        { "key_bypass_latched", 556, 140, L::partKeyBypass },
        { "key_modern_up", 628, 140, L::partKeyModern },
        { "key_modern_down", 628, 140, L::partKeyModern },
        { "key_modern_latched", 628, 140, L::partKeyModern },
        { "key_vintage_up", 656, 140, L::partKeyVintage },
        { "key_vintage_down", 656, 140, L::partKeyVintage },
        { "key_vintage_latched", 656, 140, L::partKeyVintage },
        { "key_size75_up", 116, 94, L::sizeKeyParts[0] },
        { "key_size75_down", 116, 94, L::sizeKeyParts[0] },
        { "key_size75_latched", 116, 94, L::sizeKeyParts[0] },
        { "key_size100_up", 112, 98, L::sizeKeyParts[1] },
        { "key_size100_down", 112, 98, L::sizeKeyParts[1] },
        { "key_size100_latched", 112, 98, L::sizeKeyParts[1] },
        { "key_size125_up", 112, 98, L::sizeKeyParts[2] },
        { "key_size125_down", 112, 98, L::sizeKeyParts[2] },
        { "key_size125_latched", 112, 98, L::sizeKeyParts[2] },
        { "key_size150_up", 128, 98, L::sizeKeyParts[3] },
        { "key_size150_down", 128, 98, L::sizeKeyParts[3] },
        { "key_size150_latched", 128, 98, L::sizeKeyParts[3] },
        { "led_autogain", 290, 256, L::partLedAutogain },
        { "led_autogain_down", 296, 232, L::partLedAutogainDown },
        { "led_size75", 202, 180, L::sizeLampParts[0] },
        { "led_size75_down", 202, 180, L::sizeLampDownParts[0] },
        { "led_size100", 232, 174, L::sizeLampParts[1] },
        { "led_size100_down", 232, 176, L::sizeLampDownParts[1] },
        { "led_size125", 232, 172, L::sizeLampParts[2] },
        { "led_size125_down", 232, 172, L::sizeLampDownParts[2] },
        { "led_size150", 236, 174, L::sizeLampParts[3] },
        { "led_size150_down", 236, 174, L::sizeLampDownParts[3] },
    };
    return rows;
}

/** The resource name of a picture in a finish ("vintage_plate_png"). */
inline juce::String resourceName (const PictureRow& row, bool vintage)
{
    return juce::String (vintage ? "vintage_" : "") + row.name + "_png";
}

/** Decodes a picture straight from the catalogue (invalid when absent). */
inline juce::Image decodePicture (const juce::String& name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}
} // namespace cv::ui::test
