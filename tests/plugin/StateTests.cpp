/*
 * Tests the host state block the processor writes and reads. The block is an 8-byte header (the
 * magic, then a little-endian text length), the XML text, and a terminating zero. The tests cover
 * the layout, round trips into a fresh instance, how switches and values are read back, blocks
 * that must leave the state untouched, and content the plug-in does not know but must keep. They
 * also check values set from the audio thread. The helpers build blocks with a chosen header or
 * root and read the document text back out of a saved block.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace carvello::test;

namespace
{
juce::String blockText (const juce::MemoryBlock& block)
{
    // Skips the 8-byte header and drops the final zero, so the text is size - 9 bytes; a 109-byte
    // block gives 100 bytes of text.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

void restore (CarvelloAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

juce::MemoryBlock stateOf (CarvelloAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

juce::String paramsDocument (const juce::String& root, const juce::String& children)
{
    // The root always gets presetName="Doc", so a restore of this document also sets that name.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + " presetName=\"Doc\">" + children + "</" + root + ">";
}
} // namespace

TEST (StateBlock, HasTheFrameworkLayout)
{
    CarvelloAudioProcessor p;
    const auto block = stateOf (p);
    ASSERT_GT (block.getSize(), 9u);

    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length field counts only the XML text, not the header or the terminating zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = blockText (block);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    // The document is written on one line, with no carriage returns or line feeds.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    for (const auto* id : parameterIds)
        EXPECT_TRUE (text.contains ("<PARAM id=\"" + juce::String (id) + "\"")) << id;
}

TEST (StateBlock, RoundTripIntoAFreshInstance)
{
    CarvelloAudioProcessor source;
    setNonDefaultState (source);
    const auto expected = StateSnapshot::of (source);

    CarvelloAudioProcessor target;
    restore (target, stateOf (source));
    const auto restored = StateSnapshot::of (target);

    EXPECT_EQ (restored.values, expected.values);
    EXPECT_EQ (restored.presetName.toString(), "Warm");
    EXPECT_DOUBLE_EQ ((double) restored.uiScale, 1.25);
}

// A host may leave a switch at any normalised value (0.3 means off). A restore puts every switch
// back on exactly the value the state holds, whether or not its meaning changed in between, so the
// host reads back what it saved.
TEST (StateBlock, RestoreSetsSwitchesLeftAtAFractionExactly)
{
    struct Case
    {
        float saved, inBetween, expected;
    };
    // Saved 0.3 is off and restores to exactly 0.0, and saved 0.9 restores to 1.0. This holds
    // whether the value in between kept the same meaning (0.45, 0.6) or flipped it (0.8, 0.1).
    const Case cases[] = { { 0.3f, 0.45f, 0.0f }, { 0.3f, 0.8f, 0.0f }, { 0.9f, 0.6f, 1.0f }, { 0.9f, 0.1f, 1.0f } };
    for (const auto* id : { ParamIDs::autoGain, ParamIDs::bypass })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (id) + " saved at " + juce::String (c.saved) + ", then " + juce::String (c.inBetween));
            CarvelloAudioProcessor p;
            auto* parameter = p.apvts.getParameter (id);
            parameter->setValueNotifyingHost (c.saved);
            const auto block = stateOf (p);
            parameter->setValueNotifyingHost (c.inBetween);
            restore (p, block);
            EXPECT_EQ (parameter->getValue(), c.expected);
            // The raw value is what the engine reads, so it must match the parameter's own value
            // too.
            EXPECT_EQ (p.apvts.getRawParameterValue (id)->load(), c.expected);
        }
}

TEST (StateBlock, UnusableBlocksChangeNothing)
{
    CarvelloAudioProcessor reference;
    const auto good = stateOf (reference);
    const auto goodText = blockText (good);

    // Builds a block from any 8 header bytes, then the text, then a terminating zero, so each
    // field can be broken on its own.
    auto withHeader = [&] (std::initializer_list<unsigned char> header, const juce::String& xml) {
        juce::MemoryBlock b (header.begin(), header.size());
        b.append (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
        b.append ("", 1);
        return b;
    };

    // Bytes 4..7 read little-endian as 0x1000 = 4096. The empty text adds a zero byte right after
    // the header, so the good document only starts behind that zero.
    auto zeroFirst = withHeader ({ 'V', 'C', '2', '!', 0, 0x10, 0, 0 }, ""); // the zero byte, then a good document
    zeroFirst.append (goodText.toRawUTF8(), goodText.getNumBytesAsUTF8());

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    const Case cases[] = {
        { "empty", {} },
        { "only the 8-byte header", juce::MemoryBlock (good.getData(), 8) },
        { "magic in another order", withHeader ({ 'C', 'V', '2', '!', 1, 1, 0, 0 }, goodText) },
        { "length 0", withHeader ({ 'V', 'C', '2', '!', 0, 0, 0, 0 }, goodText) },
        { "negative length", withHeader ({ 'V', 'C', '2', '!', 0xff, 0xff, 0xff, 0xff }, goodText) },
        { "not XML", hostBlock ("drive=100 warmth=0") },
        { "XML cut short", hostBlock (goodText.substring (0, goodText.length() / 2)) },
        { "foreign root", hostBlock (paramsDocument ("PRESET", "<PARAM id=\"drive\" value=\"90\"/>")) },
        { "zero byte before the document", zeroFirst },
    };

    for (const auto& c : cases)
    {
        CarvelloAudioProcessor p;
        setNonDefaultState (p);
        const auto before = StateSnapshot::of (p);
        restore (p, c.block);
        // The whole snapshot is compared, so not even the preset name or the window size may
        // change.
        EXPECT_TRUE (StateSnapshot::of (p) == before) << c.what;
    }
}

TEST (StateBlock, ReadingRules)
{
    CarvelloAudioProcessor p;

    // Root name compared without case.
    restore (p, hostBlock (paramsDocument ("Parameters", "<PARAM id=\"drive\" value=\"60\"/>")));
    EXPECT_FLOAT_EQ (plain (p, ParamIDs::drive), 60.0f);
    // The root's presetName attribute becomes the state's preset name.
    EXPECT_EQ (p.apvts.state.getProperty (presetNameProp).toString(), "Doc");

    struct Case
    {
        const char* child;
        float drive;
    };
    // From these cases, drive defaults to 35 and is held in 0..100. 250 becomes 100, "loud" and -5
    // become 0, a child of any tag with the right id counts, and of two entries the later one is
    // used.
    const Case cases[] = {
        { "<PARAM id=\"drive\"/>", 35.0f },                // no value: the default
        { "<PARAM id=\"drive\" value=\"250\"/>", 100.0f }, // limited to the range
        { "<PARAM id=\"drive\" value=\"loud\"/>", 0.0f },  // not a number reads as 0
        { "<PARAM id=\"drive\" value=\"-5\"/>", 0.0f },
        { "<OTHER id=\"drive\" value=\"12\"/>", 12.0f },                                   // any child type naming a parameter
        { "<PARAM id=\"drive\" value=\"20\"/><PARAM id=\"drive\" value=\"40\"/>", 40.0f }, // last wins
    };
    for (const auto& c : cases)
    {
        // Drive is reset to 80 before each restore, so every expected value must come from the
        // document.
        setPlain (p, ParamIDs::drive, 80.0f);
        restore (p, hostBlock (paramsDocument ("PARAMETERS", c.child)));
        EXPECT_FLOAT_EQ (plain (p, ParamIDs::drive), c.drive) << c.child;
    }
}

// A value is read as a number, and the number is what the next state holds: text such as "12abc"
// would otherwise be carried along and written out again.
TEST (StateBlock, ValuesAreStoredBackAsNumbers)
{
    // The leading number is taken and written back as a number: "12abc" gives 12.0, " 35" gives
    // 35.0, "1e1" gives 10.0, and text that is not a number gives 0.0.
    const std::pair<const char*, const char*> cases[] = {
        { "loud", "0.0" },
        { "12abc", "12.0" },
        { " 35", "35.0" },
        { "60", "60.0" },
        { "1e1", "10.0" },
        { "42.5", "42.5" },
    };
    for (const auto& [text, written] : cases)
        for (const bool asProgram : { false, true })
        {
            SCOPED_TRACE (juce::String (text) + (asProgram ? " in a program" : " in a host block"));
            CarvelloAudioProcessor p;
            setPlain (p, ParamIDs::drive, 80.0f);
            const auto document = paramsDocument ("PARAMETERS", "<PARAM id=\"drive\" value=\"" + juce::String (text) + "\"/>");
            if (asProgram)
                p.presetManager.applyPresetTree (juce::ValueTree::fromXml (document), "Doc");
            else
                restore (p, hostBlock (document));

            const auto saved = blockText (stateOf (p));
            EXPECT_TRUE (saved.contains ("<PARAM id=\"drive\" value=\"" + juce::String (written) + "\"/>")) << saved;
            // The original text may appear only when it is already the written form.
            EXPECT_FALSE (saved.contains ("value=\"" + juce::String (text) + "\"") && juce::String (text) != written) << saved;
        }
}

TEST (StateBlock, ParametersTheDocumentOmitsKeepTheirValueAndComeBack)
{
    CarvelloAudioProcessor p;
    setPlain (p, ParamIDs::bypass, 1.0f);
    restore (p, hostBlock (paramsDocument ("PARAMETERS", "<PARAM id=\"drive\" value=\"50\"/>")));

    // Bypass is missing from the document, so it keeps the 1.0 set before. The missing uiScale is
    // not added to the state either.
    EXPECT_FLOAT_EQ (plain (p, ParamIDs::bypass), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, ParamIDs::drive), 50.0f);
    EXPECT_FALSE (p.apvts.state.hasProperty (uiScaleProp));

    const auto text = blockText (stateOf (p));
    // The kept bypass value is still written into the next saved block.
    EXPECT_TRUE (text.contains ("<PARAM id=\"bypass\" value=\"1.0\"/>")) << text;
}

TEST (StateBlock, UnknownAttributesAndChildrenSurvive)
{
    CarvelloAudioProcessor p;
    // presetName, uiScale and drive are known. futureFlag, the unknown id noSuchParam and the
    // EXTRA child must all be written out again unchanged.
    restore (p, hostBlock ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS presetName=\"X\" uiScale=\"1.5\" "
                           "futureFlag=\"yes\"><PARAM id=\"drive\" value=\"10\"/><PARAM id=\"noSuchParam\" value=\"3\"/>"
                           "<EXTRA note=\"keep me\"/></PARAMETERS>"));

    const auto text = blockText (stateOf (p));
    EXPECT_TRUE (text.contains ("futureFlag=\"yes\"")) << text;
    EXPECT_TRUE (text.contains ("<PARAM id=\"noSuchParam\" value=\"3\"/>")) << text;
    EXPECT_TRUE (text.contains ("<EXTRA note=\"keep me\"/>")) << text;
    EXPECT_TRUE (text.contains ("uiScale=\"1.5\"")) << text;
}

TEST (StateBlock, DeclaredLengthLongerThanTheDataIsCut)
{
    CarvelloAudioProcessor source;
    setNonDefaultState (source);
    auto block = stateOf (source);
    // Drop the terminating zero and claim far more text than there is.
    block.setSize (block.getSize() - 1);
    auto* bytes = static_cast<unsigned char*> (block.getData());
    // Bytes 4..7 read little-endian as 0x00100000 = 1048576, far more than the block holds. The
    // text read is cut to the data present, so the restore still matches the source.
    bytes[4] = 0x00;
    bytes[5] = 0x00;
    bytes[6] = 0x10;
    bytes[7] = 0x00;

    CarvelloAudioProcessor target;
    restore (target, block);
    EXPECT_TRUE (StateSnapshot::of (target) == StateSnapshot::of (source));
}

namespace
{
struct AudioThreadCase
{
    const char* name;
    // The host's index; 7 is past the indexes used in these cases, and no parameter there is
    // expected to change.
    int index; // host order
    const char* id;
    float value;
    float expected; // what the parameter, the engine and the saved document hold
};

// An output level of -40 is held at -12, and a choice value of 0.7 lands on item 1. NaN and index
// 7 leave drive at its default of 35.
const AudioThreadCase audioThreadCases[] = {
    { "a knob", 0, ParamIDs::drive, 80.0f, 80.0f },
    { "a level beyond the range", 3, ParamIDs::outputDb, -40.0f, -12.0f },
    { "a choice between its items", 4, ParamIDs::character, 0.7f, 1.0f },
    { "a switch", 6, ParamIDs::bypass, 1.0f, 1.0f },
    { "not a number", 0, ParamIDs::drive, std::nanf (""), 35.0f },
    { "no such parameter", 7, ParamIDs::drive, 80.0f, 35.0f },
};

double savedValue (const juce::XmlElement& document, const char* id)
{
    // Returns the value of the first PARAM with the id. When there is none it returns NaN, so the
    // comparison fails.
    for (auto* param : document.getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == id)
            return param->getDoubleAttribute ("value");
    return std::nan ("");
}
} // namespace

// An LV2 host's control values arrive on its audio thread, where the change notification (whose
// listeners lock) may not run: they go straight into the parameter and the engine's value, and
// the state the plug-in saves for the host holds them (programs: PresetSaveTest).
TEST (StateBlock, ValuesSetFromTheAudioThreadAreHeardAndSaved)
{
    for (const auto& c : audioThreadCases)
    {
        SCOPED_TRACE (c.name);
        CarvelloAudioProcessor p;
        // The value given is the plain value; for drive, 80 reads back as 80.
        p.setParameterFromAudioThread (c.index, c.value);

        auto* parameter = p.apvts.getParameter (c.id);
        // convertFrom0to1 turns the normalised value back into the plain value the editor
        // displays.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), c.expected) << "what the editor shows";
        EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue (c.id)->load(), c.expected) << "what the engine reads";

        const auto block = stateOf (p);
        // getXmlFromBinary parses the block as a host would, so the check covers the saved
        // document, not just the live tree.
        const auto hostDocument = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (hostDocument, nullptr);
        EXPECT_FLOAT_EQ ((float) savedValue (*hostDocument, c.id), c.expected) << "the host's state";
    }
}
