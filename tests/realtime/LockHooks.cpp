#include "LockHooks.h"

#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local bool countingLocks = false;
std::atomic<int> lockCalls { 0 };

void noteLock() noexcept
{
    if (countingLocks)
        lockCalls.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if defined(__GLIBC__)
namespace
{
// The C library's own functions, found once; the library's internal locking does not come back
// through these replacements, so looking them up is safe.
template <typename Function>
Function next (const char* name) noexcept
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

using MutexCall = int (*) (pthread_mutex_t*);
using RwLockCall = int (*) (pthread_rwlock_t*);
} // namespace

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        static const auto real = next<MutexCall> ("pthread_mutex_lock");
        noteLock();
        return real (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        static const auto real = next<MutexCall> ("pthread_mutex_trylock");
        noteLock();
        return real (mutex);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
    {
        static const auto real = next<RwLockCall> ("pthread_rwlock_rdlock");
        noteLock();
        return real (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
    {
        static const auto real = next<RwLockCall> ("pthread_rwlock_wrlock");
        noteLock();
        return real (lock);
    }
}
#endif

namespace lock_use
{
Scope::Scope() noexcept
{
    lockCalls = 0;
    countingLocks = true;
}

Scope::~Scope() { countingLocks = false; }

int Scope::locks() const noexcept { return lockCalls.load(); }
} // namespace lock_use
