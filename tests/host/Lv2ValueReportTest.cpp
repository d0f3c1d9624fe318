// What the LV2 build tells its host about parameter values, seen from a bare LV2 host: the
// plug-in's own library driven through the LV2 C interface, its output events read as they come.
// LV2 hosts learn a value only from the plug-in's patch:Set messages, so every parameter must be
// reported after instantiation and after a state restore, including values the restore left as
// they were.

#include "HostTestSetup.h"
#include "Lv2SavedState.h"
#include "PluginLoader.h"

#include <gtest/gtest.h>

#include "lv2/atom/util.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/core/lv2.h"
#include "lv2/options/options.h"
#include "lv2/parameters/parameters.h"
#include "lv2/patch/patch.h"
#include "lv2/state/state.h"
#include "lv2/urid/urid.h"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace hosttest;

constexpr int blockSize = 256;
constexpr size_t eventCapacity = 64 * 1024;

class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) i + 1;
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    std::string unmap (LV2_URID urid) const { return urid >= 1 && urid <= uris.size() ? uris[urid - 1] : std::string(); }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };

private:
    std::vector<std::string> uris;
};

/** One instance of the plug-in in a host that implements just what the plug-in requires. */
class BareLv2Host
{
public:
    explicit BareLv2Host (const juce::File& bundle)
    {
        const auto library = bundle.findChildFiles (juce::File::findFiles, false, "*.so");
        if (library.isEmpty())
            return;
        module = dlopen (library[0].getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return;
        const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (module, "lv2_descriptor"));
        for (uint32_t i = 0; entry != nullptr && (descriptor = entry (i)) != nullptr; ++i)
            if (carvelloLv2Uri == descriptor->URI)
                break;
        if (descriptor == nullptr)
            return;

        const auto path = bundle.getFullPathName() + "/";
        instance = descriptor->instantiate (descriptor, 48000.0, path.toRawUTF8(), features.data());
        if (instance == nullptr)
            return;

        // Ports as the wrapper numbers them: audio in, audio out, events in and out, latency,
        // free-wheeling, enabled.
        for (uint32_t port = 0; port < 4; ++port)
            descriptor->connect_port (instance, port, audio[port].data());
        descriptor->connect_port (instance, 4, eventsIn.data());
        descriptor->connect_port (instance, 5, eventsOut.data());
        descriptor->connect_port (instance, 6, &latency);
        descriptor->connect_port (instance, 7, &freeWheeling);
        descriptor->connect_port (instance, 8, &enabled);
        if (descriptor->activate != nullptr)
            descriptor->activate (instance);
    }

    ~BareLv2Host()
    {
        if (instance != nullptr)
        {
            if (descriptor->deactivate != nullptr)
                descriptor->deactivate (instance);
            descriptor->cleanup (instance);
        }
        if (module != nullptr)
            dlclose (module);
    }

    bool ready() const { return instance != nullptr; }

    /** Runs one block and returns the parameter values the plug-in reported in it, by URI. */
    std::map<std::string, float> run()
    {
        auto* in = reinterpret_cast<LV2_Atom_Sequence*> (eventsIn.data());
        in->atom = { (uint32_t) sizeof (LV2_Atom_Sequence_Body), urids.map (LV2_ATOM__Sequence) };
        in->body = { 0, 0 };
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (eventsOut.data());
        out->atom = { (uint32_t) (eventCapacity - sizeof (LV2_Atom)), urids.map (LV2_ATOM__Chunk) };

        descriptor->run (instance, blockSize);

        std::map<std::string, float> reported;
        if (out->atom.type != urids.map (LV2_ATOM__Sequence))
            return reported;
        LV2_ATOM_SEQUENCE_FOREACH (out, event)
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (event->body.type != urids.map (LV2_ATOM__Object) || object->body.otype != urids.map (LV2_PATCH__Set))
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, urids.map (LV2_PATCH__property), &property, urids.map (LV2_PATCH__value), &value, 0);
            if (property != nullptr && value != nullptr && property->type == urids.map (LV2_ATOM__URID)
                && value->type == urids.map (LV2_ATOM__Float))
                reported[urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)] =
                    reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
        return reported;
    }

    /** Hands the plug-in a saved state through its state interface, as a host restoring a project does. */
    bool restore (const juce::String& stateText)
    {
        const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
        if (state == nullptr)
            return false;
        savedState = stateText.toStdString();
        return state->restore (instance, &BareLv2Host::retrieve, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                               features.data())
               == LV2_STATE_SUCCESS;
    }

private:
    static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto& host = *static_cast<BareLv2Host*> (handle);
        if (host.urids.unmap (key) != (carvelloLv2Uri + ":StateString").toStdString())
            return nullptr;
        *size = host.savedState.size() + 1;
        *type = host.urids.map (LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return host.savedState.c_str();
    }

    UridMap urids;
    int32_t maxBlock = blockSize;
    float rate = 48000.0f;
    std::array<LV2_Options_Option, 3> options { {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), urids.map (LV2_ATOM__Float), &rate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    } };
    LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::array<const LV2_Feature*, 4> features { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    void* module = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    std::array<std::array<float, blockSize>, 4> audio {};
    std::vector<uint64_t> eventsIn = std::vector<uint64_t> (eventCapacity / 8);
    std::vector<uint64_t> eventsOut = std::vector<uint64_t> (eventCapacity / 8);
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    std::string savedState;
};

using Reported = std::map<std::string, float>;

Reported uris (const std::map<std::string, float>& values)
{
    Reported result;
    for (const auto& [id, value] : values)
        result[(carvelloLv2Uri + ":" + id).toStdString()] = value;
    return result;
}

class BareLv2 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! pluginPath().getFileName().endsWith (".lv2"))
            GTEST_SKIP() << "LV2 only";
        host = std::make_unique<BareLv2Host> (pluginPath());
        ASSERT_TRUE (host->ready()) << "could not instantiate " << pluginPath().getFullPathName();
    }

    std::unique_ptr<BareLv2Host> host;
};

const std::map<std::string, float> defaults { { "drive", 35.0f },    { "warmth", 50.0f },  { "wowFlutter", 20.0f },
                                              { "outputDb", 0.0f },  { "character", 0.0f }, { "autoGain", 0.0f },
                                              { "bypass", 0.0f } };

TEST_F (BareLv2, ReportsEveryValueInTheFirstBlockAndThenOnlyChanges)
{
    EXPECT_EQ (host->run(), uris (defaults));
    EXPECT_TRUE (host->run().empty()) << "nothing changed";
}

TEST_F (BareLv2, ReportsEveryValueAfterARestore)
{
    host->run();

    // The saved state names three parameters; the others keep their values, and the host must
    // hear those again too.
    ASSERT_TRUE (host->restore (lv2StateNaming ({ { "drive", 80.0 }, { "outputDb", -3.5 }, { "character", 1.0 } })));
    auto expected = defaults;
    expected["drive"] = 80.0f;
    expected["outputDb"] = -3.5f;
    expected["character"] = 1.0f;
    EXPECT_EQ (host->run(), uris (expected));
}
} // namespace
