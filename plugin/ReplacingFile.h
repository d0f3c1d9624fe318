#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

/** The one way a file is written: by the renderer, the measuring tool and the SAVE key alike.

    The bytes go to a hidden temporary file beside the target, named after it but ending in ".tmp"
    (".out.wav.carvello-Xy12Ab.tmp"), so that a crash or a kill -9 leaves nothing a browser or a
    "*.wav" takes for a result. Every write is checked (a full disk, a file-size limit), the file is
    synced to disk, takes the mode (and, where it may, the owner and group) of the file it replaces,
    and only then is renamed over the target, in one step. Dropped before commit(), the temporary
    file is removed; removeUnfinished() does the same from a signal handler.

    A target that is a symbolic link is followed: the file it points to is replaced and the link stays.
    Paths are bytes, as the system takes them: a name need not be UTF-8. Not thread-safe: one
    object is used from one thread. */
class ReplacingFile
{
public:
    /** What to do when the target already exists. */
    enum class Existing
    {
        replace,
        keep ///< refuse the write: the target is never replaced, even by a file made meanwhile
    };

    /** Creates the temporary file at once; check error() before writing. */
    explicit ReplacingFile (const std::string& targetPath, Existing existing = Existing::replace);
    explicit ReplacingFile (const juce::File& target, Existing existing = Existing::replace);
    ~ReplacingFile();

    ReplacingFile (const ReplacingFile&) = delete;
    ReplacingFile& operator= (const ReplacingFile&) = delete;

    /** Why the file cannot be written (worded for a message after "cannot write X: "), or empty. */
    const juce::String& error() const { return errorText; }

    /** Appends bytes; false once anything has failed. Writes are buffered and checked when the buffer goes out. */
    bool write (const void* data, size_t size);

    /** A stream over the file for writers that go back to patch a header (an audio writer).
        The stream may be deleted by whoever takes it; it must not outlive this object. */
    std::unique_ptr<juce::OutputStream> createStream();

    /** Writes what is buffered, syncs the file and moves it over the target. False (error() set)
        when any step fails; the target is then as it was. */
    bool commit();

    /** The file that the target path names once links are followed: the one commit() replaces. */
    const std::string& resolvedTarget() const { return target; }

    /** The temporary file's path (empty when none could be made). */
    const std::string& temporaryPath() const { return temporary; }

    /** A temporary file name for a target, in the form the writer uses: hidden, ending in ".tmp",
        at most 255 bytes whatever the target's name. */
    static std::string temporaryNameFor (const std::string& targetName, const std::string& randomPart);

    /** Removes every temporary file still being written. Safe in a signal handler. */
    static void removeUnfinished();

    /** For programs: SIGINT, SIGTERM and SIGHUP remove unfinished files and then end the process as
        they would have; SIGXFSZ is ignored, so a file-size limit fails a write instead of killing
        the program halfway through a file. */
    static void cleanUpOnSignals();

private:
    class Stream;

    bool flushBuffer();
    bool seek (juce::int64 position);
    bool fail (const juce::String& why);
    bool failErrno (const char* doing);
    void discard();

    std::string target;
    std::string temporary;
    int fd = -1;
    int slot = -1;
    bool keepExisting = false;
    bool committed = false;
    juce::int64 position = 0; // where the buffer starts in the file
    juce::MemoryBlock buffer;
    size_t buffered = 0;
    juce::String errorText;
};

/** A path's bytes as text for a message: UTF-8 as it is, any other byte as "\xNN". */
juce::String displayPath (const std::string& path);

/** Empty when the path (links followed) names a regular file; otherwise why not, worded for a
    message: "no such file", "it is a folder", "it is a named pipe, not a regular file", ... */
juce::String whyNotRegularFile (const std::string& path);

/** A path as bytes made absolute against the current working folder (itself read as bytes). */
std::string absolutePath (const std::string& path);
