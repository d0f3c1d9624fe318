/*
 * Counts the heap allocations and releases that the current thread makes while a heap_use::Scope
 * is alive. Every form of global operator new and delete goes through allocate and release. On
 * glibc, malloc, calloc, realloc and free are replaced as well, and each forwards to glibc's own
 * entry point. The two counters are shared by the whole process and are reset when a Scope is
 * made. Only threads whose thread_local flag is set add to them.
 */
#include "HeapHooks.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Per thread, so while a scope is counting on this thread, allocations made on other threads are
// not counted.
thread_local bool countingHeapUse = false;
// Relaxed increments are enough because only the totals are read; nothing else is ordered by them.
std::atomic<int> heapAllocations { 0 };
std::atomic<int> heapReleases { 0 };

void noteAllocation() noexcept
{
    if (countingHeapUse)
        heapAllocations.fetch_add (1, std::memory_order_relaxed);
}

void noteRelease (void* pointer) noexcept
{
    // Freeing null does nothing, so it is not counted as a release.
    if (pointer != nullptr && countingHeapUse)
        heapReleases.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if defined(__GLIBC__)
// glibc lets the program replace malloc and friends; JUCE's HeapBlock (AudioBuffer, etc.) uses them
// directly rather than operator new.
extern "C"
{
    // glibc's own implementations; calling these instead of malloc keeps the replacements below
    // from calling themselves.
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
        // Every realloc counts as one allocation, whatever the pointer and size, and no release is
        // counted for a block it frees or moves.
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
// On glibc, operator new skips the replaced malloc, so each new is counted once and not twice.
void* rawAllocate (std::size_t size) { return __libc_malloc (size); }
void rawFree (void* pointer) { __libc_free (pointer); }
} // namespace
#else
namespace
{
void* rawAllocate (std::size_t size) { return std::malloc (size); }
void rawFree (void* pointer) { std::free (pointer); }
} // namespace
#endif

namespace
{
void* allocateOrNull (std::size_t size) noexcept
{
    noteAllocation();
    // A zero-size request becomes one byte so that operator new still returns a distinct non-null
    // pointer.
    return rawAllocate (size == 0 ? 1 : size);
}

void* allocateAlignedOrNull (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    void* pointer = nullptr;
    // posix_memalign needs an alignment that is a multiple of sizeof (void*), so smaller
    // alignments are raised to it.
    const auto align = std::max ((std::size_t) alignment, sizeof (void*));
    // Blocks from posix_memalign are freed with free, which lets release serve aligned and
    // unaligned blocks alike.
    return ::posix_memalign (&pointer, align, size == 0 ? 1 : size) == 0 ? pointer : nullptr;
}

void* allocate (std::size_t size)
{
    if (void* pointer = allocateOrNull (size))
        return pointer;
    // The throwing forms of new turn a null result into std::bad_alloc.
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
// The size and alignment arguments are not needed here, because freeing takes only the pointer.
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

namespace heap_use
{
Scope::Scope() noexcept
{
    // These counters are shared, so making a Scope on one thread also resets the counts that a
    // Scope on another thread is reading.
    heapAllocations = 0;
    heapReleases = 0;
    countingHeapUse = true;
}

// Only the flag is cleared; the counts stay as they were until the next Scope is made.
Scope::~Scope() { countingHeapUse = false; }

int Scope::allocations() const noexcept { return heapAllocations.load(); }
int Scope::releases() const noexcept { return heapReleases.load(); }
} // namespace heap_use
