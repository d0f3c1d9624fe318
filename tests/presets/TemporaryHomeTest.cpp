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
