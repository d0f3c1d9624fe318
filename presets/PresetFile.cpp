#include "PresetFile.h"
#include "PlainFile.h"
#include "plugin/ReplacingFile.h"
#include "plugin/StateDocument.h"

#if ! JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PresetFile
{
namespace
{
/** Reads at most maxFileBytes; false when the file is longer, is no regular file or cannot be opened. */
bool readCapped (const std::string& path, juce::MemoryBlock& bytes)
{
#if JUCE_WINDOWS
    const juce::File file (juce::String::fromUTF8 (path.c_str()));
    if (! PlainFile::is (file) || file.getSize() > maxFileBytes)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    // One byte past the cap tells a file that grew since the size check from one that fits.
    in.readIntoMemoryBlock (bytes, (int) maxFileBytes + 1);
    return (juce::int64) bytes.getSize() <= maxFileBytes;
#else
    // Opened without waiting, then asked what it is: a named pipe would otherwise block the open
    // until a writer came, and a check made before the open could be raced by a swap.
    const int fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    struct stat info = {};
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxFileBytes;
    if (ok)
    {
        // One byte past the cap tells a file that grew since the size check from one that fits.
        bytes.setSize ((size_t) maxFileBytes + 1);
        size_t got = 0;
        while (got < bytes.getSize())
        {
            const auto n = ::read (fd, static_cast<char*> (bytes.getData()) + got, bytes.getSize() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                ok = n == 0;
                break;
            }
            got += (size_t) n;
        }
        bytes.setSize (got);
        ok = ok && (juce::int64) got <= maxFileBytes;
    }
    ::close (fd);
    return ok;
#endif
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

juce::String programNameOf (const juce::String& fileName)
{
    const juce::String ext (extension);
    return fileName.endsWithIgnoreCase (ext) ? fileName.dropLastCharacters (ext.length()) : fileName;
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    return readPath (file.getFullPathName().toStdString());
}

std::unique_ptr<juce::XmlElement> readPath (const std::string& nativePath)
{
    juce::MemoryBlock bytes;
    juce::String text;
    if (! readCapped (nativePath, bytes) || ! decodeText (bytes, text))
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
