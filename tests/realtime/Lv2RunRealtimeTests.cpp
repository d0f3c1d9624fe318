// The LV2 entry's run(), as a host calls it on its audio thread: control ports moving every block,
// the host's enable switch and free-wheeling flag toggling, transport positions arriving, and
// never an allocation or a lock.

#include "HeapHooks.h"
#include "LockHooks.h"
#include "plugin/PluginProcessor.h"
#include "plugin/lv2/Lv2Ports.h"
#include "host/Lv2UridMap.h"

#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 128;

using hosttest::UridMap;

TEST (Lv2EntryRealtime, RunNeitherAllocatesNorLocks)
{
    void* module = dlopen (CARVELLO_LV2_ENTRY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << dlerror();
    const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (module, "lv2_descriptor"));
    ASSERT_NE (entry, nullptr);
    const LV2_Descriptor* descriptor = entry (0);
    ASSERT_NE (descriptor, nullptr);

    UridMap urids;
    LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
    const LV2_Feature* features[] { &mapFeature, nullptr };

    // The hooks see the library's own calls: making an instance both allocates and locks.
    LV2_Handle instance = nullptr;
    {
        heap_use::Scope heap;
        lock_use::Scope locks;
        instance = descriptor->instantiate (descriptor, 48000.0, "", features);
        EXPECT_GT (heap.allocations(), 0);
        EXPECT_GT (locks.locks(), 0);
    }
    ASSERT_NE (instance, nullptr);

    CarvelloAudioProcessor reference;
    const auto layout = carvello::lv2::PortLayout::of (reference);
    const auto& parameters = reference.getParameters();

    std::vector<std::array<float, blockSize>> audio ((size_t) (layout.audioInputs + layout.audioOutputs));
    std::vector<float> controls ((size_t) layout.parameters);
    float latency = 0.0f, enabled = 1.0f, freeWheeling = 0.0f;
    std::array<uint64_t, 256> events {};
    for (int ch = 0; ch < layout.audioInputs; ++ch)
        descriptor->connect_port (instance, layout.audioInput (ch), audio[(size_t) ch].data());
    for (int ch = 0; ch < layout.audioOutputs; ++ch)
        descriptor->connect_port (instance, layout.audioOutput (ch), audio[(size_t) (layout.audioInputs + ch)].data());
    for (int i = 0; i < layout.parameters; ++i)
    {
        controls[(size_t) i] = carvello::lv2::plainValueOf (*parameters[i], parameters[i]->getDefaultValue());
        descriptor->connect_port (instance, layout.parameter (i), &controls[(size_t) i]);
    }
    descriptor->connect_port (instance, layout.latency(), &latency);
    descriptor->connect_port (instance, layout.enabled(), &enabled);
    descriptor->connect_port (instance, layout.freeWheeling(), &freeWheeling);
    descriptor->connect_port (instance, layout.events(), events.data());

    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.feature);
    const auto sequenceType = urids.map (LV2_ATOM__Sequence);
    const auto positionType = urids.map (LV2_TIME__Position);
    const auto frameKey = urids.map (LV2_TIME__frame);
    const auto speedKey = urids.map (LV2_TIME__speed);
    const auto bpmKey = urids.map (LV2_TIME__beatsPerMinute);

    // One block's events: a transport position, playing or stopped, at the block's start.
    const auto writeEvents = [&] (int block) {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (events.data()), sizeof (events));
        LV2_Atom_Forge_Frame sequence, object;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        if (block % 3 != 2)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, positionType);
            lv2_atom_forge_key (&forge, frameKey);
            lv2_atom_forge_long (&forge, (int64_t) block * blockSize);
            lv2_atom_forge_key (&forge, speedKey);
            lv2_atom_forge_float (&forge, (block / 6) % 2 == 0 ? 1.0f : 0.0f);
            lv2_atom_forge_key (&forge, bpmKey);
            lv2_atom_forge_float (&forge, 120.0f);
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);
        reinterpret_cast<LV2_Atom*> (events.data())->type = sequenceType;
    };
    const auto writeInput = [&] (int block) {
        for (int ch = 0; ch < layout.audioInputs; ++ch)
            for (int i = 0; i < blockSize; ++i)
                audio[(size_t) ch][(size_t) i] = 0.5f * std::sin (0.05f * (float) (block * blockSize + i) + (float) ch);
    };

    descriptor->activate (instance);
    for (int block = 0; block < 4; ++block)
    {
        writeEvents (block);
        writeInput (block);
        descriptor->run (instance, blockSize);
    }

    {
        heap_use::Scope heap;
        lock_use::Scope locks;
        for (int block = 4; block < 200; ++block)
        {
            // Every control moves every block, across its whole range, switches included.
            for (int i = 0; i < layout.parameters; ++i)
            {
                const float position = (float) ((block + i) % 5) / 4.0f;
                controls[(size_t) i] = carvello::lv2::plainValueOf (*parameters[i], position);
            }
            enabled = (block / 16) % 2 == 0 ? 1.0f : 0.0f;
            freeWheeling = (block / 40) % 2 == 0 ? 0.0f : 1.0f;
            writeEvents (block);
            writeInput (block);
            descriptor->run (instance, blockSize);
        }
        EXPECT_EQ (heap.allocations(), 0);
        EXPECT_EQ (heap.releases(), 0);
        EXPECT_EQ (locks.locks(), 0);
    }
    EXPECT_EQ (
        latency, (float) [&] { reference.prepareToPlay (48000.0, blockSize); return reference.getLatencySamples(); }());

    descriptor->deactivate (instance);
    descriptor->cleanup (instance);
    dlclose (module);
}
} // namespace
