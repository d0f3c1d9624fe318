// The file writer's replace, refuse and clean-up paths, through its own interface. These run in
// the Windows test program as well, where the writer's file primitives are the system's own.

#include "plugin/ReplacingFile.h"
#include "tools/RenderTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Scratch = rendertest::ScratchFolder;

// Turns a juce::File into the std::string path that the ReplacingFile constructor takes.
std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// Passes the string's bytes to ReplacingFile::write with no terminating zero and returns whether
// the write succeeded.
bool writeText (ReplacingFile& file, const std::string& text)
{
    return file.write (text.data(), text.size());
}
} // namespace

TEST (ReplacingFile, ReplacesOrKeepsAnExistingFileAndLeavesNoTemporaryFile)
{
    struct Case
    {
        ReplacingFile::Existing existing;
        bool replaced;
    };
    // With replace, the commit succeeds and "old" becomes "new content" with no error. With keep,
    // the chain ends as written == false, the target still holds "old", and the error reads "it
    // already exists".
    for (const auto& c : { Case { ReplacingFile::Existing::replace, true }, Case { ReplacingFile::Existing::keep, false } })
    {
        SCOPED_TRACE (c.replaced ? "replace" : "keep");
        Scratch scratch;
        const auto target = scratch.folder.getChildFile ("out.txt");
        ASSERT_TRUE (target.replaceWithText ("old"));

        ReplacingFile file (pathOf (target), c.existing);
        // The && chain stops at the first step that fails, so written is false whichever of the
        // constructor, write or commit refuses.
        const bool written = file.error().isEmpty() && writeText (file, "new content") && file.commit();
        EXPECT_EQ (written, c.replaced);
        EXPECT_EQ (target.loadFileAsString(), c.replaced ? "new content" : "old");
        EXPECT_EQ (file.error(), c.replaced ? "" : "it already exists");
        // In both cases only the target is left in the scratch folder, so the temporary file is
        // gone whether the writer committed or refused.
        EXPECT_EQ (scratch.fileNames(), juce::StringArray ("out.txt"));
    }
}

TEST (ReplacingFile, KeepNeverReplacesAFileMadeWhileWriting)
{
    Scratch scratch;
    const auto target = scratch.folder.getChildFile ("table.csv");
    ReplacingFile file (pathOf (target), ReplacingFile::Existing::keep);
    ASSERT_TRUE (file.error().isEmpty()) << file.error();
    ASSERT_TRUE (writeText (file, "ours"));

    // The target appears only after the writer was opened with keep. The commit must still refuse
    // rather than overwrite "theirs".
    ASSERT_TRUE (target.replaceWithText ("theirs"));
    EXPECT_FALSE (file.commit());
    EXPECT_EQ (file.error(), "it already exists");
    EXPECT_EQ (target.loadFileAsString(), "theirs");
    EXPECT_EQ (scratch.fileNames(), juce::StringArray ("table.csv"));
}

TEST (ReplacingFile, WritesBesideTheTargetUntilCommittedAndRemovesWhatIsDropped)
{
    Scratch scratch;
    const auto target = scratch.folder.getChildFile ("out.wav");
    {
        ReplacingFile file (pathOf (target));
        ASSERT_TRUE (file.error().isEmpty()) << file.error();
        ASSERT_TRUE (writeText (file, std::string (100000, 'x'))); // more than the write buffer
        // temporaryPath returns UTF-8 text, so fromUTF8 keeps any non-ASCII characters in the
        // scratch path.
        const juce::File temporary (juce::String::fromUTF8 (file.temporaryPath().c_str()));
        EXPECT_EQ (temporary.getParentDirectory(), scratch.folder);
        // The temporary file is a dot-prefixed name built from the target's name, in the target's
        // own folder.
        EXPECT_TRUE (temporary.getFileName().startsWith (".out.wav.carvello-"));
        EXPECT_TRUE (temporary.existsAsFile());
        EXPECT_FALSE (target.exists());
    }
    // The writer is destroyed at the closing brace without a commit, and what it wrote is removed,
    // which leaves the folder empty.
    EXPECT_TRUE (scratch.fileNames().isEmpty());
}

TEST (ReplacingFile, AStreamPatchesWhatWasWrittenBefore)
{
    // What an audio writer does with its header once the length is known.
    Scratch scratch;
    const auto target = scratch.folder.getChildFile ("patched.bin");
    ReplacingFile file (pathOf (target));
    {
        // The stream is scoped so that it is released before commit is called.
        auto stream = file.createStream();
        ASSERT_TRUE (stream->writeString ("........"));
        ASSERT_TRUE (stream->write (std::string (70000, 'b').data(), 70000));
        // 8 + 1 + 70000 bytes is more than the write buffer, so the seek back to byte 2 must patch
        // bytes already written out.
        ASSERT_TRUE (stream->setPosition (2));
        ASSERT_TRUE (stream->write ("AB", 2));
        // The position is 2 + 2 = 4, just after the patch, not the end of the file.
        EXPECT_EQ (stream->getPosition(), 4);
    }
    ASSERT_TRUE (file.commit()) << file.error();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    // 8 dots + 1 zero + 70000 'b' = 70009 bytes, so the patch overwrote bytes and did not grow the
    // file.
    ASSERT_EQ (bytes.getSize(), 9u + 70000u); // writeString writes the terminating zero too
    EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()), 8), "..AB....");
    // Index 9 + 69999 = 70008 is the last byte, which must still be a 'b'.
    EXPECT_EQ (static_cast<const char*> (bytes.getData())[9 + 69999], 'b');
}

TEST (ReplacingFile, RefusesAFolderAndAMissingFolder)
{
    Scratch scratch;
    const auto folderTarget = scratch.folder.getChildFile ("taken");
    ASSERT_TRUE (folderTarget.createDirectory());
    struct Case
    {
        juce::File target;
        const char* error;
    };
    // In both cases the constructor already reports the error, and every later write and commit
    // fails.
    for (const auto& c : { Case { folderTarget, "it is a folder" },
                           Case { scratch.folder.getChildFile ("missing").getChildFile ("out.wav"), "no such folder" } })
    {
        ReplacingFile file (pathOf (c.target));
        EXPECT_EQ (file.error(), c.error);
        EXPECT_FALSE (writeText (file, "x"));
        EXPECT_FALSE (file.commit());
    }
    // Neither refused target created anything, so only the folder made as a target remains.
    EXPECT_EQ (scratch.fileNames(), juce::StringArray ("taken"));
}
