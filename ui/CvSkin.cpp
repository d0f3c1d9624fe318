#include "CvSkin.h"

#include "CvCatalogue.h"

#include <BinaryData.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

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

/** One picture to decode and where it goes. */
struct Job
{
    juce::String name;
    juce::Image* slot;
};

// Decoding is most of the time it takes to open the editor, and the plate is the largest part of
// it, so the pictures are decoded largest first by the calling thread and up to three helpers.
// Every job writes only its own slot; the image cache guards its own lists.
void decodeAll (const juce::String& prefix, std::vector<Job>& jobs)
{
    const auto encodedSize = [&prefix] (const Job& job) {
        int size = 0;
        BinaryData::getNamedResource ((prefix + job.name + "_png").toRawUTF8(), size);
        return size;
    };
    std::stable_sort (jobs.begin(), jobs.end(), [&] (const Job& a, const Job& b) { return encodedSize (a) > encodedSize (b); });

    // The cache starts its release timer with its first picture, unguarded: that first picture
    // (the smallest, so it costs nothing) is decoded here before any helper runs.
    std::atomic<size_t> next { 0 };
    if (! jobs.empty())
    {
        std::rotate (jobs.begin(), jobs.end() - 1, jobs.end());
        *jobs[0].slot = loadPicture (prefix, jobs[0].name);
        next = 1;
    }
    const auto work = [&] {
        for (auto i = next.fetch_add (1); i < jobs.size(); i = next.fetch_add (1))
            *jobs[i].slot = loadPicture (prefix, jobs[i].name);
    };

    const auto cores = std::max (1u, std::thread::hardware_concurrency());
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < std::min (cores, 4u); ++i)
    {
        try
        {
            helpers.emplace_back (work);
        }
        catch (const std::system_error&)
        {
            break; // no thread to spare: the calling thread decodes what is left
        }
    }
    work();
    for (auto& helper : helpers)
        helper.join();
}

/** Set once a finish is decoded, so that a prefetch need not start a thread for nothing. */
std::atomic<bool>& decoded (bool vintage)
{
    static std::array<std::atomic<bool>, 2> flags {};
    return flags[vintage ? 1 : 0];
}
} // namespace

Skin::Skin (bool vintage)
{
    const juce::String prefix (vintage ? "vintage_" : "");

    std::vector<Job> jobs { { "plate", &plate }, { "knobcap", &knobcap }, { "knob_pointer", &knobPointer }, { "ring_on", &ringOn }, { "ring_off", &ringOff }, { "led_autogain", &ledAutogain } };
    for (size_t i = 0; i < layout::scalePercent.size(); ++i)
    {
        const auto name = "led_size" + juce::String (layout::scalePercent[i]);
        jobs.push_back ({ name, &ledSize[i] });
        jobs.push_back ({ name + "_down", &ledSizeDown[i] });
    }
    jobs.push_back ({ "led_autogain_down", &ledAutogainDown });

    std::vector<std::pair<juce::String, juce::Image>> keyPictures;
    for (const auto& key : catalogue::keys)
        for (const char* state : catalogue::keyStates (key))
            keyPictures.emplace_back (juce::String (key.name) + "/" + state, juce::Image());
    for (auto& [name, picture] : keyPictures)
        jobs.push_back ({ "key_" + name.replaceCharacter ('/', '_'), &picture });

    decodeAll (prefix, jobs);

    for (auto& [name, picture] : keyPictures)
        if (picture.isValid())
            keys.emplace (name, std::move (picture));
}

const Skin& Skin::get (bool vintage)
{
    // Each finish is decoded when it is first shown, so opening the editor decodes only one;
    // every editor of the process shares it. Function-local statics give guarded one-time
    // construction: a caller that comes while another thread decodes waits for it.
    if (vintage)
    {
        static const Skin aged (true);
        decoded (true) = true;
        return aged;
    }
    static const Skin modern (false);
    decoded (false) = true;
    return modern;
}

Skin::Prefetch::Prefetch (bool vintage)
{
    if (decoded (vintage))
        return;
    try
    {
        thread = std::thread ([vintage] { get (vintage); });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the first paint decodes instead.
    }
}

Skin::Prefetch::~Prefetch()
{
    if (thread.joinable())
        thread.join();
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
