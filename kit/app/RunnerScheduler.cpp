/*
 * Keeps the scheduled entries in a list and sends each one's message from a single timer thread
 * when its time comes. Callers add, change or cancel entries under fMutex, then raise fGeneration
 * and notify, which makes the thread drop its current wait and search for the earliest deadline
 * again. The thread gives up the mutex only while waiting, so changes fall between deliveries,
 * never inside one.
 */
#include "RunnerScheduler.h"

#include "Cancellation.h"
#include "MessagePrivate.h"
#include "MessengerPrivate.h"

#include <algorithm>

namespace kit {

RunnerScheduler& RunnerScheduler::Get()
{
    // Never destroyed: its thread lives as long as the process.
    static RunnerScheduler* scheduler = new RunnerScheduler;
    return *scheduler;
}

void RunnerScheduler::Schedule(const std::shared_ptr<RunnerEntry>& entry, bigtime_t interval, int32 count)
{
    std::lock_guard lock(fMutex);
    entry->interval = interval;
    entry->count = count;
    entry->next = DeadlineAfter(interval);
    fEntries.push_back(entry);
    fGeneration++;
    fChanged.notify_all();
    // The thread starts with the first entry. If spawning fails the flag stays false, and the next
    // Schedule tries again.
    if (!fThreadStarted) {
        thread_id thread
            = spawn_thread(&RunnerScheduler::_ThreadEntry, "message runner", B_URGENT_DISPLAY_PRIORITY, this);
        if (thread >= 0 && resume_thread(thread) == B_OK)
            fThreadStarted = true;
    }
}

// Call with fMutex held. An entry that is no longer listed is ignored, so cancelling a finished
// runner does no harm.
void RunnerScheduler::_Remove(const RunnerEntry* entry)
{
    auto it
        = std::find_if(fEntries.begin(), fEntries.end(), [entry](const auto& e) { return e.get() == entry; });
    if (it != fEntries.end())
        fEntries.erase(it);
}

void RunnerScheduler::Cancel(const std::shared_ptr<RunnerEntry>& entry)
{
    std::lock_guard lock(fMutex);
    _Remove(entry.get());
    // The runner may still hold the entry, so the count marks it as finished for later Change and
    // Info calls.
    entry->count = 0;
    fGeneration++;
    fChanged.notify_all();
}

status_t RunnerScheduler::Change(
    const std::shared_ptr<RunnerEntry>& entry, const bigtime_t* interval, const int32* count)
{
    std::lock_guard lock(fMutex);
    if (entry->count == 0)
        return B_BAD_VALUE;
    if (interval != nullptr)
        entry->interval = *interval;
    if (count != nullptr)
        entry->count = *count;
    // Counts from now, so time already waited under the old settings is lost.
    entry->next = DeadlineAfter(entry->interval);
    fGeneration++;
    fChanged.notify_all();
    return B_OK;
}

void RunnerScheduler::Info(const std::shared_ptr<RunnerEntry>& entry, bigtime_t* interval, int32* count)
{
    std::lock_guard lock(fMutex);
    if (interval != nullptr)
        *interval = entry->interval;
    if (count != nullptr)
        *count = entry->count;
}

int32 RunnerScheduler::_ThreadEntry(void* scheduler)
{
    static_cast<RunnerScheduler*>(scheduler)->_Run();
    return B_OK;
}

// Each pass picks the entry with the smallest deadline, then either waits for it or delivers it.
// At most one message is sent per pass, and the list is searched afresh because waiting lets
// others alter it.
void RunnerScheduler::_Run()
{
    std::unique_lock lock(fMutex);
    for (;;) {
        bigtime_t now = system_time();
        RunnerEntry* due = nullptr;
        bigtime_t earliest = B_INFINITE_TIMEOUT;
        for (const auto& entry : fEntries) {
            if (entry->next < earliest) {
                earliest = entry->next;
                due = entry.get();
            }
        }
        if (due == nullptr || earliest > now) {
            // Read under the mutex, so no change can slip in between the search and the wait. With
            // no entries the deadline stays infinite and only a new generation ends the wait.
            uint64 generation = fGeneration;
            WaitUntil(fChanged, lock, earliest, [&] { return fGeneration != generation; });
            continue;
        }

        // Delivered with the mutex held: see the class comment.
        BMessage* copy = new BMessage(due->message);
        MessageAccess::PrepareForPost(copy, due->replyTo, false);
        status_t status = MessengerAccess::Deliver(due->target, copy);
        // Other errors still use up one delivery; a count of -1 is never lowered.
        if (status == B_BAD_PORT_ID)
            due->count = 0; // the target has gone for good
        else if (due->count > 0)
            due->count--;
        if (due->count == 0) {
            // This may release the last reference to the entry, so `due` must not be used after
            // it.
            _Remove(due);
            continue;
        }
        // A target that fell behind gets the next one an interval from now, not a burst.
        due->next += due->interval;
        // With an interval of 100 and a deadline of 1000, a pass at 1030 sets 1100 and keeps the
        // rhythm. A pass at 1250 finds 1100 already past and counts a fresh 100 from the present.
        if (due->next <= now)
            due->next = DeadlineAfter(due->interval);
    }
}

} // namespace kit
