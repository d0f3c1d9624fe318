/*
 * Opens and closes the editor fifty times, after one warm-up open. It compares glibc's in-use heap
 * bytes before and after, allowing up to 256 KiB of growth. It also requires the processor's saved
 * state to be byte-identical to the state taken before any editor existed.
 */
#include "EditorFixture.h"

#include <malloc.h>

using namespace carvello::test;

struct EditorLifecycle : EditorFixture
{};

TEST_F (EditorLifecycle, OpeningAndClosingFiftyTimesLeaksNothingAndKeepsTheState)
{
    setPlain (ParamIDs::drive, 61.0f);
    processor->apvts.state.setProperty (uiScaleProp, 1.25, nullptr);
    juce::MemoryBlock before;
    processor->getStateInformation (before);

    // Warm up caches (skins, typefaces) first; they live for the whole program.
    openEditor();
    editor.reset();
    // The baseline is taken after the warm-up, so caches that first open fills are not counted as
    // growth.
    const auto heapBefore = mallinfo2().uordblks;

    for (int i = 0; i < 50; ++i)
    {
        openEditor();
        tick();
        editor.reset();
    }

    const auto heapAfter = mallinfo2().uordblks;
    EXPECT_LT (heapAfter, heapBefore + 256 * 1024) << "heap grew by " << (heapAfter - heapBefore) << " bytes";

    juce::MemoryBlock after;
    processor->getStateInformation (after);
    EXPECT_TRUE (before == after);
}
