/*
 * Checks what a host sees of the processor. This covers its seven parameters in order with their
 * ranges, defaults and texts, and conversion between text and value in both directions. It also
 * checks which bus layouts are accepted, the fixed answers about MIDI, tail, channels and buses, a
 * single program that ignores renaming and switching, and creation of the preset folder when a
 * processor is constructed. Each test builds its own processor; the only shared thing is the
 * preset folder on disk, which the last test deletes and expects to be recreated.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace carvello::test;

namespace
{
// One expected parameter: its ID, host name, plain range, step, default, and the text shown at
// that default.
struct ParameterRow
{
    const char* id;
    const char* name;
    float minimum, maximum, interval, defaultValue;
    const char* defaultText;
};

// Rows are compared by position with getParameters(), so their order must be the host order.
const ParameterRow parameterTable[] = {
    { "drive", "Drive", 0.0f, 100.0f, 0.1f, 35.0f, "35%" },
    { "warmth", "Warmth", 0.0f, 100.0f, 0.1f, 50.0f, "50%" },
    { "wowFlutter", "Wow & Flutter", 0.0f, 100.0f, 0.1f, 20.0f, "20%" },
    { "outputDb", "Output", -12.0f, 12.0f, 0.01f, 0.0f, "0.0 dB" },
    { "character", "Character", 0.0f, 1.0f, 1.0f, 0.0f, "Modern" },
    { "autoGain", "Auto Gain", 0.0f, 1.0f, 1.0f, 0.0f, "Off" },
    { "bypass", "Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "Off" },
};
} // namespace

TEST (Parameters, SevenInHostOrderWithTheirRangesDefaultsAndNames)
{
    CarvelloAudioProcessor p;
    const auto& params = p.getParameters();
    // Stops before the loop indexes past the seven rows when the count differs.
    ASSERT_EQ (params.size(), 7);

    for (int i = 0; i < 7; ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);
        // A null result means the parameter is not a ranged one, and the assertion ends this test
        // there.
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), row.id);
        // Asked with room for 100 characters, so the full name is compared.
        EXPECT_EQ (param->getName (100), row.name);
        EXPECT_EQ (param->getVersionHint(), 1);
        EXPECT_EQ (param->getLabel(), "");
        EXPECT_TRUE (param->isAutomatable());
        EXPECT_FALSE (param->isMetaParameter());
        EXPECT_EQ (param->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = param->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        // The default is checked two ways: the normalised default converted back to plain, and the
        // live plain value of a fresh processor.
        EXPECT_FLOAT_EQ (param->convertFrom0to1 (param->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (plain (p, row.id), row.defaultValue);
        EXPECT_EQ (param->getCurrentValueAsText(), row.defaultText);
    }
}

TEST (Parameters, ValueTexts)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Percent parameters show whole numbers, so 34.5 gives "34%" and 35.5 gives "36%". outputDb
    // shows one decimal, and ±0.04 must both read "0.0 dB" with no minus sign. Each switch shows
    // its own pair of words.
    const Case cases[] = {
        { "drive", 35.0f, "35%" },
        { "drive", 34.5f, "34%" },
        { "drive", 35.5f, "36%" },
        { "drive", 99.9f, "100%" },
        { "drive", 0.4f, "0%" },
        { "warmth", 100.0f, "100%" },
        { "wowFlutter", 0.0f, "0%" },
        { "outputDb", -0.04f, "0.0 dB" },
        { "outputDb", 0.04f, "0.0 dB" },
        { "outputDb", -12.0f, "-12.0 dB" },
        { "outputDb", 12.0f, "12.0 dB" },
        { "outputDb", 6.5f, "6.5 dB" },
        { "character", 1.0f, "Vintage" },
        { "autoGain", 1.0f, "On" },
        { "bypass", 1.0f, "On" },
    };

    CarvelloAudioProcessor p;
    for (const auto& c : cases)
    {
        auto* param = p.apvts.getParameter (c.id);
        // The value is normalised first, because getText takes a 0 to 1 value.
        EXPECT_EQ (param->getText (param->convertTo0to1 (c.value), 2), c.text) << c.id << " " << c.value;
    }
}

TEST (Parameters, TextToValueReadsTheLeadingNumber)
{
    CarvelloAudioProcessor p;
    auto* drive = p.apvts.getParameter (ParamIDs::drive);
    // Text is read up to its unit: "42%" becomes 42 and "-6.5 dB" becomes -6.5, sign included.
    EXPECT_FLOAT_EQ (drive->convertFrom0to1 (drive->getValueForText ("42%")), 42.0f);
    auto* output = p.apvts.getParameter (ParamIDs::outputDb);
    EXPECT_FLOAT_EQ (output->convertFrom0to1 (output->getValueForText ("-6.5 dB")), -6.5f);
}

TEST (Processor, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Only matching mono or matching stereo pairs are accepted; mismatched, disabled and 5.1
    // layouts are refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    CarvelloAudioProcessor p;
    for (const auto& c : cases)
    {
        // One input bus and one output bus, matching the single bus on each side reported in
        // HostAnswers.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, HostAnswers)
{
    CarvelloAudioProcessor p;
    EXPECT_EQ (p.getName(), "Carvello");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 0.5);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBusCount (true), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");

    // One bypass object shared by the host's switch and the parameter.
    EXPECT_EQ (p.getBypassParameter(), p.apvts.getParameter (ParamIDs::bypass));
}

TEST (Processor, HostSeesOneNamedProgram)
{
    CarvelloAudioProcessor p;
    setPlain (p, ParamIDs::drive, 80.0f);
    // Taken before the program calls, so any change they cause to values, program name or window
    // scale shows up at the end.
    const auto before = StateSnapshot::of (p);

    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // A VST3 host's program list takes a program without a name as a fault.
    EXPECT_EQ (p.getProgramName (0), "Default");
    // An index past the only program gives an empty name rather than "Default".
    EXPECT_EQ (p.getProgramName (5), "");
    p.setCurrentProgram (0);
    // Renaming is ignored, and setting program 0 changes nothing.
    p.changeProgramName (0, "Renamed");
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_TRUE (StateSnapshot::of (p) == before);
}

TEST (Processor, CreatesThePresetFolderBelowHome)
{
    const auto folder = PresetManager::getPresetsDirectory();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Stops before deleteRecursively whenever the folder does not lie under home.
    ASSERT_TRUE (folder.isAChildOf (home)) << "tests must run with a temporary HOME";
    // Deleted first, so only the constructor below can make the folder exist again.
    folder.deleteRecursively();

    CarvelloAudioProcessor p;
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getFileName(), "Presets");
    EXPECT_EQ (folder.getParentDirectory().getFileName(), "Carvello");
    // Checks the names of the two folders above it as well, fixing the whole path below home.
    EXPECT_EQ (folder.getParentDirectory().getParentDirectory().getFileName(), "Brindle Audio");
}
