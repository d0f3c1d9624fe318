#pragma once

/** Heap use counted by replacing the global allocation functions of this test executable only:
    sanitizers replace the same functions, so their builds leave this executable out. Counting is
    on only on the thread that asked for it, inside a scope; otherwise the hooks just forward to
    the C allocator. */
namespace heap_use
{
/** Counts this thread's allocations and releases while it exists. */
class Scope
{
public:
    Scope() noexcept;
    ~Scope();

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    int allocations() const noexcept;
    int releases() const noexcept;
};
} // namespace heap_use
