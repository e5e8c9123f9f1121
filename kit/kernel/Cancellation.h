// Kit-internal: the waits that kill_thread can interrupt, and the record of locks each thread
// holds. Every wait of the kit (locks, queues, timers, replies) goes through WaitUntil so
// that it is a cancellation point (see OS.h).
#pragma once

#include <OS.h>
#include <SupportDefs.h>

#include <chrono>
#include <condition_variable>
#include <stop_token>

namespace kit {

// The stop token of the calling kit thread; a token that never stops for other threads and
// for a kit thread that is running its exit callbacks.
std::stop_token CurrentStopToken();

// The calling thread's id (what find_thread(nullptr) returns).
thread_id CurrentThreadId();

// At the start of a kit wait: unwinds the calling thread if it has been killed, unless it is
// unwinding already.
void CancellationPoint();

// After a wait that ended because the calling thread was killed: unwinds it, or returns
// B_INTERRUPTED when it is unwinding already.
status_t Interrupted();

// The absolute system_time() `timeout` microseconds from now (B_INFINITE_TIMEOUT stays so).
bigtime_t DeadlineAfter(bigtime_t timeout);

// Waits on `cv` (with `lock` held, as for std::condition_variable_any) until `done()` holds,
// the absolute `deadline` passes, or the calling thread is killed. B_OK when done() holds,
// B_TIMED_OUT, or what Interrupted() gives.
template<typename Lock, typename Predicate>
status_t WaitUntil(std::condition_variable_any& cv, Lock& lock, bigtime_t deadline, Predicate done)
{
    std::stop_token token = CurrentStopToken();
    bool reached;
    if (deadline == B_INFINITE_TIMEOUT) {
        reached = cv.wait(lock, token, done);
    } else {
        std::chrono::steady_clock::time_point until {std::chrono::microseconds(deadline)};
        reached = cv.wait_until(lock, token, until, done);
        if (!reached && !token.stop_requested())
            return B_TIMED_OUT;
    }
    return reached ? B_OK : Interrupted();
}

// Locks the calling thread holds, released by the kit if the thread ends while holding them.
// `release` is called on the ending thread with `lock`.
void NoteLockHeld(void* lock, void (*release)(void*));
void NoteLockReleased(void* lock);

} // namespace kit
