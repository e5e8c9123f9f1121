/*
 * Keeps the per-thread state behind killing and lock cleanup. A stop request on the thread's
 * record ends its waits or is noticed at a cancellation point, and a ThreadExit exception then
 * unwinds the stack. Once the record's exitPhase is set, stop requests are ignored, so exit
 * callbacks can wait.
 */
#include "Cancellation.h"

#include "ThreadRegistry.h"

#include <exception>
#include <utility>
#include <vector>

namespace kit {

namespace {

    struct ThreadLocalState
    {
        thread_id id = 0;
        ThreadRecord* record = nullptr;
        std::vector<std::pair<void*, void (*)(void*)>> heldLocks;
    };

    thread_local ThreadLocalState tState;

    bool Unwinding()
    {
        // Counts an exception of any type, since another throw escaping a destructor during
        // unwinding would end the process.
        return std::uncaught_exceptions() > 0;
    }

} // namespace

ThreadRecord* CurrentRecord()
{
    return tState.record;
}

void SetCurrentRecord(ThreadRecord* record)
{
    tState.record = record;
    // Clearing the record leaves the id in place.
    if (record != nullptr)
        tState.id = record->id;
}

thread_id CurrentThreadId()
{
    if (tState.id == 0)
        tState.id = ThreadRegistry::Get().NewId();
    return tState.id;
}

std::stop_token CurrentStopToken()
{
    ThreadRecord* record = tState.record;
    if (record == nullptr || record->exitPhase)
        return std::stop_token();
    return record->stop.get_token();
}

void CancellationPoint()
{
    ThreadRecord* record = tState.record;
    if (record != nullptr && !record->exitPhase && record->stop.stop_requested() && !Unwinding())
        throw ThreadExit {B_INTERRUPTED};
}

status_t Interrupted()
{
    if (!Unwinding())
        throw ThreadExit {B_INTERRUPTED};
    return B_INTERRUPTED;
}

bigtime_t DeadlineAfter(bigtime_t timeout)
{
    bigtime_t now = system_time();
    // Subtracting avoids overflow: with now at 100, a timeout of B_INFINITE_TIMEOUT - 100 or more
    // becomes infinite.
    if (timeout >= B_INFINITE_TIMEOUT - now)
        return B_INFINITE_TIMEOUT;
    return now + (timeout > 0 ? timeout : 0);
}

void NoteLockHeld(void* lock, void (*release)(void*))
{
    tState.heldLocks.emplace_back(lock, release);
}

void NoteLockReleased(void* lock)
{
    auto& held = tState.heldLocks;
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        if (it->first == lock) {
            // A reverse iterator's base lies one element further on, hence the step before
            // erasing.
            held.erase(std::next(it).base());
            return;
        }
    }
}

void ReleaseHeldLocks()
{
    // A release function may not call back into the list, so take it first.
    auto held = std::move(tState.heldLocks);
    tState.heldLocks.clear();
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        it->second(it->first);
}

} // namespace kit
