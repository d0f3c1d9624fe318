/*
 * Replaces the global operator new and delete forms, and on glibc also malloc, calloc, realloc and
 * free, with hooks that feed two counters. The counters move only while a HeapUseScope is alive.
 * One test proves that the hooks see ordinary, aligned and, on glibc, malloc allocations. The
 * other drives the processor through one and two channels, many block sizes and parameter changes,
 * both before and after preparation, and requires zero allocations in every measured call and,
 * after preparation, zero releases as well. Counts are reset by each scope, so a check reads only
 * what happened inside it.
 */
#include "FrameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <new>

using namespace frame_test;

// Heap use is counted by replacing the global allocation functions for this test binary. Counting
// is on only on the thread that asked for it and only inside a measured scope; otherwise the hooks
// just forward to the C allocator.

namespace
{
// thread_local, so allocations made by other threads during a measured call are not counted.
thread_local bool countingHeapUse = false;
std::atomic<int> heapAllocations { 0 };
std::atomic<int> heapReleases { 0 };

void noteAllocation() noexcept
{
    if (countingHeapUse)
        heapAllocations.fetch_add (1, std::memory_order_relaxed);
}

void noteRelease (void* pointer) noexcept
{
    // Freeing null releases nothing, so it is not counted.
    if (pointer != nullptr && countingHeapUse)
        heapReleases.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if defined(__GLIBC__)
// glibc lets the program replace malloc and friends; JUCE's HeapBlock (AudioBuffer, etc.) uses them
// directly rather than operator new.
extern "C"
{
// glibc's own allocator entry points, reached directly so that the replaced names can forward to
// them.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, std::size_t size)
{
    // Counted as an allocation whatever the size or pointer, including shrinking and a null
    // pointer.
    noteAllocation();
    return __libc_realloc (pointer, size);
}

void free (void* pointer)
{
    noteRelease (pointer);
    __libc_free (pointer);
}
}

namespace
{
// Calls __libc_malloc rather than malloc, so a call to operator new is counted once and not again
// through the malloc hook.
void* rawAllocate (std::size_t size) { return __libc_malloc (size); }
void rawFree (void* pointer) { __libc_free (pointer); }
} // namespace
#else
namespace
{
// Outside glibc, malloc is not hooked, so forwarding to it adds no second count.
void* rawAllocate (std::size_t size) { return std::malloc (size); }
void rawFree (void* pointer) { std::free (pointer); }
} // namespace
#endif

namespace
{
void* allocateOrNull (std::size_t size) noexcept
{
    noteAllocation();
    // A request for zero bytes becomes one, so operator new still returns a distinct, non-null
    // pointer.
    return rawAllocate (size == 0 ? 1 : size);
}

void* allocateAlignedOrNull (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    void* pointer = nullptr;
    // posix_memalign needs an alignment that is a multiple of sizeof(void*), so smaller requested
    // alignments are raised to that.
    const auto align = std::max ((std::size_t) alignment, sizeof (void*));
    // posix_memalign returns 0 on success; any other result gives null, which the throwing forms
    // turn into bad_alloc.
    return ::posix_memalign (&pointer, align, size == 0 ? 1 : size) == 0 ? pointer : nullptr;
}

void* allocate (std::size_t size)
{
    if (void* pointer = allocateOrNull (size))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (void* pointer = allocateAlignedOrNull (size, alignment))
        return pointer;
    throw std::bad_alloc();
}

void release (void* pointer) noexcept
{
    noteRelease (pointer);
    rawFree (pointer);
}
} // namespace

// Every form is replaced, so each path into the heap is counted and each block is freed through
// the allocator it came from.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAlignedOrNull (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAlignedOrNull (size, alignment); }

void operator delete (void* pointer) noexcept { release (pointer); }
void operator delete[] (void* pointer) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { release (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { release (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { release (pointer); }

namespace
{
/** Counts heap use on this thread while it exists. */
struct HeapUseScope
{
    // Counts are cleared before counting starts. Scopes do not nest: the end of an inner scope
    // turns counting off for the outer one too.
    HeapUseScope()
    {
        heapAllocations = 0;
        heapReleases = 0;
        countingHeapUse = true;
    }
    ~HeapUseScope() { countingHeapUse = false; }
};

// Keeps the control allocations observable, so the compiler cannot elide them.
void* volatile escape = nullptr;

// Aligned to 64 bytes, so new WideBlock() uses the align_val_t forms of new and delete whenever 64
// exceeds the default new alignment.
struct alignas (64) WideBlock
{
    float values[16];
};

TEST (RealtimeSafety, HeapHooksCountEveryKindOfAllocation)
{
    {
        HeapUseScope scope;
        {
            std::vector<int> values (100, 1);
            escape = values.data();
        }
        // At least one, not exactly one, since the vector may allocate more than once.
        EXPECT_GE (heapAllocations.load(), 1) << "operator new";
        EXPECT_GE (heapReleases.load(), 1) << "operator delete";
    }
    {
        HeapUseScope scope;
        auto* wide = new WideBlock();
        escape = wide;
        delete wide;
        // Exactly one each, as a single new and delete are made.
        EXPECT_EQ (heapAllocations.load(), 1) << "aligned operator new";
        EXPECT_EQ (heapReleases.load(), 1) << "aligned operator delete";
    }
#if defined(__GLIBC__)
    {
        HeapUseScope scope;
        juce::AudioBuffer<float> buffer (2, 64); // HeapBlock: malloc, not operator new
        escape = buffer.getWritePointer (0);
        EXPECT_GE (heapAllocations.load(), 1) << "malloc";
    }
#endif
    escape = nullptr;
}

struct ParameterStep
{
    const char* id;
    float value;
};

// Every parameter, including the switches, changes between blocks, so the smoothers, the level
// ramp, the bypass crossfade and the tape re-voicing all run inside the measured calls.
const ParameterStep parameterSteps[] = {
    { ParamIDs::drive, 100.0f },      { ParamIDs::character, 1.0f }, { ParamIDs::warmth, 100.0f },
    { ParamIDs::wowFlutter, 100.0f }, { ParamIDs::autoGain, 1.0f },  { ParamIDs::outputDb, -12.0f },
    { ParamIDs::bypass, 1.0f },       { ParamIDs::drive, 0.0f },     { ParamIDs::bypass, 0.0f },
    { ParamIDs::character, 0.0f },    { ParamIDs::autoGain, 0.0f },  { ParamIDs::outputDb, 12.0f },
    { ParamIDs::wowFlutter, 0.0f },   { ParamIDs::warmth, 0.0f },
};

TEST (RealtimeSafety, ProcessingNeverTouchesTheHeap)
{
    constexpr int prepared = 512;
    // Covers one sample, an odd size, the prepared size, three times the prepared size, an empty
    // block and a size that divides nothing here.
    const int blockSizes[] = { 1, 7, 64, prepared, 3 * prepared, 0, 333 };

    for (int numChannels : { 1, 2 })
    {
        SCOPED_TRACE ("channels " + juce::String (numChannels));
        CarvelloAudioProcessor processor;
        // Three prepared blocks long, so the largest block size fits; each view borrows this
        // memory.
        auto host = noise (numChannels, 3 * prepared, 37);
        juce::MidiBuffer midi;

        // Before preparation too: the silence path must not allocate either.
        {
            // Built before the scope opens, so only the processing call is measured.
            juce::AudioBuffer<float> view (host.getArrayOfWritePointers(), numChannels, 64);
            HeapUseScope scope;
            processor.processBlock (view, midi);
            EXPECT_EQ (heapAllocations.load(), 0);
        }

        ASSERT_TRUE (prepare (processor, 48000.0, prepared, numChannels));
        int steps = 0;
        // Twelve rounds of seven sizes make 84 calls, cycling through the 14 parameter steps six
        // times.
        for (int round = 0; round < 12; ++round)
            for (int blockSize : blockSizes)
            {
                const auto& step = parameterSteps[(size_t) steps++ % std::size (parameterSteps)];
                setPlain (processor, step.id, step.value);
                // New noise is made for every block, seeded by the step count, before the scope
                // starts counting.
                host = noise (numChannels, 3 * prepared, steps);
                juce::AudioBuffer<float> view (host.getArrayOfWritePointers(), numChannels, blockSize);

                HeapUseScope scope;
                // Rounds 3, 7 and 11 take the host bypass path, so it is measured with the same
                // changes.
                if (round % 4 == 3)
                    processor.processBlockBypassed (view, midi);
                else
                    processor.processBlock (view, midi);
                // Stops at the first call that allocates, naming its block size and the parameter
                // just changed.
                ASSERT_EQ (heapAllocations.load(), 0) << "block " << blockSize << " after setting " << step.id;
                ASSERT_EQ (heapReleases.load(), 0) << "block " << blockSize << " after setting " << step.id;
            }
    }
}
} // namespace
