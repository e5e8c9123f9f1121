// The C-style thread and time calls of OS.h, over the kit's thread registry.
#include <OS.h>

#include "Cancellation.h"
#include "ThreadRegistry.h"

#include <time.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

using kit::ThreadRegistry;

thread_id spawn_thread(thread_func func, const char* name, int32 priority, void* data)
{
    return ThreadRegistry::Get().Spawn(func, name, priority, data);
}

status_t resume_thread(thread_id thread)
{
    return ThreadRegistry::Get().Resume(thread);
}

status_t wait_for_thread(thread_id thread, status_t* exitValue)
{
    return ThreadRegistry::Get().Wait(thread, exitValue);
}

status_t kill_thread(thread_id thread)
{
    return ThreadRegistry::Get().Kill(thread);
}

void exit_thread(status_t exitValue)
{
    // A null record marks a thread the kit did not start, such as the main thread.
    if (kit::CurrentRecord() == nullptr) {
        std::fprintf(stderr, "exit_thread called outside a kit thread\n");
        std::abort();
    }
    throw kit::ThreadExit {exitValue};
}

thread_id find_thread(const char* name)
{
    if (name == nullptr)
        return kit::CurrentThreadId();
    return ThreadRegistry::Get().FindByName(name);
}

status_t rename_thread(thread_id thread, const char* newName)
{
    return ThreadRegistry::Get().Rename(thread, newName);
}

status_t set_thread_priority(thread_id thread, int32 newPriority)
{
    return ThreadRegistry::Get().SetPriority(thread, newPriority);
}

status_t get_thread_info(thread_id thread, thread_info* info)
{
    return ThreadRegistry::Get().GetInfo(thread, info);
}

status_t on_exit_thread(void (*callback)(void*), void* data)
{
    // Callbacks go into the caller's own record, so a thread can register them only for itself.
    kit::ThreadRecord* record = kit::CurrentRecord();
    if (record == nullptr)
        return B_NOT_ALLOWED;
    if (callback == nullptr)
        return B_BAD_VALUE;
    record->exitCallbacks.emplace_back(callback, data);
    return B_OK;
}

void thread_cancellation_point()
{
    kit::CancellationPoint();
}

bigtime_t system_time()
{
    timespec now;
    // WaitUntil turns these values into steady_clock time points, so both clocks must count from
    // the same origin.
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying; 2 s and 1500999 ns give 2001500, the fraction of a microsecond
    // being dropped.
    return bigtime_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

status_t snooze_until(bigtime_t when)
{
    // Checked before the early return, so that even a sleep already over unwinds a killed thread.
    kit::CancellationPoint();
    if (when <= system_time())
        return B_OK;
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    // Nothing notifies this local condition variable and the predicate stays false, so only the
    // deadline or a kill ends the wait.
    status_t status = kit::WaitUntil(never, lock, when, [] { return false; });
    // Reaching the deadline is the normal end of a sleep; B_INTERRUPTED remains for a killed
    // thread that is already unwinding.
    return status == B_TIMED_OUT ? B_OK : status;
}

status_t snooze(bigtime_t microseconds)
{
    // A negative length becomes the current time, which snooze_until finds already reached.
    return snooze_until(kit::DeadlineAfter(microseconds));
}
