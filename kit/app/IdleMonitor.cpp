/*
 * Keeps one process-wide count under a mutex; Add changes it and wakes waiters at zero.
 */
#include "IdleMonitor.h"

#include "Cancellation.h"

namespace kit {

IdleMonitor& IdleMonitor::Get()
{
    // Never deleted, so threads still running at exit can use it.
    static IdleMonitor* monitor = new IdleMonitor;
    return *monitor;
}

void IdleMonitor::Add(int64 delta)
{
    std::lock_guard lock(fMutex);
    fBusy += delta;
    if (fBusy == 0)
        fChanged.notify_all();
}

status_t IdleMonitor::WaitForIdle(bigtime_t timeout)
{
    std::unique_lock lock(fMutex);
    return WaitUntil(fChanged, lock, DeadlineAfter(timeout), [this] { return fBusy <= 0; });
}

} // namespace kit
