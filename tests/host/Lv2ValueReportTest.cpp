// What an LV2 host sees of the plug-in's values, from a bare LV2 host. Every parameter is a control
// port: the host shows the port's value, so the bundle data must give the true defaults, port
// values must reach the processor, and a restored state must not be overwritten by ports the host
// left alone.

#include "Lv2BareHost.h"
#include "tools/RenderTestSupport.h"

namespace
{
using namespace hosttest;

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

struct PortCase
{
    const char* symbol;
    float defaultValue, minimum, maximum;
    const char* unit;       // units:... or nothing
    const char* properties; // the port properties, as a regular expression over the description
};

const PortCase portCases[] = {
    { "drive", 35, 0, 100, "units:pc", "^((?!portProperty).)*$" },
    { "warmth", 50, 0, 100, "units:pc", "^((?!portProperty).)*$" },
    { "wowFlutter", 20, 0, 100, "units:pc", "^((?!portProperty).)*$" },
    { "outputDb", 0, -12, 12, "units:db", "^((?!portProperty).)*$" },
    { "character", 0, 0, 1, "", "lv2:integer , lv2:enumeration[^]*\"Modern\"[^]*\"Vintage\"" },
    { "autoGain", 0, 0, 1, "", "lv2:toggled" },
    { "bypass", 0, 0, 1, "", "lv2:toggled" },
};

TEST_F (BareLv2, EveryParameterIsAControlPortWithItsRangeDefaultAndUnit)
{
    for (const auto& c : portCases)
    {
        SCOPED_TRACE (c.symbol);
        ASSERT_EQ (host->ports.count (c.symbol), 1u);
        const auto& port = host->ports.at (c.symbol);
        EXPECT_TRUE (port.text.contains ("lv2:InputPort , lv2:ControlPort"));
        EXPECT_EQ (port.defaultValue, c.defaultValue);
        EXPECT_EQ (port.minimum, c.minimum);
        EXPECT_EQ (port.maximum, c.maximum);
        if (*c.unit != 0)
            EXPECT_TRUE (port.text.contains (juce::String ("units:unit ") + c.unit)) << port.text;
        else
            EXPECT_FALSE (port.text.contains ("units:unit")) << port.text;
        EXPECT_TRUE (std::regex_search (port.text.replace ("\n", " ").toStdString(), std::regex (c.properties))) << port.text;
        EXPECT_FALSE (port.text.contains ("lv2:designation")) << "a plain port, not the host's own switch";
    }
}

TEST_F (BareLv2, DefaultPortsLeaveTheProcessorAtItsDefaults)
{
    host->run();
    host->run();
    EXPECT_TRUE (sameValues (host->savedValues(), defaults));
}

struct HostValueCase
{
    const char* name;
    Values ports;
    Values expected;
};

const HostValueCase hostValueCases[] = {
    { "every parameter moved",
      { { "drive", 80 }, { "warmth", 25 }, { "wowFlutter", 60 }, { "outputDb", -3.5 }, { "character", 1 }, { "autoGain", 1 }, { "bypass", 1 } },
      { { "drive", 80 }, { "warmth", 25 }, { "wowFlutter", 60 }, { "outputDb", -3.5 }, { "character", 1 }, { "autoGain", 1 }, { "bypass", 1 } } },
    { "values beyond the range are limited to it",
      { { "drive", 250 }, { "outputDb", -40 }, { "character", 7 } },
      { { "drive", 100 }, { "outputDb", -12 }, { "character", 1 } } },
    { "a value that is not a number is ignored", { { "drive", std::nan ("") } }, {} },
    { "a switch reads on above one half", { { "autoGain", 0.7 }, { "bypass", 0.3 } }, { { "autoGain", 1 }, { "bypass", 0 } } },
};

TEST_F (BareLv2, PortValuesReachTheProcessorInTheNextBlock)
{
    for (const auto& c : hostValueCases)
    {
        SCOPED_TRACE (c.name);
        host = std::make_unique<BareLv2Host> (pluginPath());
        ASSERT_TRUE (host->ready());
        host->run();
        for (const auto& [symbol, value] : c.ports)
            host->setPort (symbol.toStdString(), (float) value);
        host->run();
        EXPECT_TRUE (sameValues (host->savedValues(), with (defaults, c.expected)));
    }
}

TEST_F (BareLv2, ReportsTheProcessorsLatencyOnItsPort)
{
    const int expected = rendertest::printedLatency (renderPath(), 48000.0);
    ASSERT_GT (expected, 0);
    host->run();
    EXPECT_EQ (host->port ("latency"), (float) expected);
}

TEST_F (BareLv2, StateComesBackWithEverythingItCarries)
{
    // A state with a program name and a window scale, which no port carries.
    const Values moved { { "drive", 80 }, { "warmth", 25 }, { "outputDb", -3.5 }, { "character", 1 }, { "bypass", 1 } };
    juce::XmlElement document ("PARAMETERS");
    document.setAttribute ("presetName", "Tape Echo");
    document.setAttribute ("uiScale", 1.25);
    for (const auto& [id, value] : with (defaults, moved))
    {
        auto* param = document.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (document, block);
    const auto* bytes = static_cast<const char*> (block.getData());
    ASSERT_EQ (host->restore ({ { (carvelloLv2Uri + "#state").toStdString(), { host->map (LV2_ATOM__Chunk), { bytes, bytes + block.getSize() } } } }),
               LV2_STATE_SUCCESS);
    host->run();

    // Saved by one instance, restored into another: the same document comes back.
    juce::NamedValueSet attributes;
    EXPECT_TRUE (sameValues (host->savedValues (&attributes), with (defaults, moved)));
    EXPECT_EQ (attributes["presetName"].toString(), "Tape Echo");
    EXPECT_EQ (attributes["uiScale"].toString(), "1.25");

    BareLv2Host second (pluginPath());
    ASSERT_TRUE (second.ready());
    ASSERT_EQ (second.restore (host->stored), LV2_STATE_SUCCESS);
    second.run();
    juce::NamedValueSet secondAttributes;
    EXPECT_TRUE (sameValues (second.savedValues (&secondAttributes), with (defaults, moved)));
    EXPECT_EQ (secondAttributes, attributes);
}

TEST_F (BareLv2, RestoredValuesStayUntilTheHostMovesAPort)
{
    // The host left its ports at their defaults (as after loading a state without port values):
    // the restored values stay; a port the host moves afterwards takes over.
    ASSERT_EQ (host->restoreEarlierBuildsState ({ { "drive", 80.0 }, { "character", 1.0 } }), LV2_STATE_SUCCESS);
    host->run();
    EXPECT_TRUE (sameValues (host->savedValues(), with (defaults, { { "drive", 80 }, { "character", 1 } })));

    host->setPort ("drive", 60);
    host->run();
    EXPECT_TRUE (sameValues (host->savedValues(), with (defaults, { { "drive", 60 }, { "character", 1 } })));
}

TEST_F (BareLv2, StatesOfEarlierBuildsAreAccepted)
{
    // Earlier builds stored the host state block as base 64 text under "<URI>:StateString"; the
    // parameters it does not name keep their values.
    host->setPort ("warmth", 70);
    host->run();
    ASSERT_EQ (host->restoreEarlierBuildsState ({ { "drive", 80.0 }, { "outputDb", -3.5 }, { "character", 1.0 } }), LV2_STATE_SUCCESS);
    host->run();
    EXPECT_TRUE (sameValues (host->savedValues(), with (defaults, { { "drive", 80 }, { "warmth", 70 }, { "outputDb", -3.5 }, { "character", 1 } })));
}

TEST_F (BareLv2, StatesItCannotReadChangeNothing)
{
    host->setPort ("drive", 44);
    host->run();
    const auto before = host->savedValues();
    const auto chunk = host->map (LV2_ATOM__Chunk);
    const auto text = host->map (LV2_ATOM__String);
    const std::string ownKey = (carvelloLv2Uri + "#state").toStdString();
    const std::string oldKey = (carvelloLv2Uri + ":StateString").toStdString();

    struct Case
    {
        const char* name;
        std::map<std::string, BareLv2Host::Entry> entries;
        LV2_State_Status expected;
    };
    const std::vector<Case> cases {
        { "nothing stored", {}, LV2_STATE_ERR_NO_PROPERTY },
        { "own key with text", { { ownKey, { text, { 'a', 0 } } } }, LV2_STATE_ERR_BAD_TYPE },
        { "old key with bytes", { { oldKey, { chunk, { 'a', 0 } } } }, LV2_STATE_ERR_BAD_TYPE },
        { "own key, not a state block", { { ownKey, { chunk, { 'V', 'C', '2', '!', 0 } } } }, LV2_STATE_SUCCESS },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (host->restore (c.entries), c.expected);
        host->run();
        EXPECT_TRUE (sameValues (host->savedValues(), before));
    }
}
} // namespace

namespace
{
using namespace hosttest;

// A host that offers no feature at all (ecasound) still gets a working instance: its ports reach
// the processor and it sounds as it does in a host that offers the URID map. Only the state, which
// needs URIDs, is refused.
TEST (BareLv2WithoutFeatures, SoundsLikeAnInstanceInAFullHost)
{
    if (! pluginPath().getFileName().endsWith (".lv2"))
        GTEST_SKIP() << "LV2 only";
    BareLv2Host full (pluginPath()), bare (pluginPath(), false);
    ASSERT_TRUE (full.ready());
    ASSERT_TRUE (bare.ready()) << "the plug-in refused a host without features";

    juce::Random random (7);
    float worst = 0.0f, change = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        if (block == 10)
            for (auto* host : { &full, &bare })
                host->setPort ("drive", 80.0f);
        for (const auto* symbol : { "audio_in_1", "audio_in_2" })
        {
            auto& in = full.audioPort (symbol);
            for (auto& sample : in)
                sample = 0.5f * (2.0f * random.nextFloat() - 1.0f);
            bare.audioPort (symbol) = in;
        }
        full.run();
        bare.run();
        for (const auto* symbol : { "audio_out_1", "audio_out_2" })
            for (int i = 0; i < blockSize; ++i)
            {
                worst = std::max (worst, std::abs (full.audioPort (symbol)[(size_t) i] - bare.audioPort (symbol)[(size_t) i]));
                change = std::max (change, std::abs (bare.audioPort (symbol)[(size_t) i]));
            }
    }
    EXPECT_EQ (worst, 0.0f);
    EXPECT_GT (change, 0.1f);
    EXPECT_EQ (bare.port ("latency"), full.port ("latency"));
    EXPECT_GT (bare.port ("latency"), 0.0f);
    EXPECT_TRUE (bare.savedValues().empty());
}
} // namespace
