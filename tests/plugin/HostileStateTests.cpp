#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace carvello::test;

namespace
{
juce::String nested (int depth)
{
    std::string text = "<?xml version=\"1.0\"?><PARAMETERS>";
    text.reserve (text.size() + (size_t) depth * 7 + 16);
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    text += "</PARAMETERS>";
    return juce::String (text);
}

juce::MemoryBlock randomAfterMagic()
{
    std::mt19937 rng (7);
    juce::MemoryBlock b;
    b.append ("VC2!", 4);
    const juce::uint32 length = 4096;
    b.append (&length, 4);
    for (int i = 0; i < 4096; ++i)
    {
        const auto byte = (char) (rng() & 0xff);
        b.append (&byte, 1);
    }
    return b;
}

/** A host block around raw bytes, which need not be UTF-8. */
juce::MemoryBlock rawHostBlock (const std::string& bytes)
{
    juce::MemoryBlock b;
    b.append ("VC2!", 4);
    const auto length = (juce::uint32) bytes.size() + 1;
    b.append (&length, 4);
    b.append (bytes.data(), bytes.size() + 1);
    return b;
}

/** A document that would install drive 99, with one malformed UTF-8 sequence in its name. */
juce::MemoryBlock malformedUtf8 (const std::string& sequence)
{
    return rawHostBlock ("<?xml version=\"1.0\"?><PARAMETERS presetName=\"x" + sequence
                         + "\"><PARAM id=\"drive\" value=\"99\"/></PARAMETERS>");
}

juce::MemoryBlock hugeLengthField()
{
    auto b = hostBlock ("<?xml version=\"1.0\"?><PARAMETERS><PARAM id=\"drive\" value=\"99\"/>");
    auto* bytes = static_cast<unsigned char*> (b.getData());
    bytes[4] = 0xff;
    bytes[5] = 0xff;
    bytes[6] = 0xff;
    bytes[7] = 0x7f;
    return b;
}
} // namespace

// A host project is outside input: none of these may crash, hang or change the state.
TEST (HostileState, RefusedWithoutChangingAnything)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    const Case cases[] = {
        { "DOCTYPE with entities",
          hostBlock ("<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                     "<PARAMETERS presetName=\"&b;\"><PARAM id=\"drive\" value=\"99\"/></PARAMETERS>") },
        { "DOCTYPE naming a device",
          hostBlock ("<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS SYSTEM \"/dev/zero\"><PARAMETERS><PARAM id=\"drive\" value=\"99\"/></PARAMETERS>") },
        { "lower-case doctype",
          hostBlock ("<?xml version=\"1.0\"?><!doctype PARAMETERS><PARAMETERS><PARAM id=\"drive\" value=\"99\"/></PARAMETERS>") },
        { "1,000,000 nested elements", hostBlock (nested (1000000)) },
        { "random bytes after the magic", randomAfterMagic() },
        { "length field 0x7fffffff", hugeLengthField() },
        // The framework's string walkers step over a sequence's declared length, past the end.
        { "0xff lead bytes", malformedUtf8 ("\xff\xff\xff") },
        { "four-byte lead without its continuation", malformedUtf8 ("\xf0") },
        { "lone continuation byte", malformedUtf8 ("\x80") },
        // Well-formed, but the framework's parser would never return.
        { "processing instruction before text",
          rawHostBlock ("<PARAMETERS><PARAM id=\"drive\" value=\"99\"/><?x?>text</PARAMETERS>") },
        { "cut-short sequence at the very end", rawHostBlock ("<PARAMETERS><PARAM id=\"drive\" value=\"99\"/></PARAMETERS>\xe2\x80") },
    };

    for (const auto& c : cases)
    {
        CarvelloAudioProcessor p;
        setNonDefaultState (p);
        const auto before = StateSnapshot::of (p);
        p.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_TRUE (StateSnapshot::of (p) == before) << c.what;
    }
}

TEST (HostileState, NestingLimitIsGenerousButFinite)
{
    // Real documents are 2 levels deep; the limit only stops pathological input.
    EXPECT_TRUE (StateDocument::isSafeToParse (nested (StateDocument::maxNestingDepth - 1)));
    EXPECT_FALSE (StateDocument::isSafeToParse (nested (StateDocument::maxNestingDepth + 1)));

    // Markup inside quotes, comments and CDATA does not count as nesting or declarations.
    EXPECT_TRUE (StateDocument::isSafeToParse ("<PARAMETERS presetName=\"a>b<!DOCTYPE\"><!-- <!DOCTYPE x> --><![CDATA[<!DOCTYPE]]></PARAMETERS>"));
    EXPECT_NE (StateDocument::parseUntrusted ("<PARAMETERS presetName=\"a&gt;b\"><!-- note --></PARAMETERS>"), nullptr);
    EXPECT_FALSE (StateDocument::isSafeToParse ("<PARAMETERS><!-- never closed"));
}

// The framework's parser never returns from a processing instruction followed by text inside an
// element, even in well-formed XML; the last row is what the renderer's fuzzer found in a preset.
TEST (HostileState, ProcessingInstructionsOnlyInTheProlog)
{
    struct Case
    {
        const char* text;
        bool safe;
    };
    const Case cases[] = {
        { "<?xml version=\"1.0\"?>\r\n<PARAMETERS/>", true },
        { "\xef\xbb\xbf<?xml version=\"1.0\"?><!-- c --><?other?>\n<PARAMETERS/>", true },
        { "<PARAMETERS><?x?>a</PARAMETERS>", false },
        { "<PARAMETERS> <?x?> a</PARAMETERS>", false },
        { "<PARAMETERS presetName=\"<?x?>\"/>", false },
        { "<?xml version=\"1.0\"?><PARAMETERS/><?x?>", false },
        { "<?xml version=\"1.0\"?>\r\n<PARAMETERS presetName=\"Warm Tape\">\r\n"
          "  <PARAM id=*bypass\"<?xml version=\"1.0\" encoding=\"UTF-8\"?> value=\"0.0\"/>\r\n"
          "  <PARAM id=\"character\" <![CDATA[0\"/>--output\r\n</PARAMETERS>\r\n",
          false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (StateDocument::isSafeToParse (juce::String::fromUTF8 (c.text)), c.safe) << c.text;
        if (! c.safe)
        {
            EXPECT_EQ (StateDocument::parseUntrusted (juce::String::fromUTF8 (c.text)), nullptr) << c.text;
        }
    }
}
