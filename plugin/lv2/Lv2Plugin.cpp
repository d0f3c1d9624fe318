/*
 * Implements the LV2 plug-in entry. lv2_descriptor hands out one descriptor whose callbacks
 * forward to an Instance created for each host instantiation. Instance builds the processor and
 * sizes its port vectors from PortLayout. In run it reads the transport from the event port and
 * passes changed control values to the processor. It then copies the inputs into the output
 * buffers, processes them in place and reports latency. save and restore move the processor's
 * state block through the host's state interface, under keys mapped to URIDs at construction.
 */
#include "Lv2Instance.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#ifndef CARVELLO_LV2_URI
#error "CARVELLO_LV2_URI must name the plug-in's URI"
#endif

namespace carvello::lv2
{
namespace
{
/** The host's largest block, when it tells it; longer blocks are still split by the processor. */
int maxBlockLength (const LV2_Feature* const* features, const LV2_URID_Map* mapFeature)
{
    // The options array ends at an entry with key 0. Both the options and the URID map are needed
    // to find the block length; without either, 4096 is assumed.
    const auto* options = featureData<const LV2_Options_Option*> (features, LV2_OPTIONS__options);
    if (mapFeature == nullptr || options == nullptr)
        return 4096;
    const auto& map = *mapFeature;
    const auto key = map.map (map.handle, LV2_BUF_SIZE__maxBlockLength);
    const auto intType = map.map (map.handle, LV2_ATOM__Int);
    // Only an Int option of exactly four bytes with a positive value is taken. For example,
    // maxBlockLength 512 as an Int gives 512, while the same key sent as a Long falls through to
    // 4096.
    for (auto* o = options; o != nullptr && o->key != 0; ++o)
        if (o->key == key && o->type == intType && o->size == sizeof (int32_t))
            if (const auto length = *static_cast<const int32_t*> (o->value); length > 0)
                return length;
    return 4096;
}
} // namespace

Instance::Instance (double sampleRate, const char*, const LV2_Feature* const* features)
    : mapFeature (featureData<const LV2_URID_Map*> (features, LV2_URID__map))
{
    // A host without a URID map still gets a working instance; only what needs URIDs (the state,
    // the transport position, the host's options) goes unused.
    if (mapFeature != nullptr)
        mapUrids();

    // Buses are enabled before PortLayout::of, so the layout counts the channels of every bus.
    processor = std::make_unique<CarvelloAudioProcessor>();
    processor->enableAllBuses();
    layout = PortLayout::of (*processor);
    // Kept in host order, so index i names the same parameter here, in controls and in
    // lastControlValues.
    parameters = processor->getParameters();

    for (auto* parameter : parameters)
    {
        // Hosts start every control at its lv2:default: only a value that differs is news.
        lastControlValues.push_back (plainValueOf (*parameter, parameter->getDefaultValue()));
    }
    // Sized once here, so connect and run only index these vectors and never resize them; entries
    // the host never connects stay null.
    controls.assign ((size_t) layout.parameters, nullptr);
    audioIn.assign ((size_t) layout.audioInputs, nullptr);
    audioOut.assign ((size_t) layout.audioOutputs, nullptr);
    // One pointer per channel of the wider side, because the processor works on a single buffer of
    // that width.
    channels.assign ((size_t) std::max (layout.audioInputs, layout.audioOutputs), nullptr);

    const int blockLength = maxBlockLength (features, mapFeature);
    processor->setPlayHead (&transport);
    // The processor reports back the rate recorded here; readTransport divides by getSampleRate.
    // prepareToPlay then gets the same values.
    processor->setRateAndBufferSizeDetails (sampleRate, blockLength);
    processor->prepareToPlay (sampleRate, blockLength);
}

void Instance::mapUrids()
{
    // Only called when mapFeature is non-null, which the constructor checks before calling
    // mapUrids.
    const auto map = [this] (const char* uri) { return mapFeature->map (mapFeature->handle, uri); };
    atomBlank = map (LV2_ATOM__Blank);
    atomObject = map (LV2_ATOM__Object);
    atomFloat = map (LV2_ATOM__Float);
    atomDouble = map (LV2_ATOM__Double);
    atomInt = map (LV2_ATOM__Int);
    atomLong = map (LV2_ATOM__Long);
    atomChunk = map (LV2_ATOM__Chunk);
    atomString = map (LV2_ATOM__String);
    timePosition = map (LV2_TIME__Position);
    timeFrame = map (LV2_TIME__frame);
    timeSpeed = map (LV2_TIME__speed);
    timeBeatsPerMinute = map (LV2_TIME__beatsPerMinute);
    // The state keys are the plug-in URI plus "#state" and ":StateString". Mapping them once gives
    // the URIDs that save and restore use.
    stateKey = map (carvello::lv2::stateKey (CARVELLO_LV2_URI).toRawUTF8());
    legacyStateKey = map (carvello::lv2::legacyStateKey (CARVELLO_LV2_URI).toRawUTF8());
}

// transport is declared after processor and would be destroyed first. So the play head is cleared,
// and the processor is destroyed here while its play head target still exists.
Instance::~Instance()
{
    if (processor != nullptr)
        processor->setPlayHead (nullptr);
    processor.reset();
}

// Ports are tested in layout order. For example, with 2 inputs, 2 outputs and 10 parameters, port
// 3 is output 1, ports 4 to 13 are parameters and port 14 is latency. A port number past events
// matches nothing and is ignored.
void Instance::connect (uint32_t port, void* data)
{
    if (port < layout.audioOutput (0))
        audioIn[port] = static_cast<float*> (data);
    else if (port < layout.parameter (0))
        audioOut[port - layout.audioOutput (0)] = static_cast<float*> (data);
    else if (const int index = layout.parameterAt (port); index >= 0)
        controls[(size_t) index] = static_cast<const float*> (data);
    else if (port == layout.latency())
        latencyPort = static_cast<float*> (data);
    else if (port == layout.enabled())
        enabledPort = static_cast<const float*> (data);
    else if (port == layout.freeWheeling())
        freeWheelingPort = static_cast<const float*> (data);
    else if (port == layout.events())
        eventsPort = data;
}

void Instance::activate()
{
    // A host activates after instantiation and after every deactivation: the engine starts from
    // the state preparation leaves.
    processor->reset();
}

void Instance::readTransport()
{
    // Reset every block, so a position is only ever the one this block's events carry.
    transport.position = {};
    const auto* sequence = static_cast<const LV2_Atom_Sequence*> (eventsPort);
    // Without a URID map every type URID is 0, so events could not be told apart; none are read.
    if (sequence == nullptr || mapFeature == nullptr)
        return;

    // Each position event overwrites the previous one, so the last one in the block wins.
    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        // Objects arrive typed as Object or the older Blank; any other atom is skipped.
        if (event->body.type != atomObject && event->body.type != atomBlank)
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != timePosition)
            continue;

        const LV2_Atom* frame = nullptr;
        const LV2_Atom* speed = nullptr;
        const LV2_Atom* bpm = nullptr;
        // The key list ends with 0; keys missing from the object leave their pointers null.
        lv2_atom_object_get (object, timeFrame, &frame, timeSpeed, &speed, timeBeatsPerMinute, &bpm, 0);

        // Converts the four numeric atom types to double. Any other type reads as absent, just
        // like a missing key.
        const auto number = [this] (const LV2_Atom* atom) -> juce::Optional<double> {
            if (atom == nullptr)
                return {};
            if (atom->type == atomFloat)
                return (double) reinterpret_cast<const LV2_Atom_Float*> (atom)->body;
            if (atom->type == atomDouble)
                return reinterpret_cast<const LV2_Atom_Double*> (atom)->body;
            if (atom->type == atomInt)
                return (double) reinterpret_cast<const LV2_Atom_Int*> (atom)->body;
            if (atom->type == atomLong)
                return (double) reinterpret_cast<const LV2_Atom_Long*> (atom)->body;
            return {};
        };

        juce::AudioPlayHead::PositionInfo info;
        // A missing speed counts as stopped; any non-zero speed, negative included, counts as
        // playing.
        info.setIsPlaying (number (speed).orFallback (0.0) != 0.0);
        if (const auto frames = number (frame))
        {
            // Seconds derive from the frame, e.g. frame 96000 at 48000 Hz gives 2.0 seconds.
            info.setTimeInSamples ((juce::int64) *frames);
            info.setTimeInSeconds (*frames / processor->getSampleRate());
        }
        if (const auto tempo = number (bpm))
            info.setBpm (*tempo);
        transport.position = info;
    }
}

void Instance::takeControlValues()
{
    for (size_t i = 0; i < controls.size(); ++i)
    {
        // A port the host never connected leaves its parameter untouched.
        if (controls[i] == nullptr)
            continue;
        const float value = *controls[i];
        // NaN and infinities are dropped, and a value equal to the last one seen is no news. The
        // first comparison is against the plain default set in the constructor.
        if (! std::isfinite (value) || value == lastControlValues[i])
            continue;
        lastControlValues[i] = value;

        // The value is the plain one from the port (per cent, dB or item index), passed by
        // parameter index.
        processor->setParameterFromAudioThread ((int) i, value);
    }
}

void Instance::run (uint32_t numSamples)
{
    readTransport();
    takeControlValues();

    // Free-wheeling counts as on above 0.5; setNonRealtime is called only when that changes.
    const bool wheeling = freeWheelingPort != nullptr && *freeWheelingPort > 0.5f;
    if (wheeling != freeWheeling)
    {
        freeWheeling = wheeling;
        processor->setNonRealtime (wheeling);
    }

    // The processor works in place on the output ports.
    for (size_t ch = 0; ch < channels.size(); ++ch)
    {
        float* out = ch < audioOut.size() ? audioOut[ch] : nullptr;
        const float* in = ch < audioIn.size() ? audioIn[ch] : nullptr;
        // An unconnected output port leaves the block unprocessed and the latency port unwritten.
        if (out == nullptr)
            return;
        // A missing input is silence. memmove allows buffers the host made overlap, and in == out
        // needs no copy.
        if (in == nullptr)
            std::fill (out, out + numSamples, 0.0f);
        else if (in != out)
            std::memmove (out, in, numSamples * sizeof (float));
        channels[ch] = out;
    }

    // The buffer refers to the host's port memory instead of copying it, so processing writes
    // straight into the outputs.
    juce::AudioBuffer<float> buffer (channels.data(), (int) channels.size(), (int) numSamples);
    // Above zero processes; zero, and the reserved values below it, bypass.
    if (enabledPort == nullptr || *enabledPort > 0.0f)
        processor->processBlock (buffer, noMidi);
    else
        processor->processBlockBypassed (buffer, noMidi);

    // Written after processing, so the host reads the latency the processor reports for this
    // block.
    if (latencyPort != nullptr)
        *latencyPort = (float) processor->getLatencySamples();
}

LV2_State_Status Instance::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    // Without a URID map the state key is 0 and nothing can be stored under it.
    if (mapFeature == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    // The host block is stored as raw bytes. POD and PORTABLE let the host copy it and move it
    // between machines as it is.
    return store (handle, stateKey, block.getData(), block.getSize(), atomChunk,
                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Instance::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (mapFeature == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    // The current key is tried first; the legacy key is read only when it is absent.
    if (const void* data = retrieve (handle, stateKey, &size, &type, &flags))
    {
        if (type != atomChunk)
            return LV2_STATE_ERR_BAD_TYPE;
        processor->setStateInformation (data, (int) size);
        return LV2_STATE_SUCCESS;
    }

    // Sessions saved by earlier builds hold the block as base 64 text under the framework's key.
    if (const void* data = retrieve (handle, legacyStateKey, &size, &type, &flags))
    {
        if (type != atomString)
            return LV2_STATE_ERR_BAD_TYPE;
        juce::MemoryBlock block;
        // strnlen stops at a terminating zero or at size, whichever comes first, so a string atom
        // decodes the same with or without its trailing zero.
        if (! block.fromBase64Encoding (juce::String::fromUTF8 (static_cast<const char*> (data), (int) strnlen (static_cast<const char*> (data), size))))
            return LV2_STATE_ERR_UNKNOWN;
        processor->setStateInformation (block.getData(), (int) block.getSize());
        return LV2_STATE_SUCCESS;
    }
    // Neither key is present: the processor keeps its current state.
    return LV2_STATE_ERR_NO_PROPERTY;
}
} // namespace carvello::lv2

//==============================================================================
namespace
{
using carvello::lv2::Instance;

// The handle is the Instance pointer that the instantiate callback returned.
Instance* instanceOf (LV2_Handle handle) { return static_cast<Instance*> (handle); }

// Both callbacks ignore flags and features and forward to the instance.
const LV2_State_Interface stateInterface {
    // clang-format off
    [] (LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
    { return instanceOf (h)->save (store, handle); },
    [] (LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
    { return instanceOf (h)->restore (retrieve, handle); },
    // clang-format on
};

// Fields in LV2 order: URI, instantiate, connect_port, activate, run, deactivate, cleanup,
// extension_data. deactivate does nothing, so the reset happens in activate, and the state
// interface is the only extension offered.
const LV2_Descriptor descriptor {
    CARVELLO_LV2_URI,
    [] (const LV2_Descriptor*, double rate, const char* bundlePath, const LV2_Feature* const* features) -> LV2_Handle {
        // Each instantiation owns one heap Instance, freed by the cleanup callback.
        return new Instance (rate, bundlePath, features);
    },
    [] (LV2_Handle h, uint32_t port, void* data) { instanceOf (h)->connect (port, data); },
    [] (LV2_Handle h) { instanceOf (h)->activate(); },
    [] (LV2_Handle h, uint32_t numSamples) { instanceOf (h)->run (numSamples); },
    [] (LV2_Handle) {},
    [] (LV2_Handle h) { delete instanceOf (h); },
    [] (const char* uri) -> const void* { return std::strcmp (uri, LV2_STATE__interface) == 0 ? &stateInterface : nullptr; },
};
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // Only index 0 names a plug-in; a null result ends the host's enumeration.
    return index == 0 ? &descriptor : nullptr;
}
