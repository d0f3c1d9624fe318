#include "CvSkin.h"

#include "CvCatalogue.h"

#include <BinaryData.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

namespace cv::ui
{
namespace
{
/** One picture to decode: its embedded bytes (null when the resource is missing) and where it goes. */
struct Job
{
    const char* data;
    int size;
    juce::Image* slot;
};

Job jobFor (const juce::String& prefix, const juce::String& name, juce::Image& slot)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ((prefix + name + "_png").toRawUTF8(), size);
    return { data, size, &slot };
}

// The image cache shares both the embedded bytes and the decoded picture with any other
// request for the same resource.
void decode (const Job& job)
{
    *job.slot = juce::ImageCache::getFromMemory (job.data, job.size);
}

// Decoding is most of the time it takes to open the editor, and the plate is the largest part of
// it, so the pictures are decoded largest first by the calling thread and up to three helpers.
// Every job writes only its own slot; the image cache guards its own lists.
void decodeAll (std::vector<Job>& jobs)
{
    // A missing resource leaves its picture invalid.
    jobs.erase (std::remove_if (jobs.begin(), jobs.end(), [] (const Job& job) { return job.data == nullptr || job.size <= 0; }), jobs.end());
    if (jobs.empty())
        return;
    std::stable_sort (jobs.begin(), jobs.end(), [] (const Job& a, const Job& b) { return a.size > b.size; });

    // The cache starts its release timer with its first picture, unguarded: that first picture
    // (the smallest, so it costs nothing) is decoded here before any helper runs.
    decode (jobs.back());
    const auto shared = jobs.size() - 1;
    std::atomic<size_t> next { 0 };
    const auto work = [&] {
        for (auto i = next.fetch_add (1); i < shared; i = next.fetch_add (1))
            decode (jobs[i]);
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

bool noteDecoded (bool vintage)
{
    decoded (vintage) = true;
    return true;
}
} // namespace

Skin::Skin (bool vintage)
{
    const juce::String prefix (vintage ? "vintage_" : "");

    std::vector<Job> jobs;
    const auto add = [&] (const juce::String& name, juce::Image& slot) { jobs.push_back (jobFor (prefix, name, slot)); };
    add ("plate", plate);
    add ("knobcap", knobcap);
    add ("knob_pointer", knobPointer);
    add ("ring_on", ringOn);
    add ("ring_off", ringOff);
    add ("led_autogain", ledAutogain);
    for (size_t i = 0; i < layout::scalePercent.size(); ++i)
    {
        const auto name = "led_size" + juce::String (layout::scalePercent[i]);
        add (name, ledSize[i]);
        add (name + "_down", ledSizeDown[i]);
    }
    add ("led_autogain_down", ledAutogainDown);

    // Map entries stay where they are while others are added, so the keys decode in place; the
    // states without a picture are dropped afterwards.
    for (const auto& key : catalogue::keys)
        for (const char* state : catalogue::keyStates (key))
            add ("key_" + juce::String (key.name) + "_" + state, keys[juce::String (key.name) + "/" + state]);

    decodeAll (jobs);

    for (auto it = keys.begin(); it != keys.end();)
        it = it->second.isValid() ? std::next (it) : keys.erase (it);
}

const Skin& Skin::get (bool vintage)
{
    // Each finish is decoded when it is first shown, so opening the editor decodes only one;
    // every editor of the process shares it. Function-local statics give guarded one-time
    // construction: a caller that comes while another thread decodes waits for it.
    if (vintage)
    {
        static const Skin aged (true);
        [[maybe_unused]] static const bool noted = noteDecoded (true);
        return aged;
    }
    static const Skin modern (false);
    [[maybe_unused]] static const bool noted = noteDecoded (false);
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
