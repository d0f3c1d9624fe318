#pragma once

/** Mutex and read-write lock use counted by replacing the POSIX lock functions in this test
    executable (and so for every library it loads). Counting is on only on the thread that asked
    for it, inside a scope; otherwise the hooks just forward to the C library. */
namespace lock_use
{
/** Counts this thread's lock calls while it exists. */
class Scope
{
public:
    Scope() noexcept;
    ~Scope();

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    int locks() const noexcept;
};
} // namespace lock_use
