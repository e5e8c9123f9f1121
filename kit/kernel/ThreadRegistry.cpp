/*
 * Runs kit threads on detached std::threads and keeps a table of them by id. Spawn enters a
 * suspended record, Resume or Wait starts it, _Entry runs its function and exit callbacks, and
 * _Ended publishes the exit value that Wait collects. The registry's mutex guards the table, names
 * and priorities; a record's own mutex guards its state and exit value. Where both are held the
 * registry's is taken first, so code holding a record's mutex must release it before touching the
 * table.
 */
#include "ThreadRegistry.h"

#include "Cancellation.h"

#include <pthread.h>

#include <cstring>
#include <system_error>
#include <thread>

namespace kit {

namespace {

    // How many ended threads keep their exit value for a later wait_for_thread.
    constexpr size_t kMaxUnwaited = 4096;

    std::string ThreadName(const char* name)
    {
        std::string result = name != nullptr ? name : "unnamed thread";
        // One byte stays free for a terminating NUL; names from both Spawn and Rename are cut
        // here.
        if (result.size() > size_t(B_OS_NAME_LENGTH - 1))
            result.resize(B_OS_NAME_LENGTH - 1);
        return result;
    }

} // namespace

ThreadRegistry& ThreadRegistry::Get()
{
    // Never destroyed: kit threads may still be ending while the process exits.
    static ThreadRegistry* registry = new ThreadRegistry;
    return *registry;
}

// Returns a shared owner, so the record stays alive for the caller even if the table drops it
// meanwhile.
std::shared_ptr<ThreadRecord> ThreadRegistry::_Find(thread_id id)
{
    std::lock_guard lock(fMutex);
    auto it = fThreads.find(id);
    return it != fThreads.end() ? it->second : nullptr;
}

thread_id ThreadRegistry::Spawn(thread_func func, const char* name, int32 priority, void* data)
{
    if (func == nullptr)
        return B_BAD_VALUE;
    auto record = std::make_shared<ThreadRecord>();
    record->id = NewId();
    record->func = func;
    record->data = data;
    record->name = ThreadName(name);
    record->priority = priority;
    std::lock_guard lock(fMutex);
    fThreads.emplace(record->id, record);
    return record->id;
}

status_t ThreadRegistry::Resume(thread_id id)
{
    std::shared_ptr<ThreadRecord> record = _Find(id);
    if (record == nullptr)
        return B_BAD_THREAD_ID;
    std::unique_lock lock(record->mutex);
    if (record->state == ThreadRecord::kEnded)
        return B_BAD_THREAD_ID;
    if (record->state != ThreadRecord::kSuspended)
        return B_BAD_THREAD_STATE;
    // Set before the thread exists, so that a second Resume gets B_BAD_THREAD_STATE instead of
    // running the function twice.
    record->state = ThreadRecord::kRunning;
    // When no thread can be made, _Start locks this mutex again through _Ended, so holding it here
    // would deadlock.
    lock.unlock();
    return _Start(record);
}

status_t ThreadRegistry::_Start(const std::shared_ptr<ThreadRecord>& record)
{
    try {
        std::thread(&ThreadRegistry::_Entry, record).detach();
    } catch (const std::system_error&) {
        // The record already says kRunning; without this a waiter would wait forever for a thread
        // that never began.
        _Ended(*record, B_NO_MORE_THREADS);
        return B_NO_MORE_THREADS;
    }
    return B_OK;
}

// Holds its own shared_ptr, because a waiter may remove the record from the table while this
// thread is still finishing.
void ThreadRegistry::_Entry(std::shared_ptr<ThreadRecord> record)
{
    SetCurrentRecord(record.get());
    std::string shortName;
    {
        std::lock_guard lock(Get().fMutex);
        // Linux takes at most 15 bytes plus the NUL and refuses a longer name rather than cutting
        // it.
        shortName = record->name.substr(0, 15);
    }
    pthread_setname_np(pthread_self(), shortName.c_str());

    // Remains the exit value when a kill arrives between the start and the check below; the
    // function is then not called.
    status_t exitValue = B_INTERRUPTED;
    if (!record->stop.stop_requested()) {
        try {
            exitValue = record->func(record->data);
        } catch (const ThreadExit& exit) {
            exitValue = exit.exitValue;
        }
    }

    // The stack has unwound. Exit callbacks may wait again (for a bitmap's lock, say).
    record->exitPhase = true;
    while (!record->exitCallbacks.empty()) {
        auto [callback, data] = record->exitCallbacks.back();
        // Removed before the call, so a callback that throws is not run again. The last one added
        // runs first.
        record->exitCallbacks.pop_back();
        try {
            callback(data);
        } catch (const ThreadExit&) {
            // exit_thread inside an exit callback only ends that callback.
        }
    }
    // Must run on this thread, and before _Ended wakes waiters that may want the same locks.
    ReleaseHeldLocks();
    SetCurrentRecord(nullptr);
    Get()._Ended(*record, exitValue);
}

void ThreadRegistry::_Ended(ThreadRecord& record, status_t exitValue)
{
    {
        std::lock_guard lock(record.mutex);
        record.state = ThreadRecord::kEnded;
        record.exitValue = exitValue;
        record.ended.notify_all();
    }
    _AddUnwaited(record.id);
}

// Bounds the memory held by threads nobody waits for. When the 4097th id is queued, the oldest
// record leaves the table and a later Wait for it gets B_BAD_THREAD_ID.
void ThreadRegistry::_AddUnwaited(thread_id id)
{
    std::lock_guard lock(fMutex);
    fUnwaited.push_back(id);
    while (fUnwaited.size() > kMaxUnwaited) {
        fThreads.erase(fUnwaited.front());
        fUnwaited.pop_front();
    }
}

status_t ThreadRegistry::Wait(thread_id id, status_t* exitValue)
{
    if (id == CurrentThreadId())
        return B_WOULD_BLOCK;
    std::shared_ptr<ThreadRecord> record = _Find(id);
    if (record == nullptr)
        return B_BAD_THREAD_ID;
    CancellationPoint();
    {
        std::unique_lock lock(record->mutex);
        if (record->state == ThreadRecord::kSuspended) {
            record->state = ThreadRecord::kRunning;
            lock.unlock();
            // The result can be ignored: on failure _Ended has already set kEnded, so the wait
            // below finishes at once and reports B_NO_MORE_THREADS as the exit value.
            _Start(record);
            lock.lock();
        }
        status_t status = WaitUntil(
            record->ended, lock, B_INFINITE_TIMEOUT, [&] { return record->state == ThreadRecord::kEnded; });
        // A wait that fails leaves the record in the table, so the exit value can still be
        // collected later.
        if (status != B_OK)
            return status;
        if (exitValue != nullptr)
            *exitValue = record->exitValue;
    }
    std::lock_guard lock(fMutex);
    auto it = fThreads.find(id);
    // Another waiter may have removed the entry already; both still got the exit value from their
    // shared record.
    if (it != fThreads.end() && it->second == record) {
        fThreads.erase(it);
        std::erase(fUnwaited, id);
    }
    return B_OK;
}

status_t ThreadRegistry::Kill(thread_id id)
{
    std::shared_ptr<ThreadRecord> record = _Find(id);
    if (record == nullptr)
        return B_BAD_THREAD_ID;
    // A thread cannot wait for its own end, so this case leaves before the wait below.
    if (record.get() == CurrentRecord()) {
        record->stop.request_stop();
        return Interrupted();
    }
    {
        std::unique_lock lock(record->mutex);
        if (record->state == ThreadRecord::kEnded)
            return B_BAD_THREAD_ID;
        if (record->state == ThreadRecord::kSuspended) {
            // Nothing waits on a thread that never started, so stopping it here is safe.
            record->stop.request_stop();
            record->state = ThreadRecord::kEnded;
            record->exitValue = B_INTERRUPTED;
            record->ended.notify_all();
            lock.unlock();
            _AddUnwaited(id);
            return B_OK;
        }
    }
    // The stop request wakes the victim from any kit wait; it runs callbacks that take
    // other mutexes, so it is made without holding the record's.
    record->stop.request_stop();
    // Waits for the end but leaves the record in the table, where Wait can still fetch the exit
    // value.
    std::unique_lock lock(record->mutex);
    return WaitUntil(
        record->ended, lock, B_INFINITE_TIMEOUT, [&] { return record->state == ThreadRecord::kEnded; });
}

// The table has no order, so which id comes back for a name shared by several live threads is
// unspecified.
thread_id ThreadRegistry::FindByName(const char* name)
{
    std::lock_guard lock(fMutex);
    for (auto& [id, record] : fThreads) {
        std::lock_guard stateLock(record->mutex);
        if (record->state != ThreadRecord::kEnded && record->name == name)
            return id;
    }
    return B_NAME_NOT_FOUND;
}

status_t ThreadRegistry::Rename(thread_id id, const char* name)
{
    if (name == nullptr)
        return B_BAD_VALUE;
    std::lock_guard lock(fMutex);
    auto it = fThreads.find(id);
    if (it == fThreads.end())
        return B_BAD_THREAD_ID;
    // Changes the record only; a running thread keeps the pthread name that _Entry gave it.
    it->second->name = ThreadName(name);
    return B_OK;
}

status_t ThreadRegistry::SetPriority(thread_id id, int32 priority)
{
    std::lock_guard lock(fMutex);
    auto it = fThreads.find(id);
    if (it == fThreads.end())
        return B_BAD_THREAD_ID;
    // Success returns the previous priority, not B_OK: going from 10 to 15 returns 10. The value
    // is only recorded here, not passed to the system's scheduler.
    int32 old = it->second->priority;
    it->second->priority = priority;
    return old;
}

status_t ThreadRegistry::GetInfo(thread_id id, thread_info* info)
{
    if (info == nullptr)
        return B_BAD_VALUE;
    std::lock_guard lock(fMutex);
    auto it = fThreads.find(id);
    if (it == fThreads.end())
        return B_BAD_THREAD_ID;
    {
        std::lock_guard stateLock(it->second->mutex);
        if (it->second->state == ThreadRecord::kEnded)
            return B_BAD_THREAD_ID;
    }
    info->thread = id;
    info->priority = it->second->priority;
    // string::copy writes no terminator, so the zeroed array and the byte held back below provide
    // it.
    std::memset(info->name, 0, sizeof(info->name));
    it->second->name.copy(info->name, sizeof(info->name) - 1);
    return B_OK;
}

} // namespace kit
