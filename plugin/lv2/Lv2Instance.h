#pragma once

#include "Lv2EventLoop.h"
#include "Lv2Ports.h"
#include "plugin/PluginProcessor.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace carvello::lv2
{
/** The data of the host feature named uri, or null when the host did not offer it. */
template <typename Data>
Data featureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp ((*f)->URI, uri) == 0)
            return static_cast<Data> ((*f)->data);
    return nullptr;
}

/** The host's transport as its last time:Position event in the current block gave it; none in
    blocks without one, as hosts send a position only when the transport changes. */
class TransportHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    juce::Optional<PositionInfo> position;
};

/** One plug-in instance as an LV2 host sees it: the processor behind control ports, audio
    ports, a latency port and the state interface. The UI reaches it through instance access. */
class Instance final
{
public:
    Instance (double sampleRate, const char* bundlePath, const LV2_Feature* const* features);
    ~Instance();

    void connect (uint32_t port, void* data);
    void activate();
    /** The audio thread's work: never locks, waits or allocates. */
    void run (uint32_t numSamples);

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    CarvelloAudioProcessor& getProcessor() { return *processor; }
    const PortLayout& getLayout() const { return layout; }

private:
    void mapUrids();
    void readTransport();
    void takeControlValues();

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MessageThreadHold messageThread;

    const LV2_URID_Map* mapFeature = nullptr;
    std::unique_ptr<CarvelloAudioProcessor> processor;
    PortLayout layout;
    juce::Array<juce::AudioProcessorParameter*> parameters;

    std::vector<float*> audioIn, audioOut;
    std::vector<const float*> controls;
    std::vector<float> lastControlValues;
    float* latencyPort = nullptr;
    const float* enabledPort = nullptr;
    const float* freeWheelingPort = nullptr;
    const void* eventsPort = nullptr;
    bool freeWheeling = false;

    TransportHead transport;
    juce::MidiBuffer noMidi;
    std::vector<float*> channels;

    LV2_URID atomBlank = 0, atomObject = 0, atomFloat = 0, atomDouble = 0, atomInt = 0, atomLong = 0;
    LV2_URID atomChunk = 0, atomString = 0, timePosition = 0, timeFrame = 0, timeSpeed = 0;
    LV2_URID timeBeatsPerMinute = 0, stateKey = 0, legacyStateKey = 0;
};
} // namespace carvello::lv2
