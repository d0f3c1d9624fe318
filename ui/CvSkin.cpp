#include "CvSkin.h"

#include "CvCatalogue.h"

#include <BinaryData.h>

namespace cv::ui
{
namespace
{
// The image cache shares both the embedded bytes and the decoded picture with any other
// request for the same resource.
juce::Image loadPicture (const juce::String& prefix, const juce::String& name)
{
    const auto resourceName = prefix + name + "_png";
    int size = 0;

    if (const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}
} // namespace

Skin::Skin (bool vintage)
{
    const juce::String prefix (vintage ? "vintage_" : "");

    plate = loadPicture (prefix, "plate");
    knobcap = loadPicture (prefix, "knobcap");
    knobPointer = loadPicture (prefix, "knob_pointer");
    ringOn = loadPicture (prefix, "ring_on");
    ringOff = loadPicture (prefix, "ring_off");
    ledAutogain = loadPicture (prefix, "led_autogain");

    for (size_t i = 0; i < layout::scalePercent.size(); ++i)
    {
        const auto name = "led_size" + juce::String (layout::scalePercent[i]);
        ledSize[i] = loadPicture (prefix, name);
        ledSizeDown[i] = loadPicture (prefix, name + "_down");
    }

    ledAutogainDown = loadPicture (prefix, "led_autogain_down");

    for (const auto& key : catalogue::keys)
    {
        for (const char* state : catalogue::keyStates (key))
        {
            auto picture = loadPicture (prefix, "key_" + juce::String (key.name) + "_" + state);
            if (picture.isValid())
                keys.emplace (juce::String (key.name) + "/" + state, std::move (picture));
        }
    }
}

const Skin& Skin::get (bool vintage)
{
    // Each finish is decoded when it is first shown, so opening the editor decodes only one;
    // every editor of the process shares it. Function-local statics give guarded one-time
    // construction.
    if (vintage)
    {
        static const Skin aged (true);
        return aged;
    }
    static const Skin modern (false);
    return modern;
}

size_t Skin::decodedBytes() const
{
    const auto bytes = [] (const juce::Image& picture) {
        if (! picture.isValid())
            return size_t { 0 };
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
        return static_cast<size_t> (pixels.lineStride) * static_cast<size_t> (picture.getHeight());
    };

    size_t total = bytes (plate) + bytes (knobcap) + bytes (knobPointer) + bytes (ringOn) + bytes (ringOff)
        + bytes (ledAutogain) + bytes (ledAutogainDown);
    for (size_t i = 0; i < ledSize.size(); ++i)
        total += bytes (ledSize[i]) + bytes (ledSizeDown[i]);
    for (const auto& entry : keys)
        total += bytes (entry.second);
    return total;
}

void Skin::drawPart (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area, float opacity)
{
    if (opacity <= 0.0f || ! picture.isValid())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);

    auto transform = juce::AffineTransform();
    if (picture.getWidth() > 0 && picture.getHeight() > 0)
        transform = juce::AffineTransform::scale (area.getWidth() / (float) picture.getWidth(),
                                                  area.getHeight() / (float) picture.getHeight());

    g.drawImageTransformed (picture, transform.translated (area.getX(), area.getY()));
    g.setOpacity (1.0f);
}

const juce::Image& Skin::key (const juce::String& name, const juce::String& state) const
{
    if (const auto it = keys.find (name + "/" + state); it != keys.end())
        return it->second;

    if (const auto it = keys.find (name + "/up"); it != keys.end())
        return it->second;

    return missing;
}
} // namespace cv::ui
