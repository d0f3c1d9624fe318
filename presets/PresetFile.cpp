#include "PresetFile.h"
#include "PlainFile.h"
#include "plugin/ReplacingFile.h"
#include "plugin/StateDocument.h"

namespace PresetFile
{
namespace
{
/** Reads at most maxFileBytes; false when the file is longer or cannot be opened. */
bool readCapped (const juce::File& file, juce::MemoryBlock& bytes)
{
    if (! PlainFile::is (file) || file.getSize() > maxFileBytes)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    // One byte past the cap tells a file that grew since the size check from one that fits.
    in.readIntoMemoryBlock (bytes, (int) maxFileBytes + 1);
    return (juce::int64) bytes.getSize() <= maxFileBytes;
}

/** Decodes UTF-16 (with its byte-order mark) or UTF-8; false for anything else. */
bool decodeText (const juce::MemoryBlock& bytes, juce::String& text)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    auto size = (int) bytes.getSize();
    if (size < 2)
        return false;

    if (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data)
        || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data))
    {
        text = juce::String::createStringFromData (data, size);
        return true;
    }

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
    {
        data += 3;
        size -= 3;
    }

    // Text ends at the first zero byte, as it would for the parser.
    if (const auto* zero = std::memchr (data, 0, (size_t) size))
        size = (int) (static_cast<const char*> (zero) - data);

    return size > 0 && StateDocument::readUtf8 (data, (size_t) size, text);
}
} // namespace

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    juce::MemoryBlock bytes;
    juce::String text;
    if (! readCapped (file, bytes) || ! decodeText (bytes, text))
        return nullptr;

    auto document = StateDocument::parseUntrusted (text);
    if (document == nullptr || ! document->getTagName().equalsIgnoreCase (rootTag))
        return nullptr;
    return document;
}

juce::String toText (const juce::XmlElement& document)
{
    return document.toString (juce::XmlElement::TextFormat());
}

juce::File temporaryFileFor (const juce::File& target)
{
    return target.getSiblingFile (ReplacingFile::temporaryNameFor (target.getFileName().toStdString(), "XXXXXX"));
}

bool write (const juce::XmlElement& document, const juce::File& target)
{
    const auto text = toText (document).toStdString();
    ReplacingFile file (target);
    return file.write (text.data(), text.size()) && file.commit();
}
} // namespace PresetFile
