#include "ProgramListing.h"
#include "PresetFile.h"

#if ! JUCE_WINDOWS
#include <dirent.h>
#include <sys/stat.h>
#include <ctime>
#endif

namespace ProgramListing
{
namespace
{
/** How long before a stamp the folder's last change must lie for the stamp to prove anything:
    file times come from a clock that moves in ticks of up to 10 ms, so a change made in the tick
    of the stamp may carry the time already recorded. */
constexpr juce::int64 settleNs = 50'000'000;

/** The length of the valid UTF-8 sequence starting at i, or 0 when none starts there. */
size_t utf8SequenceAt (std::string_view s, size_t i)
{
    const auto first = (unsigned char) s[i];
    if (first < 0x80)
        return 1;

    size_t length = 0;
    juce::uint32 code = 0, smallest = 0;
    if (first >= 0xc2 && first <= 0xdf)
        length = 2, code = first & 0x1fu, smallest = 0x80;
    else if ((first & 0xf0) == 0xe0)
        length = 3, code = first & 0x0fu, smallest = 0x800;
    else if (first >= 0xf0 && first <= 0xf4)
        length = 4, code = first & 0x07u, smallest = 0x10000;
    else
        return 0;

    if (i + length > s.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
    {
        const auto next = (unsigned char) s[i + k];
        if ((next & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3fu);
    }
    // Overlong forms, surrogates and code points past Unicode are no text.
    if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

bool endsWithExtension (std::string_view name)
{
    const std::string_view ext (PresetFile::extension);
    if (name.size() < ext.size())
        return false;
    for (size_t k = 0; k < ext.size(); ++k)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) name[name.size() - ext.size() + k])
            != (juce::juce_wchar) ext[k])
            return false;
    return true;
}
} // namespace

bool Stamp::sameAs (const Stamp& other) const noexcept
{
    return exists == other.exists && device == other.device && inode == other.inode
        && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

juce::String readableName (std::string_view bytes, bool* wasUtf8)
{
    std::string text;
    text.reserve (bytes.size());
    bool utf8 = true;
    for (size_t i = 0; i < bytes.size();)
    {
        if (const auto length = utf8SequenceAt (bytes, i); length > 0)
        {
            text.append (bytes.substr (i, length));
            i += length;
            continue;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        const auto byte = (unsigned char) bytes[i++];
        text += "\\x";
        text += hex[byte >> 4];
        text += hex[byte & 0x0f];
        utf8 = false;
    }
    if (wasUtf8 != nullptr)
        *wasUtf8 = utf8;
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

#if JUCE_WINDOWS
Stamp stampOf (const std::string& folder)
{
    const juce::File f (juce::String::fromUTF8 (folder.c_str()));
    Stamp stamp;
    stamp.exists = f.isDirectory();
    stamp.modifiedNs = f.getLastModificationTime().toMilliseconds() * 1'000'000;
    stamp.settled = juce::Time::currentTimeMillis() * 1'000'000 - stamp.modifiedNs > settleNs;
    return stamp;
}

std::vector<Found> scan (const std::string& folder)
{
    std::vector<Found> found;
    const juce::File f (juce::String::fromUTF8 (folder.c_str()));
    for (const auto& file : f.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::yes))
    {
        const auto name = file.getFileName().toStdString();
        if (endsWithExtension (name))
            found.push_back ({ name, PresetFile::programNameOf (file.getFileName()), true });
    }
    return found;
}
#else
Stamp stampOf (const std::string& folder)
{
    Stamp stamp;
    timespec now {};
    ::clock_gettime (CLOCK_REALTIME, &now);

    struct stat info = {};
    if (::stat (folder.c_str(), &info) != 0)
    {
        stamp.settled = true;
        return stamp;
    }

    const auto ns = [] (const timespec& t) { return (juce::int64) t.tv_sec * 1'000'000'000 + t.tv_nsec; };
    stamp.exists = true;
    stamp.device = (juce::uint64) info.st_dev;
    stamp.inode = (juce::uint64) info.st_ino;
#if JUCE_MAC || JUCE_IOS
    stamp.modifiedNs = ns (info.st_mtimespec);
    stamp.changedNs = ns (info.st_ctimespec);
#else
    stamp.modifiedNs = ns (info.st_mtim);
    stamp.changedNs = ns (info.st_ctim);
#endif
    stamp.settled = ns (now) - stamp.modifiedNs > settleNs;
    return stamp;
}

std::vector<Found> scan (const std::string& folder)
{
    std::vector<Found> found;
    DIR* dir = ::opendir (folder.c_str());
    if (dir == nullptr)
        return found;

    const std::string_view ext (PresetFile::extension);
    while (const auto* entry = ::readdir (dir))
    {
        const std::string_view name (entry->d_name);
        if (! endsWithExtension (name))
            continue;

        // The listing's own type where the file system gives it; links and unknown types are
        // asked (a pipe or a device named like a program would block or never end LOAD).
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            struct stat info = {};
            regular = ::fstatat (::dirfd (dir), entry->d_name, &info, 0) == 0 && S_ISREG (info.st_mode);
        }
        if (! regular)
            continue;

        Found program;
        program.fileName = std::string (name);
        program.shownName = readableName (name.substr (0, name.size() - ext.size()), &program.isUtf8);
        found.push_back (std::move (program));
    }
    ::closedir (dir);
    return found;
}
#endif
} // namespace ProgramListing
