// Kit-internal: the table of kit threads behind spawn_thread and its relatives.
#pragma once

#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kit {

// Thrown to unwind a kit thread (exit_thread, or a kill at a cancellation point); caught by
// the thread's entry in the kit. Deliberately not derived from std::exception.
struct ThreadExit
{
    status_t exitValue;
};

struct ThreadRecord
{
    enum State { kSuspended, kRunning, kEnded };

    thread_id id;
    thread_func func;
    void* data;
    std::stop_source stop;

    // Guarded by the registry's mutex.
    std::string name;
    int32 priority;

    // Guarded by `mutex`.
    std::mutex mutex;
    std::condition_variable_any ended;
    State state = kSuspended;
    status_t exitValue = B_OK;

    // Touched only by the thread itself.
    bool exitPhase = false;
    std::vector<std::pair<void (*)(void*), void*>> exitCallbacks;
};

// The calling thread's record (nullptr outside kit threads), set by the thread's entry.
ThreadRecord* CurrentRecord();
void SetCurrentRecord(ThreadRecord* record);
// Releases every lock the calling thread still holds (NoteLockHeld).
void ReleaseHeldLocks();

class ThreadRegistry
{
public:
    static ThreadRegistry& Get();

    thread_id NewId() { return fNextId.fetch_add(1, std::memory_order_relaxed); }

    thread_id Spawn(thread_func func, const char* name, int32 priority, void* data);
    status_t Resume(thread_id id);
    status_t Wait(thread_id id, status_t* exitValue);
    status_t Kill(thread_id id);
    thread_id FindByName(const char* name);
    status_t Rename(thread_id id, const char* name);
    status_t SetPriority(thread_id id, int32 priority);
    status_t GetInfo(thread_id id, thread_info* info);

private:
    ThreadRegistry() = default;

    std::shared_ptr<ThreadRecord> _Find(thread_id id);
    status_t _Start(const std::shared_ptr<ThreadRecord>& record);
    void _Ended(ThreadRecord& record, status_t exitValue);
    void _AddUnwaited(thread_id id);
    static void _Entry(std::shared_ptr<ThreadRecord> record);

    std::atomic<thread_id> fNextId {1};
    std::mutex fMutex;
    std::unordered_map<thread_id, std::shared_ptr<ThreadRecord>> fThreads;
    // Ended threads nobody has waited for yet, oldest first; capped.
    std::deque<thread_id> fUnwaited;
};

} // namespace kit
