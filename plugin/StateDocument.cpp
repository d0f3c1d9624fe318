#include "StateDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace StateDocument
{
namespace
{
bool startsWith (std::string_view s, size_t at, std::string_view prefix)
{
    return s.compare (at, prefix.size(), prefix) == 0;
}

/** Where the document's prolog ends: past a byte order mark and any processing instructions and
    comments in front of the first element (unterminated ones end it at the end of the text). */
size_t skipProlog (std::string_view s)
{
    size_t i = startsWith (s, 0, "\xef\xbb\xbf") ? 3 : 0;
    for (;;)
    {
        i = s.find_first_not_of (" \t\r\n", i);
        if (i == std::string_view::npos)
            return s.size();
        const bool instruction = startsWith (s, i, "<?");
        if (! instruction && ! startsWith (s, i, "<!--"))
            return i;
        const auto end = s.find (instruction ? "?>" : "-->", i + 2);
        if (end == std::string_view::npos)
            return s.size();
        i = end + (instruction ? 2 : 3);
    }
}
} // namespace

bool isSafeToParse (const juce::String& text)
{
    const std::string_view s (text.toRawUTF8(), text.getNumBytesAsUTF8());

    // The framework's parser loops forever on a processing instruction followed by text inside an
    // element ("<a><?x?>b</a>"), and it may read one inside a malformed tag as content. Our
    // documents hold one only in their prolog, and the writer escapes '<' everywhere else.
    if (s.find ("<?", skipProlog (s)) != std::string_view::npos)
        return false;

    int depth = 0;
    size_t i = 0;

    while ((i = s.find ('<', i)) != std::string_view::npos)
    {
        auto skipPast = [&] (std::string_view terminator) {
            const auto end = s.find (terminator, i);
            return end == std::string_view::npos ? std::string_view::npos : end + terminator.size();
        };

        if (startsWith (s, i, "<!--"))
            i = skipPast ("-->");
        else if (startsWith (s, i, "<![CDATA["))
            i = skipPast ("]]>");
        else if (startsWith (s, i, "<!"))
            return false; // DOCTYPE, ENTITY and other declarations
        else if (startsWith (s, i, "<?"))
            i = skipPast ("?>");
        else if (startsWith (s, i, "</"))
        {
            --depth;
            i = skipPast (">");
        }
        else
        {
            // An opening tag: its end is the first '>' outside a quoted attribute value.
            char quote = 0;
            size_t j = i + 1;
            for (; j < s.size(); ++j)
            {
                const char c = s[j];
                if (quote != 0)
                    quote = (c == quote) ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (j >= s.size())
                return false;
            if (s[j - 1] != '/' && ++depth > maxNestingDepth)
                return false;
            i = j + 1;
        }

        if (i == std::string_view::npos)
            return false; // unterminated comment, section or tag: the parser would refuse it too
    }
    return true;
}

void keepOmittedParameters (juce::ValueTree& tree, const juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        const auto* param = dynamic_cast<const juce::RangedAudioParameter*> (p);
        if (param == nullptr || tree.getChildWithProperty ("id", param->getParameterID()).isValid())
            continue;
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", param->getParameterID(), nullptr);
        child.setProperty ("value", param->convertFrom0to1 (param->getValue()), nullptr);
        tree.appendChild (child, nullptr);
    }
}

double limitedValue (const juce::var& value, double low, double high)
{
    auto number = (double) value;
    if (std::isnan (number))
        number = 0.0;
    return juce::jlimit (low, high, number);
}

void prepareForInstall (juce::ValueTree& tree, const juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        const auto* param = dynamic_cast<const juce::RangedAudioParameter*> (p);
        if (param == nullptr)
            continue;

        // NaN passes every range check of the framework and would reach the engine as it is.
        const auto& range = param->getNormalisableRange();
        for (auto child : tree)
        {
            if (child.getProperty ("id").toString() != param->getParameterID() || ! child.hasProperty ("value"))
                continue;
            // Always stored back as the number read: text such as "12abc" reads as 12 but would
            // otherwise be carried along and written out again as it came. A text that already
            // is that number in the framework's form compares equal and stays untouched.
            const auto limited = limitedValue (child.getProperty ("value"), range.start, range.end);
            child.setProperty ("value", limited, nullptr);
        }
    }
    keepOmittedParameters (tree, processor);
}

double readWindowScale (const juce::var& stored)
{
    if (stored.isVoid())
        return 1.0;
    const double scale = stored;
    return std::isfinite (scale) ? scale : 0.0;
}

bool readUtf8 (const char* data, size_t size, juce::String& text)
{
    if (size > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (data, (int) size))
        return false;
    text = juce::String::fromUTF8 (data, (int) size);
    return true;
}

std::unique_ptr<juce::XmlElement> parseUntrusted (const juce::String& text)
{
    if (! isSafeToParse (text))
        return nullptr;
    return juce::XmlDocument::parse (text);
}

void writeHostBlock (const juce::XmlElement& element, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary (element, destination);
}

std::unique_ptr<juce::XmlElement> readHostBlock (const void* data, int sizeInBytes)
{
    static constexpr unsigned char magic[] = { 0x56, 0x43, 0x32, 0x21 };
    if (data == nullptr || sizeInBytes <= 8 || std::memcmp (data, magic, 4) != 0)
        return nullptr;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto declared = static_cast<int32_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (declared <= 0)
        return nullptr;

    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    auto length = (size_t) juce::jmin (declared, sizeInBytes - 8);
    if (const auto* zero = std::memchr (text, 0, length))
        length = (size_t) (static_cast<const char*> (zero) - text);
    if (length == 0)
        return nullptr;

    juce::String document;
    if (! readUtf8 (text, length, document))
        return nullptr;
    return parseUntrusted (document);
}
} // namespace StateDocument
