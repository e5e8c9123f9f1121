// The processor time of the whole process, for the benchmarks whose work is shared out among
// threads and so is not told by the calling thread's time.
#pragma once

#include <time.h>

namespace bench {

// The user and system time of the whole process so far, every thread included.
inline double ProcessCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace bench
