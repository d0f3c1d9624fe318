// Where carvello-render's output lands and what it leaves there: the mode and owner of a file it
// replaces, symbolic links, special files and a file system that fills up.

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace rendertest;

const juce::String renderPath = CARVELLO_RENDER_PATH;
constexpr int inputFrames = 4800;

RunResult renderTo (const ScratchFolder& scratch, const juce::String& output)
{
    return runRender (renderPath, { scratch.file ("in.wav").getFullPathName(), output });
}

/** True when the file is the render of in.wav: a WAV of the input's length plus the tail. */
bool isTheRender (const juce::File& file)
{
    const auto wav = readWav (file);
    return wav && wav->samples.getNumSamples() == inputFrames + 24000;
}

mode_t currentUmask()
{
    const auto mask = ::umask (022);
    ::umask (mask);
    return mask;
}

struct OutputCase
{
    const char* name;
    /** Makes the situation in the scratch folder; returns the OUTPUT argument. */
    std::function<juce::String (ScratchFolder&)> prepare;
    /** Checks what the render left; the run is given. */
    std::function<void (ScratchFolder&, const RunResult&)> check;
};

void PrintTo (const OutputCase& c, std::ostream* os) { *os << c.name; }

class RenderOutput : public ::testing::TestWithParam<OutputCase>
{
protected:
    void SetUp() override { ASSERT_TRUE (writeWav (scratch.file ("in.wav"), testSignal (2, inputFrames, 48000.0), 48000.0, 24)); }
    ScratchFolder scratch;
};

TEST_P (RenderOutput, LandsWhereItShouldAndKeepsWhatItShould)
{
    const auto output = GetParam().prepare (scratch);
    const auto result = renderTo (scratch, output);
    GetParam().check (scratch, result);
}

void renders (const RunResult& result) { ASSERT_EQ (result.exitCode, 0) << result.text; }

void refused (const RunResult& result, const char* says)
{
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_TRUE (result.text.startsWith ("carvello-render: error: ") && result.text.contains (says)) << result.text;
}

const OutputCase outputCases[] = {
    { "ReplacedFileKeepsItsPrivateMode",
      [] (ScratchFolder& s) {
          s.file ("out.wav").replaceWithText ("old");
          ::chmod (s.file ("out.wav").getFullPathName().toRawUTF8(), 0600);
          return s.file ("out.wav").getFullPathName();
      },
      [] (ScratchFolder& s, const RunResult& r) {
          renders (r);
          EXPECT_TRUE (isTheRender (s.file ("out.wav")));
          EXPECT_EQ (modeOf (s.file ("out.wav")), 0600);
      } },
    { "ReplacedFileKeepsAGroupReadableMode",
      [] (ScratchFolder& s) {
          s.file ("out.wav").replaceWithText ("old");
          ::chmod (s.file ("out.wav").getFullPathName().toRawUTF8(), 0640);
          return s.file ("out.wav").getFullPathName();
      },
      [] (ScratchFolder& s, const RunResult& r) {
          renders (r);
          EXPECT_EQ (modeOf (s.file ("out.wav")), 0640);
      } },
    { "ReplacedFileKeepsItsOwnerAndGroupWhereAllowed",
      [] (ScratchFolder& s) {
          s.file ("out.wav").replaceWithText ("old");
          // Only root may give a file away; others keep their own, which then stays theirs.
          if (::geteuid() == 0)
          {
              EXPECT_EQ (::chown (s.file ("out.wav").getFullPathName().toRawUTF8(), 1, 2), 0);
          }
          return s.file ("out.wav").getFullPathName();
      },
      [] (ScratchFolder& s, const RunResult& r) {
          renders (r);
          struct stat info = {};
          ASSERT_EQ (::stat (s.file ("out.wav").getFullPathName().toRawUTF8(), &info), 0);
          EXPECT_EQ (info.st_uid, ::geteuid() == 0 ? 1u : ::geteuid());
          EXPECT_EQ (info.st_gid, ::geteuid() == 0 ? 2u : ::getegid());
      } },
    { "NewFileGetsTheUsualModeUnderTheUmask",
      [] (ScratchFolder& s) { return s.file ("new.wav").getFullPathName(); },
      [] (ScratchFolder& s, const RunResult& r) {
          renders (r);
          EXPECT_EQ (modeOf (s.file ("new.wav")), (int) (0666 & ~currentUmask()));
      } },
    { "LinkIntoAnotherFolderIsFollowedAndKept",
      [] (ScratchFolder& s) {
          s.file ("takes").createDirectory();
          s.file ("takes/real.wav").replaceWithText ("old");
          s.file ("takes/real.wav").createSymbolicLink (s.file ("out.wav"), true);
          return s.file ("out.wav").getFullPathName();
      },
      [] (ScratchFolder& s, const RunResult& r) {
          renders (r);
          EXPECT_TRUE (s.file ("out.wav").isSymbolicLink()) << "the link is kept";
          EXPECT_EQ (s.file ("out.wav").getLinkedTarget(), s.file ("takes/real.wav"));
          EXPECT_TRUE (isTheRender (s.file ("takes/real.wav")));
          EXPECT_EQ (s.fileNames().joinIntoString (" "), "in.wav out.wav takes");
          EXPECT_EQ (s.file ("takes").findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "no temporary file left";
      } },
    { "RelativeLinkChainAndDanglingEnd",
      [] (ScratchFolder& s) {
          s.file ("takes").createDirectory();
          // out.wav -> takes/mid.wav -> fresh.wav (relative to takes/, not there yet)
          EXPECT_EQ (::symlink ("fresh.wav", s.file ("takes/mid.wav").getFullPathName().toRawUTF8()), 0);
          EXPECT_EQ (::symlink ("takes/mid.wav", s.file ("out.wav").getFullPathName().toRawUTF8()), 0);
          return s.file ("out.wav").getFullPathName();
      },
      [] (ScratchFolder& s, const RunResult& r) {
          renders (r);
          EXPECT_TRUE (s.file ("out.wav").isSymbolicLink() && s.file ("takes/mid.wav").isSymbolicLink());
          EXPECT_TRUE (isTheRender (s.file ("takes/fresh.wav")));
      } },
    { "LinkLoopIsRefused",
      [] (ScratchFolder& s) {
          EXPECT_EQ (::symlink ("out.wav", s.file ("out.wav").getFullPathName().toRawUTF8()), 0);
          return s.file ("out.wav").getFullPathName();
      },
      [] (ScratchFolder& s, const RunResult& r) {
          refused (r, "loop");
          EXPECT_EQ (s.fileNames().joinIntoString (" "), "in.wav out.wav");
      } },
    // Renaming over a special file replaces the node itself: as root, a render to /dev/null would
    // leave a regular file there. A pipe of the test's own stands for every such node.
    { "SpecialFileIsRefusedNotReplaced",
      [] (ScratchFolder& s) {
          EXPECT_EQ (::mkfifo (s.file ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
          return s.file ("pipe.wav").getFullPathName();
      },
      [] (ScratchFolder& s, const RunResult& r) {
          refused (r, "named pipe");
          struct stat info = {};
          EXPECT_EQ (::lstat (s.file ("pipe.wav").getFullPathName().toRawUTF8(), &info), 0);
          EXPECT_TRUE (S_ISFIFO (info.st_mode));
          EXPECT_EQ (s.fileNames().joinIntoString (" "), "in.wav pipe.wav");
      } },
};

INSTANTIATE_TEST_SUITE_P (Situations, RenderOutput, ::testing::ValuesIn (outputCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A file system that fills up or refuses writes: the render fails with a message, the earlier
// file stays as it was and nothing else is left. Root is stopped by these where permission bits
// would not stop it.
TEST (RenderOutputFileSystem, FullOrReadOnlyLeavesTheEarlierFile)
{
    for (const bool readOnly : { false, true })
    {
        SCOPED_TRACE (readOnly ? "read-only" : "full");
        ScratchFolder scratch;
        ASSERT_TRUE (writeWav (scratch.file ("in.wav"), testSignal (2, 48000, 48000.0), 48000.0, 24));
        SmallFileSystem small (scratch.file ("disk"), 64, false);
        if (! small.mounted)
        {
            GTEST_SKIP() << small.why;
        }
        ASSERT_TRUE (small.folder.getChildFile ("out.wav").replaceWithText ("the earlier take"));
        if (readOnly)
        {
            ASSERT_EQ (::mount (nullptr, small.folder.getFullPathName().toRawUTF8(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }

        const auto result = renderTo (scratch, small.folder.getChildFile ("out.wav").getFullPathName());
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_TRUE (result.text.contains (readOnly ? "read-only" : "no space")) << result.text;
        EXPECT_EQ (small.folder.getChildFile ("out.wav").loadFileAsString(), "the earlier take");
        EXPECT_EQ (small.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
    }
}

// Under a file-size limit (ulimit -f) the limit's signal would end the program mid-file; it fails
// the write instead, with the same result as a full disk.
TEST (RenderOutputFileSystem, FileSizeLimitLeavesTheEarlierFile)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeWav (scratch.file ("in.wav"), testSignal (2, 48000, 48000.0), 48000.0, 24));
    ASSERT_TRUE (scratch.file ("out.wav").replaceWithText ("the earlier take"));

    const auto result = runBytes ({ renderPath.toStdString(), "in.wav", "out.wav" },
                                  scratch.folder.getFullPathName().toStdString(), rlim_t { 65536 });
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_TRUE (result.text.contains ("file too large")) << result.text;
    EXPECT_EQ (scratch.file ("out.wav").loadFileAsString(), "the earlier take");
    EXPECT_EQ (scratch.fileNames().joinIntoString (" "), "in.wav out.wav");
}
} // namespace
