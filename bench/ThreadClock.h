#pragma once

#include <ctime>

namespace bench
{
/** CPU time of this thread in seconds; time the scheduler gives to other processes does not count. */
inline double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}
} // namespace bench
