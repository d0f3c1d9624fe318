// The preset folder is read only when a list is asked for, once for every instance of the
// process, and again only when the folder changed. Watched with inotify: the kernel reports every
// open of the folder and of the files in it.
#include "PresetTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Counts the opens and reads of a folder and of everything in it. */
class FolderWatch
{
public:
    explicit FolderWatch (const juce::File& folder)
        : fd (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC)),
          watch (::inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_OPEN | IN_ACCESS))
    {
    }

    ~FolderWatch() { ::close (fd); }

    bool works() const { return fd >= 0 && watch >= 0; }

    /** The events since the last call, one line each: "folder" or the file's name. */
    juce::StringArray take()
    {
        juce::StringArray seen;
        alignas (inotify_event) char buffer[8192];
        for (;;)
        {
            const auto got = ::read (fd, buffer, sizeof (buffer));
            if (got <= 0)
                return seen;
            for (char* p = buffer; p < buffer + got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (p);
                seen.addIfNotAlreadyThere (event->len > 0 ? juce::String (event->name) : juce::String ("folder"));
                p += sizeof (inotify_event) + event->len;
            }
        }
    }

private:
    int fd, watch;
};

/** Sets the folder's modification time well into the past, as for a folder nobody touched lately. */
void settle (const juce::File& folder)
{
    timespec times[2] = { { 0, UTIME_OMIT }, { ::time (nullptr) - 3600, 0 } };
    ASSERT_EQ (::utimensat (AT_FDCWD, folder.getFullPathName().toRawUTF8(), times, 0), 0);
}

using ProgramListSharing = PresetFixture;

TEST_F (ProgramListSharing, MakingInstancesReadsNothingAndTheListIsReadOnceForAll)
{
    for (int i = 0; i < 20; ++i)
        writeFile ("Program " + juce::String (i) + ".xml", presetText ({}, {}));
    settle (folder());
    processor.reset();

    FolderWatch watch (folder());
    ASSERT_TRUE (watch.works());

    auto first = std::make_unique<CarvelloAudioProcessor>();
    auto second = std::make_unique<CarvelloAudioProcessor>();
    EXPECT_EQ (watch.take().joinIntoString (","), "") << "making an instance reads the folder";
    first->presetManager.loadPresetAtIndex (0);
    EXPECT_EQ (watch.take().joinIntoString (","), "") << "the factory reset reads the folder";

    EXPECT_EQ (first->presetManager.entries().size(), 21u);
    EXPECT_TRUE (watch.take().contains ("folder")) << "the list was not read";

    // The other instance, and asking again, take what was read.
    EXPECT_EQ (second->presetManager.entries().size(), 21u);
    EXPECT_EQ (first->presetManager.entries().size(), 21u);
    EXPECT_EQ (watch.take().joinIntoString (","), "");

    // A change to the folder is seen by both, read once more.
    writeFile ("Added.xml", presetText ({}, {}));
    watch.take();
    EXPECT_EQ (second->presetManager.entries().size(), 22u);
    EXPECT_TRUE (watch.take().contains ("folder"));
    settle (folder());
    first->presetManager.rescanAll();
    watch.take();
    EXPECT_EQ (second->presetManager.entries().size(), 22u);
    EXPECT_EQ (watch.take().joinIntoString (","), "");

    // Listing opens no program file; loading opens just the one.
    first->presetManager.loadPresetAtIndex (1);
    EXPECT_EQ (watch.take().joinIntoString (","), "Added.xml");
}
} // namespace
