#pragma once

// A bare LV2 host for the tests: the plug-in's own library driven through the LV2 C interface,
// its ports found by symbol in the bundle data as a host finds them.

#include "HostTestSetup.h"
#include "Lv2SavedState.h"
#include "Lv2UridMap.h"
#include "PluginLoader.h"

#include <gtest/gtest.h>

#include "lv2/atom/atom.h"
#include "lv2/core/lv2.h"
#include "lv2/state/state.h"
#include "lv2/urid/urid.h"

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace hosttest
{
inline constexpr int blockSize = 256;

using Values = std::map<juce::String, double>;

/** A control port as the bundle data describes it. */
struct PortData
{
    uint32_t index = 0;
    float defaultValue = 0, minimum = 0, maximum = 0;
    juce::String text; // the port's whole description, for its unit and properties
};

/** The ports of the plug-in's data file, by symbol. */
inline std::map<std::string, PortData> portsOf (const juce::File& bundle)
{
    const auto ttl = bundle.getChildFile ("Carvello.ttl").loadFileAsString().toStdString();
    std::map<std::string, PortData> ports;
    // Each port is a bracketed description of its own lines; scale points nest inside on one line.
    const std::regex block (R"re(\t\[\n([\s\S]*?lv2:index[\s\S]*?)\n\t\])re");
    const std::regex symbol (R"re(lv2:symbol\s+"(\w+)")re");
    const std::regex number (R"re((lv2:\w+)\s+(-?[0-9.]+))re");
    for (auto it = std::sregex_iterator (ttl.begin(), ttl.end(), block); it != std::sregex_iterator(); ++it)
    {
        const auto text = (*it)[1].str();
        std::smatch name;
        if (! std::regex_search (text, name, symbol))
            continue;
        PortData port;
        port.text = text;
        for (auto n = std::sregex_iterator (text.begin(), text.end(), number); n != std::sregex_iterator(); ++n)
        {
            const auto key = (*n)[1].str();
            const auto value = std::stof ((*n)[2].str());
            if (key == "lv2:index")
                port.index = (uint32_t) value;
            else if (key == "lv2:default")
                port.defaultValue = value;
            else if (key == "lv2:minimum")
                port.minimum = value;
            else if (key == "lv2:maximum")
                port.maximum = value;
        }
        ports[name[1].str()] = port;
    }
    return ports;
}

/** One instance in a host that sets its ports to their defaults, as LV2 hosts do, and reads the
    processor's values from the state the plug-in saves. */
class BareLv2Host
{
public:
    /** withFeatures false offers no host feature at all, as ecasound does. */
    explicit BareLv2Host (const juce::File& bundle, bool withFeatures = true) : ports (portsOf (bundle))
    {
        if (! withFeatures)
            features[0] = nullptr;
        module = dlopen (bundle.getChildFile ("Carvello.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return;
        const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (module, "lv2_descriptor"));
        descriptor = entry != nullptr ? entry (0) : nullptr;
        if (descriptor == nullptr || carvelloLv2Uri != descriptor->URI)
            return;

        const auto path = bundle.getFullPathName() + "/";
        instance = descriptor->instantiate (descriptor, 48000.0, path.toRawUTF8(), features.data());
        if (instance == nullptr)
            return;

        // Audio ports get a buffer each, control ports a value starting at their default; the
        // optional event input stays unconnected.
        for (auto& [symbol, port] : ports)
        {
            if (port.text.contains ("lv2:AudioPort"))
                descriptor->connect_port (instance, port.index, audio[symbol].data());
            else if (port.text.contains ("lv2:ControlPort"))
                descriptor->connect_port (instance, port.index, &(values[symbol] = port.defaultValue));
        }
        descriptor->activate (instance);
    }

    ~BareLv2Host()
    {
        if (instance != nullptr)
        {
            descriptor->deactivate (instance);
            descriptor->cleanup (instance);
        }
        if (module != nullptr)
            dlclose (module);
    }

    bool ready() const { return instance != nullptr; }

    void setPort (const std::string& symbol, float value) { values.at (symbol) = value; }
    float port (const std::string& symbol) const { return values.at (symbol); }

    void run() { descriptor->run (instance, blockSize); }

    /** The buffer of an audio port, by symbol. */
    std::array<float, blockSize>& audioPort (const std::string& symbol) { return audio.at (symbol); }

    /** The parameter values in the state the plug-in saves now, and the document's root attributes. */
    Values savedValues (juce::NamedValueSet* rootAttributes = nullptr)
    {
        stored.clear();
        const auto* state = stateInterface();
        if (state == nullptr || state->save (instance, &BareLv2Host::store, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data()) != LV2_STATE_SUCCESS)
            return {};
        const auto it = stored.find ((carvelloLv2Uri + "#state").toStdString());
        if (it == stored.end() || it->second.type != urids.map (LV2_ATOM__Chunk))
            return {};
        const auto xml = juce::AudioProcessor::getXmlFromBinary (it->second.bytes.data(), (int) it->second.bytes.size());
        if (xml == nullptr)
            return {};
        Values result;
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            result[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
        if (rootAttributes != nullptr)
            for (int i = 0; i < xml->getNumAttributes(); ++i)
                rootAttributes->set (xml->getAttributeName (i), xml->getAttributeValue (i));
        return result;
    }

    /** Everything the last save stored, for handing to another instance. */
    struct Entry
    {
        uint32_t type = 0;
        std::vector<char> bytes;
    };
    std::map<std::string, Entry> stored;

    /** Hands the plug-in a saved state under a key, as a host restoring a project does. */
    LV2_State_Status restore (const std::map<std::string, Entry>& entries)
    {
        toRestore = entries;
        const auto* state = stateInterface();
        return state == nullptr ? LV2_STATE_ERR_UNKNOWN
                                : state->restore (instance, &BareLv2Host::retrieve, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    }

    /** Restores a state as earlier builds stored it, naming only the given parameters. */
    LV2_State_Status restoreEarlierBuildsState (const Values& named)
    {
        const auto text = lv2StateNaming (named);
        const auto* bytes = text.toRawUTF8();
        return restore ({ { (carvelloLv2Uri + ":StateString").toStdString(),
                            { urids.map (LV2_ATOM__String), std::vector<char> (bytes, bytes + text.getNumBytesAsUTF8() + 1) } } });
    }

    LV2_URID map (const char* uri) { return urids.map (uri); }
    LV2_URID_Map* uridMap() { return &urids.feature; }
    LV2_Handle handle() const { return instance; }
    void* library() const { return module; }

    const std::map<std::string, PortData> ports;

private:
    const LV2_State_Interface* stateInterface() const
    {
        return static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    }

    // Keys travel as URIs here so that a state can move between hosts with different maps.
    std::string unmap (uint32_t key)
    {
        for (const auto* uri : { "#state", ":StateString" })
            if (urids.map ((carvelloLv2Uri + uri).toRawUTF8()) == key)
                return (carvelloLv2Uri + uri).toStdString();
        return {};
    }

    static LV2_State_Status store (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
    {
        auto& host = *static_cast<BareLv2Host*> (handle);
        const auto* bytes = static_cast<const char*> (value);
        host.stored[host.unmap (key)] = { type, std::vector<char> (bytes, bytes + size) };
        return LV2_STATE_SUCCESS;
    }

    static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto& host = *static_cast<BareLv2Host*> (handle);
        const auto it = host.toRestore.find (host.unmap (key));
        if (it == host.toRestore.end())
            return nullptr;
        *size = it->second.bytes.size();
        *type = it->second.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return it->second.bytes.data();
    }

    UridMap urids;
    LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
    std::array<const LV2_Feature*, 2> features { &mapFeature, nullptr };

    void* module = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    std::map<std::string, std::array<float, blockSize>> audio;
    std::map<std::string, float> values;
    std::map<std::string, Entry> toRestore;
};

// clang-format off
inline const Values defaults { { "drive", 35.0 },   { "warmth", 50.0 },  { "wowFlutter", 20.0 }, { "outputDb", 0.0 },
                        { "character", 0.0 }, { "autoGain", 0.0 }, { "bypass", 0.0 } };
// clang-format on

inline Values with (Values values, const Values& changes)
{
    for (const auto& [id, value] : changes)
        values[id] = value;
    return values;
}

/** Equal sets of identifiers with values within what a float holds of them. */
inline ::testing::AssertionResult sameValues (const Values& actual, const Values& expected)
{
    juce::String differences;
    for (const auto& [id, value] : expected)
        if (actual.count (id) == 0 || std::abs (actual.at (id) - value) > 1.0e-4 * std::max (1.0, std::abs (value)))
            differences << id << ": " << (actual.count (id) != 0 ? juce::String (actual.at (id)) : juce::String ("missing")) << " (expected " << value << ") ";
    for (const auto& [id, value] : actual)
        if (expected.count (id) == 0)
            differences << id << ": unexpected ";
    if (differences.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences;
}

} // namespace hosttest
