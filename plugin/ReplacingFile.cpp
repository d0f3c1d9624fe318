/*
 * Writes a file by filling a uniquely named temporary file beside the target and then moving it
 * onto the target's name in one rename or move, so the target is either left as it was or replaced
 * by the complete new file. Writes go through a 65536-byte buffer that flushBuffer hands to the
 * descriptor, and the Stream class exposes this as a juce::OutputStream whose position is the
 * flushed bytes plus the buffered ones. commit flushes, syncs, closes and renames, or links when
 * an existing file must be kept. Any failure records the first reason in errorText and discards
 * the temporary. Temporary files still being written are listed in a fixed table that a signal
 * handler walks to unlink them before the process ends.
 */
#include "ReplacingFile.h"
#include "StateDocument.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <algorithm>
#include <cstring>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
// Size of the write buffer: write copies into it, and flushBuffer empties it only when it is full,
// on a seek or at commit.
constexpr size_t bufferBytes = 1 << 16;
// The longest file name, in bytes, that temporaryNameFor builds; the target's name is cut to fit
// within it.
constexpr size_t maxNameBytes = 255;

//==============================================================================
// Temporary files being written, for removal from a signal handler: fixed storage, no locks.
struct Unfinished
{
    // Taken by whichever registerUnfinished call wins the compare-exchange, so two threads never
    // get the same slot.
    std::atomic<bool> claimed { false };
    // Read by the signal handler, which unlinks the path only while this is nonzero.
    volatile std::sig_atomic_t live = 0;
    // Fixed storage, so the handler can read it without allocating; the path and its terminator
    // must fit, which registerUnfinished checks.
    char path[PATH_MAX] {};
};

// At most sixteen temporary files are listed at once; more can still be written, just without
// removal on a signal.
constexpr int unfinishedSlots = 16;
Unfinished unfinished[unfinishedSlots];

// Claims the first free slot and returns its index, or -1 when the path is too long for a slot or
// every slot is taken.
int registerUnfinished (const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < unfinishedSlots; ++i)
    {
        bool expected = false;
        if (unfinished[i].claimed.compare_exchange_strong (expected, true))
        {
            // Copies the terminator too (size + 1), which the size check above leaves room for.
            std::memcpy (unfinished[i].path, path.c_str(), path.size() + 1);
            // Marked live only after the copy, so the handler never unlinks a half-copied path.
            unfinished[i].live = 1;
            return i;
        }
    }
    return -1; // still removed by its owner; only a signal would leave it
}

// Takes the slot off the handler's list and then frees it for reuse; -1, from a failed
// registration, does nothing.
void unregisterUnfinished (int slot)
{
    if (slot < 0)
        return;
    // Cleared first, so the slot leaves the handler's list before another registration can claim
    // it and overwrite the path.
    unfinished[slot].live = 0;
    unfinished[slot].claimed.store (false);
}

// Signal handler: unlinks every live temporary file, restores the default action and raises the
// signal again, so the process ends as that signal would have ended it.
extern "C" void removeAndRaise (int signalNumber)
{
    ReplacingFile::removeUnfinished();
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}

//==============================================================================
juce::String lowerFirst (const char* text)
{
    // Lowers only the first character, so a system message such as strerror's can follow a lead-in
    // in the middle of a sentence.
    juce::String s (text);
    return s.substring (0, 1).toLowerCase() + s.substring (1);
}

// Six characters from the 62 letters and digits, using a freshly seeded generator; the constructor
// draws again whenever the name is already taken.
std::string randomPart()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    juce::Random random;
    random.setSeedRandomly();
    std::string part;
    for (int i = 0; i < 6; ++i)
        part += letters[random.nextInt ((int) sizeof (letters) - 1)];
    return part;
}

} // namespace

//==============================================================================
class ReplacingFile::Stream : public juce::OutputStream
{
public:
    // Forwards every call to the ReplacingFile it refers to, which must outlive the stream.
    explicit Stream (ReplacingFile& fileIn) : file (fileIn) {}

    void flush() override { file.flushBuffer(); }
    bool setPosition (juce::int64 newPosition) override { return file.seek (newPosition); }
    // Bytes already handed to the descriptor plus those still waiting in the buffer.
    juce::int64 getPosition() override { return file.position + (juce::int64) file.buffered; }
    bool write (const void* data, size_t size) override { return file.write (data, size); }

private:
    ReplacingFile& file;
};

// Delegates to the current system's path constructor with the file's full path as a UTF-8 string.
ReplacingFile::ReplacingFile (const juce::File& targetFile, Existing existing)
    : ReplacingFile (targetFile.getFullPathName().toStdString(), existing)
{
}

ReplacingFile::~ReplacingFile()
{
    // An object destroyed without a successful commit removes its temporary file and leaves the
    // target untouched.
    if (! committed)
        discard();
}

// Builds a hidden name beside the target, for example ".song.xml.carvello-Ab3xYz.tmp" for
// song.xml; the dot and the suffix take 21 bytes, so up to 234 bytes of the target's name are
// kept.
std::string ReplacingFile::temporaryNameFor (const std::string& targetName, const std::string& random)
{
    const std::string before = ".", after = ".carvello-" + random + ".tmp";
    auto name = targetName;
    const auto room = maxNameBytes - before.size() - after.size();
    if (name.size() > room)
    {
        // Cut at a character's start, so the name stays readable text.
        auto cut = room;
        // A byte of the form 10xxxxxx continues a UTF-8 sequence; stepping back over such bytes
        // moves the cut to just before a sequence's first byte rather than into its middle.
        while (cut > 0 && (static_cast<unsigned char> (name[cut]) & 0xc0) == 0x80)
            --cut;
        name.resize (cut);
    }
    return before + name + after;
}

// Keeps only the first reason given, removes the temporary file and returns false, so a caller can
// return its result directly.
bool ReplacingFile::fail (const juce::String& why)
{
    if (errorText.isEmpty())
        errorText = why;
    discard();
    return false;
}

bool ReplacingFile::failErrno (const char* doing)
{
    // The text is the lead-in followed by the system's message for errno, with its first letter
    // lowered.
    return fail (juce::String (doing) + lowerFirst (std::strerror (errno)));
}

// Copies the data in pieces and flushes whenever the buffer is full; returns false once the
// descriptor is closed, which happens after any failure and after commit.
bool ReplacingFile::write (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        // A failed flush has already discarded the file and set fd to -1.
        if (fd < 0 || (buffered == buffer.getSize() && ! flushBuffer()))
            return false;
        const auto part = std::min (size, buffer.getSize() - buffered);
        std::memcpy (static_cast<char*> (buffer.getData()) + buffered, bytes, part);
        buffered += part;
        bytes += part;
        size -= part;
    }
    // Data that still fits in the buffer is not on disk yet; errors in writing it show up at a
    // later flush or at commit.
    return fd >= 0;
}

// Each stream writes through this object and shares its buffer and position.
std::unique_ptr<juce::OutputStream> ReplacingFile::createStream()
{
    return std::make_unique<Stream> (*this);
}

//==============================================================================
juce::String displayPath (const std::string& path)
{
    // Makes a path printable: each complete, valid UTF-8 character passes through, while control
    // bytes, DEL and bytes that start no valid sequence become \x escapes, one per byte, so a
    // newline byte becomes \x0a.
    juce::String text;
    const auto hex = [] (unsigned char byte) { return "\\x" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2); };
    for (size_t i = 0; i < path.size();)
    {
        const auto byte = static_cast<unsigned char> (path[i]);
        // The sequence length comes from the lead byte: below 0x80 one byte, 0xc0 to 0xdf two,
        // 0xe0 to 0xef three, 0xf0 and above four; a stray continuation byte gets 0 and is
        // escaped.
        const size_t length = byte < 0x80 ? 1 : byte >= 0xf0 ? 4
            : byte >= 0xe0                                   ? 3
            : byte >= 0xc0                                   ? 2
                                                             : 0;
        juce::String character;
        // A sequence that runs past the end or that readUtf8 rejects is escaped one byte at a
        // time, so the bytes after it still get a chance to decode.
        if (byte < 0x20 || byte == 0x7f || length == 0 || i + length > path.size()
            || ! StateDocument::readUtf8 (path.data() + i, length, character))
        {
            text << hex (byte); // also keeps a message on one line
            ++i;
            continue;
        }
        text << character;
        i += length;
    }
    return text;
}

//==============================================================================
// The file primitives, one block per system.
#if ! JUCE_WINDOWS
namespace
{
// A bare name lives in the current folder ".", and a file at the root keeps "/": "/a" gives "/"
// and "x/y/z" gives "x/y".
std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

std::string nameOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

constexpr int maxLinkHops = 40; // as the system allows before it gives ELOOP

/** Follows symbolic links to the path that is finally written; a missing end is fine (a dangling
    link's target is created). False when links go round in a loop. */
bool followLinks (std::string& path)
{
    // Each pass reads one link; a relative target is resolved against the link's own folder, so
    // /p/l pointing at ../f becomes /p/../f.
    for (int hop = 0; hop < maxLinkHops; ++hop)
    {
        struct stat info = {};
        if (::lstat (path.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return true;

        // readlink adds no terminator and may fill the whole buffer, so the result is cut to the
        // length it returns.
        std::string link (PATH_MAX, '\0');
        const auto length = ::readlink (path.c_str(), link.data(), link.size());
        if (length < 0)
            return true; // gone meanwhile: the open below says what is wrong
        link.resize ((size_t) length);
        path = link.front() == '/' ? link : folderOf (path) + "/" + link;
    }
    // Forty hops without reaching something other than a link count as a loop.
    return false;
}

// Uses lstat, so a dangling symbolic link also counts as existing.
bool fileExists (const std::string& path)
{
    struct stat info = {};
    return ::lstat (path.c_str(), &info) == 0;
}

void syncFolder (const std::string& folder)
{
    // Makes the rename itself durable; some file systems cannot, and the file is complete anyway.
    const int dir = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync (dir);
        ::close (dir);
    }
}
// The two file calls that writing and moving within the temporary file need.
long long writeSome (int fd, const char* data, size_t size)
{
    // Retries only when a signal interrupts the call before anything is written; a short count
    // goes back to flushBuffer, which writes the rest.
    for (;;)
    {
        const auto written = ::write (fd, data, size);
        if (written >= 0 || errno != EINTR)
            return written;
    }
}

bool seekTo (int fd, juce::int64 position) { return ::lseek (fd, (off_t) position, SEEK_SET) >= 0; }

} // namespace

// Checks the target before creating anything: it needs a name, no link loop, a regular file or no
// file, no existing file when it must be kept, and an existing folder; each failure records its
// reason.
ReplacingFile::ReplacingFile (const std::string& targetPath, Existing existing)
    : target (targetPath), keepExisting (existing == Existing::keep), buffer (bufferBytes)
{
    if (target.empty())
    {
        fail ("no file name");
        return;
    }
    // From here on, target is the file that the links finally name, so the rename replaces that
    // file and leaves the links in place.
    if (! followLinks (target))
    {
        fail ("its symbolic links go round in a loop");
        return;
    }

    struct stat info = {};
    // stat follows links, but followLinks has already resolved them; a missing file is the
    // ordinary case of a new save.
    const bool exists = ::stat (target.c_str(), &info) == 0;
    if (exists && ! S_ISREG (info.st_mode))
    {
        // Renaming over a device or a pipe would replace the node itself.
        fail (whyNotRegularFile (target));
        return;
    }
    // Existing::keep refuses a name that exists now, and commit checks again in case a file
    // appears in the meantime.
    if (exists && keepExisting)
    {
        fail ("it already exists");
        return;
    }

    const auto folder = folderOf (target);
    struct stat folderInfo = {};
    // The temporary file must be in the target's folder, because rename cannot move a file across
    // file systems.
    if (::stat (folder.c_str(), &folderInfo) != 0 || ! S_ISDIR (folderInfo.st_mode))
    {
        fail ("no such folder");
        return;
    }

    // O_EXCL makes an attempt fail instead of reusing an existing name; only a clash (EEXIST)
    // retries with new random characters, up to 100 times, and any other error ends the loop at
    // once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporary = folder + "/" + temporaryNameFor (nameOf (target), randomPart());
        // Private until it has the replaced file's mode; a new file gets the usual mode under the umask.
        fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        // Cleared so that discard unlinks nothing: the last name tried either belongs to another
        // file or was never created.
        temporary.clear();
        failErrno ("");
        return;
    }
    // From here until commit or discard, the temporary file is on the signal handler's list, if a
    // slot was free.
    slot = registerUnfinished (temporary);

    if (exists)
    {
        // Owner and group only where allowed (root, or a group of one's own); the mode always.
        if (::fchown (fd, info.st_uid, info.st_gid) != 0)
            (void) ! ::fchown (fd, (uid_t) -1, info.st_gid);
        // The mask 07777 keeps the permission, setuid, setgid and sticky bits without the
        // file-type bits; if setting them fails, failErrno discards the temporary file.
        if (::fchmod (fd, info.st_mode & 07777) != 0)
            failErrno ("");
    }
}

// Closes and unlinks the temporary file and releases its slot; calling it again finds fd at -1 and
// the name empty, and unregistering slot -1 does nothing.
void ReplacingFile::discard()
{
    if (fd >= 0)
        ::close (fd);
    fd = -1;
    if (! temporary.empty())
        ::unlink (temporary.c_str());
    unregisterUnfinished (slot);
    slot = -1;
    temporary.clear();
}

// The steps run in this order, flush, fsync, close and then move the name, so the data is synced
// before the name points at it; after any failure the temporary file is gone and the target is
// unchanged.
bool ReplacingFile::commit()
{
    if (fd < 0 || ! flushBuffer())
        return false;
    // Some file systems cannot sync (EINVAL): what they hold is all that can be had.
    if (::fsync (fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return failErrno ("");
    // fd is set to -1 whatever close returns, because the descriptor cannot be used after close in
    // either case.
    const int closing = ::close (fd);
    fd = -1;
    if (closing != 0)
        return failErrno ("");

    // After a successful link the data has both names, and unlinking the temporary's name leaves
    // only the target; when the file system refuses links and no file has the name, a rename is
    // used instead.
    if (keepExisting)
    {
        // A hard link never replaces: a file made meanwhile under the name is kept.
        if (::link (temporary.c_str(), target.c_str()) == 0)
            ::unlink (temporary.c_str());
        else if (errno == EEXIST)
            return fail ("it already exists");
        else if (fileExists (target)) // a file system without hard links
            return fail ("it already exists");
        else if (::rename (temporary.c_str(), target.c_str()) != 0)
            return failErrno ("");
    }
    else if (::rename (temporary.c_str(), target.c_str()) != 0)
    {
        return failErrno ("");
    }

    // The temporary file's name is now the target, so it leaves the handler's list and the
    // destructor no longer discards it.
    unregisterUnfinished (slot);
    slot = -1;
    temporary.clear();
    committed = true;
    // Runs after committed is set, so a folder that cannot be synced does not turn a finished save
    // into a failure.
    syncFolder (folderOf (target));
    return true;
}

// Called from the signal handler: it reads only the fixed table and calls unlink, and allocates
// nothing.
void ReplacingFile::removeUnfinished()
{
    for (auto& entry : unfinished)
        if (entry.live != 0)
            ::unlink (entry.path);
}

// Installs removeAndRaise for interrupt, terminate and hang-up, with sa_flags left at zero, so an
// interrupted write returns EINTR and writeSome retries it; ignoring SIGXFSZ makes a write past
// the file size limit fail with an error instead of ending the process.
void ReplacingFile::cleanUpOnSignals()
{
    struct sigaction action = {};
    action.sa_handler = removeAndRaise;
    sigemptyset (&action.sa_mask);
    for (int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaction (signalNumber, &action, nullptr);
    std::signal (SIGXFSZ, SIG_IGN);
}

juce::String whyNotRegularFile (const std::string& path)
{
    // juce::File counts pipes, devices and sockets as files, so the type comes from stat.
    struct stat info = {};
    if (::stat (path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? juce::String ("no such file") : lowerFirst (std::strerror (errno));

    // An empty text means the path is a regular file.
    if (S_ISREG (info.st_mode))
        return {};
    if (S_ISDIR (info.st_mode))
        return "it is a folder";
    if (S_ISFIFO (info.st_mode))
        return "it is a named pipe, not a regular file";
    if (S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK (info.st_mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Puts the current folder in front of a relative path, doubling the buffer while getcwd reports it
// too small: "a.xml" in /tmp becomes "/tmp/a.xml", and in / it becomes "/a.xml".
std::string absolutePath (const std::string& path)
{
    if (! path.empty() && path.front() == '/')
        return path;
    std::string folder (PATH_MAX, '\0');
    while (::getcwd (folder.data(), folder.size()) == nullptr && errno == ERANGE)
        folder.resize (folder.size() * 2);
    // getcwd writes a terminated string into the larger buffer; cutting at the terminator drops
    // the unused zeros.
    folder.resize (std::strlen (folder.c_str()));
    return (folder == "/" ? folder : folder + "/") + path;
}
#else
// Windows: paths are UTF-8 here and go to the system as UTF-16. The replaced file's attributes,
// owner and links are not carried over; the move replaces the name in one step and is written
// through before it returns.
namespace
{
// Converts UTF-8 into the UTF-16 that the wide system calls take.
std::wstring widePath (const std::string& path)
{
    return juce::String::fromUTF8 (path.data(), (int) path.size()).toWideCharPointer();
}

bool isSeparator (char c)
{
    return c == '/' || c == '\\';
}

std::string windowsFolderOf (const std::string& path)
{
    const auto slash = path.find_last_of ("/\\");
    if (slash == std::string::npos)
        return ".";
    return slash == 0 || path[slash - 1] == ':' ? path.substr (0, slash + 1) : path.substr (0, slash);
}

std::string windowsNameOf (const std::string& path)
{
    const auto slash = path.find_last_of ("/\\");
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

// Asks the system for the error's text, or uses "system error" and the number when there is none;
// the trailing period is trimmed and the first letter lowered to match the POSIX messages.
juce::String systemErrorText (DWORD error)
{
    wchar_t* text = nullptr;
    const auto length = ::FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
    juce::String message = length > 0 ? juce::String (text, (size_t) length).trim() : "system error " + juce::String ((int) error);
    // FormatMessageW allocated the text, and LocalFree releases it.
    if (text != nullptr)
        ::LocalFree (text);
    message = message.trimCharactersAtEnd (".");
    return lowerFirst (message.toRawUTF8());
}
// The two file calls that writing and moving within the temporary file need.
long long writeSome (int fd, const char* data, size_t size)
{
    // _write takes an unsigned count, so at most 1 GiB goes in each call and flushBuffer loops for
    // the rest.
    return ::_write (fd, data, (unsigned int) std::min (size, (size_t) (1u << 30)));
}

bool seekTo (int fd, juce::int64 position) { return ::_lseeki64 (fd, position, SEEK_SET) >= 0; }

} // namespace

// Makes the same checks as the POSIX version but follows no links; a name that ends in a separator
// names a folder, not a file.
ReplacingFile::ReplacingFile (const std::string& targetPath, Existing existing)
    : target (targetPath), keepExisting (existing == Existing::keep), buffer (bufferBytes)
{
    if (target.empty() || isSeparator (target.back()))
    {
        fail ("no file name");
        return;
    }

    const auto attributes = ::GetFileAttributesW (widePath (target).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Folders and devices are refused; any other attributes count as a file.
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    {
        fail (whyNotRegularFile (target));
        return;
    }
    if (exists && keepExisting)
    {
        fail ("it already exists");
        return;
    }

    const auto folder = windowsFolderOf (target);
    const auto folderAttributes = ::GetFileAttributesW (widePath (folder).c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || (folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    {
        fail ("no such folder");
        return;
    }

    // A folder that already ends in a separator, such as a drive root, gets none added.
    const auto separator = isSeparator (folder.back()) ? "" : "\\";
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporary = folder + separator + temporaryNameFor (windowsNameOf (target), randomPart());
        // _O_EXCL makes a name clash retry, as on POSIX; _O_BINARY keeps the bytes exactly as
        // written, and the file is created readable and writable.
        fd = ::_wopen (widePath (temporary).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        temporary.clear();
        failErrno ("");
        return;
    }
    slot = registerUnfinished (temporary);
}

void ReplacingFile::discard()
{
    if (fd >= 0)
        ::_close (fd);
    fd = -1;
    if (! temporary.empty())
        ::_wunlink (widePath (temporary).c_str());
    unregisterUnfinished (slot);
    slot = -1;
    temporary.clear();
}

bool ReplacingFile::commit()
{
    if (fd < 0 || ! flushBuffer())
        return false;
    // _commit is FlushFileBuffers: the bytes are on the disk before the name points at them.
    if (::_commit (fd) != 0)
        return failErrno ("");
    const int closing = ::_close (fd);
    fd = -1;
    if (closing != 0)
        return failErrno ("");

    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name exists, a file made
    // meanwhile included.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (keepExisting ? 0 : MOVEFILE_REPLACE_EXISTING);
    // ERROR_ALREADY_EXISTS or ERROR_FILE_EXISTS is reported as the keep case, as on POSIX; any
    // other error gives the system's text.
    if (! ::MoveFileExW (widePath (temporary).c_str(), widePath (target).c_str(), flags))
    {
        const auto error = ::GetLastError();
        return fail (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? juce::String ("it already exists")
                                                                                 : systemErrorText (error));
    }

    unregisterUnfinished (slot);
    slot = -1;
    temporary.clear();
    committed = true;
    return true;
}

void ReplacingFile::removeUnfinished()
{
    // No allocation: the path is converted on the stack.
    for (auto& entry : unfinished)
    {
        if (entry.live == 0)
            continue;
        wchar_t wide[PATH_MAX];
        // A path that does not convert, or does not fit the stack buffer, is skipped.
        if (::MultiByteToWideChar (CP_UTF8, 0, entry.path, -1, wide, PATH_MAX) > 0)
            ::DeleteFileW (wide);
    }
}

void ReplacingFile::cleanUpOnSignals()
{
    // Windows' C runtime raises SIGINT for Ctrl-C and SIGTERM only when raised by the program.
    for (int signalNumber : { SIGINT, SIGTERM })
        std::signal (signalNumber, removeAndRaise);
}

// Only folders and devices are told apart; anything else that exists counts as a regular file.
juce::String whyNotRegularFile (const std::string& path)
{
    const auto attributes = ::GetFileAttributesW (widePath (path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        const auto error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? juce::String ("no such file")
                                                                              : systemErrorText (error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "it is a folder";
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return "it is a device, not a regular file";
    return {};
}

// A relative path is joined to the current working folder through juce::File.
std::string absolutePath (const std::string& path)
{
    const auto text = juce::String::fromUTF8 (path.data(), (int) path.size());
    if (path.empty() || juce::File::isAbsolutePath (text))
        return path;
    return juce::File::getCurrentWorkingDirectory().getChildFile (text).getFullPathName().toStdString();
}
#endif

//==============================================================================
bool ReplacingFile::flushBuffer()
{
    // Writes everything buffered, looping over short writes; a write of zero bytes counts as a
    // failure, so the loop cannot spin forever.
    if (fd < 0)
        return false;
    const auto* data = static_cast<const char*> (buffer.getData());
    size_t done = 0;
    while (done < buffered)
    {
        const auto written = writeSome (fd, data + done, buffered - done);
        if (written <= 0)
            return written < 0 ? failErrno ("") : fail ("nothing could be written");
        done += (size_t) written;
    }
    // position follows the descriptor's offset, and getPosition adds the buffered count to it.
    position += (juce::int64) buffered;
    buffered = 0;
    return true;
}

bool ReplacingFile::seek (juce::int64 newPosition)
{
    // Flushes first, so buffered bytes land at the old offset before the descriptor moves;
    // position changes only after a successful seek.
    if (! flushBuffer())
        return false;
    if (! seekTo (fd, newPosition))
        return failErrno ("");
    position = newPosition;
    return true;
}
