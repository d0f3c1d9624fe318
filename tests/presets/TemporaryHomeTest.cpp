#include "TemporaryHome.h"

#include <gtest/gtest.h>

// Every preset test writes below HOME; a run that cannot move HOME away must not start at all.
TEST (TemporaryHomeDeathTest, StopsTheRunWhenTheFolderCannotBeMade)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const juce::String home (std::getenv ("HOME"));

    for (const char* prefix : { "no-such-folder/carvello", "../proc/carvello" /* a folder nobody may write to */ })
    {
        SCOPED_TRACE (prefix);
        EXPECT_EXIT (
            {
                const TemporaryHome unusable (prefix);
                std::exit (0);
            },
            ::testing::ExitedWithCode (EXIT_FAILURE), "Cannot make a temporary HOME");
    }
    EXPECT_EQ (juce::String (std::getenv ("HOME")), home);
}

// A death test runs the binary again; that run must share this run's folder (which this run
// removes) instead of making one that its deliberate death would leave behind in /tmp.
TEST (TemporaryHomeDeathTest, ARunStartedUnderItSharesTheFolder)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const std::string home (std::getenv ("HOME"));
    ASSERT_EQ (home.rfind ("/tmp/carvello-test-home-", 0), 0u) << home;

    EXPECT_EXIT (
        {
            std::fprintf (stderr, "child HOME=%s\n", std::getenv ("HOME"));
            std::exit (3);
        },
        ::testing::ExitedWithCode (3), "child HOME=" + home + "\n");

    {
        const TemporaryHome nested ("carvello-test-home");
        EXPECT_EQ (std::string (std::getenv ("HOME")), home);
    }
    EXPECT_TRUE (juce::File (home).isDirectory()) << "the sharing run removed its parent's folder";
}
